// The object model's configuration root as the root the load and save steps work with.
#pragma once

#include "ProfileSession.h"

class IHalberdConfig;

class CHalberdProfileRoot : public IProfileRoot
{
public:
    // nullptr when the model cannot make a root.
    static std::unique_ptr<IProfileRoot> Create();
    ~CHalberdProfileRoot() override;
    CHalberdProfileRoot(const CHalberdProfileRoot&) = delete;
    CHalberdProfileRoot& operator=(const CHalberdProfileRoot&) = delete;

    void ImportFromDm(IDataMan* dm, uint32_t handle) override;
    void ExportToDm(IDataMan* dm, uint32_t parent) const override;
    IHalberdProfile* GetProfile() override;

private:
    explicit CHalberdProfileRoot(IHalberdConfig* config) : m_config(config) {}
    IHalberdConfig* m_config;
};
