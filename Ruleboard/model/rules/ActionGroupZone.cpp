/*
 * Defines the traits' source site and the zone's out-of-line destructor.
 */
#include "ActionGroupZone.h"

const rbkit::Site ActionGroupZoneTraits::kSite = rbkit::Site::current();

CActionGroupZone::~CActionGroupZone() = default;
