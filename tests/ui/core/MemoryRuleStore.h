// An advanced-rule record and a rule store in memory, for the tests of the rule pane and its editor:
// the record keeps the record's rules (setters copy, NULL makes a part absent, Init first), the store
// keeps "the profile's" rules and "rule files" by path.
#pragma once

#include "ActionGroup.h"
#include "ApplicationGroup.h"
#include "HostGroup.h"
#include "QorClassLoader.h"
#include "RuleRecord.h"
#include "SrService.h"
#include "TimeGroup.h"
#include "WoxException.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

// Keeps each group of a rule in an object made by its own class loader, which Init creates. A
// present flag per group tells an absent group from an empty one, because the object stays
// allocated after a NULL setter. The action group has no flag: once Init has run, GetActionGroup
// returns it whether or not it was ever set.
class CMemoryRuleRecord final : public IRuleRecord
{
public:
    CMemoryRuleRecord() = default;
    // Reset runs first, so the loader objects are already deleted when freed fires. The callback
    // sits behind a shared_ptr, so every record from one Read can share the store's callback.
    ~CMemoryRuleRecord() override
    {
        Reset();
        if (freed)
            (*freed)();
    }

    // Called as the record goes (none: nothing).
    std::shared_ptr<const std::function<void()>> freed;

    // Returns nullptr when the group was set with NULL or never set, even though the owned object
    // exists after Init.
    IHostGroup* GetHostGroup() const override { return m_hostPresent ? m_host : nullptr; }
    ISrService* GetServices() const override { return m_servicesPresent ? m_services : nullptr; }
    IApplicationGroup* GetApplicationGroup() const override { return m_appsPresent ? m_apps : nullptr; }
    IActionGroup* GetActionGroup() const override { return m_actions; }
    // *enable is written in every case, 0 when there is no time group, so the caller must pass a
    // valid pointer.
    ITimeGroup* GetTimeGroup(int32_t* enable) const override
    {
        *enable = m_timePresent ? m_enableTimeGroup : 0;
        return m_timePresent ? m_time : nullptr;
    }
    // Get returns -2 and leaves the output untouched when the value was never set or was set with
    // NULL.
    int32_t GetScreenSaver(int32_t* value) const override { return Get(m_screenSaver, value); }
    int32_t GetRuleEnabled(int32_t* value) const override { return Get(m_ruleEnabled, value); }
    int32_t GetNPNicName(CInlineString& name) const override { return Get(m_nic, name); }
    int32_t GetDescription(CInlineString& text) const override { return Get(m_description, text); }

    // SetObject throws until Init has run, because the owned pointers are still null.
    void SetHostGroup(const IHostGroup* g) override { SetObject(m_host, m_hostPresent, g); }
    void SetServices(const ISrService* s) override { SetObject(m_services, m_servicesPresent, s); }
    void SetApplicationGroup(const IApplicationGroup* g) override { SetObject(m_apps, m_appsPresent, g); }
    // The enable value is kept only when both pointers are given: SetTimeGroup(g, nullptr) stores
    // 0, and SetTimeGroup(nullptr, &one) stores 0 as well.
    void SetTimeGroup(const ITimeGroup* g, const int32_t* enable) override
    {
        SetObject(m_time, m_timePresent, g);
        m_enableTimeGroup = g != nullptr && enable != nullptr ? *enable : 0;
    }
    // Unlike the other group setters, a NULL g is passed on to ImportFromConfig and sets no flag.
    void SetActionGroup(const IActionGroup* g) override
    {
        if (m_actions == nullptr)
            ThrowWoxException(CInlineString("You need to call init first"));
        m_actions->ImportFromConfig(g);
    }
    // SetText gives three outcomes: NULL makes the name absent, "" throws with the given message,
    // and any other text is copied.
    void SetNPNicName(const char* name) override { SetText(m_nic, name, "Error!!! NpNicName can't be empty"); }
    void SetDescription(const char* text) override { SetText(m_description, text, "Error!!! Description can't be empty"); }
    void SetScreenSaver(const int32_t* value) override { m_screenSaver = value ? std::optional(*value) : std::nullopt; }
    void SetRuleEnabled(const int32_t* value) override { m_ruleEnabled = value ? std::optional(*value) : std::nullopt; }

    // A second call returns -1 and keeps the existing objects. Reset clears m_initialised, so Init
    // after Reset makes fresh objects from a new loader.
    int32_t Init() override
    {
        if (m_initialised)
            return -1;
        m_initialised = true;
        m_loader = QorCreateClassLoader();
        m_host = m_loader->CreateHostGroup();
        m_services = m_loader->CreateSrService();
        m_actions = m_loader->CreateActionGroup();
        m_time = m_loader->CreateTimeGroup();
        m_apps = m_loader->CreateApplicationGroup();
        return 0;
    }
    // Empty strings read from other become absent rather than being stored, since SetText would
    // throw on "". The scalars are copied before Init and the groups after it, because the group
    // setters throw without owned objects. If this record was already initialised, Init returns -1
    // and the Set calls overwrite the existing objects.
    void ImportFromConfig(const IRuleRecord* other) override
    {
        CInlineString text;
        m_description = other->GetDescription(text) == 0 && text.GetLength() > 0 ? std::optional(std::string(text.GetText()))
                                                                             : std::nullopt;
        int32_t value = 0;
        m_screenSaver = other->GetScreenSaver(&value) == 0 ? std::optional(value) : std::nullopt;
        m_ruleEnabled = other->GetRuleEnabled(&value) == 0 ? std::optional(value) : std::nullopt;
        m_nic = other->GetNPNicName(text) == 0 && text.GetLength() > 0 ? std::optional(std::string(text.GetText()))
                                                                  : std::nullopt;
        Init();
        SetHostGroup(other->GetHostGroup());
        SetServices(other->GetServices());
        SetActionGroup(other->GetActionGroup());
        int32_t enable = 0;
        const ITimeGroup* time = other->GetTimeGroup(&enable);
        SetTimeGroup(time, &enable);
        SetApplicationGroup(other->GetApplicationGroup());
    }
    // Each object is deleted through the loader that made it, then the loader itself. All the
    // pointers are nulled, so the destructor's Reset after an explicit Reset does no deleting.
    void Reset() override
    {
        if (m_loader != nullptr) {
            m_loader->DeleteHostGroup(m_host);
            m_loader->DeleteSrService(m_services);
            m_loader->DeleteActionGroup(m_actions);
            m_loader->DeleteTimeGroup(m_time);
            m_loader->DeleteApplicationGroup(m_apps);
            QorDeleteClassLoader(m_loader);
        }
        m_loader = nullptr;
        m_host = nullptr;
        m_services = nullptr;
        m_actions = nullptr;
        m_time = nullptr;
        m_apps = nullptr;
        m_hostPresent = m_servicesPresent = m_timePresent = m_appsPresent = m_initialised = false;
        m_enableTimeGroup = 0;
        m_screenSaver.reset();
        m_ruleEnabled.reset();
        m_nic.reset();
        m_description.reset();
    }

private:
    // Copies the value out only when present, returning 0, or -2 when absent.
    template <class T>
    static int32_t Get(const std::optional<T>& value, T* out)
    {
        if (!value)
            return -2;
        *out = *value;
        return 0;
    }
    static int32_t Get(const std::optional<std::string>& value, CInlineString& out)
    {
        if (!value)
            return -2;
        out.Assign(value->c_str());
        return 0;
    }
    // A NULL source resets the owned object instead of deleting it, so a later non-NULL set can
    // import into it again.
    template <class I>
    static void SetObject(I* owned, bool& present, const I* source)
    {
        if (owned == nullptr)
            ThrowWoxException(CInlineString("You need to call init first"));
        if (source == nullptr) {
            present = false;
            owned->Reset();
            return;
        }
        owned->ImportFromConfig(source);
        present = true;
    }
    static void SetText(std::optional<std::string>& value, const char* text, const char* emptyMessage)
    {
        if (text == nullptr) {
            value.reset();
            return;
        }
        if (*text == '\0')
            ThrowWoxException(CInlineString(emptyMessage));
        value = text;
    }

    // Creates and deletes every group object. It is null before Init and after Reset.
    IQorClassLoader* m_loader = nullptr;
    IHostGroup* m_host = nullptr;
    ISrService* m_services = nullptr;
    IActionGroup* m_actions = nullptr;
    ITimeGroup* m_time = nullptr;
    IApplicationGroup* m_apps = nullptr;
    // Each flag says whether the getter of its group hands out the object; they are set only by
    // SetObject and cleared by Reset.
    bool m_hostPresent = false;
    bool m_servicesPresent = false;
    bool m_timePresent = false;
    bool m_appsPresent = false;
    bool m_initialised = false;
    // Has meaning only while m_timePresent is true; otherwise it is held at 0.
    int32_t m_enableTimeGroup = 0;
    std::optional<int32_t> m_screenSaver;
    std::optional<int32_t> m_ruleEnabled;
    std::optional<std::string> m_nic;
    std::optional<std::string> m_description;
};

// Keeps the profile's rules in profile and rule files in files, keyed by path. Every record that
// goes in or out is a deep copy made through ImportFromConfig, so callers never share records with
// the store. The public fields let a test force failures and count calls.
class CMemoryRuleStore final : public IRuleStore
{
public:
    RuleRecords profile;                       // the location's rules
    std::map<std::string, RuleRecords> files;  // rule files by path
    bool failRead = false;
    bool failWrite = false;
    int32_t exportResult = 0;
    int reads = 0;
    int writes = 0;
    // Handed to each record Read makes, to be called as it goes.
    std::shared_ptr<const std::function<void()>> readRecordFreed;

    std::unique_ptr<IRuleRecord> NewRecord() override { return std::make_unique<CMemoryRuleRecord>(); }
    // The counter goes up before the failure check, so a failed read still counts. Copies are
    // appended to out without clearing it, and only the newly appended records receive the freed
    // callback. For example, with 2 records already in out and 3 in the profile, records 2 to 4
    // get it.
    void Read(IHalberdProfile*, const char*, RuleRecords& out) override
    {
        ++reads;
        if (failRead)
            ThrowWoxException(CInlineString("read failed"));
        const size_t first = out.size();
        Copy(profile, out);
        for (size_t i = first; i < out.size(); ++i)
            static_cast<CMemoryRuleRecord&>(*out[i]).freed = readRecordFreed;
    }
    // A failing write throws before clear, so profile keeps its old rules. Otherwise profile is
    // replaced as a whole by copies of records.
    void Write(const std::vector<const IRuleRecord*>& records, const char*, IHalberdProfile*) override
    {
        ++writes;
        if (failWrite)
            ThrowWoxException(CInlineString("write failed"));
        profile.clear();
        Copy(records, profile);
    }
    // lastAccess is recorded before the refusal check, so a refused export still shows how it was
    // asked. A refusal leaves files untouched and reports exportResult as it is.
    int32_t ExportToFile(const std::vector<const IRuleRecord*>& records, const std::string& path,
                         RuleFileAccess* access = nullptr) override
    {
        lastAccess = access != nullptr ? *access : RuleFileAccess{};
        if (exportResult != 0) {
            if (access != nullptr)
                access->reason = "export refused";
            return exportResult;
        }
        // operator[] creates the entry for a new path, and clear makes a second export to the same
        // path replace its rules instead of adding to them.
        files[path].clear();
        Copy(records, files[path]);
        return 0;
    }
    // Copies are appended to out. A path never exported returns -1 and leaves out unchanged.
    int32_t ImportFromFile(RuleRecords& out, const std::string& path, RuleFileAccess* access = nullptr) override
    {
        lastAccess = access != nullptr ? *access : RuleFileAccess{};
        const auto file = files.find(path);
        if (file == files.end()) {
            if (access != nullptr)
                access->reason = "no such rule file";
            return -1;
        }
        // The backup is reported only when the caller passed access. The rules still come from
        // files[path] either way.
        if (access != nullptr && readFromBackup.count(path) != 0) {
            access->backupRead = path + ".bak";
            access->reason = "the file is cut short";
        }
        Copy(file->second, out);
        return 0;
    }
    // How the last rule-file call was asked to reach its file.
    RuleFileAccess lastAccess;
    // Rule files whose import reads their backup.
    std::set<std::string> readFromBackup;

    // A record made with build (after Init), added to the profile.
    template <class Build>
    IRuleRecord& AddRule(Build&& build)
    {
        // Init comes before build so that the group setters inside build do not throw. The
        // returned reference points into profile and stays valid until Write clears profile.
        auto record = NewRecord();
        record->Init();
        build(*record);
        profile.push_back(std::move(record));
        return *profile.back();
    }

private:
    // Each source record is imported into a new record, so later changes to either side do not
    // reach the other.
    static void Copy(const RuleRecords& from, RuleRecords& to)
    {
        for (const auto& record : from) {
            auto copy = std::make_unique<CMemoryRuleRecord>();
            copy->ImportFromConfig(record.get());
            to.push_back(std::move(copy));
        }
    }
    // Does the same as the other Copy, for plain pointers such as the ones Write and ExportToFile
    // receive.
    static void Copy(const std::vector<const IRuleRecord*>& from, RuleRecords& to)
    {
        for (const IRuleRecord* record : from) {
            auto copy = std::make_unique<CMemoryRuleRecord>();
            copy->ImportFromConfig(record);
            to.push_back(std::move(copy));
        }
    }
};
