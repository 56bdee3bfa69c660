/*
 * Adapts the advanced-rule config to the rule store interface. Records leaving the store are
 * adapter records wrapped in CHostGuiRuleRecord. Records coming back are unwrapped to the adapter
 * records they own, and any foreign record throws a CWoxException. Read and Write pass a location
 * name to CHostGuiConfig. The file calls turn the caller's RuleFileAccess into the adapter's
 * access settings, then copy the outcome (reason, durability, backup read) back into it.
 */
#include "HostGuiRuleStore.h"

#include "HalberdLocation.h"
#include "HalberdLocationZone.h"
#include "HalberdProfile.h"
#include "WoxException.h"

namespace {

// The adapter's record behind one of ours. The interface only ever holds records its store made, so
// anything else is a fault of the caller, thrown rather than followed.
const CAdvHostGuiConfigRecord& AdapterRecord(const IRuleRecord* record)
{
    // dynamic_cast yields nullptr both for a null record and for another IRuleRecord type, so this
    // one check covers both cases.
    const auto* own = dynamic_cast<const CHostGuiRuleRecord*>(record);
    if (own == nullptr)
        ThrowWoxException(CInlineString("Error!!! The advanced rule record is NULL or not one of the store"));
    return own->Record();
}

std::vector<const CAdvHostGuiConfigRecord*> AdapterRecords(const std::vector<const IRuleRecord*>& records)
{
    std::vector<const CAdvHostGuiConfigRecord*> refs;
    // The result holds pointers into records the caller still owns, so they stay valid only while
    // those records live.
    refs.reserve(records.size());
    for (const IRuleRecord* record : records)
        refs.push_back(&AdapterRecord(record));
    return refs;
}

void AppendWrapped(AdvRuleRecords& records, RuleRecords& out)
{
    // Each unique_ptr in records is moved out, leaving nulls behind; the wrapped records join out
    // after whatever it already held.
    out.reserve(out.size() + records.size());
    for (std::unique_ptr<CAdvHostGuiConfigRecord>& record : records)
        out.push_back(std::make_unique<CHostGuiRuleRecord>(std::move(record)));
}

// How the adapter reaches a rule file for the interface: as the caller asked.
AdvRuleFileAccess FileAccess(const RuleFileAccess* access)
{
    AdvRuleFileAccess file;
    // With no access given, the adapter reaches the file as the process rather than as the
    // interactive user.
    file.asInteractiveUser = access != nullptr && access->asInteractiveUser;
    return file;
}

}  // namespace

void CHostGuiRuleRecord::ImportFromConfig(const IRuleRecord* other)
{
    m_record->ImportFromConfig(&AdapterRecord(other));
}

std::unique_ptr<IRuleRecord> CHostGuiRuleStore::NewRecord()
{
    return std::make_unique<CHostGuiRuleRecord>();
}

void CHostGuiRuleStore::Read(IHalberdProfile* profile, const char* location, RuleRecords& out)
{
    // A null location reads under the empty name.
    const CInlineString name(location != nullptr ? location : "");
    AdvRuleRecords read;
    if (m_config.GetHostGuiConfig(profile, &name, &read) != 0)
        ThrowWoxException(CInlineString("Error!!! Call GetHostGuiConfig with NULL point"));
    AppendWrapped(read, out);
}

std::string CHostGuiRuleStore::LocationNames(IHalberdProfile* profile)
{
    const IHalberdLocationZone* zone = profile != nullptr ? profile->GetLocationZone() : nullptr;
    std::string names;
    for (uint32_t i = 0; zone != nullptr && i < zone->GetCount(); ++i) {
        const IHalberdLocation* location = zone->GetAt(i);
        const char* name = location != nullptr ? location->GetName() : nullptr;
        names += (names.empty() ? "\"" : ", \"") + std::string(name != nullptr ? name : "") + "\"";
    }
    return names;
}

void CHostGuiRuleStore::Write(const std::vector<const IRuleRecord*>& records, const char* location,
                              IHalberdProfile* profile)
{
    const std::vector<const CAdvHostGuiConfigRecord*> refs = AdapterRecords(records);
    const CInlineString name(location != nullptr ? location : "");
    // Unlike Read, a null location reaches the adapter as a null name rather than an empty one.
    m_config.SetHostGuiConfig(refs, location != nullptr ? &name : nullptr, profile);
}

int32_t CHostGuiRuleStore::ExportToFile(const std::vector<const IRuleRecord*>& records, const std::string& path,
                                        RuleFileAccess* access)
{
    std::vector<const CAdvHostGuiConfigRecord*> refs;
    try {
        refs = AdapterRecords(records);
    } catch (CWoxException* e) {
        // The exception arrives as a pointer, and the guard takes it over; a foreign record
        // returns -1 before any file is touched.
        CWoxExceptionGuard guard(e);
        if (access != nullptr)
            access->reason = e->GetMessage().GetText();
        return -1;
    }
    AdvRuleFileAccess file = FileAccess(access);
    const int32_t result = m_config.ExportToFile(refs, CInlineString(path.c_str()), file);
    if (access != nullptr) {
        // Durability only counts on success. Result 0 with notDurable set reports true with the
        // adapter's reason, result 0 otherwise clears the reason, and a failure reports false with
        // the failure's reason.
        access->notDurable = result == 0 && file.notDurable;
        access->reason = result == 0 && !file.notDurable ? std::string() : file.reason;
    }
    return result;
}

int32_t CHostGuiRuleStore::ImportFromFile(RuleRecords& out, const std::string& path, RuleFileAccess* access)
{
    AdvRuleRecords read;
    AdvRuleFileAccess file = FileAccess(access);
    const int32_t result = m_config.ImportFromFile(read, CInlineString(path.c_str()), file);
    if (access != nullptr) {
        const bool fromBackup = result == 0 && file.load.fromBackup;
        // A read of the backup still says why the file itself was not read.
        access->reason = result != 0 ? file.reason : fromBackup ? file.load.reason : std::string();
        // The backup path is only filled when the read succeeded from the backup.
        access->backupRead = fromBackup ? file.load.readPath : std::string();
    }
    // On failure nothing is appended, so out keeps only what it held before.
    if (result == 0)
        AppendWrapped(read, out);
    return result;
}
