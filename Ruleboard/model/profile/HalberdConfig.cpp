/*
 * Wraps the one profile of the HalberdConfig root: the constructor makes it, and Reset, import,
 * copy and dump pass on to it. Export creates the HalberdConfig element and writes the profile
 * inside it; import takes the first child element, whatever its name.
 */
#include "HalberdConfig.h"

#include <new>

using namespace rbkit;

// nothrow new leaves the profile null when memory runs out; export then fails with "no profile"
// and Dump shows only the header.
CHalberdConfig::CHalberdConfig() : m_profile(new (std::nothrow) CHalberdProfile) {}

CHalberdConfig::~CHalberdConfig() = default;

void CHalberdConfig::Reset()
{
    m_profile->Reset();
}

void CHalberdConfig::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "HalberdConfig", "create halberd config element failed");
    if (m_profile == nullptr)
        Fail("no profile");
    m_profile->ExportToDm(dm, out.Handle());
}

int32_t CHalberdConfig::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    // The first child element, whatever its name: the profile refuses anything else.
    uint32_t index = 0;
    int32_t child = 0;
    if (dm->EnumElement(h, nullptr, &index, &child) != DM_OK || child <= 0)
        Fail("failed to enum profile element");
    HandleGuard profile(dm, static_cast<DmHandle>(child));
    m_profile->ImportFromDm(dm, profile.Get());
    return profile.Close();
}

IHalberdConfig* CHalberdConfig::CreateNew() const
{
    return new (std::nothrow) CHalberdConfig;
}

void CHalberdConfig::ImportFromConfig(const IHalberdConfig* other)
{
    if (other == this)
        return;
    Reset();
    // A null source reaches the profile as null.
    m_profile->ImportFromConfig(other != nullptr ? other->GetProfile() : nullptr);
}

CInlineString CHalberdConfig::Dump() const
{
    const CInlineString header("=======Halberd Config Dump======\n");
    return m_profile != nullptr ? header + m_profile->Dump() : header;
}
