// The profile's protection of the agent's own service, with the protection against its being stopped.
#pragma once

#include "DmIo.h"
#include "SwitchPair.h"

#include <cstdint>

// Two optional integers, each read through an out pointer with a status and set through a pointer.
class IZelServiceProtection
{
public:
    virtual ~IZelServiceProtection() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IZelServiceProtection* CreateNew() const = 0;
    virtual void ImportFromConfig(const IZelServiceProtection* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual int32_t GetEnableNetStopProtection(int32_t* value) const = 0;
    virtual void SetEnableNetStopProtection(const int32_t* value) = 0;
};

struct ZelServiceProtectionTraits
{
    using Interface = IZelServiceProtection;
    static const rbkit::Site kSite;  // the class's source file, for its messages
    static const rbkit::SwitchPolicy kPolicy;
    // kGetSecond and kSetSecond point at the interface's own methods, so SwitchPair reaches the
    // second value through IZelServiceProtection.
    static constexpr auto kGetSecond = &IZelServiceProtection::GetEnableNetStopProtection;
    static constexpr auto kSetSecond = &IZelServiceProtection::SetEnableNetStopProtection;
};

// Passes itself as the first argument of SwitchPair; everything but the second switch's getter and
// setter comes from that base.
class CZelServiceProtection final : public rbkit::SwitchPair<CZelServiceProtection, ZelServiceProtectionTraits>
{
public:
    CZelServiceProtection() = default;

    // Forward to the base's storage for the second switch, the one described by kPolicy.second.
    int32_t GetEnableNetStopProtection(int32_t* value) const override { return GetSecond(value); }
    void SetEnableNetStopProtection(const int32_t* value) override { SetSecond(value); }
};
