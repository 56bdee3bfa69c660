// The arbitration rule group zone: the ordered list of all arbitration rule groups.
#pragma once

#include "ArbitrationRuleGroup.h"
#include "Zone.h"

// The zone's interface is the kit's zone interface over arbitration rule groups and adds nothing
// of its own.
class IArbitrationRuleGroupZone : public rbkit::ZoneInterface<IArbitrationRuleGroupZone, IArbitrationRuleGroup>
{
};

// Names, messages and failure policies that the kit's Zone reads in order to act as this zone.
struct ArbitrationRuleGroupZoneTraits
{
    using Interface = IArbitrationRuleGroupZone;
    using IGroup = IArbitrationRuleGroup;
    using Group = CArbitrationRuleGroup;
    static const rbkit::Site kSite;  // the zone's source file, for its messages

    static constexpr const char* kElement = "ArbitrationRuleGroupZone";
    static constexpr const char* kCreateFailed = "create ArbitrationRuleGroupZone element failed";
    // A failing group is passed on unchanged on export; import and copy wrap it in their message
    // with a reset, while add and insert only wrap it.
    static constexpr rbkit::ChildFailure kExportGroup = rbkit::PassOn();
    // Groups are read by enumerating child elements, and kEnumFailed is the message of that step.
    static constexpr rbkit::ChildBy kChildBy = rbkit::ChildBy::kEnumElement;
    static constexpr const char* kEnumFailed = "failed to enum element";
    static constexpr rbkit::ChildFailure kImportGroup = rbkit::WrapAndReset("failed to import from DM");
    static constexpr const char* kNullSource = "failed to import due to bad point";
    static constexpr rbkit::ChildFailure kCopyGroup = rbkit::WrapAndReset("failed to import");
    static constexpr rbkit::ChildFailure kAddGroup = rbkit::Wrap("failed to add new one");
    static constexpr rbkit::ChildFailure kInsertGroup = rbkit::Wrap("failed to import");
    // An index out of range throws, both for reading and for removing.
    static constexpr rbkit::OnBadIndex kGetAt = rbkit::OnBadIndex::kThrow;
    static constexpr rbkit::OnBadIndex kRemoveAt = rbkit::OnBadIndex::kThrow;
    static constexpr const char* kDumpHeader = "\nArbitrationRule group zone dump:";
    static constexpr const char* kDumpAfterGroup = "\n";
    // Groups are not looked up by their name.
    static constexpr bool kFindIndexByName = false;
};

// All behaviour comes from the kit's Zone; the class adds only its out-of-line destructor.
class CArbitrationRuleGroupZone final : public rbkit::Zone<CArbitrationRuleGroupZone, ArbitrationRuleGroupZoneTraits>
{
public:
    ~CArbitrationRuleGroupZone() override;
};
