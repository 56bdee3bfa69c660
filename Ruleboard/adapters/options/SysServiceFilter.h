// System services: for the endpoint's Windows family, a fixed list of service executables below the
// Windows folder. Install gives each an asking per-application rule in the location "Normal", once per
// profile (a tagged action group marks the profile); the services can also be listed as allowed
// applications of the security-engine state.
#pragma once

#include "AppConfig.h"
#include "AppConfigEntry.h"
#include "InlineString.h"
#include "Lock.h"

#include <cstdint>
#include <memory>
#include <span>

class IHalberdProfile;
class ISecurityEngineState;

class ISysServiceFilter
{
public:
    virtual ~ISysServiceFilter() = default;
    // Replaces the profile's per-application rules by asking rules for the services, unless the profile
    // is marked already. Failures are thrown.
    virtual void Install(IHalberdProfile* profile) = 0;
    // Adds every service to the state's allowed applications, unless the profile is marked. Mode 0:
    // enabled; 3: no Enable; any other: disabled.
    virtual void AddSystemServiceItems(IHalberdProfile* profile, ISecurityEngineState* state, int32_t mode) = 0;
    // 1 when the path (letter case ignored) is one of the services, else 0.
    virtual int32_t IsSystemService(const char* path) = 0;
};

class CSysServiceFilter final : public ISysServiceFilter
{
public:
    CSysServiceFilter();
    CSysServiceFilter(const CSysServiceFilter&) = delete;
    CSysServiceFilter& operator=(const CSysServiceFilter&) = delete;
    ~CSysServiceFilter() override;

    void Install(IHalberdProfile* profile) override;
    void AddSystemServiceItems(IHalberdProfile* profile, ISecurityEngineState* state, int32_t mode) override;
    int32_t IsSystemService(const char* path) override;

    // Whether the profile carries the marker group (its name compared with letter case).
    int32_t IsInstalled(IHalberdProfile* profile);
    // Adds the marker group unless it is there.
    void CreateAskActionGroup(IHalberdProfile* profile);
    // The endpoint's Windows folder, read once.
    void GetWindowsDir();
    // The services of the configured Windows family.
    std::span<const char* const> GetSystemServiceList();

    const AppConfigEntryList& Entries() const { return m_entries; }

private:
    CCriticalSectionLock m_lock;
    std::unique_ptr<CAppConfig> m_appConfig;
    AppConfigEntryList m_entries;
    CInlineString m_windowsDir;
};

// Appends the asking entry of one service.
void AddSystemServiceEntry(AppConfigEntryList* entries, const CInlineString& service, const CInlineString& windowsDir);
