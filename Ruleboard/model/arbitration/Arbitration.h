// The profile's arbitration switch: an Enable value and the link to the arbitration rule group that
// applies.
#pragma once

#include "ArbitrationSwitch.h"

// ImportFromConfig takes this interface, so any implementation can serve as the source.
class IArbitration
{
public:
    virtual ~IArbitration() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IArbitration* CreateNew() const = 0;
    virtual void ImportFromConfig(const IArbitration* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    // The link comes back through a pointer-to-pointer, with an int status code.
    virtual int32_t GetArbitrationRuleGroupLink(IArbitrationRuleGroupLink** link) const = 0;
    virtual void SetArbitrationRuleGroupLink(const IArbitrationRuleGroupLink* link) = 0;
};

class CArbitration;

// Supplies ArbitrationSwitch with the element and attribute names, the messages, the dump text and
// the getter it needs.
struct ArbitrationTraits
{
    using Interface = IArbitration;
    using Self = CArbitration;
    static const rbkit::Site kSite;  // the class's source file, for its messages

    static constexpr const char* kElement = "Arbitration";
    static constexpr const char* kAttribute = "Enable";
    static constexpr const char* kCreateFailed = "create Arbitration element failed";
    static constexpr const char* kSetFailed = "set Arbitration attribute Enable failed";
    static constexpr const char* kGetFailed = "get Arbitration attribute Enable failed";
    static constexpr const char* kNullSource = "Import Arbitration fail due to bad point";
    static constexpr const char* kDumpHeader = "\n====== Arbitration Dump ======\n";
    static constexpr const char* kDumpLabel = "Enable: ";
    // A pointer to the interface's own getter, so it reaches an implementation's override through
    // virtual dispatch.
    static constexpr int32_t (IArbitration::*kGetValue)(int32_t*) const = &IArbitration::GetEnable;
};

class CArbitration final : public ArbitrationSwitch<ArbitrationTraits>
{
public:
    // Declared here and defaulted in Arbitration.cpp.
    ~CArbitration() override;

    // Both accessors forward to the base's GetValue and SetValue.
    int32_t GetEnable(int32_t* enable) const override { return GetValue(enable); }
    void SetEnable(const int32_t* enable) override { SetValue(enable); }
};
