// An antivirus product requirement: the product kind a host is expected to have, whether it must run,
// the executable of a customised product, and the product's data files.
#pragma once

#include "AntiVirusDataFile.h"
#include "DmIo.h"
#include "Opt.h"
#include "OwnedList.h"

#include <cstdint>

class IAntiVirus
{
public:
    virtual ~IAntiVirus() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IAntiVirus* CreateNew() const = 0;
    virtual void ImportFromConfig(const IAntiVirus* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* out) const = 0;
    virtual void SetEnable(const int32_t* value) = 0;
    virtual int32_t GetType() const = 0;
    virtual void SetType(const int32_t* code) = 0;
    virtual int32_t GetExecutableName(CInlineString* out) const = 0;
    virtual void SetExecutableName(const CInlineString* value) = 0;
    virtual int32_t GetNeedRunning(int32_t* out) const = 0;
    virtual void SetNeedRunning(const int32_t* value) = 0;
    virtual uint32_t GetDataFileCount() const = 0;
    virtual IAntiVirusDataFile* GetDataFileAt(uint32_t index) const = 0;
    virtual void AddDataFile(const IAntiVirusDataFile* dataFile) = 0;
    virtual void InsertDataFileAt(uint32_t index, const IAntiVirusDataFile* dataFile) = 0;
    virtual void RemoveDataFileAt(uint32_t index) = 0;
    virtual void RemoveAllDataFiles() = 0;
};

// Product kinds: the object holds the code, the document its name.
enum AntiVirusType : int32_t
{
    AV_CUSTOMIZED = 1,
    AV_MCAFEE = 2,
    AV_NORTON = 3,
    AV_PCCILLIN = 4,
    AV_PANDA = 5,
    AV_INOCULATEIT = 6,
    AV_OFFICESCAN = 7,
    AV_NORTON_CORP = 8,
    FW_ZRB_FIREWALL = 9,
};

class CAntiVirus final : public IAntiVirus
{
public:
    CAntiVirus() = default;

    void Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IAntiVirus* CreateNew() const override;
    void ImportFromConfig(const IAntiVirus* other) override;
    CInlineString Dump() const override;
    int32_t GetEnable(int32_t* out) const override { return m_enable.GetStrict(out); }
    void SetEnable(const int32_t* value) override { m_enable.SetOrUnmark(value); }
    int32_t GetType() const override { return m_type; }
    // Only the nine kinds: another code could not be written as a name the import reads back.
    void SetType(const int32_t* code) override;
    int32_t GetExecutableName(CInlineString* out) const override { return m_executableName.GetStrict(out); }
    void SetExecutableName(const CInlineString* value) override { m_executableName.SetOrUnmark(value); }
    int32_t GetNeedRunning(int32_t* out) const override { return m_needRunning.GetStrict(out); }
    void SetNeedRunning(const int32_t* value) override { m_needRunning.SetOrUnmark(value); }
    uint32_t GetDataFileCount() const override { return m_dataFiles.Count(); }
    IAntiVirusDataFile* GetDataFileAt(uint32_t index) const override;
    void AddDataFile(const IAntiVirusDataFile* dataFile) override;
    void InsertDataFileAt(uint32_t index, const IAntiVirusDataFile* dataFile) override;
    void RemoveDataFileAt(uint32_t index) override;
    void RemoveAllDataFiles() override { m_dataFiles.Clear(); }

    // The document's name of a kind, or NULL for a code outside 1 to 9.
    static const char* TypeName(int32_t code);

private:
    rbkit::Opt<int32_t> m_enable{1};
    rbkit::Opt<CInlineString> m_executableName;  // read only for AV_CUSTOMIZED
    rbkit::Opt<int32_t> m_needRunning;
    int32_t m_type = AV_CUSTOMIZED;
    rbkit::OwnedList<IAntiVirusDataFile> m_dataFiles;
};
