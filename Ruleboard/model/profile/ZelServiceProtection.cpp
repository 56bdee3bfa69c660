/*
 * Fills in the traits that the SwitchPair template reads for the ZelServiceProtection element: two
 * optional integer attributes, Enable and EnableNetStopProtection, with their write and read
 * messages and their dump labels.
 */
#include "ZelServiceProtection.h"

using namespace rbkit;

const Site ZelServiceProtectionTraits::kSite = Site::current();

// An empty value counts as a bad value, and a NULL import source resets the object.
const SwitchPolicy ZelServiceProtectionTraits::kPolicy = {
    .element = "ZelServiceProtection",
    .createFailed = "create ZelServiceProtection element failed",
    .first = {"Enable", SwitchKind::kOptional, "set ZelServiceProtection attribute Enable failed",
              "get ZelServiceProtection attribute Enable failed", SwitchDump::kNumber, "Enable: ", "Not set"},
    .second = {"EnableNetStopProtection", SwitchKind::kOptional,
               "set ZelServiceProtection attribute EnableNetStopProtection failed",
               "get ZelServiceProtection attribute EnableNetStopProtection failed", SwitchDump::kNumber,
               "\nEnableNetStopProtection: ", "Not set"},
    .emptyIsBadValue = true,
    .badParameter = nullptr,
    .nullSource = "Import ZelServiceProtection fail due to bad point",
    .resetOnNullSource = true,
    .dumpHeader = "\n====== ZelServiceProtection Dump ======\n",
    .nullOut = "Invalid paramter (NULL)",
};
