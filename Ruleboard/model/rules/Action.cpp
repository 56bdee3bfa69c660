/*
 * Holds one rule action: eight optional integer attributes, one of which is a packet-processing
 * code from 0 to 3. The code moves between that code and its element text through the
 * kPacketProcess table. ExportToDm and ImportFromDm walk the same attribute order: the kBefore
 * group, then "PacketProcess", then the kAfter group. ImportFromConfig copies from any IAction
 * only through its getters and setters, so every value passes the same checks a caller's set
 * would. Each import starts with Reset, so an attribute absent from the source stays cleared.
 */
#include "Action.h"

#include "ElementKit.h"

#include <cstring>
#include <new>

using namespace rbkit;

namespace {

// One row per packet-processing code: the text stored in the element, and the text Dump shows,
// which differs only for DENY.
struct PacketProcessText
{
    const char* document;
    const char* dump;
};

// By code.
constexpr PacketProcessText kPacketProcess[] = {
    {"PASS", "PASS"},
    {"DROP", "DROP"},
    {"DENY", "REJECT"},
    {"ASK", "ASK"},
};

// The cast to unsigned lets one compare reject negative codes too, since -1 becomes 0xFFFFFFFF,
// which is above 3.
bool IsPacketProcessCode(int32_t code)
{
    return static_cast<uint32_t>(code) <= PACKET_PROCESS_ASK;
}

// Any nonzero value prints TRUE, so 1 and 7 both show TRUE.
const char* TrueFalse(const Opt<int32_t>& value)
{
    return value.Value() != 0 ? "TRUE" : "FALSE";
}

}  // namespace

// "PacketProcess" stands between these two groups of integers in the element.
struct CAction::Attributes
{
    // Each row names the element attribute, the member it fills, the message for a failed write,
    // and the message for a bad value on import.
    static constexpr const char* kSetFailed = "set action attribute failed";

    static constexpr IntAttribute<CAction> kBefore[] = {
        {"Enable", &CAction::m_enable, kSetFailed, "import action faild due to bad enable value in the profile"},
        {"Alert", &CAction::m_alert, kSetFailed, "import action faild due to bad alert value in the profile"},
        {"LogEvent", &CAction::m_logEvent, kSetFailed, "import action faild due to bad logevent value in the profile"},
        {"LogRawTraffic", &CAction::m_logRawTraffic, kSetFailed,
         "import action faild due to bad lograwtraffic value in the profile"},
    };
    static constexpr IntAttribute<CAction> kAfter[] = {
        {"EnableConfirmOnceButton", &CAction::m_enableConfirmOnceButton, kSetFailed,
         "import action faild due to bad enableconfirmoncebutton value in the profile"},
        {"Notification", &CAction::m_notification, kSetFailed,
         "import action faild due to bad notification value in the profile"},
        {"EnableNotificationOnceButton", &CAction::m_enableNotificationOnceButton, kSetFailed,
         "import action faild due to bad enablenotificationoncebutton value in the profile"},
    };
};

void CAction::Reset()
{
    m_enable.Clear();
    m_alert.Clear();
    m_logEvent.Clear();
    m_logRawTraffic.Clear();
    m_packetProcess.Clear();
    m_enableConfirmOnceButton.Clear();
    m_notification.Clear();
    m_enableNotificationOnceButton.Clear();
}

int32_t CAction::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "Action", "create action element failed");
    WriteAttributes(out, *this, Attributes::kBefore);
    // An absent code writes no "PacketProcess" attribute at all.
    if (m_packetProcess.IsPresent())
    {
        // The check must come first: an out-of-range code would index past the table's four rows.
        if (!IsPacketProcessCode(m_packetProcess.Value()))
            Fail("set action type attribute failed due to export a bad object without a valid action type");
        out.Text("PacketProcess", kPacketProcess[m_packetProcess.Value()].document, "set action type attribute failed");
    }
    WriteAttributes(out, *this, Attributes::kAfter);
    return out.Close();
}

// An unknown "PacketProcess" text fails without a reset: the four values read before it stay.
void CAction::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Clearing first means an attribute missing from the element leaves its member cleared rather
    // than keeping an earlier value.
    Reset();
    ElementIn in(dm, h, this);
    ReadAttributes(in, *this, Attributes::kBefore);
    CInlineString text;
    if (in.Text("PacketProcess", &text, IfBadValue("import action faild due to bad action type value in the profile")) ==
        Got::kValue)
    {
        int32_t code = 0;
        // This is a linear search by element text, so "DENY" ends at code 2. Unknown text runs the
        // code up to 4, and the bound is tested first so that row 4 is never read.
        while (code <= PACKET_PROCESS_ASK && std::strcmp(text.GetText(), kPacketProcess[code].document) != 0)
            ++code;
        if (!IsPacketProcessCode(code))
            Fail("import action faild due to bad action type in the profile");
        m_packetProcess.Set(code);
    }
    ReadAttributes(in, *this, Attributes::kAfter);
}

IAction* CAction::CreateNew() const
{
    // With nothrow, a failed allocation returns null instead of throwing, so callers must check
    // the result.
    return new (std::nothrow) CAction;
}

void CAction::ImportFromConfig(const IAction* other)
{
    if (other == nullptr)
        Fail("import failed due to bad point");
    // A copy from itself would otherwise reset every value before reading it.
    if (other == this)
        return;
    Reset();
    using Getter = int32_t (IAction::*)(int32_t*) const;
    using Setter = void (IAction::*)(int32_t);
    struct Value
    {
        Getter get;
        Setter set;
    };
    // The entries run through the interface, so the source may be any IAction implementation.
    // Packet processing goes through SetPacketProcess, so a bad source code fails here too.
    static constexpr Value kCopied[] = {
        {&IAction::GetEnable, &IAction::SetEnable},
        {&IAction::GetAlert, &IAction::SetAlert},
        {&IAction::GetEnableConfirmOnceButton, &IAction::SetEnableConfirmOnceButton},
        {&IAction::GetEnableNotificationOnceButton, &IAction::SetEnableNotificationOnceButton},
        {&IAction::GetLogEvent, &IAction::SetLogEvent},
        {&IAction::GetLogRawTraffic, &IAction::SetLogRawTraffic},
        {&IAction::GetNotification, &IAction::SetNotification},
        {&IAction::GetPacketProcess, &IAction::SetPacketProcess},
    };
    for (const Value& value : kCopied)
    {
        int32_t held = 0;
        // Only a getter that returns 0 counts as holding a value; any other result leaves that
        // attribute as Reset left it.
        if ((other->*value.get)(&held) == 0)
            (this->*value.set)(held);
    }
}

CInlineString CAction::Dump() const
{
    // A code outside 0..3 prints "ERROR" instead of indexing the table.
    const int32_t code = m_packetProcess.Value();
    return CInlineString("\nAction attribute dump:\nEnable: ") + TrueFalse(m_enable) + "\nAlert: " +
           TrueFalse(m_alert) + "\nEnableConfirmOnceButton: " + TrueFalse(m_enableConfirmOnceButton) +
           "\nEnableNotificationOnceButton: " + TrueFalse(m_enableNotificationOnceButton) +
           "\nlogEvent: " + TrueFalse(m_logEvent) + "\nLogRawTraffic: " + TrueFalse(m_logRawTraffic) +
           "\nNotification: " + TrueFalse(m_notification) + "\nPacket Processing: " +
           (IsPacketProcessCode(code) ? kPacketProcess[code].dump : "ERROR") + "\n";
}

int32_t CAction::GetAlert(int32_t* value) const
{
    return m_alert.GetStrictOrDefault(value, "get alert failed");
}

int32_t CAction::GetEnable(int32_t* value) const
{
    return m_enable.GetStrictOrDefault(value, "get enalbe failed");
}

int32_t CAction::GetLogEvent(int32_t* value) const
{
    return m_logEvent.GetStrictOrDefault(value, "get logevent failed");
}

int32_t CAction::GetLogRawTraffic(int32_t* value) const
{
    return m_logRawTraffic.GetStrictOrDefault(value, "get lograwtraffic failed");
}

// A code above 3 (a negative one too) is refused and the held code kept.
void CAction::SetPacketProcess(int32_t code)
{
    if (!IsPacketProcessCode(code))
        Fail("set packet processing failed");
    m_packetProcess.Set(code);
}

int32_t CAction::GetPacketProcess(int32_t* code) const
{
    return m_packetProcess.GetStrictOrDefault(code, "get packet processing failed");
}

int32_t CAction::GetEnableConfirmOnceButton(int32_t* value) const
{
    return m_enableConfirmOnceButton.GetStrictOrDefault(value, "get enableconfirmoncebutton failed");
}

int32_t CAction::GetNotification(int32_t* value) const
{
    return m_notification.GetStrictOrDefault(value, "get notification failed");
}

int32_t CAction::GetEnableNotificationOnceButton(int32_t* value) const
{
    return m_enableNotificationOnceButton.GetStrictOrDefault(value, "get enablenotificationoncebutton failed");
}
