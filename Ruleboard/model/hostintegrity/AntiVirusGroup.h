// An antivirus group: a named, switchable set of antivirus product requirements and host-integrity
// scripts. The two lists answer a bad index differently: the antivirus list throws, the script list
// passes over it.
#pragma once

#include "AntiVirus.h"
#include "HostIntegrityScript.h"
#include "DmIo.h"
#include "Opt.h"
#include "OwnedList.h"

#include <cstdint>

// The interface through which groups are copied: ImportFromConfig reads its source only through
// these getters and counts, so any implementation can be copied from.
class IAntiVirusGroup
{
public:
    virtual ~IAntiVirusGroup() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    // Gives a fresh empty object of the same concrete type; the shown implementation returns
    // nullptr when allocation fails.
    virtual IAntiVirusGroup* CreateNew() const = 0;
    // Replaces this group's whole content with other's; passing this group itself changes nothing.
    virtual void ImportFromConfig(const IAntiVirusGroup* other) = 0;
    virtual CInlineString Dump() const = 0;
    // Scalar getters return an int32_t status and write the value through out; the setters take a
    // pointer rather than a value.
    virtual int32_t GetEnable(int32_t* out) const = 0;
    virtual void SetEnable(const int32_t* value) = 0;
    virtual int32_t GetName(CInlineString* out) const = 0;
    virtual void SetName(const CInlineString* value) = 0;
    virtual int32_t GetDescription(CInlineString* out) const = 0;
    virtual void SetDescription(const CInlineString* value) = 0;
    virtual uint32_t GetAntiVirusCount() const = 0;
    virtual IAntiVirus* GetAntiVirusAt(uint32_t index) const = 0;
    virtual void AddAntiVirus(const IAntiVirus* antiVirus) = 0;
    virtual void InsertAntiVirusAt(uint32_t index, const IAntiVirus* antiVirus) = 0;
    virtual void RemoveAntiVirusAt(uint32_t index) = 0;
    virtual void RemoveAllAntiVirus() = 0;
    virtual uint32_t GetHostIntegrityScriptCount() const = 0;
    virtual IHostIntegrityScript* GetHostIntegrityScriptAt(uint32_t index) const = 0;
    virtual void AddHostIntegrityScript(const IHostIntegrityScript* script) = 0;
    virtual void InsertHostIntegrityScriptAt(uint32_t index, const IHostIntegrityScript* script) = 0;
    virtual void RemoveHostIntegrityScriptAt(uint32_t index) = 0;
    virtual void RemoveAllHostIntegrityScripts() = 0;
};

// Keeps each scalar in an rbkit::Opt, so presence is tracked apart from the value, and each list
// in an rbkit::OwnedList.
class CAntiVirusGroup final : public IAntiVirusGroup
{
public:
    CAntiVirusGroup() = default;

    void Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IAntiVirusGroup* CreateNew() const override;
    void ImportFromConfig(const IAntiVirusGroup* other) override;
    CInlineString Dump() const override;
    // GetStrict supplies the status GetEnable returns; CopyValue in ImportFromConfig relies on
    // these getter and setter pairs.
    int32_t GetEnable(int32_t* out) const override { return m_enable.GetStrict(out); }
    // SetOrUnmark here, where CHostIntegrity's setters call SetFrom.
    void SetEnable(const int32_t* value) override { m_enable.SetOrUnmark(value); }
    int32_t GetName(CInlineString* out) const override { return m_name.GetStrict(out); }
    void SetName(const CInlineString* value) override { m_name.SetOrUnmark(value); }
    int32_t GetDescription(CInlineString* out) const override { return m_description.GetStrict(out); }
    void SetDescription(const CInlineString* value) override { m_description.SetOrUnmark(value); }
    // Read afresh on each pass of the ImportFromConfig loops when this group is the source.
    uint32_t GetAntiVirusCount() const override { return m_antiViruses.Count(); }
    IAntiVirus* GetAntiVirusAt(uint32_t index) const override;
    void AddAntiVirus(const IAntiVirus* antiVirus) override;
    void InsertAntiVirusAt(uint32_t index, const IAntiVirus* antiVirus) override;
    void RemoveAntiVirusAt(uint32_t index) override;
    void RemoveAllAntiVirus() override { m_antiViruses.Clear(); }
    uint32_t GetHostIntegrityScriptCount() const override { return m_scripts.Count(); }
    IHostIntegrityScript* GetHostIntegrityScriptAt(uint32_t index) const override;
    void AddHostIntegrityScript(const IHostIntegrityScript* script) override;
    void InsertHostIntegrityScriptAt(uint32_t index, const IHostIntegrityScript* script) override;
    void RemoveHostIntegrityScriptAt(uint32_t index) override;
    void RemoveAllHostIntegrityScripts() override { m_scripts.Clear(); }

private:
    // No initializer here, while CHostIntegrity gives one to each of its Opt members.
    rbkit::Opt<int32_t> m_enable;
    rbkit::Opt<CInlineString> m_name;
    rbkit::Opt<CInlineString> m_description;
    // Filled by AddHostIntegrityScript, InsertHostIntegrityScriptAt and both imports; emptied by
    // RemoveAllHostIntegrityScripts, which Reset calls before clearing anything else.
    rbkit::OwnedList<IHostIntegrityScript> m_scripts;
    rbkit::OwnedList<IAntiVirus> m_antiViruses;  // declared last: deleted first
};
