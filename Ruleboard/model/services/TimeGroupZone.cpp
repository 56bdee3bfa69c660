/*
 * Defines the zone's Site and its destructor out of line.
 */
#include "TimeGroupZone.h"

const rbkit::Site TimeGroupZoneTraits::kSite = rbkit::Site::current();

CTimeGroupZone::~CTimeGroupZone() = default;
