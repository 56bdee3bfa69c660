// The Log pane's values: the limits of the four logs in KB and days, how profile values are shown,
// the ranges a save accepts and the order in which they are checked.
#pragma once

#include "PaneInput.h"

#include <cstdint>
#include <optional>

class IHalberdProfile;

struct LogSettingsMembers
{
    int m_bEnableSecurityLog = 1;
    int32_t m_nSecurityLogSizeKB = 0;
    int32_t m_nSecurityLogDays = 0;
    int m_bEnableSystemLog = 1;
    int32_t m_nSystemLogSizeKB = 0;
    int32_t m_nSystemLogDays = 0;
    int m_bEnableTrafficLog = 1;
    int32_t m_nTrafficLogSizeKB = 0;
    int32_t m_nTrafficLogDays = 0;
    int m_bFullPacketLogging = 0;
    int32_t m_nPacketLogSizeKB = 0;
    int32_t m_nPacketLogDays = 0;
};

// One limit of the table: its field, its box, the range a save accepts, the smallest value shown
// for a profile value, what is shown when the profile lacks it and whether that fails the load.
struct LogLimit
{
    int32_t LogSettingsMembers::*member;
    int control;
    bool isSize;  // KB in the pane, bytes in the profile
    int32_t minimum;
    int32_t maximum;
    int32_t whenAbsent;
    bool requiredForLoad;
    uint32_t stringId;
};

// In the order a save checks them: the four sizes (security, system, traffic, packet), then the
// four day counts.
extern const LogLimit kLogLimits[8];

// What the pane shows for a profile size in bytes: whole KB, at least floorKB.
int32_t ShownSizeKB(uint32_t bytes, int32_t floorKB);
// What the pane shows for a profile day count: at least 1.
int32_t ShownDays(int32_t days);
// The bytes the profile keeps for a size in KB.
uint32_t SizeBytes(int32_t kilobytes);

// The first value out of its range, in the check order.
std::optional<PaneRefusal> CheckLogLimits(const LogSettingsMembers& members);

// The Log element's values as the pane shows them, in the order security, system, traffic, packet;
// an absent value shows its default. false when a value the pane needs was absent (the enable flags
// and the security, system and traffic limits). May throw a CWoxException pointer.
bool LoadLogValues(const IHalberdProfile& profile, LogSettingsMembers& members);
// Writes checked members: the sizes and days, then the enable flags. May throw a CWoxException pointer.
void SaveLogValues(IHalberdProfile& profile, const LogSettingsMembers& members);
