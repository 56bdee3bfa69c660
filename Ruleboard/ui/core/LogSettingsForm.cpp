/*
 * Holds the Log pane's limit table and the conversions between profile values and shown values.
 * CheckLogLimits walks that table in order and refuses the first field out of range.
 */
#include "LogSettingsForm.h"

#include "OptionPaneIds.h"

using M = LogSettingsMembers;

const LogLimit kLogLimits[8] = {
    {&M::m_nSecurityLogSizeKB, ctrl::kSecurityLogSize, true, 64, 1048576, 512, true, 5},
    {&M::m_nSystemLogSizeKB, ctrl::kSystemLogSize, true, 64, 1048576, 512, true, 6},
    {&M::m_nTrafficLogSizeKB, ctrl::kTrafficLogSize, true, 64, 1048576, 512, true, 7},
    {&M::m_nPacketLogSizeKB, ctrl::kPacketLogSize, true, 128, 1048576, 256, false, 8},
    {&M::m_nSecurityLogDays, ctrl::kSecurityLogDays, false, 1, 65536, 30, true, 9},
    {&M::m_nSystemLogDays, ctrl::kSystemLogDays, false, 1, 65536, 30, true, 10},
    {&M::m_nTrafficLogDays, ctrl::kTrafficLogDays, false, 1, 65536, 30, true, 11},
    {&M::m_nPacketLogDays, ctrl::kPacketLogDays, false, 1, 65536, 30, false, 12},
};

int32_t ShownSizeKB(uint32_t bytes, int32_t floorKB)
{
    // Integer division drops the remainder: 1536000 bytes shows as 1500 KB, and 100000 bytes gives
    // 97 KB, which a floor of 128 raises to 128.
    const auto kilobytes = static_cast<int32_t>(bytes / 1024);
    return kilobytes < floorKB ? floorKB : kilobytes;
}

int32_t ShownDays(int32_t days)
{
    return days < 1 ? 1 : days;
}

uint32_t SizeBytes(int32_t kilobytes)
{
    // For example 512 KB is 524288 bytes; the largest accepted value, 1048576 KB, gives 2^30
    // bytes, within uint32_t.
    return static_cast<uint32_t>(kilobytes) * 1024u;
}

std::optional<PaneRefusal> CheckLogLimits(const LogSettingsMembers& members)
{
    for (const LogLimit& limit : kLogLimits) {
        const int32_t value = members.*limit.member;
        // Both bounds are inclusive, so 64 and 1048576 pass for the security size.
        if (value < limit.minimum || value > limit.maximum)
            return PaneRefusal {limit.stringId, limit.control, MsgIcon::kError};
    }
    return std::nullopt;
}
