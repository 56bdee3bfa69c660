/*
 * Defines the control mode's message site and its out-of-line destructor.
 */
#include "ControlMode.h"

const rbkit::Site ControlModeTraits::kSite = rbkit::Site::current();

CControlMode::~CControlMode() = default;
