/*
 * Defines the zone's message site and its out-of-line destructor.
 */
#include "ArbitrationRuleGroupZone.h"

const rbkit::Site ArbitrationRuleGroupZoneTraits::kSite = rbkit::Site::current();

CArbitrationRuleGroupZone::~CArbitrationRuleGroupZone() = default;
