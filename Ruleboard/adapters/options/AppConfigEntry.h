// The simple rule of one application as the per-application rule adapter exchanges it: a flat record
// that the adapter turns into tagged profile objects and back.
#pragma once

#include "InlineString.h"
#include "TimeItem.h"

#include <cstdint>
#include <memory>
#include <vector>

// When the rule is in force: the values of one time item.
struct AppConfigSchedule
{
    // Year, month, day, hour, minute, second; TIME_ANY for any value.
    TimeItemDateTime StartDateTime{TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY, TIME_ANY};
    // Non-zero: the schedule is in force; 0: the rule holds at all times.
    int32_t Enable = 0;
    int32_t Include = 1;
    // The time item's duration, stored unchanged.
    int32_t TimeLast = 60;
};

// Packet processing of the rule's action.
constexpr int32_t kAppActionPass = 0;
constexpr int32_t kAppActionDrop = 1;
constexpr int32_t kAppActionDeny = 2;
constexpr int32_t kAppActionAsk = 3;

struct AppConfigEntry
{
    // The executable; every object of the rule is named by a tag followed by this path.
    CInlineString ApplicationPath;
    // An IP-range list ("10.0.0.1,10.0.0.5-10.0.0.9"); empty for no restriction.
    CInlineString RemoteHosts;
    // Integer-set texts ("80,1024-1209").
    CInlineString TcpRemotePorts;
    CInlineString UdpRemotePorts;
    CInlineString TcpLocalPorts;
    CInlineString UdpLocalPorts;
    // Non-zero: the rule holds whatever the screen-saver state.
    int32_t IgnoreScreenSaver = 1;
    int32_t EnableIncoming = 1;
    int32_t EnableOutgoing = 1;
    int32_t EnableIcmp = 1;
    AppConfigSchedule Schedule;
    int32_t Action = kAppActionAsk;
};

// The caller's entries, in order; the list owns them.
using AppConfigEntryList = std::vector<std::unique_ptr<AppConfigEntry>>;
