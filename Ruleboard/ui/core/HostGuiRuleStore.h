// The rule store of the program: the advanced-rule adapter behind the interface's record and store.
#pragma once

#include "AdvHostGuiConfigRecord.h"
#include "HostGuiconfig.h"
#include "RuleRecord.h"

#include <memory>

// A record of the adapter; every call goes to the record it owns.
class CHostGuiRuleRecord final : public IRuleRecord
{
public:
    // With no argument the record owns a new default adapter record, which NewRecord relies on; a
    // read instead passes in the adapter record it produced.
    explicit CHostGuiRuleRecord(std::unique_ptr<CAdvHostGuiConfigRecord> record = std::make_unique<CAdvHostGuiConfigRecord>())
        : m_record(std::move(record))
    {
    }
    // This is how the store unwraps a record for the adapter; the reference lives only as long as
    // this wrapper.
    const CAdvHostGuiConfigRecord& Record() const { return *m_record; }

    // Every getter and setter here forwards unchanged to the owned record, so values and return
    // codes are the adapter's own.
    IHostGroup* GetHostGroup() const override { return m_record->GetHostGroup(); }
    ISrService* GetServices() const override { return m_record->GetServices(); }
    IApplicationGroup* GetApplicationGroup() const override { return m_record->GetApplicationGroup(); }
    IActionGroup* GetActionGroup() const override { return m_record->GetActionGroup(); }
    ITimeGroup* GetTimeGroup(int32_t* enable) const override { return m_record->GetTimeGroup(enable); }
    int32_t GetScreenSaver(int32_t* value) const override { return m_record->GetScreenSaver(value); }
    int32_t GetRuleEnabled(int32_t* value) const override { return m_record->GetRuleEnabled(value); }
    int32_t GetNPNicName(CInlineString& name) const override { return m_record->GetNPNicName(name); }
    int32_t GetDescription(CInlineString& text) const override { return m_record->GetDescription(text); }

    void SetHostGroup(const IHostGroup* group) override { m_record->SetHostGroup(group); }
    void SetServices(const ISrService* services) override { m_record->SetServices(services); }
    void SetApplicationGroup(const IApplicationGroup* group) override { m_record->SetApplicationGroup(group); }
    void SetTimeGroup(const ITimeGroup* group, const int32_t* enable) override { m_record->SetTimeGroup(group, enable); }
    void SetActionGroup(const IActionGroup* group) override { m_record->SetActionGroup(group); }
    void SetNPNicName(const char* name) override { m_record->SetNPNicName(name); }
    void SetDescription(const char* text) override { m_record->SetDescription(text); }
    void SetScreenSaver(const int32_t* value) override { m_record->SetScreenSaver(value); }
    void SetRuleEnabled(const int32_t* value) override { m_record->SetRuleEnabled(value); }

    int32_t Init() override { return m_record->Init(); }
    // NULL, or a record of another store, throws.
    void ImportFromConfig(const IRuleRecord* other) override;
    void Reset() override { m_record->Reset(); }

private:
    // Sole owner of the adapter record; the unique_ptr member makes the wrapper movable but not
    // copyable.
    std::unique_ptr<CAdvHostGuiConfigRecord> m_record;
};

// The advanced rules of a profile through CHostGuiConfig.
class CHostGuiRuleStore final : public IRuleStore
{
public:
    // Returns an empty wrapped record that is not tied to any profile.
    std::unique_ptr<IRuleRecord> NewRecord() override;
    void Read(IHalberdProfile* profile, const char* location, RuleRecords& out) override;
    std::string LocationNames(IHalberdProfile* profile) override;
    // Every record must be one this store made, otherwise AdapterRecord throws before anything is
    // written.
    void Write(const std::vector<const IRuleRecord*>& records, const char* location, IHalberdProfile* profile) override;
    // Returns the adapter's result, or -1 when a record is foreign; a given access receives the
    // reason either way.
    int32_t ExportToFile(const std::vector<const IRuleRecord*>& records, const std::string& path,
                         RuleFileAccess* access = nullptr) override;
    // Appends to out only on success, so a failed import leaves out unchanged.
    int32_t ImportFromFile(RuleRecords& out, const std::string& path, RuleFileAccess* access = nullptr) override;

private:
    // One CHostGuiConfig per store serves every call.
    CHostGuiConfig m_config;
};
