/*
 * Wraps a config object from CreateHalberdConfig as an IProfileRoot: Create makes it or returns
 * nullptr, each import, export and profile call goes straight to that object, and the destructor
 * hands it back to DeleteHalberdConfig.
 */
#include "HalberdProfileRoot.h"

#include "HalberdConfig.h"
#include "QorClassLoader.h"

std::unique_ptr<IProfileRoot> CHalberdProfileRoot::Create()
{
    IHalberdConfig* config = CreateHalberdConfig();
    if (config == nullptr)
        return nullptr;
    return std::unique_ptr<IProfileRoot>(new CHalberdProfileRoot(config));
}

CHalberdProfileRoot::~CHalberdProfileRoot()
{
    DeleteHalberdConfig(m_config);
}

void CHalberdProfileRoot::ImportFromDm(IDataMan* dm, uint32_t handle)
{
    m_config->ImportFromDm(dm, handle);  // throws when the profile is refused
}

void CHalberdProfileRoot::ExportToDm(IDataMan* dm, uint32_t parent) const
{
    m_config->ExportToDm(dm, parent);
}

IHalberdProfile* CHalberdProfileRoot::GetProfile()
{
    return m_config->GetProfile();
}
