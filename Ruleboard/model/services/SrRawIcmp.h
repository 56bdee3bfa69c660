// A raw ICMP service matches ICMP traffic by message type and code sets and by direction.
#pragma once

#include "DmIo.h"

#include <cstdint>

class ISrRawIcmp
{
public:
    virtual ~ISrRawIcmp() = default;
    virtual int32_t Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual ISrRawIcmp* CreateNew() const = 0;
    virtual void ImportFromConfig(const ISrRawIcmp* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetIcmpType(CInlineString* types) const = 0;
    virtual void SetIcmpType(const char* types) = 0;
    virtual int32_t GetIcmpCode(CInlineString* codes) const = 0;
    virtual void SetIcmpCode(const char* codes) = 0;
    virtual int32_t GetIncoming(int32_t* incoming) const = 0;
    virtual void SetIncoming(const int32_t* incoming) = 0;
};

class CSrRawIcmp final : public ISrRawIcmp
{
public:
    CSrRawIcmp() = default;

    int32_t Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    ISrRawIcmp* CreateNew() const override;
    // NULL throws and leaves the service as it was.
    void ImportFromConfig(const ISrRawIcmp* other) override;
    CInlineString Dump() const override;
    int32_t GetIcmpType(CInlineString* types) const override { return rbkit::GetText(m_type, types); }
    // A refused set (NULL, empty, above 255) throws and leaves the service as it was.
    void SetIcmpType(const char* types) override;
    int32_t GetIcmpCode(CInlineString* codes) const override { return rbkit::GetText(m_code, codes); }
    void SetIcmpCode(const char* codes) override;
    int32_t GetIncoming(int32_t* incoming) const override;
    void SetIncoming(const int32_t* incoming) override { m_incoming.SetFrom(incoming); }

private:
    // Neither set can be present and empty: an empty text is absent.
    CInlineString m_type;
    CInlineString m_code;
    rbkit::Opt<int32_t> m_incoming;
};
