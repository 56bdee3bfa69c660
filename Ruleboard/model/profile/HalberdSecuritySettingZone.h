// The security-setting zone: the ordered list of every security setting of a profile, which locations
// name by their setting's name. Its settings are made through a class loader the zone keeps for its life.
#pragma once

#include "QorClassLoader.h"
#include "SecuritySetting.h"
#include "Zone.h"

class IHalberdSecuritySettingZone : public rbkit::ZoneInterface<IHalberdSecuritySettingZone, ISecuritySetting>
{
};

class CHalberdSecuritySettingZone final : public IHalberdSecuritySettingZone
{
public:
    CHalberdSecuritySettingZone() = default;

    void Reset() override { m_settings.Clear(); }
    // A failing setting's exception passes on; the zone stays as it was.
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    // Every child element is read as a setting, whatever its name. A failure leaves the zone empty.
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IHalberdSecuritySettingZone* CreateNew() const override;
    // Copies of other's settings, in order; NULL throws.
    void ImportFromConfig(const IHalberdSecuritySettingZone* other) override;
    CInlineString Dump() const override;

    uint32_t GetCount() const override { return m_settings.Count(); }
    // Past the end: NULL, nothing removed, or appended. NULL settings are ignored.
    ISecuritySetting* GetAt(uint32_t index) const override
    {
        return m_settings.GetAt(index, rbkit::OnBadIndex::kNullOrIgnore);
    }
    void Add(const ISecuritySetting* setting) override { InsertAt(GetCount(), setting); }
    void InsertAt(uint32_t index, const ISecuritySetting* setting) override;
    void RemoveAt(uint32_t index) override { m_settings.RemoveAt(index, rbkit::OnBadIndex::kNullOrIgnore); }
    void RemoveAll() override { Reset(); }

private:
    auto NewSetting() const { return m_loader.Maker(&IQorClassLoader::CreateSecuritySetting); }

    QorLoaderScope m_loader;  // outlives the settings it made
    rbkit::OwnedList<ISecuritySetting> m_settings;
};
