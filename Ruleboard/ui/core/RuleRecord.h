// One advanced rule as the interface edits it, and the store that reads the rules from a profile,
// writes them back and moves them through rule files. The interface works through these two so that
// it stands apart from the adapter that implements them (and tests give it one in memory).
#pragma once

#include "InlineString.h"
#include "RuleTexts.h"
#include "Services.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IActionGroup;
class IApplicationGroup;
class IHalberdProfile;
class IHostGroup;
class ISrService;
class ITimeGroup;

// The getters and setters of an advanced-rule record: setters copy what they are given; the object
// setters need Init first and make the part absent for NULL.
class IRuleRecord
{
public:
    virtual ~IRuleRecord() = default;
    virtual IHostGroup* GetHostGroup() const = 0;
    virtual ISrService* GetServices() const = 0;
    virtual IApplicationGroup* GetApplicationGroup() const = 0;
    virtual IActionGroup* GetActionGroup() const = 0;
    virtual ITimeGroup* GetTimeGroup(int32_t* enable) const = 0;
    virtual int32_t GetScreenSaver(int32_t* value) const = 0;
    virtual int32_t GetRuleEnabled(int32_t* value) const = 0;
    virtual int32_t GetNPNicName(CInlineString& name) const = 0;
    virtual int32_t GetDescription(CInlineString& description) const = 0;

    virtual void SetHostGroup(const IHostGroup* group) = 0;
    virtual void SetServices(const ISrService* services) = 0;
    virtual void SetApplicationGroup(const IApplicationGroup* group) = 0;
    virtual void SetTimeGroup(const ITimeGroup* group, const int32_t* enable) = 0;
    virtual void SetActionGroup(const IActionGroup* group) = 0;
    virtual void SetNPNicName(const char* name) = 0;
    virtual void SetDescription(const char* description) = 0;
    virtual void SetScreenSaver(const int32_t* value) = 0;
    virtual void SetRuleEnabled(const int32_t* value) = 0;

    virtual int32_t Init() = 0;
    // Becomes an independent copy of other (a record of the same store).
    virtual void ImportFromConfig(const IRuleRecord* other) = 0;
    virtual void Reset() = 0;
};

using RuleRecords = std::vector<std::unique_ptr<IRuleRecord>>;

// The advanced rules of a profile's location, and rule files.
// How a rule file is reached, and what came of it.
struct RuleFileAccess
{
    // The rule file itself is opened and created as the interactive user; what the program needs to
    // reach it (the container's keys) is still read with the program's own rights.
    bool asInteractiveUser = false;
    std::string reason;      // why the file was not read or written, also when its backup was read
    std::string backupRead;  // an import's: the backup read because the file itself could not be, else empty
    // An export's: the file holds the rules, but its folder could not be flushed (reason says so).
    bool notDurable = false;
};

class IRuleStore
{
public:
    virtual ~IRuleStore() = default;
    // A new, empty record.
    virtual std::unique_ptr<IRuleRecord> NewRecord() = 0;
    // Appends the location's rules to out, in their order. Throws CWoxException pointers (out then empty).
    virtual void Read(IHalberdProfile* profile, const char* location, RuleRecords& out) = 0;
    // The names of the profile's locations, quoted and joined by ", ", for a message that tells why a
    // location was not found; empty when the store cannot tell.
    virtual std::string LocationNames(IHalberdProfile* /*profile*/) { return {}; }
    // Replaces the location's rules by records, in their order; all or nothing. Throws CWoxException pointers.
    virtual void Write(const std::vector<const IRuleRecord*>& records, const char* location,
                       IHalberdProfile* profile) = 0;
    // 0 when the rule file was written, else a negative code. Never throws.
    virtual int32_t ExportToFile(const std::vector<const IRuleRecord*>& records, const std::string& path,
                                 RuleFileAccess* access = nullptr) = 0;
    // Appends every rule of a rule file: 0, or -1 with out as it was. Never throws.
    virtual int32_t ImportFromFile(RuleRecords& out, const std::string& path, RuleFileAccess* access = nullptr) = 0;
};

// The parts of a record, for the rule texts.
inline ruletext::RuleView ViewOf(const IRuleRecord& record)
{
    ruletext::RuleView view;
    view.hostGroup = record.GetHostGroup();
    view.services = record.GetServices();
    view.actionGroup = record.GetActionGroup();
    view.timeGroup = record.GetTimeGroup(&view.enableTimeGroup);
    view.applicationGroup = record.GetApplicationGroup();
    CInlineString text;
    if (record.GetDescription(text) == 0)
        view.description = text.GetText();
    if (record.GetNPNicName(text) == 0)
        view.npNicName = text.GetText();
    int32_t value = 0;
    if (record.GetScreenSaver(&value) == 0)
        view.screenSaver = value;
    if (record.GetRuleEnabled(&value) == 0)
        view.ruleEnabled = value;
    return view;
}
