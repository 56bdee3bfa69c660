// The security switches: the Security options pane's 22 values, gathered from six homes in a profile
// (the NORMAL security setting and its children, its plug-ins, a tagged rule, the DLL authentication of
// the running applications, the profile's pre-start protection) and written back there.
#pragma once

#include "Lock.h"

#include <cstdint>

class IHalberdProfile;

struct SecGuiConfigRecord
{
    int32_t EnableIds;
    int32_t EnableDllAuthentication;
    int32_t AntiIpSpoofing;
    int32_t AntiMacSpoofing;
    int32_t AutoBlockAttackers;
    int32_t StealthModeBrowsing;
    int32_t FingerprintMasquerade;
    int32_t EnablePortScanDetection;
    int32_t EnableSmartDns;
    int32_t EnableSmartDhcp;
    int32_t EnableSmartArp;
    int32_t EnableSmartWins;
    int32_t EnableSmartNetbios;
    int32_t DriverLevelProtectionEnable;
    int32_t PrestartingProtectionEnable;
    // Seconds.
    int32_t AutoBlockPeriod;
    int32_t AllowKnownNewDll;
    int32_t BlockUpnpTraffic;
    int32_t AllowInitTraffic;
    int32_t EnableDosProtection;
    int32_t EnableSmartAntiHijack;
    int32_t AllowTokenRingTraffic;
};
static_assert(sizeof(SecGuiConfigRecord) == 22 * sizeof(int32_t));

class ISecGuiConfig
{
public:
    virtual ~ISecGuiConfig() = default;
    // Reads the setting the default location uses (the NORMAL one when no location carries the default
    // location's name). Returns 0; failures are thrown, the fields stored before them kept.
    virtual int32_t GetSecConfig(IHalberdProfile* profile, SecGuiConfigRecord* record) = 0;
    // Writes into the NORMAL setting and the other homes; failures are thrown, earlier writes kept.
    virtual void SetSecConfig(IHalberdProfile* profile, const SecGuiConfigRecord* record) = 0;
    virtual void ResetFingerprints() = 0;
};

class CSecGuiConfig final : public ISecGuiConfig
{
public:
    CSecGuiConfig() = default;
    CSecGuiConfig(const CSecGuiConfig&) = delete;
    CSecGuiConfig& operator=(const CSecGuiConfig&) = delete;

    int32_t GetSecConfig(IHalberdProfile* profile, SecGuiConfigRecord* record) override;
    void SetSecConfig(IHalberdProfile* profile, const SecGuiConfigRecord* record) override;
    void ResetFingerprints() override {}

private:
    CCriticalSectionLock m_lock;
};
