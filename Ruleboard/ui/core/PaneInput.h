// Reading numbers out of the texts of the option panes' fields, and the refusal a pane check gives.
#pragma once

#include "Services.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Why a pane refused its values: the string-table message, its icon and the control that takes the focus.
struct PaneRefusal
{
    uint32_t stringId;
    int focus;
    MsgIcon icon;
    bool operator==(const PaneRefusal&) const = default;
};

// The leading decimal integer of a text (leading blanks skipped, a sign allowed), 0 when it has none;
// values beyond the 32-bit range stop at its ends instead of wrapping.
int32_t LeadingInteger(std::string_view text);

// The whole text as a signed decimal integer (blanks allowed around it), or nothing when it is not one
// or does not fit in 32 bits: what an integer field accepts.
std::optional<int32_t> WholeInteger(std::string_view text);

// The text with only its characters "0" to "9", in their order.
std::string KeepDigits(std::string_view text);

// The text without its space characters.
std::string RemoveBlanks(std::string_view text);
