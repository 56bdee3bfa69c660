// A security-engine plug-in entry: a name, an optional description and Enable flag, and the plug-in's
// attacker-seal settings. Plug-ins are data only: nothing is ever loaded or run.
#pragma once

#include "AttackerSeal.h"
#include "DmIo.h"
#include "Opt.h"
#include "OwnedList.h"

#include <cstdint>

// The interface callers use for plug-in entries; the names of its getters and setters match the
// Name, Description and Enable attributes and the AttackerSeal child.
class IQORPlugIn
{
public:
    virtual ~IQORPlugIn() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IQORPlugIn* CreateNew() const = 0;
    virtual void ImportFromConfig(const IQORPlugIn* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual const char* GetName() const = 0;
    virtual int32_t SetName(const char* name) = 0;
    virtual const char* GetDescription() const = 0;
    virtual int32_t SetDescription(const char* description) = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual IAttackerSeal* GetAttackerSeal() const = 0;
    virtual void SetAttackerSeal(const IAttackerSeal* seal) = 0;
};

class CQORPlugIn final : public IQORPlugIn
{
public:
    // The longest name and description a plug-in holds.
    static constexpr uint32_t kMaxName = 255;
    // Lengths are counted as by strlen, without the terminator, both on import and in the setters.
    static constexpr uint32_t kMaxDescription = 1023;

    CQORPlugIn() = default;

    void Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IQORPlugIn* CreateNew() const override;
    void ImportFromConfig(const IQORPlugIn* other) override;
    CInlineString Dump() const override;
    const char* GetName() const override;
    int32_t SetName(const char* name) override;
    const char* GetDescription() const override;
    int32_t SetDescription(const char* description) override;
    int32_t GetEnable(int32_t* enable) const override;
    void SetEnable(const int32_t* enable) override { m_enable.SetFrom(enable); }
    IAttackerSeal* GetAttackerSeal() const override { return m_seal.Get(); }
    void SetAttackerSeal(const IAttackerSeal* seal) override;

private:
    // GetName turns this empty state into NULL.
    CInlineString m_name;  // empty: no name (always written)
    // Absent and present-but-empty are distinct: only a present description is exported or dumped
    // as text.
    rbkit::Opt<CInlineString> m_description;
    // Exported through the kit's Int writer and copied in ImportFromConfig through GetEnable and
    // SetEnable.
    rbkit::Opt<int32_t> m_enable;
    // Owned by the entry; it is NULL when no seal is held, and Reset empties it.
    rbkit::OwnedChild<IAttackerSeal> m_seal;
};
