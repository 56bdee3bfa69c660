// The profile element "Profile": the global settings of a profile (version, administrator password and
// what needs it, log limits, serial text, silent modes, default location, location switching,
// self-protection, the two buttons) and the children that hold everything else.
#pragma once

#include "AntiVirusCheck.h"
#include "Arbitration.h"
#include "DmIo.h"
#include "EmailNotification.h"
#include "HalberdGlobalGroup.h"
#include "HalberdLocationZone.h"
#include "Opt.h"
#include "OwnedList.h"
#include "PrestartingProtection.h"
#include "ZelServiceProtection.h"

#include <cstdint>
#include <memory>

// Declares the interface to one profile's global settings and the class that implements it. The
// settings are the version, the administrator password digest and the actions that need it, limits
// for four logs, serial text, silent modes and default prompt answers, default and remembered
// location, self-protection, and two buttons. CHalberdProfile keeps most scalars in rbkit::Opt
// fields, each given a starting value. Beside them it keeps bool flags for whole sections and owns
// child objects through std::unique_ptr or rbkit::OwnedChild. Data enters and leaves through
// ExportToDm/ImportFromDm against an IDataMan handle, and between profiles through CreateNew
// followed by ImportFromConfig. Most getters return an int32_t status and write the value through
// an out pointer.
class IHalberdProfile
{
public:
    virtual ~IHalberdProfile() = default;
    virtual void Reset() = 0;
    // ExportToDm writes under the given parent handle and is const, so it never changes the
    // profile. ImportFromDm reads from handle h into this object and reports an int32_t status.
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    // CHalberdProfile deletes its copy constructor and assignment, so a duplicate is made by
    // calling CreateNew on the source and then ImportFromConfig on the result with the source as
    // argument.
    virtual IHalberdProfile* CreateNew() const = 0;
    virtual void ImportFromConfig(const IHalberdProfile* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual IHalberdGlobalGroup* GetGlobalGroup() const = 0;
    virtual IHalberdLocationZone* GetLocationZone() const = 0;
    // The four child accessors below hand the object out through a pointer-to-pointer and return a
    // status. Their setters take a const pointer; only these two setters return a status.
    virtual int32_t GetEmailNotification(IEmailNotification** out) const = 0;
    virtual int32_t GetAntiVirusCheck(IAntiVirusCheck** out) const = 0;
    virtual int32_t SetAntiVirusCheck(const IAntiVirusCheck* value) = 0;
    virtual int32_t SetEmailNotification(const IEmailNotification* value) = 0;
    // The master switch is a pair, an enable flag and an active timer, always read and written
    // together.
    virtual void GetMasterSwitchButton(int32_t* enable, int32_t* activeTimer) const = 0;
    virtual void SetMasterSwitchButton(int32_t enable, int32_t activeTimer) = 0;
    virtual int32_t GetAttackingSelfTestButton() const = 0;
    virtual void SetAttackingSelfTestButton(int32_t enable) = 0;
    virtual const char* GetDefaultLocation() const = 0;
    virtual void SetDefaultLocation(const char* name) = 0;
    // The version travels as one packed uint32_t. GetVersion reports a status, while SetVersion
    // takes a plain value.
    virtual int32_t GetVersion(uint32_t* out) const = 0;
    virtual void SetVersion(uint32_t packed) = 0;
    // The password is a byte digest, not text. In CHalberdProfile it is a kDigestSize-byte array,
    // so callers should treat the returned pointer as that many bytes.
    virtual const uint8_t* GetAdminPassword() const = 0;
    virtual void SetAdminPassword(const uint8_t* digest) = 0;
    // Four separate flags choose which actions ask for the administrator password. Each setter
    // takes a pointer to the value.
    virtual int32_t GetExitNeedPassword(int32_t* out) const = 0;
    virtual void SetExitNeedPassword(const int32_t* value) = 0;
    virtual int32_t GetUINeedPassword(int32_t* out) const = 0;
    virtual void SetUINeedPassword(const int32_t* value) = 0;
    virtual int32_t GetImportExportNeedPassword(int32_t* out) const = 0;
    virtual void SetImportExportNeedPassword(const int32_t* value) = 0;
    virtual int32_t GetUninstallNeedPassword(int32_t* out) const = 0;
    virtual void SetUninstallNeedPassword(const int32_t* value) = 0;
    // Four logs (system, security, traffic, raw traffic) each have a size in bytes, a day count, a
    // damper idle time and a damper period. Size and day setters take plain values, while damper
    // setters take pointers.
    virtual int32_t GetMaxSystemLogSize(uint32_t* out) const = 0;
    virtual void SetMaxSystemLogSize(uint32_t bytes) = 0;
    virtual int32_t GetMaxSecurityLogSize(uint32_t* out) const = 0;
    virtual void SetMaxSecurityLogSize(uint32_t bytes) = 0;
    virtual int32_t GetMaxTrafficLogSize(uint32_t* out) const = 0;
    virtual void SetMaxTrafficLogSize(uint32_t bytes) = 0;
    virtual int32_t GetMaxRawTrafficLogSize(uint32_t* out) const = 0;
    virtual void SetMaxRawTrafficLogSize(uint32_t bytes) = 0;
    virtual int32_t GetMaxSystemLogDays(int32_t* out) const = 0;
    virtual void SetMaxSystemLogDays(int32_t days) = 0;
    virtual int32_t GetMaxSecurityLogDays(int32_t* out) const = 0;
    virtual int32_t GetMaxTrafficLogDays(int32_t* out) const = 0;
    virtual int32_t GetMaxRawTrafficLogDays(int32_t* out) const = 0;
    virtual void SetMaxSecurityLogDays(int32_t days) = 0;
    virtual void SetMaxTrafficLogDays(int32_t days) = 0;
    virtual void SetMaxRawTrafficLogDays(int32_t days) = 0;
    virtual int32_t GetMaxSystemLogDamperIdleTime(int32_t* out) const = 0;
    virtual void SetMaxSystemLogDamperIdleTime(const int32_t* value) = 0;
    virtual int32_t GetMaxSecurityLogDamperIdleTime(int32_t* out) const = 0;
    virtual void SetMaxSecurityLogDamperIdleTime(const int32_t* value) = 0;
    virtual int32_t GetMaxTrafficLogDamperIdleTime(int32_t* out) const = 0;
    virtual void SetMaxTrafficLogDamperIdleTime(const int32_t* value) = 0;
    virtual int32_t GetMaxRawTrafficLogDamperIdleTime(int32_t* out) const = 0;
    virtual void SetMaxRawTrafficLogDamperIdleTime(const int32_t* value) = 0;
    virtual int32_t GetMaxSystemLogDamperPeriod(int32_t* out) const = 0;
    virtual void SetMaxSystemLogDamperPeriod(const int32_t* value) = 0;
    virtual int32_t GetMaxSecurityLogDamperPeriod(int32_t* out) const = 0;
    virtual void SetMaxSecurityLogDamperPeriod(const int32_t* value) = 0;
    virtual int32_t GetMaxTrafficLogDamperPeriod(int32_t* out) const = 0;
    virtual void SetMaxTrafficLogDamperPeriod(const int32_t* value) = 0;
    virtual int32_t GetMaxRawTrafficLogDamperPeriod(int32_t* out) const = 0;
    virtual void SetMaxRawTrafficLogDamperPeriod(const int32_t* value) = 0;
    // The serial number is a C string and its getter reports no status.
    virtual const char* GetSerialNumber() const = 0;
    virtual void SetSerialNumber(const char* text) = 0;
    // The silent-mode group holds an enable flag plus default answers for traffic prompts and file
    // authorisation prompts.
    virtual int32_t GetSilentModeEnable(int32_t* out) const = 0;
    virtual void SetSilentModeEnable(const int32_t* value) = 0;
    virtual int32_t GetDefaultTrafficPromptAnswer(int32_t* out) const = 0;
    virtual void SetDefaultTrafficPromptAnswer(const int32_t* value) = 0;
    virtual int32_t GetDefaultFileAuthPromptAnswer(int32_t* out) const = 0;
    virtual void SetDefaultFileAuthPromptAnswer(const int32_t* value) = 0;
    // HasLog and HasSilentMode report, as 1 or 0, whether the log and silent-mode sections are
    // present.
    virtual int32_t HasLog() const = 0;
    virtual int32_t HasSilentMode() const = 0;
    virtual int32_t GetEnableAutoLocationSwitching(int32_t* out) const = 0;
    virtual void SetEnableAutoLocationSwitching(const int32_t* value) = 0;
    virtual int32_t GetRememberLastLocationSetting(int32_t* out) const = 0;
    virtual void SetRememberLastLocationSetting(const int32_t* value) = 0;
    // These self-protection accessors use a lowercase initial, unlike the rest of the interface,
    // so callers must match that spelling.
    virtual int32_t getSelfProtectionEnable(int32_t* out) const = 0;
    virtual void setSelfProtectionEnable(const int32_t* value) = 0;
    virtual int32_t GetZelServiceProtection(IZelServiceProtection** out) const = 0;
    virtual void SetZelServiceProtection(const IZelServiceProtection* value) = 0;
    virtual int32_t GetPrestartingProtection(IPrestartingProtection** out) const = 0;
    virtual void SetPrestartingProtection(const IPrestartingProtection* value) = 0;
    virtual int32_t GetSilentModeExEnable(int32_t* out) const = 0;
    virtual void SetSilentModeExEnable(const int32_t* value) = 0;
    virtual int32_t GetAbsoluteSilent(int32_t* out) const = 0;
    virtual void SetAbsoluteSilent(const int32_t* value) = 0;
    virtual int32_t GetArbitration(IArbitration** out) const = 0;
    virtual void SetArbitration(const IArbitration* value) = 0;
    // Add-new-event flags exist for the system, traffic and security logs.
    virtual int32_t GetEnableAddNewSystemEvent(int32_t* out) const = 0;
    virtual void SetEnableAddNewSystemEvent(const int32_t* value) = 0;
    virtual int32_t GetEnableAddNewTrafficEvent(int32_t* out) const = 0;
    virtual int32_t GetEnableAddNewSecurityEvent(int32_t* out) const = 0;
    virtual void SetEnableAddNewTrafficEvent(const int32_t* value) = 0;
    virtual void SetEnableAddNewSecurityEvent(const int32_t* value) = 0;
    // Whether the "SelfProtection" and "SilentModeEx" elements are written (also with no value in them),
    // so that a copy writes what its source does.
    virtual int32_t HasSelfProtection() const = 0;
    virtual int32_t HasSilentModeEx() const = 0;
};

// Deleting the copy operations matters because the class owns its children through unique_ptr and
// OwnedChild; a memberwise copy of those is not allowed.
class CHalberdProfile final : public IHalberdProfile
{
public:
    // kMinLogSize is 65535 bytes. kSerialSize is 128. kDigestSize (16) sizes m_adminPassword.
    static constexpr uint32_t kMinLogSize = 65535;
    static constexpr uint32_t kSerialSize = 128;
    static constexpr uint32_t kDigestSize = 16;

    CHalberdProfile();
    ~CHalberdProfile() override;
    CHalberdProfile(const CHalberdProfile&) = delete;
    CHalberdProfile& operator=(const CHalberdProfile&) = delete;

    void Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IHalberdProfile* CreateNew() const override;
    void ImportFromConfig(const IHalberdProfile* other) override;
    CInlineString Dump() const override;
    // These return the raw pointer held by the unique_ptr. The profile keeps ownership, so the
    // pointer is only usable while the profile lives and the member is not replaced.
    IHalberdGlobalGroup* GetGlobalGroup() const override { return m_globalGroup.get(); }
    IHalberdLocationZone* GetLocationZone() const override { return m_locationZone.get(); }
    int32_t GetEmailNotification(IEmailNotification** out) const override;
    int32_t GetAntiVirusCheck(IAntiVirusCheck** out) const override;
    int32_t SetAntiVirusCheck(const IAntiVirusCheck* value) override;
    int32_t SetEmailNotification(const IEmailNotification* value) override;
    void GetMasterSwitchButton(int32_t* enable, int32_t* activeTimer) const override;
    void SetMasterSwitchButton(int32_t enable, int32_t activeTimer) override;
    // The self-test button value is stored exactly as passed, with no range check.
    int32_t GetAttackingSelfTestButton() const override { return m_attackingSelfTest; }
    void SetAttackingSelfTestButton(int32_t enable) override { m_attackingSelfTest = enable; }
    const char* GetDefaultLocation() const override;
    void SetDefaultLocation(const char* name) override;
    // GetStrict supplies the status that GetVersion returns.
    int32_t GetVersion(uint32_t* out) const override { return m_version.GetStrict(out); }
    void SetVersion(uint32_t packed) override { m_version.Set(packed); }
    const uint8_t* GetAdminPassword() const override;
    void SetAdminPassword(const uint8_t* digest) override;
    int32_t GetExitNeedPassword(int32_t* out) const override;
    void SetExitNeedPassword(const int32_t* value) override { m_exitNeedPassword.SetFrom(value); }
    int32_t GetUINeedPassword(int32_t* out) const override;
    void SetUINeedPassword(const int32_t* value) override { m_uiNeedPassword.SetFrom(value); }
    int32_t GetImportExportNeedPassword(int32_t* out) const override;
    void SetImportExportNeedPassword(const int32_t* value) override { m_importExportNeedPassword.SetFrom(value); }
    int32_t GetUninstallNeedPassword(int32_t* out) const override;
    void SetUninstallNeedPassword(const int32_t* value) override { m_uninstallNeedPassword.SetFrom(value); }
    // Each size getter indexes m_logs by the Log enum. For example, GetMaxTrafficLogSize reads
    // m_logs[kTraffic], which is m_logs[2], and returns that entry's GetStrict status.
    int32_t GetMaxSystemLogSize(uint32_t* out) const override { return m_logs[kSystem].size.GetStrict(out); }
    void SetMaxSystemLogSize(uint32_t bytes) override;
    int32_t GetMaxSecurityLogSize(uint32_t* out) const override { return m_logs[kSecurity].size.GetStrict(out); }
    void SetMaxSecurityLogSize(uint32_t bytes) override;
    int32_t GetMaxTrafficLogSize(uint32_t* out) const override { return m_logs[kTraffic].size.GetStrict(out); }
    void SetMaxTrafficLogSize(uint32_t bytes) override;
    int32_t GetMaxRawTrafficLogSize(uint32_t* out) const override { return m_logs[kRawTraffic].size.GetStrict(out); }
    void SetMaxRawTrafficLogSize(uint32_t bytes) override;
    int32_t GetMaxSystemLogDays(int32_t* out) const override { return m_logs[kSystem].days.GetStrict(out); }
    // Every day setter funnels into SetLogDays with its Log index. The size setters are defined
    // out of line and share SetLogSize, which also takes a tooSmall text.
    void SetMaxSystemLogDays(int32_t days) override { SetLogDays(kSystem, days); }
    int32_t GetMaxSecurityLogDays(int32_t* out) const override { return m_logs[kSecurity].days.GetStrict(out); }
    int32_t GetMaxTrafficLogDays(int32_t* out) const override { return m_logs[kTraffic].days.GetStrict(out); }
    int32_t GetMaxRawTrafficLogDays(int32_t* out) const override { return m_logs[kRawTraffic].days.GetStrict(out); }
    void SetMaxSecurityLogDays(int32_t days) override { SetLogDays(kSecurity, days); }
    void SetMaxTrafficLogDays(int32_t days) override { SetLogDays(kTraffic, days); }
    void SetMaxRawTrafficLogDays(int32_t days) override { SetLogDays(kRawTraffic, days); }
    // Unlike size and days, the damper idle and period getters are defined out of line, while
    // their setters write the Opt directly with SetFrom.
    int32_t GetMaxSystemLogDamperIdleTime(int32_t* out) const override;
    void SetMaxSystemLogDamperIdleTime(const int32_t* value) override { m_logs[kSystem].idle.SetFrom(value); }
    int32_t GetMaxSecurityLogDamperIdleTime(int32_t* out) const override;
    void SetMaxSecurityLogDamperIdleTime(const int32_t* value) override { m_logs[kSecurity].idle.SetFrom(value); }
    int32_t GetMaxTrafficLogDamperIdleTime(int32_t* out) const override;
    void SetMaxTrafficLogDamperIdleTime(const int32_t* value) override { m_logs[kTraffic].idle.SetFrom(value); }
    int32_t GetMaxRawTrafficLogDamperIdleTime(int32_t* out) const override;
    void SetMaxRawTrafficLogDamperIdleTime(const int32_t* value) override { m_logs[kRawTraffic].idle.SetFrom(value); }
    int32_t GetMaxSystemLogDamperPeriod(int32_t* out) const override;
    void SetMaxSystemLogDamperPeriod(const int32_t* value) override { m_logs[kSystem].period.SetFrom(value); }
    int32_t GetMaxSecurityLogDamperPeriod(int32_t* out) const override;
    void SetMaxSecurityLogDamperPeriod(const int32_t* value) override { m_logs[kSecurity].period.SetFrom(value); }
    int32_t GetMaxTrafficLogDamperPeriod(int32_t* out) const override;
    void SetMaxTrafficLogDamperPeriod(const int32_t* value) override { m_logs[kTraffic].period.SetFrom(value); }
    int32_t GetMaxRawTrafficLogDamperPeriod(int32_t* out) const override;
    void SetMaxRawTrafficLogDamperPeriod(const int32_t* value) override { m_logs[kRawTraffic].period.SetFrom(value); }
    const char* GetSerialNumber() const override;
    void SetSerialNumber(const char* text) override;
    // The silent-mode, prompt-answer, silent-mode-ex and absolute-silent getters are inline
    // GetStrict reads, but their setters are defined out of line.
    int32_t GetSilentModeEnable(int32_t* out) const override { return m_silentModeEnable.GetStrict(out); }
    void SetSilentModeEnable(const int32_t* value) override;
    int32_t GetDefaultTrafficPromptAnswer(int32_t* out) const override { return m_trafficAnswer.GetStrict(out); }
    void SetDefaultTrafficPromptAnswer(const int32_t* value) override;
    int32_t GetDefaultFileAuthPromptAnswer(int32_t* out) const override { return m_fileAuthAnswer.GetStrict(out); }
    void SetDefaultFileAuthPromptAnswer(const int32_t* value) override;
    // These convert the bool flags to 1 or 0 for the int32_t interface.
    int32_t HasLog() const override { return m_hasLog ? 1 : 0; }
    int32_t HasSilentMode() const override { return m_hasSilentMode ? 1 : 0; }
    int32_t GetEnableAutoLocationSwitching(int32_t* out) const override { return m_autoSwitching.GetStrict(out); }
    void SetEnableAutoLocationSwitching(const int32_t* value) override { m_autoSwitching.SetFrom(value); }
    int32_t GetRememberLastLocationSetting(int32_t* out) const override;
    // This setter uses SetOrUnmark instead of SetFrom, as do the three add-new-event setters. A
    // change to one path should be weighed against the others.
    void SetRememberLastLocationSetting(const int32_t* value) override { m_rememberLastLocation.SetOrUnmark(value); }
    int32_t getSelfProtectionEnable(int32_t* out) const override;
    void setSelfProtectionEnable(const int32_t* value) override { m_selfProtectionEnable.SetFrom(value); }
    int32_t GetZelServiceProtection(IZelServiceProtection** out) const override;
    void SetZelServiceProtection(const IZelServiceProtection* value) override;
    int32_t GetPrestartingProtection(IPrestartingProtection** out) const override;
    void SetPrestartingProtection(const IPrestartingProtection* value) override;
    int32_t GetSilentModeExEnable(int32_t* out) const override { return m_silentModeExEnable.GetStrict(out); }
    void SetSilentModeExEnable(const int32_t* value) override;
    int32_t GetAbsoluteSilent(int32_t* out) const override { return m_absoluteSilent.GetStrict(out); }
    void SetAbsoluteSilent(const int32_t* value) override;
    int32_t GetArbitration(IArbitration** out) const override;
    void SetArbitration(const IArbitration* value) override;
    int32_t GetEnableAddNewSystemEvent(int32_t* out) const override { return m_systemEvent.GetStrict(out); }
    void SetEnableAddNewSystemEvent(const int32_t* value) override { m_systemEvent.SetOrUnmark(value); }
    int32_t GetEnableAddNewTrafficEvent(int32_t* out) const override { return m_trafficEvent.GetStrict(out); }
    int32_t GetEnableAddNewSecurityEvent(int32_t* out) const override { return m_securityEvent.GetStrict(out); }
    void SetEnableAddNewTrafficEvent(const int32_t* value) override { m_trafficEvent.SetOrUnmark(value); }
    void SetEnableAddNewSecurityEvent(const int32_t* value) override { m_securityEvent.SetOrUnmark(value); }
    int32_t HasSelfProtection() const override { return m_hasSelfProtection ? 1 : 0; }
    int32_t HasSilentModeEx() const override { return m_hasSilentModeEx ? 1 : 0; }

private:
    // The Log values index m_logs. kLogCount (4) sizes that array, so a new log must go before
    // kLogCount.
    enum Log : uint32_t
    {
        kSystem,
        kSecurity,
        kTraffic,
        kRawTraffic,
        kLogCount
    };
    // A fresh entry starts with size 0, days 0, idle 60 and period 7200. Each field is an Opt, so
    // each has its own status apart from its value.
    struct LogLimits
    {
        rbkit::Opt<uint32_t> size{0};
        rbkit::Opt<int32_t> days{0};
        rbkit::Opt<int32_t> idle{60};
        rbkit::Opt<int32_t> period{7200};
    };

    // ResetValues is the scalar-only counterpart kept apart from the public Reset.
    void ResetValues();
    // All four public size setters pass their own tooSmall text here, so one body serves every
    // log.
    void SetLogSize(Log log, uint32_t bytes, const char* tooSmall);
    void SetLogDays(Log log, int32_t days);
    void ExportValues(IDataMan* dm, rbkit::DmHandle profile) const;
    void ImportValues(const rbkit::ElementIn& in);
    // ImportValues and ImportChildren read from the same ElementIn, splitting the scalars from the
    // child objects.
    void ImportChildren(const rbkit::ElementIn& in);
    // CopyValues takes the interface type, so it works from any IHalberdProfile through that
    // interface.
    void CopyValues(const IHalberdProfile& other);

    // The profile is the sole owner of these children and frees them when destroyed.
    std::unique_ptr<IHalberdGlobalGroup> m_globalGroup;
    std::unique_ptr<IHalberdLocationZone> m_locationZone;
    std::unique_ptr<IEmailNotification> m_emailNotification;
    std::unique_ptr<IAntiVirusCheck> m_antiVirusCheck;
    // These flags sit beside the email and antivirus children and track them separately from the
    // pointers.
    bool m_hasEmailNotification = false;
    bool m_hasAntiVirusCheck = false;
    // These three children are held through rbkit::OwnedChild rather than unique_ptr. Their
    // getters return status codes and their setters take const pointers.
    rbkit::OwnedChild<IZelServiceProtection> m_serviceProtection;
    rbkit::OwnedChild<IPrestartingProtection> m_prestartingProtection;
    rbkit::OwnedChild<IArbitration> m_pArbitration;

    // The master switch starts enabled with timer 0. The attacking self-test also starts at 1.
    int32_t m_masterSwitchEnable = 1;
    int32_t m_masterSwitchActiveTimer = 0;
    int32_t m_attackingSelfTest = 1;
    CInlineString m_defaultLocation;
    // The default location text and this flag are separate, so an empty string is distinct from an
    // absent location.
    bool m_hasDefaultLocation = false;
    // The version starts as 0x01000000 inside its Opt.
    rbkit::Opt<uint32_t> m_version{0x01000000};
    // The digest starts as all zero bytes. m_hasAdminPassword, not the bytes, tells whether one
    // was given.
    uint8_t m_adminPassword[kDigestSize] = {};
    bool m_hasAdminPassword = false;
    // Of the four password flags, only the UI flag is initialised with 1.
    rbkit::Opt<int32_t> m_exitNeedPassword{0};
    rbkit::Opt<int32_t> m_uiNeedPassword{1};
    rbkit::Opt<int32_t> m_importExportNeedPassword{0};
    rbkit::Opt<int32_t> m_uninstallNeedPassword{0};
    // m_hasSelfProtection tracks the element itself, and m_selfProtectionEnable (initialised with
    // 1) is its value.
    bool m_hasSelfProtection = false;
    rbkit::Opt<int32_t> m_selfProtectionEnable{1};
    bool m_hasLog = false;
    // This holds one LogLimits per Log value, and m_hasLog covers the whole log section.
    LogLimits m_logs[kLogCount];
    // The add-new-event flags for system, traffic and security are each initialised with 1.
    rbkit::Opt<int32_t> m_systemEvent{1};
    rbkit::Opt<int32_t> m_trafficEvent{1};
    rbkit::Opt<int32_t> m_securityEvent{1};
    // The serial text is an Opt<CInlineString> with no starting value given here.
    rbkit::Opt<CInlineString> m_serialNumber;
    // The silent-mode section flag governs the enable flag and the two default prompt answers,
    // each initialised with 1.
    bool m_hasSilentMode = false;
    rbkit::Opt<int32_t> m_silentModeEnable{1};
    rbkit::Opt<int32_t> m_fileAuthAnswer{1};
    rbkit::Opt<int32_t> m_trafficAnswer{1};
    // Automatic location switching and remembering the last location both start at 1.
    rbkit::Opt<int32_t> m_autoSwitching{1};
    rbkit::Opt<int32_t> m_rememberLastLocation{1};
    // Silent-mode-ex has its own section flag. Its enable flag starts at 1, while absolute silent
    // starts at 0.
    bool m_hasSilentModeEx = false;
    rbkit::Opt<int32_t> m_silentModeExEnable{1};
    rbkit::Opt<int32_t> m_absoluteSilent{0};
};
