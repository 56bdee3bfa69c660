// Arbitrary bytes imported as a whole profile through the configuration root, exported, imported again,
// copied and dumped: nothing may crash or leak, a profile that imported must export, and what it
// writes must read back to the same text, also from its copy.
#include "HalberdConfig.h"
#include "IDataMan.h"
#include "Trace.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// What the model traced during the step at hand: the causes that a wrapping exception replaced.
std::string traced;

int KeepTrace(const char* text)
{
    traced.append(text).append("\n");
    return 0;
}

// A broken promise: says which, with the exception's text and the traced causes, and stops the run.
[[noreturn]] void Broken(const char* what, CWoxException* e = nullptr)
{
    std::fprintf(stderr, "fuzz_profile: %s%s%s\n%s", what, e != nullptr ? ": " : "",
                 e != nullptr ? e->GetMessage().GetText() : "", traced.c_str());
    std::abort();
}

// The root's document; a throwing export is a finding.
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
        Broken("the export of an imported profile throws", e);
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
    SetTraceFunction(KeepTrace);
    traced.clear();
    CHalberdConfig root;
    if (!Imported(root, std::string(reinterpret_cast<const char*>(data), size)))
    {
        root.Dump();
        return 0;
    }
    traced.clear();
    const std::string first = Written(root);
    CHalberdConfig again;
    if (!Imported(again, first))
        Broken("the export does not import again");
    if (Written(again) != first)
        Broken("the export, imported again, writes other bytes");
    CHalberdConfig copy;
    traced.clear();
    try
    {
        copy.ImportFromConfig(&root);
    }
    catch (CWoxException* e)
    {
        Broken("the copy throws", e);
    }
    if (Written(copy) != first)
        Broken("the copy writes other bytes");
    root.Dump();
    copy.Dump();
    return 0;
}
