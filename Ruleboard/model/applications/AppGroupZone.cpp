/*
 * Records AppGroupZoneTraits::kSite here and defaults the zone's destructor out of line.
 */
#include "AppGroupZone.h"

const rbkit::Site AppGroupZoneTraits::kSite = rbkit::Site::current();

CAppGroupZone::~CAppGroupZone() = default;
