/*
 * Defines the traits' source site and CArbitration's out-of-line destructor.
 */
#include "Arbitration.h"

const rbkit::Site ArbitrationTraits::kSite = rbkit::Site::current();

CArbitration::~CArbitration() = default;
