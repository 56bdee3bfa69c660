// The profile's protection before the agent has started, with the permission for initial traffic.
#pragma once

#include "DmIo.h"
#include "SwitchPair.h"

#include <cstdint>

class IPrestartingProtection
{
public:
    virtual ~IPrestartingProtection() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IPrestartingProtection* CreateNew() const = 0;
    virtual void ImportFromConfig(const IPrestartingProtection* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual int32_t GetAllowInitTraffic(int32_t* value) const = 0;
    virtual void SetAllowInitTraffic(const int32_t* value) = 0;
};

struct PrestartingProtectionTraits
{
    using Interface = IPrestartingProtection;
    static const rbkit::Site kSite;  // the class's source file, for its messages
    static const rbkit::SwitchPolicy kPolicy;
    static constexpr auto kGetSecond = &IPrestartingProtection::GetAllowInitTraffic;
    static constexpr auto kSetSecond = &IPrestartingProtection::SetAllowInitTraffic;
};

class CPrestartingProtection final : public rbkit::SwitchPair<CPrestartingProtection, PrestartingProtectionTraits>
{
public:
    CPrestartingProtection() = default;

    int32_t GetAllowInitTraffic(int32_t* value) const override { return GetSecond(value); }
    void SetAllowInitTraffic(const int32_t* value) override { SetSecond(value); }
};

// A free-standing object for the settings adapter (NULL when memory runs out), and its release (NULL is
// ignored).
IPrestartingProtection* CreatePrestartingProtection();
void DeletePrestartingProtection(IPrestartingProtection* protection);
