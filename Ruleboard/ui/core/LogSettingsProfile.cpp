/*
 * Reads and writes the Log pane's members through member-function pointers to IHalberdProfile.
 * Each log's profile getters and setters are paired with its size and day entries in kLogLimits.
 * LoadLogValues reads the three enable flags and then the four logs, while SaveLogValues writes
 * the logs first and the flags last.
 */
#include "HalberdProfile.h"
#include "LogSettingsForm.h"

namespace {

using P = IHalberdProfile;
using M = LogSettingsMembers;

struct LogValueAccess
{
    int32_t (P::*getSize)(uint32_t*) const;
    void (P::*setSize)(uint32_t);
    int32_t (P::*getDays)(int32_t*) const;
    void (P::*setDays)(int32_t);
    // These are references into kLogLimits, so the shown floor, the absent default and whether
    // absence fails the load all come from that one table.
    const LogLimit& size;
    const LogLimit& days;
};

// Security, system, traffic, packet: the order of reading and writing.
const LogValueAccess kLogValues[] = {
    {&P::GetMaxSecurityLogSize, &P::SetMaxSecurityLogSize, &P::GetMaxSecurityLogDays, &P::SetMaxSecurityLogDays,
     kLogLimits[0], kLogLimits[4]},
    {&P::GetMaxSystemLogSize, &P::SetMaxSystemLogSize, &P::GetMaxSystemLogDays, &P::SetMaxSystemLogDays,
     kLogLimits[1], kLogLimits[5]},
    {&P::GetMaxTrafficLogSize, &P::SetMaxTrafficLogSize, &P::GetMaxTrafficLogDays, &P::SetMaxTrafficLogDays,
     kLogLimits[2], kLogLimits[6]},
    {&P::GetMaxRawTrafficLogSize, &P::SetMaxRawTrafficLogSize, &P::GetMaxRawTrafficLogDays,
     &P::SetMaxRawTrafficLogDays, kLogLimits[3], kLogLimits[7]},
};

struct LogFlagAccess
{
    int32_t (P::*get)(int32_t*) const;
    void (P::*set)(const int32_t*);
    int M::*member;
};

// System, security, traffic: the order of reading and writing.
const LogFlagAccess kLogFlags[] = {
    {&P::GetEnableAddNewSystemEvent, &P::SetEnableAddNewSystemEvent, &M::m_bEnableSystemLog},
    {&P::GetEnableAddNewSecurityEvent, &P::SetEnableAddNewSecurityEvent, &M::m_bEnableSecurityLog},
    {&P::GetEnableAddNewTrafficEvent, &P::SetEnableAddNewTrafficEvent, &M::m_bEnableTrafficLog},
};

}  // namespace

bool LoadLogValues(const IHalberdProfile& profile, LogSettingsMembers& members)
{
    bool whole = true;
    for (const LogFlagAccess& flag : kLogFlags) {
        int32_t value = 0;
        const bool present = (profile.*flag.get)(&value) == 0;
        // An absent flag reads as enabled; a present one becomes 1 for any nonzero value.
        members.*flag.member = !present || value != 0 ? 1 : 0;
        // Loading carries on after a miss so every member still gets a value; whole only records
        // that something was absent.
        whole = whole && present;
    }
    for (const LogValueAccess& log : kLogValues) {
        uint32_t bytes = 0;
        if ((profile.*log.getSize)(&bytes) == 0) {
            // The floor is the save minimum, so a profile value below it shows as that minimum: 0
            // bytes for the packet log shows 128.
            members.*log.size.member = ShownSizeKB(bytes, log.size.minimum);
        } else {
            members.*log.size.member = log.size.whenAbsent;
            // The packet log's entries have requiredForLoad false, so their absence only shows the
            // default.
            whole = whole && !log.size.requiredForLoad;
        }
        int32_t days = 0;
        if ((profile.*log.getDays)(&days) == 0) {
            members.*log.days.member = ShownDays(days);
        } else {
            members.*log.days.member = log.days.whenAbsent;
            whole = whole && !log.days.requiredForLoad;
        }
    }
    return whole;
}

void SaveLogValues(IHalberdProfile& profile, const LogSettingsMembers& members)
{
    for (const LogValueAccess& log : kLogValues) {
        (profile.*log.setSize)(SizeBytes(members.*log.size.member));
        (profile.*log.setDays)(members.*log.days.member);
    }
    for (const LogFlagAccess& flag : kLogFlags) {
        // Any nonzero member is written as exactly 1.
        const int32_t value = members.*flag.member != 0 ? 1 : 0;
        (profile.*flag.set)(&value);
    }
}
