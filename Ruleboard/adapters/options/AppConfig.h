// Simple per-application rules: for one executable, which action applies to its TCP, UDP and ICMP
// traffic, on which ports and remote hosts, when, and whether the screen saver matters. The rule lives
// in the profile as tagged groups whose names end in the executable's path, linked into a location's
// security setting; the adapter reads, writes and deletes those objects.
#pragma once

#include "AppConfigEntry.h"
#include "InlineString.h"
#include "LogGuiConfig.h"
#include "Lock.h"

#include <cstdint>
#include <memory>

class IHalberdProfile;

class IAppConfig
{
public:
    virtual ~IAppConfig() = default;
    // Removes every application's rule, then writes each entry that is not a driver's, then applies the
    // logging switch read before. Failures are thrown; what was removed and written stays.
    virtual void SetAllAppConfig(const AppConfigEntryList& entries, const CInlineString& location,
                                 IHalberdProfile* profile) = 0;
    // Appends an entry for every application (of every group) that has a rule. 0, or -1 when reading one
    // threw (the entries appended before stay).
    virtual int32_t GetAllAppConfig(IHalberdProfile* profile, const CInlineString& location,
                                    AppConfigEntryList* entries) = 0;
    // Writes one application's rule; replaces the groups of a rule the application already has.
    virtual void SetAppConfig(const char* path, const AppConfigEntry* entry, const CInlineString& location,
                              IHalberdProfile* profile) = 0;
    // 0 when the entry was filled, -1 when there is no application group at all, -2 when the
    // application has no rule; failures are thrown.
    virtual int32_t GetAppConfig(const char* path, IHalberdProfile* profile, const CInlineString& location,
                                 AppConfigEntry* entry) = 0;
    // 0 with the rule's action, -1 when the application has no rule; failures are thrown.
    virtual int32_t GetAppAction(const char* path, IHalberdProfile* profile, const CInlineString& location,
                                 int32_t* action) = 0;
    // Removes one application's rule; nothing when it has none.
    virtual void DeleteAppConfig(const char* path, IHalberdProfile* profile, const CInlineString& location) = 0;
};

class CAppConfig final : public IAppConfig
{
public:
    CAppConfig();
    CAppConfig(const CAppConfig&) = delete;
    CAppConfig& operator=(const CAppConfig&) = delete;
    ~CAppConfig() override;

    void SetAllAppConfig(const AppConfigEntryList& entries, const CInlineString& location,
                         IHalberdProfile* profile) override;
    int32_t GetAllAppConfig(IHalberdProfile* profile, const CInlineString& location,
                            AppConfigEntryList* entries) override;
    void SetAppConfig(const char* path, const AppConfigEntry* entry, const CInlineString& location,
                      IHalberdProfile* profile) override;
    int32_t GetAppConfig(const char* path, IHalberdProfile* profile, const CInlineString& location,
                         AppConfigEntry* entry) override;
    int32_t GetAppAction(const char* path, IHalberdProfile* profile, const CInlineString& location,
                         int32_t* action) override;
    void DeleteAppConfig(const char* path, IHalberdProfile* profile, const CInlineString& location) override;

    // Removes the rule of every application that has one, each tagged application group once.
    void DeleteAllAppConfig(IHalberdProfile* profile, const CInlineString& location);
    // 1 when the name holds ".sys" or ".vxd" in any letter case, else 0.
    static int32_t IsDriverFile(CInlineString name);

private:
    // DeleteAppConfig's work: the index the application group had in its zone, or -1 when there was none.
    int64_t DeleteRule(const char* path, IHalberdProfile* profile, const CInlineString& location);

    CCriticalSectionLock m_listLock;
    CCriticalSectionLock m_appLock;
    std::unique_ptr<CLogGuiConfig> m_log;
};
