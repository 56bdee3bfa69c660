// Arbitrary bytes imported as a whole profile through the configuration root, exported, imported again,
// copied and dumped: nothing may crash or leak, a profile that imported must export, and what it
// writes must read back to the same text, also from its copy.
#include "HalberdConfig.h"
#include "IDataMan.h"
#include "Trace.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The root's document, or "" when the export threw.
std::string Written(const IHalberdConfig& root)
{
    IDataMan* dm = CreateDataMan();
    std::string text;
    try
    {
        root.ExportToDm(dm, DM_NEW_DOCUMENT);
        CInlineString out;
        if (dm->ExportToStream(out) != DM_OK)
            std::abort();
        text.assign(out.GetText(), out.GetLength());
    }
    catch (CWoxException* e)
    {
        e->Delete();
    }
    DeleteDataMan(dm);
    return text;
}

// Whether root imported the text.
bool Imported(IHalberdConfig& root, const std::string& text)
{
    IDataMan* dm = CreateDataMan();
    bool imported = false;
    if (dm->ImportFromStream(text.c_str(), static_cast<uint32_t>(text.size()), "PlainProfile.XML") == DM_OK)
    {
        try
        {
            root.ImportFromDm(dm, DM_ROOT_HANDLE);
            imported = true;
        }
        catch (CWoxException* e)
        {
            e->Delete();
        }
    }
    DeleteDataMan(dm);
    return imported;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    CHalberdConfig root;
    if (!Imported(root, std::string(reinterpret_cast<const char*>(data), size)))
    {
        root.Dump();
        return 0;
    }
    const std::string first = Written(root);
    if (first.empty())
        std::abort();
    CHalberdConfig again;
    if (!Imported(again, first) || Written(again) != first)
        std::abort();
    CHalberdConfig copy;
    copy.ImportFromConfig(&root);
    if (Written(copy) != first)
        std::abort();
    root.Dump();
    copy.Dump();
    return 0;
}
