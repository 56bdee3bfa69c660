/*
 * Defines the zone traits' source site and the zone's out-of-line destructor.
 */
#include "ServiceGroupZone.h"

const rbkit::Site ServiceGroupZoneTraits::kSite = rbkit::Site::current();

CServiceGroupZone::~CServiceGroupZone() = default;
