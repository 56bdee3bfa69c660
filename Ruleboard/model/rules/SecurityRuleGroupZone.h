// The security-rule-group zone: the ordered list of all security rule groups.
#pragma once

#include "SecurityRuleGroup.h"
#include "Zone.h"

// Adds nothing to ZoneInterface, which takes this interface and the group interface as its
// parameters.
class ISecurityRuleGroupZone : public rbkit::ZoneInterface<ISecurityRuleGroupZone, ISecurityRuleGroup>
{
};

// A failed export, Add or InsertAt leaves the zone as it was; a failed import or copy empties it.
struct SecurityRuleGroupZoneTraits
{
    using Interface = ISecurityRuleGroupZone;
    using IGroup = ISecurityRuleGroup;
    using Group = CSecurityRuleGroup;
    // Defined in the source file from Site::current.
    static const rbkit::Site kSite;

    static constexpr const char* kElement = "SecurityRuleGroupZone";
    static constexpr const char* kCreateFailed = "create security rule group zone element failed";
    static constexpr rbkit::ChildFailure kExportGroup = rbkit::PassOn();
    // Groups are found by enumerating child elements, whereas a group opens its own rules with
    // kOpenElement.
    static constexpr rbkit::ChildBy kChildBy = rbkit::ChildBy::kEnumElement;
    static constexpr const char* kEnumFailed = "get security rule group handle failed";
    static constexpr rbkit::ChildFailure kImportGroup = rbkit::ResetAndRethrow();
    static constexpr const char* kNullSource = nullptr;
    static constexpr rbkit::ChildFailure kCopyGroup = rbkit::ResetAndRethrow();
    // Add and InsertAt use PassOn, while import and copy use ResetAndRethrow; the comment above
    // these traits gives what each leaves behind on failure.
    static constexpr rbkit::ChildFailure kAddGroup = rbkit::PassOn();
    static constexpr rbkit::ChildFailure kInsertGroup = rbkit::PassOn();
    static constexpr rbkit::OnBadIndex kGetAt = rbkit::OnBadIndex::kNullOrIgnore;
    static constexpr rbkit::OnBadIndex kRemoveAt = rbkit::OnBadIndex::kNullOrIgnore;
    static constexpr const char* kDumpHeader = "\n============security rule zone dump========\n";
    static constexpr const char* kDumpAfterGroup = "";
    static constexpr bool kFindIndexByName = false;
};

// Zone takes the class itself and these traits, so the zone's element names, messages and failure
// policies come from the constants above.
class CSecurityRuleGroupZone final : public rbkit::Zone<CSecurityRuleGroupZone, SecurityRuleGroupZoneTraits>
{
public:
    ~CSecurityRuleGroupZone() override;
};
