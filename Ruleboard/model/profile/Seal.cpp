/*
 * Keeps one seal's three optional integer switches and its event-ID list, and moves them between a
 * data-manager element, another ISeal and a text dump. ImportFromDm and ImportFromConfig both
 * start from Reset, so anything the source lacks ends up absent, and every path that stores a
 * non-empty list checks it with AllEventIds first. ExportToDm writes all four back as one "Seal"
 * element and leaves out an empty list.
 */
#include "Seal.h"

#include "ElementKit.h"
#include "IntegerSet.h"

#include <new>

using namespace rbkit;

namespace {

// Only a range's upper end is compared with this: a range ending at 65535 passes, one ending at
// 65536 does not.
constexpr uint32_t kLargestEventId = 65535;

// Parses ids as an integer set (its own exception for a bad list): whether every bound is an event ID.
bool AllEventIds(const char* ids)
{
    const CIntegerSet set(ids);
    for (const CIntegerSet::Range& range : set.GetRanges())
    {
        if (range.high > kLargestEventId)
            return false;
    }
    return true;
}

}  // namespace

// After this, Dump shows Enable TRUE, Include TRUE, AbusePeriod default and SecurityLogID ALL.
void CSeal::Reset()
{
    m_enable.Clear();
    m_include.Clear();
    m_abusePeriod.Clear();
    m_securityLogId.Empty();
}

int32_t CSeal::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "Seal", "create Seal element failed");
    out.Int("Enable", m_enable, "set Seal atribute enable failed")
        .Int("Include", m_include, "set Seal atribute Include failed")
        .Int("AbusePeriod", m_abusePeriod, "set Seal atribute abusePeriod failed")
        .TextIfSet("SecurityLogId", m_securityLogId, "set security log id attribute failed");
    return out.Close();
}

int32_t CSeal::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Cleared first so that an attribute the element lacks is absent here too, not left over from
    // an earlier state.
    Reset();
    ElementIn in(dm, h, this);
    in.Int("Enable", &m_enable, "get Seal attribute enable failed due to bad value");
    in.Int("Include", &m_include, "get Seal attribute Include failed due to bad value");
    in.Int("AbusePeriod", &m_abusePeriod, "get Seal attribute AbusePeriod failed due to bad value");

    CInlineString ids;
    // Without a value, for instance when the attribute is not there, the list stays empty from
    // Reset, which means every event, and the import still returns 0.
    if (in.Text("SecurityLogId", &ids, IfBadValue("get <Seal> attribute SecLogEvtID failed due to bad value")) !=
        Got::kValue)
        return 0;
    // Present but empty is rejected, unlike absent.
    if (ids.GetLength() == 0)
        in.Fail("get <Seal> attribute SecLogEventID fail due to empty string");
    // A list the integer set rejects keeps what was read before it.
    if (!AllEventIds(ids.GetText()))
        in.Fail("invalid security log evtID, it should be 0-65535");
    m_securityLogId = ids;
    return 0;
}

ISeal* CSeal::CreateNew() const
{
    // Returns NULL instead of throwing when allocation fails; the new seal is blank, not a copy of
    // this one.
    return new (std::nothrow) CSeal;
}

// Through the source's getters and this seal's setters; an absent value is set with NULL.
void CSeal::ImportFromConfig(const ISeal* other)
{
    // Returning here keeps Reset from erasing the source before it is read.
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        Fail("import seal failed due to bad point");
    CopyValue<ISeal>(*other, *this, &ISeal::GetEnable, &ISeal::SetEnable);
    CopyValue<ISeal>(*other, *this, &ISeal::GetInclude, &ISeal::SetInclude);
    CopyValue<ISeal>(*other, *this, &ISeal::GetAbusePeriod, &ISeal::SetAbusePeriod);
    CInlineString ids;
    // A non-zero status passes NULL, which leaves the list empty; a list that is there goes
    // through SetSecurityLogId's checks again.
    SetSecurityLogId(other->GetSecurityLogId(&ids) == 0 ? ids.GetText() : nullptr);
}

// Absent switches read as on; an absent period is the attacker seal's default.
CInlineString CSeal::Dump() const
{
    const auto onOff = [](const Opt<int32_t>& flag) {
        // Only a present 0 prints FALSE: with Enable absent and Include 0 the dump reads "Enable:
        // TRUE" and "Include: FALSE".
        return flag.IsPresent() && flag.Value() == 0 ? "FALSE" : "TRUE";
    };
    CInlineString text = CInlineString("\n=======Seal Dump======\n") + "\nEnable: " + onOff(m_enable) +
                         "\nInclude: " + onOff(m_include) + "\nAbusePeriod: ";
    text = m_abusePeriod.IsPresent() ? text + static_cast<uint32_t>(m_abusePeriod.Value()) : text + "default";
    return text + "\nSecurityLogID: " + (m_securityLogId.GetLength() != 0 ? m_securityLogId.GetText() : "ALL");
}

int32_t CSeal::GetSecurityLogId(CInlineString* ids) const
{
    if (ids == nullptr)
        Fail("SecurityLogId pointer is NULL!");
    return GetText(m_securityLogId, ids);
}

// The text is kept as given, not reformatted.
void CSeal::SetSecurityLogId(const char* ids)
{
    if (ids == nullptr)
    {
        m_securityLogId.Empty();
        return;
    }
    // An empty string, unlike NULL, resets the whole seal before failing.
    if (*ids == '\0')
    {
        Reset();
        Fail("security log evt ID can't be empty");
    }
    // A list CIntegerSet cannot parse throws inside AllEventIds, before this Reset, so the seal
    // then keeps its other values.
    if (!AllEventIds(ids))
    {
        Reset();
        Fail("invalid secLog event ID, it should be 0-65535");
    }
    m_securityLogId.Assign(ids);
}
