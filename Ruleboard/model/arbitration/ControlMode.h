// A location's control mode: a Mode value and the link to an arbitration rule group.
#pragma once

#include "ArbitrationSwitch.h"

// The interface of a control mode; CControlMode takes everything but the mode accessors from
// ArbitrationSwitch.
class IControlMode
{
public:
    virtual ~IControlMode() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IControlMode* CreateNew() const = 0;
    virtual void ImportFromConfig(const IControlMode* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetMode(int32_t* mode) const = 0;
    virtual void SetMode(const int32_t* mode) = 0;
    virtual int32_t GetArbitrationRuleGroupLink(IArbitrationRuleGroupLink** link) const = 0;
    virtual void SetArbitrationRuleGroupLink(const IArbitrationRuleGroupLink* link) = 0;
};

// Declared ahead because the traits name it as Self before it is defined.
class CControlMode;

// The texts and names ArbitrationSwitch takes for the ControlMode element and its Mode attribute.
struct ControlModeTraits
{
    using Interface = IControlMode;
    using Self = CControlMode;
    static const rbkit::Site kSite;  // the class's source file, for its messages

    static constexpr const char* kElement = "ControlMode";
    static constexpr const char* kAttribute = "Mode";
    static constexpr const char* kCreateFailed = "create ControlMode element failed";
    static constexpr const char* kSetFailed = "set ControlMode attribute Mode failed";
    static constexpr const char* kGetFailed = "get ControlMode attribute Mode failed";
    static constexpr const char* kNullSource = "Import ControlMode fail due to bad point";
    static constexpr const char* kDumpHeader = "\n====== ControlMode Dump ======\n";
    static constexpr const char* kDumpLabel = "Mode: ";
    // Lets ImportFromConfig read the mode of any IControlMode source through that source's own
    // interface.
    static constexpr int32_t (IControlMode::*kGetValue)(int32_t*) const = &IControlMode::GetMode;
};

class CControlMode final : public ArbitrationSwitch<ControlModeTraits>
{
public:
    ~CControlMode() override;

    // Both forward to the shared value, so a source whose getter fails leaves the copy's mode
    // absent.
    int32_t GetMode(int32_t* mode) const override { return GetValue(mode); }
    void SetMode(const int32_t* mode) override { SetValue(mode); }
};
