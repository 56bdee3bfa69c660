// The configuration root "HalberdConfig": the document's root element, owning the one profile.
#pragma once

#include "DmIo.h"
#include "HalberdProfile.h"

#include <cstdint>
#include <memory>

class IHalberdConfig
{
public:
    virtual ~IHalberdConfig() = default;
    virtual void Reset() = 0;
    // Returns nothing: failures leave only through Fail.
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IHalberdConfig* CreateNew() const = 0;
    virtual void ImportFromConfig(const IHalberdConfig* other) = 0;
    virtual CInlineString Dump() const = 0;
    // The profile this config keeps owning, null only if it could not be made.
    virtual IHalberdProfile* GetProfile() const = 0;
};

class CHalberdConfig final : public IHalberdConfig
{
public:
    CHalberdConfig();
    ~CHalberdConfig() override;
    // Copying is deleted because the profile is owned through unique_ptr; ImportFromConfig copies
    // contents instead.
    CHalberdConfig(const CHalberdConfig&) = delete;
    CHalberdConfig& operator=(const CHalberdConfig&) = delete;

    void Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IHalberdConfig* CreateNew() const override;
    void ImportFromConfig(const IHalberdConfig* other) override;
    CInlineString Dump() const override;
    IHalberdProfile* GetProfile() const override { return m_profile.get(); }

private:
    // Made by the constructor and never replaced by any method here.
    std::unique_ptr<IHalberdProfile> m_profile;
};
