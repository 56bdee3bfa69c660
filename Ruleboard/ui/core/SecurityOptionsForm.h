// The Security pane's one number: how long an attacker's address stays blocked.
#pragma once

#include "PaneInput.h"

#include <optional>
#include <string_view>

inline constexpr int32_t kMinAutoBlockPeriod = 1;
inline constexpr int32_t kMaxAutoBlockPeriod = 999999;

// The period in seconds, or the refusal when the text is no number in 1..999999.
std::optional<PaneRefusal> CheckAutoBlockPeriod(std::string_view text, int32_t& seconds);
