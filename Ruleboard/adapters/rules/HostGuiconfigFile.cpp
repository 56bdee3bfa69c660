// Rule files: a container keyed as profile files are, around an "AdvancedRules" document with
// one "AdvancedRule" element per record. Rule files come from other administrators, so they go through
// the same strict container reading and hardened parser as profiles, and an import takes all of a
// file's rules or none.
#include "HostGuiconfig.h"

#include "ConfiguredContainer.h"
#include "DmIo.h"
#include "HostGuiconfigSite.h"
#include "Impersonation.h"
#include "Trace.h"
#include "WoxException.h"

using rbadapt::DataManPtr;
using rbadapt::HostGuiconfigSite;
using rbkit::DmHandle;
using rbkit::HandleGuard;

namespace {

const char* const kRootElement = "AdvancedRules";
const char* const kRuleElement = "AdvancedRule";
// Source name handed to the parser with every rule text, both in the import check and in
// ReadRuleDocument.
const char* const kSourceName = "AdvanedRules.XML";

// The keys are read first, with the program's rights; only the file itself is reached as the user.
int32_t LoadRuleFile(const CInlineString& path, CInlineString& text, AdvRuleFileAccess& access,
                     const CryptFile::TextCheck& accept)
{
    container::Keys keys;
    // A key failure returns -1, with access.reason as ReadKeys set it, before the file is opened.
    if (container::ReadKeys(keys, access.reason) != 0)
        return -1;
    LogonUserImpersonator user;
    if (access.asInteractiveUser)
        user.Impersonate();
    // accept runs on the loaded text, and the loader's own reason replaces access.reason only when
    // the load fails.
    const int32_t result = container::Load(keys, path.GetText(), text, &access.load, accept);
    user.Revert();
    if (result != 0)
        access.reason = access.load.reason;
    return result;
}

// Uses the same key step as LoadRuleFile, then saves as the user when asked. It returns 0 for a
// full save and for a not-durable one, -1 for a key failure, and otherwise the save's code with
// guard.reason copied.
int32_t SaveRuleFile(const CInlineString& path, const CInlineString& text, AdvRuleFileAccess& access)
{
    container::Keys keys;
    if (container::ReadKeys(keys, access.reason) != 0)
        return -1;
    CryptSaveGuard guard;
    LogonUserImpersonator user;
    if (access.asInteractiveUser)
        user.Impersonate();
    const int32_t result = container::Save(keys, path.GetText(), text, &guard);
    user.Revert();
    if (result == CryptFile::kNotDurable) {
        // The file holds the rules; only a crash before the disk catches up could still undo that,
        // which the user is told.
        TraceMessage(CInlineString("Export Advanced Rule: ") + guard.reason.c_str());
        access.notDurable = true;
        access.reason = guard.reason;
        return 0;
    }
    if (result != 0)
        access.reason = guard.reason;
    return result;
}

void SetReason(std::string* reason, std::string text)
{
    if (reason != nullptr)
        *reason = std::move(text);
}

}  // namespace

// Builds a non-owning view of records in the same order; the pointers stay valid only while
// records keeps its entries.
std::vector<const CAdvHostGuiConfigRecord*> RecordRefs(const AdvRuleRecords& records)
{
    std::vector<const CAdvHostGuiConfigRecord*> refs;
    refs.reserve(records.size());
    for (const auto& record : records)
        refs.push_back(record.get());
    return refs;
}

int32_t CHostGuiConfig::ExportToFile(AdvRuleView records, const CInlineString& path)
{
    AdvRuleFileAccess access;
    return ExportToFile(records, path, access);
}

// Under m_lock, builds a new document with an AdvancedRules root and lets each record append its
// element. It turns the whole document into text and only then saves it, so no file is written
// when any record fails.
int32_t CHostGuiConfig::ExportToFile(AdvRuleView records, const CInlineString& path, AdvRuleFileAccess& access)
{
    CScopedLock hold(&m_lock);
    DataManPtr dm(CreateDataMan());
    if (!dm)
    {
        TraceMessage("Export Advanced Rule failed.CreateManager failed");
        access.reason = "no XML data manager could be made";
        return -1;
    }
    int32_t result = -1;
    try
    {
        int32_t rootHandle = 0;
        if (dm->CreateElement(DM_NEW_DOCUMENT, kRootElement, &rootHandle) != DM_OK || rootHandle <= 0)
            rbkit::Fail("create  Root  element failed", HostGuiconfigSite());
        HandleGuard root(dm.get(), static_cast<DmHandle>(rootHandle));
        for (const CAdvHostGuiConfigRecord* record : records)
            record->ExportToDm(dm.get(), root.Get());
        CInlineString text;
        if (dm->ExportToStream(text) == DM_OK)
        {
            result = SaveRuleFile(path, text, access);
        }
        else
        {
            TraceMessage("unable to export profile from DM");
            access.reason = "the rules could not be turned into XML text";
        }
    }
    catch (CWoxException* exception)
    {
        // The exception is caught by pointer and handed to TraceAndDelete, so it is not touched
        // after this statement.
        access.reason = std::string("a rule could not be written: ") + exception->GetMessage().GetText();
        rbkit::TraceAndDelete(exception);
        return -1;
    }
    if (result != 0)
        TraceMessage(CInlineString("fail to save Advance Rules, err code = ") + result + ", state path = " + path);
    return result;
}

int32_t CHostGuiConfig::ImportFromFile(AdvRuleRecords& out, const CInlineString& path)
{
    AdvRuleFileAccess access;
    return ImportFromFile(out, path, access);
}

// Appends the file's rules to out, or leaves out as it was: ReadRuleRecords adds nothing until
// every record has been read.
int32_t CHostGuiConfig::ImportFromFile(AdvRuleRecords& out, const CInlineString& path, AdvRuleFileAccess& access)
{
    DataManPtr dm(CreateDataMan());
    CScopedLock hold(&m_lock);
    if (!dm)
    {
        TraceMessage("Import Advanced Rule failed.CreateManager failed");
        access.reason = "no XML data manager could be made";
        return -1;
    }
    try
    {
        // A text that does not parse is damage like any other: the backup is tried.
        const CryptFile::TextCheck parse = [&dm](const CInlineString& text, std::string& why) {
            why = "its text is not a well-formed XML document";
            return dm->ImportFromStream(text.GetText(), text.GetLength(), kSourceName) == DM_OK;
        };
        CInlineString text;
        // LoadRuleFile has already set access.reason, and the catch keeps it because it fills only
        // an empty reason.
        if (LoadRuleFile(path, text, access, parse) != 0)
            rbkit::Fail("Decryption/Import from Stream of Advaned rules faied", HostGuiconfigSite());
        rbadapt::ReadRuleRecords(dm.get(), out, &access.reason);
    }
    catch (CWoxException* exception)
    {
        if (access.reason.empty())
            access.reason = exception->GetMessage().GetText();
        rbkit::TraceAndDelete(exception);
        return -1;
    }
    return 0;
}

namespace rbadapt {

// Reads like ImportFromFile, but for a text already in memory; a text that does not parse sets the
// reason and throws before any record is read.
void ReadRuleDocument(IDataMan* dm, const CInlineString& text, AdvRuleRecords& out, std::string* reason)
{
    if (dm->ImportFromStream(text.GetText(), text.GetLength(), kSourceName) != DM_OK)
    {
        SetReason(reason, "its text is not a well-formed XML document");
        rbkit::Fail("Decryption/Import from Stream of Advaned rules faied", HostGuiconfigSite());
    }
    ReadRuleRecords(dm, out, reason);
}

// Reads every child of the root into a local list and appends to out only when all of them
// succeed, so any failure throws with out unchanged. For example, with three children where the
// second is not an AdvancedRule, the reason names element 2 and out keeps its earlier size.
void ReadRuleRecords(IDataMan* dm, AdvRuleRecords& out, std::string* reason)
{
    const int32_t rootHandle = dm->OpenElement(kRootElement);
    if (rootHandle <= 0)
    {
        SetReason(reason, "it is not a rule file: its document is not \"AdvancedRules\" (a profile, or another "
                          "XML document)");
        rbkit::Fail("Open AdvancedREules Root failed", HostGuiconfigSite());
    }
    HandleGuard root(dm, static_cast<DmHandle>(rootHandle));
    // Every child is counted, not only AdvancedRule ones, so a foreign child fails the read at its
    // position instead of being skipped.
    const uint32_t count = rbkit::CountChildren(dm, root.Get());
    AdvRuleRecords read;
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const std::string which = "element " + std::to_string(i + 1) + " of \"AdvancedRules\"";
        HandleGuard child(dm, rbkit::OpenNamedChild(dm, root.Get(), kRuleElement, i));
        if (child.Get() == 0)
        {
            SetReason(reason, which + " is not an \"AdvancedRule\"");
            rbkit::Fail("Failed to extract a Advanced Rule", HostGuiconfigSite());
        }
        auto record = std::make_unique<CAdvHostGuiConfigRecord>();
        try
        {
            record->ImportFromDm(dm, child.Get());
        }
        catch (CWoxException* exception)
        {
            SetReason(reason, which + " is not a rule the editor can read: " + exception->GetMessage().GetText());
            throw;
        }
        read.push_back(std::move(record));
    }
    // Reserving first means the moves below need no reallocation, so the append cannot stop
    // halfway.
    out.reserve(out.size() + read.size());
    for (auto& record : read)
        out.push_back(std::move(record));
}

}  // namespace rbadapt

// Concatenates each record's Dump in view order under m_lock, with no separator; an empty view
// gives an empty text.
CInlineString CHostGuiConfig::DumpRecords(AdvRuleView records)
{
    CScopedLock hold(&m_lock);
    CInlineString text;
    for (const CAdvHostGuiConfigRecord* record : records)
        text.Append(record->Dump());
    return text;
}
