// The profile document on the real container and data manager, and the object model's configuration
// root, reached through the model library's factory.
#pragma once

#include "ProfileSession.h"

#include <functional>

class IHalberdConfig;

class CContainerProfileDocument : public IProfileDocument
{
public:
    // nullptr when the data manager cannot be made.
    static std::unique_ptr<CContainerProfileDocument> Create();
    ~CContainerProfileDocument() override;

    int Open(const char* path, CryptLoadReport& report) override;
    IDataMan* GetDataMan() override { return m_dm; }
    int Save(const char* path, CryptSaveGuard& guard) override;

private:
    explicit CContainerProfileDocument(IDataMan* dm) : m_dm(dm) {}
    IDataMan* m_dm;
};

// The configuration root "HalberdConfig" with the one profile it owns.
class CHalberdConfigRoot : public IProfileRoot
{
public:
    // nullptr when the model makes no root (or a root without its profile).
    static std::unique_ptr<IProfileRoot> Create();
    ~CHalberdConfigRoot() override;
    CHalberdConfigRoot(const CHalberdConfigRoot&) = delete;
    CHalberdConfigRoot& operator=(const CHalberdConfigRoot&) = delete;

    void ImportFromDm(IDataMan* dm, uint32_t handle) override;
    void ExportToDm(IDataMan* dm, uint32_t parent) const override;
    IHalberdProfile* GetProfile() override { return m_profile; }

private:
    CHalberdConfigRoot(IHalberdConfig* config, IHalberdProfile* profile) : m_config(config), m_profile(profile) {}
    IHalberdConfig* m_config;
    IHalberdProfile* m_profile;  // owned by m_config for its whole life
};

// Documents on the container; roots from the factory given (the model's root by default).
class CContainerProfileBackend : public IProfileBackend
{
public:
    using RootFactory = std::function<std::unique_ptr<IProfileRoot>()>;
    explicit CContainerProfileBackend(RootFactory rootFactory = CHalberdConfigRoot::Create);

    std::unique_ptr<IProfileDocument> CreateDocument() override;
    std::unique_ptr<IProfileRoot> CreateRoot() override;

private:
    RootFactory m_rootFactory;
};
