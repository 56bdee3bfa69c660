// A location's switch for its communication with the management server.
#pragma once

#include "DmIo.h"
#include "SwitchPair.h"

#include <cstdint>

class IKroCommunication
{
public:
    virtual ~IKroCommunication() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IKroCommunication* CreateNew() const = 0;
    virtual void ImportFromConfig(const IKroCommunication* other) = 0;
    virtual CInlineString Dump() const = 0;
    // Setters take a pointer and getters return an int32_t status, unlike the by-value setters of
    // the reverse-DNS setting.
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual int32_t GetDisableKroCommunication(int32_t* value) const = 0;
    virtual void SetDisableKroCommunication(const int32_t* value) = 0;
};

// Compile-time inputs for SwitchPair: the interface it implements, its policy table, and which
// interface methods make up the second switch.
struct KroCommunicationTraits
{
    using Interface = IKroCommunication;
    static const rbkit::Site kSite;  // the class's source file, for its messages
    static const rbkit::SwitchPolicy kPolicy;
    // The second switch's accessors carry class-specific names, so SwitchPair reaches them through
    // these pointers.
    static constexpr auto kGetSecond = &IKroCommunication::GetDisableKroCommunication;
    static constexpr auto kSetSecond = &IKroCommunication::SetDisableKroCommunication;
};

// Only the second switch's named accessors are written here, and each forwards to SwitchPair's
// GetSecond or SetSecond.
class CKroCommunication final : public rbkit::SwitchPair<CKroCommunication, KroCommunicationTraits>
{
public:
    CKroCommunication() = default;

    int32_t GetDisableKroCommunication(int32_t* value) const override { return GetSecond(value); }
    void SetDisableKroCommunication(const int32_t* value) override { SetSecond(value); }
};
