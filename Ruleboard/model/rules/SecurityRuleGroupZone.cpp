/*
 * Defines the zone traits' site, taken from Site::current, and the zone's destructor.
 */
#include "SecurityRuleGroupZone.h"

const rbkit::Site SecurityRuleGroupZoneTraits::kSite = rbkit::Site::current();

CSecurityRuleGroupZone::~CSecurityRuleGroupZone() = default;
