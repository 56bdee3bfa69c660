/*
 * Reads and writes the host-integrity switch of a location: enable, trigger and timer, each kept
 * in an Opt. On export the numeric trigger becomes one of four texts; on import the text is
 * matched back to its index. Enable and timer travel as plain numbers. Both imports call Reset
 * first.
 */
#include "HostIntegrity.h"

#include "ElementKit.h"

#include <cstring>
#include <new>

using namespace rbkit;

namespace {

// By trigger value.
constexpr const char* kTriggers[] = {"ALWAYS_OFF", "ALWAYS_ON", "BY_ENFORCER", "BY_KRO"};
// Must equal the length of kTriggers; TriggerText and the import search both stop at it.
constexpr int32_t kTriggerCount = 4;

// Maps the stored number to its text, so 2 gives BY_ENFORCER; anything outside 0 to 3, such as 7
// or -1, gives the empty text instead of reading past the table.
const char* TriggerText(int32_t trigger)
{
    return trigger >= 0 && trigger < kTriggerCount ? kTriggers[trigger] : "";
}

// Only a value that is no number fails; an empty one stays absent.
void ReadNumber(ElementIn& in, const char* attribute, Opt<int32_t>* value, const char* badValue)
{
    // in.Int can report kBadValue for more than one cause; only DM_BAD_VALUE_FORMAT from the last
    // data manager call turns it into a failure.
    if (in.Int(attribute, value) == Got::kBadValue && in.LastResult() == DM_BAD_VALUE_FORMAT)
        in.Fail(badValue);
}

}  // namespace

void CHostIntegrity::Reset()
{
    m_enable.Clear();
    m_trigger.Clear();
    m_timer.Clear();
}

// Only present values are written. A failed write leaves the object as it was.
void CHostIntegrity::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    // Checked before ElementOut is built, with the same message as a failed element creation.
    if (dm == nullptr)
        Fail("create HostIntegrity  element failed.");
    ElementOut out(dm, parent, "HostIntegrity", "create HostIntegrity  element failed.");
    out.Int("Enable", m_enable, "set Enable attribute failed.");
    if (m_trigger.IsPresent())
        out.Text("HostIntegrityTrigger", TriggerText(m_trigger.Value()), "set HostIntegrityTrigger attribute failed.");
    out.Int("HostIntegrityTimer", m_timer, "set HostIntegrityTimer attribute failed.");
    out.Close();
}

// The trigger must be one of the four texts exactly; a bad value leaves the object reset.
void CHostIntegrity::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    ReadNumber(in, "Enable", &m_enable, "get attribute Enable failed due to bad value");
    CInlineString text;
    if (in.Text("HostIntegrityTrigger", &text,
                IfBadValue("get attribute HostIntegrityTrigger failed due to bad value")) == Got::kValue)
    {
        int32_t trigger = 0;
        // Linear, case-sensitive search through strcmp: "BY_KRO" stops at 3, while "by_kro" runs
        // on to 4 and counts as no match.
        while (trigger < kTriggerCount && std::strcmp(text.GetText(), kTriggers[trigger]) != 0)
            ++trigger;
        if (trigger == kTriggerCount)
        {
            // The text that was read goes into the message, so the rejected value shows in the
            // error.
            const CInlineString message =
                CInlineString("get attribute HostIntegrityTrigger failed due to bad value: ") + text;
            in.Fail(message.GetText());
        }
        m_trigger.Set(trigger);
    }
    ReadNumber(in, "HostIntegrityTimer", &m_timer, "get attribute HostIntegrityTimer failed due to bad value");
}

IHostIntegrity* CHostIntegrity::CreateNew() const
{
    return new (std::nothrow) CHostIntegrity;
}

void CHostIntegrity::ImportFromConfig(const IHostIntegrity* other)
{
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        Fail("failed to import due to bad point");
    // The static_cast makes the IHostIntegrity getters and setters the target, so any
    // implementation can be the source.
    CopyValue(*other, *static_cast<IHostIntegrity*>(this), &IHostIntegrity::GetEnable, &IHostIntegrity::SetEnable);
    CopyValue(*other, *static_cast<IHostIntegrity*>(this), &IHostIntegrity::GetHostIntegrityTrigger,
              &IHostIntegrity::SetHostIntegrityTrigger);
    CopyValue(*other, *static_cast<IHostIntegrity*>(this), &IHostIntegrity::GetHostIntegrityTimer,
              &IHostIntegrity::SetHostIntegrityTimer);
}

CInlineString CHostIntegrity::Dump() const
{
    CInlineString text =
        DumpValue(CInlineString("====== HostIntegrity Check   Dump ======\n"), "\nEnable: ", m_enable, " not set");
    text = DumpValue(text, "\nHostIntegrityTrigger: ", m_trigger, " not set");
    // The timer is dumped as unsigned, so a stored -1 shows as 4294967295; an absent timer prints
    // its label with not set.
    return m_timer.IsPresent() ? text + "\nHostIntegrityTimer: " + static_cast<uint32_t>(m_timer.Value())
                               : text + "\nHostIntegrityTimer:  not set";
}
