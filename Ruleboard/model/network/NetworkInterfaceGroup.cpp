/*
 * Defines the interface group's message site and its out-of-line destructor.
 */
#include "NetworkInterfaceGroup.h"

const rbkit::Site NetworkInterfaceGroupTraits::kSite = rbkit::Site::current();

CNetworkInterfaceGroup::~CNetworkInterfaceGroup() = default;
