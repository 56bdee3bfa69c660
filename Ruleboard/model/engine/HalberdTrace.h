// The security-engine trace element "HalberdState": a wrapper holding one engine state, made and
// deleted through the element factory it keeps for its whole life.
#pragma once

#include "DmIo.h"
#include "QorClassLoader.h"
#include "SecurityEngineState.h"

class IHalberdTrace
{
public:
    virtual ~IHalberdTrace() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IHalberdTrace* CreateNew() const = 0;
    virtual void ImportFromConfig(const IHalberdTrace* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual ISecurityEngineState* GetQORState() const = 0;
};

class CHalberdTrace final : public IHalberdTrace
{
public:
    CHalberdTrace();
    ~CHalberdTrace() override;
    CHalberdTrace(const CHalberdTrace&) = delete;
    CHalberdTrace& operator=(const CHalberdTrace&) = delete;

    void Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IHalberdTrace* CreateNew() const override;
    void ImportFromConfig(const IHalberdTrace* other) override;
    CInlineString Dump() const override;
    ISecurityEngineState* GetQORState() const override { return m_state; }

private:
    QorLoaderScope m_loader;  // outlives the state it made
    ISecurityEngineState* m_state;
};
