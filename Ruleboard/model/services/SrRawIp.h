// A raw IP service matches IP traffic by a set of protocol numbers, direction and following fragments.
#pragma once

#include "DmIo.h"

#include <cstdint>

class ISrRawIp
{
public:
    virtual ~ISrRawIp() = default;
    virtual int32_t Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual ISrRawIp* CreateNew() const = 0;
    virtual void ImportFromConfig(const ISrRawIp* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetProtocolNumber(CInlineString* protocols) const = 0;
    virtual void SetProtocolNumber(const char* protocols) = 0;
    virtual int32_t GetIncoming(int32_t* incoming) const = 0;
    virtual void SetIncoming(const int32_t* incoming) = 0;
    virtual int32_t GetFollowingFragment(int32_t* following) const = 0;
    virtual void SetFollowingFragment(const int32_t* following) = 0;
};

class CSrRawIp final : public ISrRawIp
{
public:
    CSrRawIp() = default;

    int32_t Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    ISrRawIp* CreateNew() const override;
    // A NULL source leaves the service reset.
    void ImportFromConfig(const ISrRawIp* other) override;
    CInlineString Dump() const override;
    int32_t GetProtocolNumber(CInlineString* protocols) const override { return rbkit::GetText(m_protocols, protocols); }
    // NULL empties the set; an empty set or one above 255 resets the whole service and throws.
    void SetProtocolNumber(const char* protocols) override;
    int32_t GetIncoming(int32_t* incoming) const override;
    void SetIncoming(const int32_t* incoming) override { m_incoming.SetFrom(incoming); }
    int32_t GetFollowingFragment(int32_t* following) const override;
    void SetFollowingFragment(const int32_t* following) override { m_followingFragment.SetFrom(following); }

private:
    CInlineString m_protocols;  // empty: absent
    rbkit::Opt<int32_t> m_incoming;
    rbkit::Opt<int32_t> m_followingFragment;
};
