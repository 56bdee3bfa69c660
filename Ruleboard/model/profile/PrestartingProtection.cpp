/*
 * Defines the site and switch-pair policy for the PrestartingProtection element: Enable dumps as a
 * number, and AllowInitTraffic dumps as on or off only when present. Unlike KroCommunication, an
 * empty value counts as bad, export has a bad-parameter text, and importing from NULL does not
 * reset the object.
 */
#include "PrestartingProtection.h"

using namespace rbkit;

const Site PrestartingProtectionTraits::kSite = Site::current();

const SwitchPolicy PrestartingProtectionTraits::kPolicy = {
    .element = "PrestartingProtection",
    .createFailed = "create PrestartingProtection element failed",
    .first = {"Enable", SwitchKind::kOptional, "set PrestartingProtection attribute Enable failed",
              "get PrestartingProtection attribute Enable failed", SwitchDump::kNumber, "Enable: ", "Not set"},
    .second = {"AllowInitTraffic", SwitchKind::kOptional, "set PrestartingProtection attribute AllowInitTraffic failed",
               "fail to import AllowInitTrafficn attribute from profile.", SwitchDump::kOnOffWhenPresent,
               "\nAllowInitTraffic: ", nullptr},
    .emptyIsBadValue = true,
    .badParameter = "fail to export to profile due to bad parameter",
    .nullSource = "Import PrestartingProtection fail due to bad point",
    .resetOnNullSource = false,
    .dumpHeader = "\n====== PrestartingProtection Dump ======\n",
    .nullOut = "Invalid paramter (NULL)",
};
