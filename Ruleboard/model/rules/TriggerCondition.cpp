/*
 * Holds a trigger condition: an optional ScreenSaverOn value, two group names kept as text where
 * empty means none, and an optional owned traffic condition copied through New. Export writes the
 * traffic condition first, then the non-empty names as sub-elements, then ScreenSaverOn. Import
 * reads in the reverse order, the attribute first and the traffic condition last. Copying resets,
 * then takes each value through CopyValue or the traffic condition getter.
 */
#include "TriggerCondition.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

void CTriggerCondition::Reset()
{
    m_trafficCondition.Clear();
    m_localApplication.Empty();
    m_times.Empty();
    m_screenSaverOn.Clear();
}

int32_t CTriggerCondition::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "TriggerCondition", "create triggercondition element failed");
    out.Child(m_trafficCondition.Get(), PassOn());
    // An empty name writes no element, matching the read side, where a missing element leaves the
    // name empty.
    if (m_localApplication.GetLength() != 0)
        out.SubElement("LocalApplication", "create local application element failed")
            .ElementText(m_localApplication, "set local application element value failed");
    if (m_times.GetLength() != 0)
        out.SubElement("Times", "create time link element failed")
            .ElementText(m_times, "set time link element value failed");
    out.Int("ScreenSaverOn", m_screenSaverOn, "set trigger condition attribute failed");
    return out.Close();
}

// A failing traffic condition leaves what was read before it, without a traffic condition.
void CTriggerCondition::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    in.Int("ScreenSaverOn", &m_screenSaverOn,
           "import <TriggerCondition>'s attribute ScreenSaverOn failed due to bad value");
    // Both name elements are optional; when one is absent, its name stays empty from Reset.
    if (ChildIn application = in.FirstChild("LocalApplication"))
        application.ElementText(&m_localApplication, IfFailed("get local application value failed"));
    if (ChildIn times = in.FirstChild("Times"))
        times.ElementText(&m_times, IfFailed("get time link value failed"));
    ReadFirstChild(in, "TrafficCondition", m_trafficCondition, New<CTrafficCondition>, PassOn());
}

ITriggerCondition* CTriggerCondition::CreateNew() const
{
    return new (std::nothrow) CTriggerCondition;
}

void CTriggerCondition::ImportFromConfig(const ITriggerCondition* other)
{
    // Checked before Reset, which would otherwise clear the source too.
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        return;
    CopyValue<ITriggerCondition>(*other, *this, &ITriggerCondition::GetScreenSaverOn,
                                 &ITriggerCondition::SetScreenSaverOn);
    CopyValue<ITriggerCondition>(*other, *this, &ITriggerCondition::GetLocalApplication,
                                 &ITriggerCondition::SetLocalApplication);
    CopyValue<ITriggerCondition>(*other, *this, &ITriggerCondition::GetTimes, &ITriggerCondition::SetTimes);
    ITrafficCondition* condition = nullptr;
    // When the source holds no traffic condition, NULL is passed and none is held here.
    SetTrafficCondition(other->GetTrafficCondition(&condition) == 0 ? condition : nullptr);
}

CInlineString CTriggerCondition::Dump() const
{
    // A missing traffic condition is shown as ANY, since what the condition leaves out matches
    // anything.
    return CInlineString("===========TriggerCondition Dump=============\n") + "ScreenSaver On:\t" +
           FlagText(m_screenSaverOn) + "\nLocalApplication:\t" + TextOr(m_localApplication) + "\nTime:\t" +
           TextOr(m_times) + "\nTrafficCondition:\t\n" +
           (m_trafficCondition.Get() != nullptr ? m_trafficCondition.Get()->Dump() : CInlineString("ANY")) + "\n";
}

int32_t CTriggerCondition::GetTrafficCondition(ITrafficCondition** condition) const
{
    return GetHeld(m_trafficCondition, condition);
}

void CTriggerCondition::SetTrafficCondition(const ITrafficCondition* condition)
{
    m_trafficCondition.SetCopyOf(condition, New<CTrafficCondition>);
}
