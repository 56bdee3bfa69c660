// A host link names the host groups a rule's traffic runs between: Source and Destination, or Local
// and Remote, never names of both pairs.
#pragma once

#include "DmIo.h"

#include <cstdint>

// Abstract host link: four names in two pairs. Each name is read through a getter that returns an
// int32_t result and set through a pointer.
class IHostLink
{
public:
    virtual ~IHostLink() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    // Returns a new empty object of the same concrete type. CHostLink uses nothrow new, so the
    // result is NULL when allocation fails.
    virtual IHostLink* CreateNew() const = 0;
    virtual void ImportFromConfig(const IHostLink* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetSource(CInlineString* name) const = 0;
    virtual void SetSource(const CInlineString* name) = 0;
    virtual int32_t GetDestination(CInlineString* name) const = 0;
    virtual void SetDestination(const CInlineString* name) = 0;
    virtual int32_t GetLocal(CInlineString* name) const = 0;
    virtual void SetLocal(const CInlineString* name) = 0;
    virtual int32_t GetRemote(CInlineString* name) const = 0;
    virtual void SetRemote(const CInlineString* name) = 0;
};

// Keeps the pair rule in its four setters. Both imports set names only through them, while Reset
// and Dump use the fields directly.
class CHostLink final : public IHostLink
{
public:
    CHostLink() = default;

    void Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IHostLink* CreateNew() const override;
    void ImportFromConfig(const IHostLink* other) override;
    CInlineString Dump() const override;
    int32_t GetSource(CInlineString* name) const override;
    void SetSource(const CInlineString* name) override;
    int32_t GetDestination(CInlineString* name) const override;
    void SetDestination(const CInlineString* name) override;
    int32_t GetLocal(CInlineString* name) const override;
    void SetLocal(const CInlineString* name) override;
    int32_t GetRemote(CInlineString* name) const override;
    void SetRemote(const CInlineString* name) override;

private:
    // Used by the setters: a non-NULL Local or Remote is refused while this holds, and
    // HasLocalOrRemote blocks Source and Destination the same way.
    bool HasSourceOrDestination() const { return m_source.GetLength() != 0 || m_destination.GetLength() != 0; }
    bool HasLocalOrRemote() const { return m_local.GetLength() != 0 || m_remote.GetLength() != 0; }

    // Empty names are absent.
    CInlineString m_source;
    CInlineString m_destination;
    CInlineString m_local;
    CInlineString m_remote;
};
