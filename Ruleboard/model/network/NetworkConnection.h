// A network connection is one criterion of a location signature: online or offline, and optionally the
// network interface group it concerns, named through a group link.
#pragma once

#include "DmIo.h"
#include "NetworkInterfaceGroupLink.h"
#include "OwnedList.h"

#include <cstdint>

class INetworkConnection
{
public:
    virtual ~INetworkConnection() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual INetworkConnection* CreateNew() const = 0;
    virtual void ImportFromConfig(const INetworkConnection* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual void SetConnectionStatus(const int32_t* status) = 0;
    virtual int32_t GetConnectionStatus(int32_t* status) const = 0;
    virtual int32_t GetNetworkInterfaceGroupLink(INetworkInterfaceGroupLink** link) const = 0;
    virtual void SetNetworkInterfaceGroupLink(const INetworkInterfaceGroupLink* link) = 0;
};

// Connection states as the setter stores them; an imported status other than 1 is offline too.
constexpr int32_t CONNECTION_STATUS_OFFLINE = 0;
constexpr int32_t CONNECTION_STATUS_ONLINE = 1;

class CNetworkConnection final : public INetworkConnection
{
public:
    CNetworkConnection() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    INetworkConnection* CreateNew() const override;
    void ImportFromConfig(const INetworkConnection* other) override;
    CInlineString Dump() const override;
    void SetConnectionStatus(const int32_t* status) override;
    int32_t GetConnectionStatus(int32_t* status) const override;
    // The held link stays owned by this object.
    int32_t GetNetworkInterfaceGroupLink(INetworkInterfaceGroupLink** link) const override;
    void SetNetworkInterfaceGroupLink(const INetworkInterfaceGroupLink* link) override;

private:
    rbkit::Opt<int32_t> m_status;
    rbkit::OwnedChild<INetworkInterfaceGroupLink> m_link;
};
