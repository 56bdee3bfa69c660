// A rule file's plain text, as other administrators hand it over, read into a list that already holds
// a record: a refused file must leave the list exactly as it was, and what was read must write itself.
#include "HostGuiconfig.h"
#include "IDataMan.h"
#include "WoxException.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    AdvRuleRecords list;
    list.push_back(std::make_unique<CAdvHostGuiConfigRecord>());
    const CAdvHostGuiConfigRecord* held = list.front().get();

    IDataMan* dm = CreateDataMan();
    if (dm == nullptr)
        return 0;
    bool read = false;
    try
    {
        rbadapt::ReadRuleDocument(dm, CInlineString(bytes.c_str()), list);
        read = true;
    }
    catch (CWoxException* exception)
    {
        exception->Delete();
    }
    DeleteDataMan(dm);
    if (list.empty() || list.front().get() != held || (!read && list.size() != 1))
        std::abort();

    if (read)
    {
        IDataMan* out = CreateDataMan();
        int32_t root = 0;
        if (out != nullptr && out->CreateElement(DM_NEW_DOCUMENT, "AdvancedRules", &root) == DM_OK)
        {
            try
            {
                for (const auto& record : list)
                    record->ExportToDm(out, static_cast<uint32_t>(root));
            }
            catch (CWoxException* exception)
            {
                exception->Delete();
            }
        }
        DeleteDataMan(out);
    }
    return 0;
}
