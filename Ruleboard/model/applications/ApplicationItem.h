// An application a profile refers to: an executable file, a window, or a set of executables, named by
// the element's text. An executable also carries facts about its file (version, size, last-modified
// date, MD5 checksum), a lockdown flag and its kind (program or driver). Any application may hold
// the DLL authentication that applies to it.
#pragma once

#include "Checksum.h"
#include "DllAuthentication.h"
#include "DmIo.h"
#include "Opt.h"
#include "OwnedList.h"

#include <cstdint>

// Application types: the element an application is written as.
constexpr int32_t APPLICATION_TYPE_EXECUTABLE = 0;
constexpr int32_t APPLICATION_TYPE_WINDOWNAME = 1;
constexpr int32_t APPLICATION_TYPE_EXECUTABLES = 2;

// Executable types ("Type").
constexpr int32_t EXECUTABLE_TYPE_WINAPP = 0;
constexpr int32_t EXECUTABLE_TYPE_DRIVER = 1;

// The last-modified date of an executable's file; 9999 in a field means "not set". The reserved
// fields always hold 9999.
struct ApplicationFileDate
{
    static constexpr int32_t kUnset = 9999;

    int32_t year = kUnset;
    int32_t month = kUnset;
    int32_t day = kUnset;
    int32_t reserved[3] = {kUnset, kUnset, kUnset};
};
static_assert(sizeof(ApplicationFileDate) == 24, "the date record is copied out as 24 bytes");

class IApplicationItem
{
public:
    virtual ~IApplicationItem() = default;
    virtual void Reset() = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual IApplicationItem* CreateNew() const = 0;
    virtual void ImportFromConfig(const IApplicationItem* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetApplicationType() const = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual void GetExecutable(CInlineString* name) const = 0;
    virtual void SetExecutable(const CInlineString* name) = 0;
    virtual int32_t GetVersion(CInlineString* version) const = 0;
    virtual void SetVersion(const CInlineString* version) = 0;
    virtual int32_t GetFileSize(uint32_t* size) const = 0;
    virtual void SetFileSize(const uint32_t* size) = 0;
    virtual int32_t GetFileLastModifiedDate(void* buffer, uint32_t bufferSize) const = 0;
    virtual void SetFileLastModifiedDate(const ApplicationFileDate* date) = 0;
    virtual int32_t GetFileMd5Checksum(CChecksum* checksum) const = 0;
    virtual void SetFileMd5Checksum(const CChecksum* checksum) = 0;
    virtual int32_t GetLockdown(int32_t* lockdown) const = 0;
    virtual void SetLockdown(const int32_t* lockdown) = 0;
    virtual void GetWindowName(CInlineString* name) const = 0;
    virtual void SetWindowName(const CInlineString* name) = 0;
    virtual void GetExecutables(CInlineString* name) const = 0;
    virtual void SetExecutables(const CInlineString* name) = 0;
    virtual int32_t GetType(int32_t* type) const = 0;
    virtual void SetType(const int32_t* type) = 0;
    virtual int32_t GetDllAuthentication(IDllAuthentication** dllAuthentication) const = 0;
    virtual void SetDllAuthentication(const IDllAuthentication* dllAuthentication) = 0;
    // The Enable value held, present or not (the dump shows it either way), so that a copy dumps what its
    // source does.
    virtual int32_t GetHeldEnable() const = 0;
};

class CApplicationItem final : public IApplicationItem
{
public:
    CApplicationItem() = default;

    void Reset() override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    IApplicationItem* CreateNew() const override;
    void ImportFromConfig(const IApplicationItem* other) override;
    CInlineString Dump() const override;
    int32_t GetApplicationType() const override { return m_applicationType; }
    int32_t GetEnable(int32_t* enable) const override { return m_enable.GetQuiet(enable); }
    void SetEnable(const int32_t* enable) override { m_enable.SetOrUnmark(enable); }
    void GetExecutable(CInlineString* name) const override { GetName(name); }
    void SetExecutable(const CInlineString* name) override;
    int32_t GetVersion(CInlineString* version) const override;
    void SetVersion(const CInlineString* version) override;
    int32_t GetFileSize(uint32_t* size) const override;
    void SetFileSize(const uint32_t* size) override;
    int32_t GetFileLastModifiedDate(void* buffer, uint32_t bufferSize) const override;
    void SetFileLastModifiedDate(const ApplicationFileDate* date) override;
    int32_t GetFileMd5Checksum(CChecksum* checksum) const override;
    void SetFileMd5Checksum(const CChecksum* checksum) override;
    int32_t GetLockdown(int32_t* lockdown) const override;
    void SetLockdown(const int32_t* lockdown) override;
    void GetWindowName(CInlineString* name) const override { GetName(name); }
    void SetWindowName(const CInlineString* name) override;
    void GetExecutables(CInlineString* name) const override { GetName(name); }
    void SetExecutables(const CInlineString* name) override;
    int32_t GetType(int32_t* type) const override;
    void SetType(const int32_t* type) override;
    // The child stays owned by the application.
    int32_t GetDllAuthentication(IDllAuthentication** dllAuthentication) const override;
    void SetDllAuthentication(const IDllAuthentication* dllAuthentication) override;
    int32_t GetHeldEnable() const override { return m_enable.Value(); }

private:
    bool IsExecutable() const { return m_applicationType == APPLICATION_TYPE_EXECUTABLE; }
    void GetName(CInlineString* name) const;
    void SetName(const CInlineString* name, int32_t applicationType);

    CInlineString m_name;  // always written, never empty once set
    int32_t m_applicationType = APPLICATION_TYPE_EXECUTABLE;
    rbkit::Opt<int32_t> m_enable{1};
    // Executables only: kept while the application is of another type, but neither written nor reported.
    rbkit::Opt<CInlineString> m_version;  // present may be empty
    rbkit::Opt<uint32_t> m_fileSize;
    rbkit::Opt<ApplicationFileDate> m_fileLastModifiedDate;
    rbkit::Opt<CChecksum> m_fileMd5Checksum;
    rbkit::Opt<int32_t> m_lockdown;
    rbkit::Opt<int32_t> m_type;  // reported for every application type
    rbkit::OwnedChild<IDllAuthentication> m_dllAuthentication;
};
