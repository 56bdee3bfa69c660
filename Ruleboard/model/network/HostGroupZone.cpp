/*
 * Defines the host-group zone's message site and its out-of-line destructor.
 */
#include "HostGroupZone.h"

const rbkit::Site HostGroupZoneTraits::kSite = rbkit::Site::current();

CHostGroupZone::~CHostGroupZone() = default;
