/*
 * Moves the zone's owned list of security settings between the data manager and memory, copies
 * that list from another zone, and dumps it. New settings come from the loader's maker. Each
 * import clears the list first.
 */
#include "HalberdSecuritySettingZone.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

int32_t CHalberdSecuritySettingZone::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "SecuritySettingZone", "create security setting zone element failed");
    out.Children(m_settings, PassOn());
    return out.Close();
}

void CHalberdSecuritySettingZone::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    in.Children(m_settings, NewSetting(), ChildBy::kEnumElement, "failed to enum element", ResetAndRethrow());
}

IHalberdSecuritySettingZone* CHalberdSecuritySettingZone::CreateNew() const
{
    return new (std::nothrow) CHalberdSecuritySettingZone;
}

void CHalberdSecuritySettingZone::ImportFromConfig(const IHalberdSecuritySettingZone* other)
{
    // Returning here matters, because the Reset below would otherwise empty the very list being
    // copied.
    if (other == this)
        return;
    if (other == nullptr)
        Fail("failed to import due to bad point");
    Reset();
    m_settings.CopyFrom(*other, NewSetting(), PassOn(), NoReset);
}

CInlineString CHalberdSecuritySettingZone::Dump() const
{
    return DumpChildren(CInlineString("=========Security Setting Zone Dump=========\n"), m_settings);
}

void CHalberdSecuritySettingZone::InsertAt(uint32_t index, const ISecuritySetting* setting)
{
    if (setting != nullptr)
        m_settings.InsertCopy(index, setting, NewSetting(), PassOn());
}
