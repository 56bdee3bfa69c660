// A raw Ethernet service matches frames by a set of protocol numbers, direction and packet length.
#pragma once

#include "DmIo.h"

#include <cstdint>

class ISrRawEthernet
{
public:
    virtual ~ISrRawEthernet() = default;
    virtual int32_t Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual ISrRawEthernet* CreateNew() const = 0;
    virtual void ImportFromConfig(const ISrRawEthernet* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetProtocolNumber(CInlineString* protocols) const = 0;
    virtual void SetProtocolNumber(const char* protocols) = 0;
    virtual int32_t GetIncomingCall(int32_t* incoming) const = 0;
    virtual void SetIncomingCall(const int32_t* incoming) = 0;
    virtual int32_t GetLength(CInlineString* length) const = 0;
    virtual void SetLength(const char* length) = 0;
};

class CSrRawEthernet final : public ISrRawEthernet
{
public:
    CSrRawEthernet() = default;

    int32_t Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    ISrRawEthernet* CreateNew() const override;
    // A NULL source leaves the service reset.
    void ImportFromConfig(const ISrRawEthernet* other) override;
    CInlineString Dump() const override;
    int32_t GetProtocolNumber(CInlineString* protocols) const override { return rbkit::GetText(m_protocols, protocols); }
    // NULL empties the set; an empty set or one above 65535 resets the whole service and throws.
    void SetProtocolNumber(const char* protocols) override;
    int32_t GetIncomingCall(int32_t* incoming) const override { return m_incomingCall.GetStrict(incoming); }
    void SetIncomingCall(const int32_t* incoming) override { m_incomingCall.SetFrom(incoming); }
    int32_t GetLength(CInlineString* length) const override { return rbkit::GetText(m_length, length); }
    // Any text but the empty one (which resets the service and throws); NULL empties it.
    void SetLength(const char* length) override;

private:
    CInlineString m_protocols;  // empty: absent
    rbkit::Opt<int32_t> m_incomingCall;
    CInlineString m_length;  // not interpreted; empty: absent
};
