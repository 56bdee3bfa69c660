// Rule files: a container keyed as profile files are, around an "AdvancedRules" document with
// one "AdvancedRule" element per record. Rule files come from other administrators, so they go through
// the same strict container reading and hardened parser as profiles, and an import takes all of a
// file's rules or none.
#include "HostGuiconfig.h"

#include "ConfiguredContainer.h"
#include "DmIo.h"
#include "HostGuiconfigSite.h"
#include "Trace.h"
#include "WoxException.h"

using rbadapt::DataManPtr;
using rbadapt::HostGuiconfigSite;
using rbkit::DmHandle;
using rbkit::HandleGuard;

namespace {

const char* const kRootElement = "AdvancedRules";
const char* const kRuleElement = "AdvancedRule";
const char* const kSourceName = "AdvanedRules.XML";

}  // namespace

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
    CScopedLock hold(&m_lock);
    DataManPtr dm(CreateDataMan());
    if (!dm)
    {
        TraceMessage("Export Advanced Rule failed.CreateManager failed");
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
            result = container::Save(path.GetText(), text);
        else
            TraceMessage("unable to export profile from DM");
    }
    catch (CWoxException* exception)
    {
        rbkit::TraceAndDelete(exception);
        return -1;
    }
    if (result != 0)
        TraceMessage(CInlineString("fail to save Advance Rules, err code = ") + result + ", state path = " + path);
    return result;
}

int32_t CHostGuiConfig::ImportFromFile(AdvRuleRecords& out, const CInlineString& path)
{
    return ImportFromFile(out, path, nullptr);
}

int32_t CHostGuiConfig::ImportFromFile(AdvRuleRecords& out, const CInlineString& path, CryptLoadReport* report)
{
    DataManPtr dm(CreateDataMan());
    CScopedLock hold(&m_lock);
    if (!dm)
    {
        TraceMessage("Import Advanced Rule failed.CreateManager failed");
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
        if (container::Load(path.GetText(), text, report, parse) != 0)
            rbkit::Fail("Decryption/Import from Stream of Advaned rules faied", HostGuiconfigSite());
        rbadapt::ReadRuleRecords(dm.get(), out);
    }
    catch (CWoxException* exception)
    {
        rbkit::TraceAndDelete(exception);
        return -1;
    }
    return 0;
}

namespace rbadapt {

void ReadRuleDocument(IDataMan* dm, const CInlineString& text, AdvRuleRecords& out)
{
    if (dm->ImportFromStream(text.GetText(), text.GetLength(), kSourceName) != DM_OK)
        rbkit::Fail("Decryption/Import from Stream of Advaned rules faied", HostGuiconfigSite());
    ReadRuleRecords(dm, out);
}

void ReadRuleRecords(IDataMan* dm, AdvRuleRecords& out)
{
    const int32_t rootHandle = dm->OpenElement(kRootElement);
    if (rootHandle <= 0)
        rbkit::Fail("Open AdvancedREules Root failed", HostGuiconfigSite());
    HandleGuard root(dm, static_cast<DmHandle>(rootHandle));
    const uint32_t count = rbkit::CountChildren(dm, root.Get());
    AdvRuleRecords read;
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        HandleGuard child(dm, rbkit::OpenNamedChild(dm, root.Get(), kRuleElement, i));
        if (child.Get() == 0)
            rbkit::Fail("Failed to extract a Advanced Rule", HostGuiconfigSite());
        auto record = std::make_unique<CAdvHostGuiConfigRecord>();
        record->ImportFromDm(dm, child.Get());
        read.push_back(std::move(record));
    }
    out.reserve(out.size() + read.size());
    for (auto& record : read)
        out.push_back(std::move(record));
}

}  // namespace rbadapt

CInlineString CHostGuiConfig::DumpRecords(AdvRuleView records)
{
    CScopedLock hold(&m_lock);
    CInlineString text;
    for (const CAdvHostGuiConfigRecord* record : records)
        text.Append(record->Dump());
    return text;
}
