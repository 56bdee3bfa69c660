// The authentication record of one executable file ("ExecFileAuthInfo"): its name and description,
// version, MD5 checksum, size, a date and the first and last access times, and optionally an
// application group.
#pragma once

#include "ApplicationGroup.h"
#include "Checksum.h"
#include "DmIo.h"
#include "Opt.h"
#include "OwnedList.h"

#include <cstdint>

class IAppAuthInfo
{
public:
    virtual ~IAppAuthInfo() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IAppAuthInfo* CreateNew() const = 0;
    virtual void ImportFromConfig(const IAppAuthInfo* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual const char* GetFileName() const = 0;
    virtual void SetFileName(const char* fileName) = 0;
    virtual CChecksum GetCheckSum() const = 0;
    virtual void SetCheckSum(const CChecksum& checkSum) = 0;
    virtual uint64_t GetDate() const = 0;
    virtual void SetDate(uint64_t date) = 0;
    virtual uint64_t GetSize() const = 0;
    virtual void SetSize(uint64_t size) = 0;
    virtual const char* GetVersion() const = 0;
    virtual void SetVersion(const char* version) = 0;
    // The text, present or not.
    virtual const char* GetFileDescription() const = 0;
    virtual void SetFileDescription(const char* description) = 0;
    virtual uint64_t GetFirstAccessTime() const = 0;
    virtual void SetFirstAccessTime(uint64_t time) = 0;
    virtual uint64_t GetLastAccessTime() const = 0;
    virtual void SetLastAccessTime(uint64_t time) = 0;
    // The group stays owned by the record.
    virtual int32_t GetApplicationGroup(IApplicationGroup** group) const = 0;
    virtual void SetApplicationGroup(const IApplicationGroup* group) = 0;
    // Whether FileDescription is present (written, even when empty): what a copy needs to keep it.
    virtual bool HasFileDescription() const = 0;
};

class CAppAuthInfo final : public IAppAuthInfo
{
public:
    CAppAuthInfo() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IAppAuthInfo* CreateNew() const override;
    void ImportFromConfig(const IAppAuthInfo* other) override;
    CInlineString Dump() const override;
    const char* GetFileName() const override { return m_fileName.GetText(); }
    void SetFileName(const char* fileName) override { m_fileName.Assign(rbkit::TextOf(fileName)); }
    CChecksum GetCheckSum() const override { return m_checkSum; }
    void SetCheckSum(const CChecksum& checkSum) override { m_checkSum = checkSum; }
    uint64_t GetDate() const override { return m_date; }
    void SetDate(uint64_t date) override { m_date = date; }
    uint64_t GetSize() const override { return m_size; }
    void SetSize(uint64_t size) override { m_size = size; }
    const char* GetVersion() const override { return m_version.GetText(); }
    void SetVersion(const char* version) override { m_version.Assign(rbkit::TextOf(version)); }
    const char* GetFileDescription() const override { return m_fileDescription.Value().GetText(); }
    void SetFileDescription(const char* description) override;
    uint64_t GetFirstAccessTime() const override { return m_firstAccessTime; }
    void SetFirstAccessTime(uint64_t time) override { m_firstAccessTime = time; }
    uint64_t GetLastAccessTime() const override { return m_lastAccessTime; }
    void SetLastAccessTime(uint64_t time) override { m_lastAccessTime = time; }
    int32_t GetApplicationGroup(IApplicationGroup** group) const override;
    void SetApplicationGroup(const IApplicationGroup* group) override;
    bool HasFileDescription() const override { return m_fileDescription.IsPresent(); }

private:
    CInlineString m_fileName;  // required on export
    CInlineString m_version;   // always written
    uint64_t m_date = 0;       // always written
    uint64_t m_firstAccessTime = 0;  // written when not 0, as are the next two
    uint64_t m_lastAccessTime = 0;
    uint64_t m_size = 0;
    CChecksum m_checkSum;  // always written
    rbkit::Opt<CInlineString> m_fileDescription;  // present may be empty
    rbkit::OwnedChild<IApplicationGroup> m_group;
};
