/*
 * Records this source file as the zone's site for its messages, and defines the zone's destructor.
 */
#include "NetworkInterfaceGroupZone.h"

const rbkit::Site NetworkInterfaceGroupZoneTraits::kSite = rbkit::Site::current();

CNetworkInterfaceGroupZone::~CNetworkInterfaceGroupZone() = default;
