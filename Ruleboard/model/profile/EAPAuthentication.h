// A location's EAP authentication switch, with its transparent mode.
#pragma once

#include "DmIo.h"
#include "SwitchPair.h"

#include <cstdint>

class IEAPAuthentication
{
public:
    virtual ~IEAPAuthentication() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IEAPAuthentication* CreateNew() const = 0;
    virtual void ImportFromConfig(const IEAPAuthentication* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual int32_t GetEnableTransparentMode(int32_t* value) const = 0;
    virtual void SetEnableTransparentMode(const int32_t* value) = 0;
    // Whether Enable is present: GetEnable cannot tell, and a copy keeps the presence.
    virtual bool HasEnable() const = 0;
};

// Tells SwitchPair the interface, this file's site, the policy table and the getter and setter of
// the second switch, EnableTransparentMode.
struct EAPAuthenticationTraits
{
    using Interface = IEAPAuthentication;
    static const rbkit::Site kSite;  // the class's source file, for its messages
    static const rbkit::SwitchPolicy kPolicy;
    static constexpr auto kGetSecond = &IEAPAuthentication::GetEnableTransparentMode;
    static constexpr auto kSetSecond = &IEAPAuthentication::SetEnableTransparentMode;
};

// SwitchPair takes this class and its traits and serves the members not declared here, Enable's
// getter and setter among them; this class adds only the second switch's accessors, HasEnable and
// its own copy.
class CEAPAuthentication final : public rbkit::SwitchPair<CEAPAuthentication, EAPAuthenticationTraits>
{
public:
    CEAPAuthentication() = default;

    // The policy makes EnableTransparentMode required and always written.
    int32_t GetEnableTransparentMode(int32_t* value) const override { return GetSecond(value); }
    void SetEnableTransparentMode(const int32_t* value) override { SetSecond(value); }
    // Reports the first switch's presence, which ImportFromConfig uses to keep an absent Enable
    // absent.
    bool HasEnable() const override { return FirstPresent(); }
    void ImportFromConfig(const IEAPAuthentication* other) override;
};
