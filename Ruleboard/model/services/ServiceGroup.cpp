/*
 * Defines the traits' source site and gives CServiceGroup its destructor out of line.
 */
#include "ServiceGroup.h"

const rbkit::Site ServiceGroupTraits::kSite = rbkit::Site::current();

CServiceGroup::~CServiceGroup() = default;
