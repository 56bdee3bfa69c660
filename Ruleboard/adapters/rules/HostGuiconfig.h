// The advanced-rule adapter: turns the editor's list of advanced rules into tagged rule groups bound
// to a location's security setting and back, and writes and reads rule files. It keeps no profile
// state between calls; the records belong to the caller.
#pragma once

#include "AdapterRaii.h"
#include "AdvHostGuiConfigRecord.h"
#include "CryptFile.h"
#include "InlineString.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class IHalberdProfile;

// A list of records its holder owns (the Advanced Rules pane's list, what a read gives).
using AdvRuleRecords = std::vector<std::unique_ptr<CAdvHostGuiConfigRecord>>;
// Records handed to an operation that only reads them.
using AdvRuleView = std::span<const CAdvHostGuiConfigRecord* const>;
// The view of a whole owned list.
std::vector<const CAdvHostGuiConfigRecord*> RecordRefs(const AdvRuleRecords& records);

// How a rule file is reached, and what came of it. The container's keys are always read with the
// program's own rights; with asInteractiveUser only the rule file itself is then opened and created
// as the interactive user, who may not read ruleboard.conf (a desktop login that started the editor
// with sudo).
struct AdvRuleFileAccess
{
    bool asInteractiveUser = false;
    std::string reason;    // why the file was not read or written
    CryptLoadReport load;  // an import's: which file was read, the rule file or its backup
    // An export's: the file was written, but its folder could not be flushed to disk (reason says so).
    bool notDurable = false;
};

class IHostGuiConfig
{
public:
    virtual ~IHostGuiConfig() = default;
    // Replaces the advanced rules of the location's security setting by records, in their order.
    // Every failure is thrown, and then the profile is as it was.
    virtual int32_t SetHostGuiConfig(AdvRuleView records, const CInlineString* location,
                                     IHalberdProfile* profile) = 0;
    // Appends the location's advanced rules to out, which must be empty: 0, or -1 for a NULL argument.
    // Every other failure is thrown, and then out is empty.
    virtual int32_t GetHostGuiConfig(IHalberdProfile* profile, const CInlineString* location,
                                     AdvRuleRecords* out) = 0;
    // Writes the records as a rule file: 0, or a negative code. Never throws.
    virtual int32_t ExportToFile(AdvRuleView records, const CInlineString& path) = 0;
    // Appends every rule of a rule file to out: 0, or -1 with out as it was. Never throws.
    virtual int32_t ImportFromFile(AdvRuleRecords& out, const CInlineString& path) = 0;
    // Every record's dump, in order.
    virtual CInlineString DumpRecords(AdvRuleView records) = 0;
};

class CHostGuiConfig final : public IHostGuiConfig
{
public:
    CHostGuiConfig() = default;
    CHostGuiConfig(const CHostGuiConfig&) = delete;
    CHostGuiConfig& operator=(const CHostGuiConfig&) = delete;

    int32_t SetHostGuiConfig(AdvRuleView records, const CInlineString* location, IHalberdProfile* profile) override;
    int32_t GetHostGuiConfig(IHalberdProfile* profile, const CInlineString* location, AdvRuleRecords* out) override;
    int32_t ExportToFile(AdvRuleView records, const CInlineString& path) override;
    int32_t ImportFromFile(AdvRuleRecords& out, const CInlineString& path) override;
    // The same, reached as access says and telling what came of it.
    int32_t ExportToFile(AdvRuleView records, const CInlineString& path, AdvRuleFileAccess& access);
    int32_t ImportFromFile(AdvRuleRecords& out, const CInlineString& path, AdvRuleFileAccess& access);
    CInlineString DumpRecords(AdvRuleView records) override;

    // Removes the location's advanced rules and every group they name that carries an advanced-rule
    // tag. Called inside SetHostGuiConfig's lock; takes none of its own.
    void PurgeAdvancedRules(IHalberdProfile* profile, const CInlineString& location);

private:
    rbadapt::AdapterLock m_lock;
};

namespace rbadapt {

// The records of a rule file's plain text (an "AdvancedRules" document), read with dm and appended to
// out only when every one was read. Throws the rule-file messages; reason, when given, receives why in
// words a user can act on.
void ReadRuleDocument(IDataMan* dm, const CInlineString& text, AdvRuleRecords& out, std::string* reason = nullptr);
// The same for a document dm already holds.
void ReadRuleRecords(IDataMan* dm, AdvRuleRecords& out, std::string* reason = nullptr);

}  // namespace rbadapt
