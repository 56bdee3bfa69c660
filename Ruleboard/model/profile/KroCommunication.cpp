/*
 * Defines the site and switch-pair policy for the KroCommunication element: two optional
 * attributes, Enable and DisableKroCommunication, each dumped as a number, with their error texts.
 */
#include "KroCommunication.h"

using namespace rbkit;

const Site KroCommunicationTraits::kSite = Site::current();

// Here an empty value is not a bad value, there is no bad-parameter text, and importing from NULL
// resets the object.
const SwitchPolicy KroCommunicationTraits::kPolicy = {
    .element = "KroCommunication",
    .createFailed = "create KroCommunication  element failed.",
    .first = {"Enable", SwitchKind::kOptional, "set Enable attribute failed.",
              "get attribute Enable failed due to bad value", SwitchDump::kNumber, "\nEnable: ", " not set"},
    .second = {"DisableKroCommunication", SwitchKind::kOptional, "set DisableKroCommunication attribute failed.",
               "get attribute DisableKroCommunication failed due to bad value", SwitchDump::kNumber,
               "\nDisableKroCommunication: ", " not set"},
    .emptyIsBadValue = false,
    .badParameter = nullptr,
    .nullSource = "failed to import due to bad point",
    .resetOnNullSource = true,
    .dumpHeader = "====== KroCommunication Check   Dump ======\n",
    .nullOut = "Invalid paramter (NULL)",
};
