#include "EAPAuthentication.h"

using namespace rbkit;

const Site EAPAuthenticationTraits::kSite = Site::current();

// Enable reads as on while absent; EnableTransparentMode is always written and must be there.
const SwitchPolicy EAPAuthenticationTraits::kPolicy = {
    .element = "EAPAuthentication",
    .createFailed = "create EAPAuthentication  element failed.",
    .first = {"Enable", SwitchKind::kDefaultOn, "set Enable attribute failed.",
              "get attribute Enable failed due to bad value", SwitchDump::kNumber, "\nEnable: ", " not set"},
    .second = {"EnableTransparentMode", SwitchKind::kRequired, "set EnableTransparentMode attribute failed.",
               "Fail to get EnableTransparentMode", SwitchDump::kTrueFalse, "\nEnableTransparentMode: ", nullptr},
    .emptyIsBadValue = false,
    .badParameter = nullptr,
    .nullSource = "failed to import due to bad point",
    .resetOnNullSource = true,
    .dumpHeader = "====== EAP Authentication Dump ======\n",
    .nullOut = "Invalid paramter (NULL)",
};

// GetEnable answers 0 whether Enable is present or not, so the common copy would make it present; an
// absent Enable stays absent, and the copy writes the same document as its source.
void CEAPAuthentication::ImportFromConfig(const IEAPAuthentication* other)
{
    SwitchPair::ImportFromConfig(other);
    if (other != nullptr && other != this && !other->HasEnable())
        SetEnable(nullptr);
}
