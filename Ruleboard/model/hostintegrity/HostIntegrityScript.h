// One script requirement of an antivirus group: a named, switchable entry that owns exactly one script
// for its whole life. Written as "HostIntegrityScript35"; the import reads the older
// "HostIntegrityScript" element alike, since it does not look at the element's name.
#pragma once

#include "ZelScript.h"
#include "DmIo.h"
#include "Opt.h"

#include <cstdint>

class IHostIntegrityScript
{
public:
    virtual ~IHostIntegrityScript() = default;
    virtual void Reset() = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual IHostIntegrityScript* CreateNew() const = 0;
    virtual void ImportFromConfig(const IHostIntegrityScript* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* out) const = 0;
    virtual void SetEnable(const int32_t* value) = 0;
    virtual const char* GetName() const = 0;
    virtual void SetName(const char* name) = 0;
    virtual int32_t GetDescription(CInlineString* out) const = 0;
    virtual void SetDescription(const CInlineString* value) = 0;
    virtual IZelScript* GetZelScript() const = 0;
};

class CHostIntegrityScript final : public IHostIntegrityScript
{
public:
    CHostIntegrityScript() = default;

    void Reset() override;
    // Gives the result of closing the script's element handle.
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    IHostIntegrityScript* CreateNew() const override;
    void ImportFromConfig(const IHostIntegrityScript* other) override;
    CInlineString Dump() const override;
    int32_t GetEnable(int32_t* out) const override;
    void SetEnable(const int32_t* value) override { m_enable.SetFrom(value); }
    // An entry without a name is no valid entry.
    const char* GetName() const override;
    void SetName(const char* name) override { m_name.Assign(rbkit::TextOf(name)); }
    int32_t GetDescription(CInlineString* out) const override;
    void SetDescription(const CInlineString* value) override { m_description.SetFrom(value); }
    // The entry keeps owning it.
    IZelScript* GetZelScript() const override { return &m_script; }

private:
    mutable CZelScript m_script;  // handed out for change through a const getter
    CInlineString m_name;         // always written
    rbkit::Opt<int32_t> m_enable{1};
    rbkit::Opt<CInlineString> m_description;
};
