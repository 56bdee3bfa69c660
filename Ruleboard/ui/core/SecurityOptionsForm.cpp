/*
 * Reads the leading integer of the Security pane's period text and refuses values outside 1 to
 * 999999, leaving seconds untouched on refusal.
 */
#include "SecurityOptionsForm.h"

#include "OptionPaneIds.h"
#include "OptionPaneText.h"

std::optional<PaneRefusal> CheckAutoBlockPeriod(std::string_view text, int32_t& seconds)
{
    const int32_t value = LeadingInteger(text);
    if (value < kMinAutoBlockPeriod || value > kMaxAutoBlockPeriod)
        return PaneRefusal {uitext::ids::kSecurityPeriodRange, ctrl::kAutoBlockPeriod, MsgIcon::kError};
    seconds = value;
    return std::nullopt;
}
