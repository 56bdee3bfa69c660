// The system-service executables of each Windows family, as paths below the endpoint's Windows
// folder: each entry begins with a backslash and is appended to the folder as it stands.
#pragma once

#include "OsVersion.h"

#include <span>

// The list of the family the version belongs to; empty for a version outside every family.
std::span<const char* const> SystemServiceListFor(const OsVersionRecord& version);
