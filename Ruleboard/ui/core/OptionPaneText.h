// The string-table texts of the five option panes (General, Network Neighborhood, Security, Email
// Notification, Log): their tooltips and messages, exactly as the editor shows them.
#pragma once

#include <cstdint>

namespace uitext {

// The integer fields' own refusal.
inline constexpr const char* kEnterInteger = "Please enter an integer.";

// The option panes' string of that number, or nullptr.
const char* LoadOptionPaneString(uint32_t id);

// Message numbers the panes name in code.
namespace ids {
// Log
inline constexpr uint32_t kLogSizeTip = 1;
inline constexpr uint32_t kLogDaysTip = 2;
inline constexpr uint32_t kPacketLogTip = 3;
// Email Notification
inline constexpr uint32_t kEmailRetrieveFailed = 19;
inline constexpr uint32_t kEmailCreateFailed = 20;
inline constexpr uint32_t kEmailDelayRange = 31;
inline constexpr uint32_t kEmailToEmpty = 32;
inline constexpr uint32_t kEmailAuthServerEmpty = 34;
inline constexpr uint32_t kEmailUserNameEmpty = 35;
inline constexpr uint32_t kEmailSetFailed = 36;
inline constexpr uint32_t kEmailFromInvalid = 37;
inline constexpr uint32_t kEmailToInvalid = 38;
inline constexpr uint32_t kEmailCcInvalid = 39;
inline constexpr uint32_t kEmailSmtpInvalid = 40;
inline constexpr uint32_t kEmailAuthServerInvalid = 41;
inline constexpr uint32_t kEmailSmtpEmpty = 43;
// Security
inline constexpr uint32_t kSecurityRetrieveFailed = 45;
inline constexpr uint32_t kSecurityPeriodRange = 67;
inline constexpr uint32_t kSecurityAntiIpSpoofing = 68;
inline constexpr uint32_t kSecurityStealth = 69;
inline constexpr uint32_t kSecurityPrestarting = 70;
// Network Neighborhood
inline constexpr uint32_t kTooManyInterfaces = 72;
inline constexpr uint32_t kBrowseTip = 74;
inline constexpr uint32_t kShareTip = 75;
inline constexpr uint32_t kBrowseOnly = 76;
inline constexpr uint32_t kShareOnly = 77;
inline constexpr uint32_t kBrowseAndShare = 78;
inline constexpr uint32_t kNeither = 79;
// General
inline constexpr uint32_t kPasswordEnabled = 83;
inline constexpr uint32_t kPasswordDisabled = 84;
}  // namespace ids

}  // namespace uitext
