/*
 * Holds a security rule: its name, description, flags, priority, severity, optional binary Id, an
 * action-group link and an optional trigger condition. ImportFromDm reads a "SecurityRule" element
 * and fails when Priority or the "Actions" link is missing. ExportToDm writes in a fixed order and
 * fails when the actions link is empty, or when the name is empty without having been read.
 * m_nameRead lets an empty name that came from a document be written back. ImportFromConfig copies
 * through the ISecurityRule interface.
 */
#include "SecurityRule.h"

#include "ElementKit.h"
#include "HexText.h"

#include <cstring>
#include <new>

using namespace rbkit;

namespace {

constexpr const char* kNoActions = "no action defined in security rule.";
constexpr const char* kAttributeFailed = "set security rule attribute failed";

}  // namespace

void CSecurityRule::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    // Only a missing Name fails; an empty one is accepted and marked as read on the next line.
    if (in.Text("Name", &m_name, IfFailed("get security rule attribute failed")) == Got::kMissing)
        in.Fail("get security rule attribute failed, you must let it empty");
    m_nameRead = true;
    in.Text("Description", &m_description, IfBadValue("get <SecurityRule> attribute description failed due to bad value"));
    in.Int("Enable", &m_enable, "get <SecurityRule> attribute Enable failed due to bad value");
    ReadId(in);
    in.Int("Continue", &m_continue, "get <SecurityRule> attribute Continue failed due to bad value");
    // Priority is required: any result other than a value, whether missing or bad, fails the
    // import.
    if (in.Int("Priority", &m_priority) != Got::kValue)
        in.Fail("get <SecurityRule> attribute Priority failed because no value or bad value");
    in.Int("Severity", &m_severity, "get <SecurityRule> attribute Severity failed because no value or bad value");
    {
        ChildIn actions = in.FirstChild("Actions");
        // The "Actions" child must exist and carry element text; otherwise the rule has no actions
        // and fails.
        if (!actions || actions.ElementText(&m_actions, IfFailed("get action link value failed")) != Got::kValue)
            in.Fail(kNoActions);
    }
    ReadFirstChild(in, "TriggerCondition", m_triggerCondition, New<CTriggerCondition>, PassOn());
}

// Read as text, so that digits of either case count: pairs of digits from the start are the bytes in
// stored order; an odd last digit is the high half of its byte. A text too long or with a bad digit
// keeps what was read before it.
void CSecurityRule::ReadId(ElementIn& in)
{
    CInlineString text;
    if (in.Text("Id", &text, IfBadValue("get <SecurityRule> attribute Id failed due to bad value")) != Got::kValue)
        return;
    // Each byte takes two digits, so the text may hold at most 2 * kIdSize digits.
    if (text.GetLength() > 2 * kIdSize)
        Fail("get <SecurityRule> attribute Id length exceed the limit 128 bits");
    // Zero-filled, so a short text leaves its trailing bytes at 0.
    Id id{};
    const char* digits = text.GetText();
    for (uint32_t i = 0; i < text.GetLength(); ++i)
    {
        const int value = HexDigitValue(digits[i]);
        if (value < 0)
            Fail("get <SecurityRule> attribute Id invalid digit(s)");
        // For example "A1B" gives id[0] = 0xA0 at i=0, then 0xA1 at i=1, then id[1] = 0xB0 at i=2.
        id[i / 2] = static_cast<uint8_t>(id[i / 2] | (i % 2 == 0 ? value << 4 : value));
    }
    m_id.Set(id);
}

int32_t CSecurityRule::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "SecurityRule", "create security rule element failed");
    // An empty name is refused unless it came from import, which set m_nameRead.
    if (m_name.GetLength() == 0 && !m_nameRead)
        Fail("security rule name is null");
    if (m_actions.GetLength() == 0)
        Fail(kNoActions);
    out.Text("Name", m_name, kAttributeFailed)
        .TextIfSet("Description", m_description, kAttributeFailed)
        .Int("Enable", m_enable, "set security rule attribute Enable failed");
    if (m_id.IsPresent())
        out.Bytes("Id", m_id.Value().data(), kIdSize, "set security rule attribute Id failed");
    out.Int("Continue", m_continue, "set security rule attribute Continue failed")
        .Int("Priority", m_priority, kAttributeFailed)
        .Int("Severity", m_severity, kAttributeFailed)
        .Child(m_triggerCondition.Get(), PassOn());
    out.SubElement("Actions", "create action link element failed").ElementText(m_actions, "set action link value failed");
    return out.Close();
}

void CSecurityRule::Reset()
{
    // Priority is a plain integer, so it is zeroed rather than cleared.
    m_priority = 0;
    m_severity.Clear();
    m_enable.Clear();
    m_triggerCondition.Clear();
    m_id.Clear();
    m_continue.Clear();
}

CInlineString CSecurityRule::Dump() const
{
    CInlineString text = CInlineString("===========Security Rule Dump=============\n") + "Name:\t" + m_name +
                         "\nDecsription:\t" + m_description + "\nEanble:\t" + FlagText(m_enable, "Default(TRUE)") +
                         "\nPriority:\t" + static_cast<unsigned int>(m_priority) + "\nSeverity:\t";
    // An absent severity prints "not set".
    text = m_severity.IsPresent() ? text + static_cast<unsigned int>(m_severity.Value()) : text + "not set";
    text = text + "\nId: ";
    if (m_id.IsPresent())
    {
        // The extra byte holds the terminator, and zero-initialization supplies it.
        char digits[2 * kIdSize + 1] = {};
        WriteHexDigits(m_id.Value().data(), kIdSize, digits, false);
        text = text + digits;
    }
    else
    {
        text = text + "not set";
    }
    text = DumpValue(text, "\nContinue: ", m_continue, "not set") + "\nAction:\t" + m_actions + "\nTriggerCondition:\t\n";
    if (m_triggerCondition.Get() != nullptr)
        text = text + m_triggerCondition.Get()->Dump();
    return text + "\n";
}

ISecurityRule* CSecurityRule::CreateNew() const
{
    return new (std::nothrow) CSecurityRule;
}

void CSecurityRule::ImportFromConfig(const ISecurityRule* other)
{
    if (other == this)
        return;
    // The reset comes before the null check, so a null source leaves a reset rule.
    Reset();
    if (other == nullptr)
        return;
    using I = ISecurityRule;
    CopyValue<I>(*other, *this, &I::GetName, &I::SetName);
    // An empty name read from a document stays writable in the copy.
    if (const auto* rule = dynamic_cast<const CSecurityRule*>(other))
        m_nameRead = rule->m_nameRead;
    CopyValue<I>(*other, *this, &I::GetDescription, &I::SetDescription);
    CopyValue<I>(*other, *this, &I::GetEnable, &I::SetEnable);
    SetPriority(other->GetPriority());
    // Not through SetSeverity: a present 0, as a document may hold it, stays present in the copy.
    int32_t severity = 0;
    if (other->GetSeverity(&severity) == 0)
        m_severity.Set(severity);
    Id id{};
    // A source without an Id passes null, which clears this rule's Id.
    SetId(other->GetId(id.data()) == 0 ? id.data() : nullptr);
    CopyValue<I>(*other, *this, &I::GetContinue, &I::SetContinue);
    CopyValue<I>(*other, *this, &I::GetActions, &I::SetActions);
    SetTriggerCondition(other->GetTriggerCondition());
}

void CSecurityRule::SetSeverity(int32_t severity)
{
    // Setting 0 clears the severity, so 0 can never be stored as present through this setter.
    if (severity != 0)
        m_severity.Set(severity);
    else
        m_severity.ClearPresence();
}

// Returns -1 for a null buffer, -2 when no Id is held, and 0 after copying kIdSize bytes.
int32_t CSecurityRule::GetId(uint8_t* id) const
{
    if (id == nullptr)
        return -1;
    if (!m_id.IsPresent())
        return -2;
    std::memcpy(id, m_id.Value().data(), kIdSize);
    return 0;
}

void CSecurityRule::SetId(const uint8_t* id)
{
    if (id == nullptr)
    {
        m_id.ClearPresence();
        return;
    }
    Id value{};
    std::memcpy(value.data(), id, kIdSize);
    m_id.Set(value);
}

void CSecurityRule::SetTriggerCondition(const ITriggerCondition* condition)
{
    // Stores a copy of the condition built by New<CTriggerCondition>, not the caller's object.
    m_triggerCondition.SetCopyOf(condition, New<CTriggerCondition>);
}
