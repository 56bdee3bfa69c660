// The security engine's own state: the applications and launchers the user allowed, and two lists of
// executable-file records, the application memo and the application information list.
#pragma once

#include "AppAuthInfo.h"
#include "ApplicationGroup.h"
#include "DmIo.h"
#include "OwnedList.h"

#include <cstdint>

// The memo and information members come in matching sets (count, indexed get, add, remove one,
// remove all, find by file name), so a change to one list's members usually has a twin for the
// other.
class ISecurityEngineState
{
public:
    // Virtual, so a state deleted through this interface runs the implementation's destructor.
    virtual ~ISecurityEngineState() = default;
    virtual void Reset() = 0;
    virtual void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual ISecurityEngineState* CreateNew() const = 0;
    // The source is taken through the interface, so any implementation can serve as the state
    // copied from.
    virtual void ImportFromConfig(const ISecurityEngineState* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual IApplicationGroup* GetAllowApps() const = 0;
    virtual uint32_t GetAppMemoCount() const = 0;
    virtual IAppAuthInfo* GetAppMemoAt(uint32_t index) const = 0;
    virtual void AddAppMemo(const IAppAuthInfo* entry) = 0;
    virtual void RemoveAppMemoAt(uint32_t index) = 0;
    virtual void RemoveAllAppMemos() = 0;
    virtual int32_t FindAppMemo(const char* fileName, uint32_t* index) const = 0;
    virtual uint32_t GetAppInfoCount() const = 0;
    virtual IAppAuthInfo* GetAppInfoAt(uint32_t index) const = 0;
    virtual void AddAppInfo(const IAppAuthInfo* entry) = 0;
    virtual void RemoveAppInfoAt(uint32_t index) = 0;
    virtual void RemoveAllAppInfos() = 0;
    virtual int32_t FindAppInfo(const char* fileName, uint32_t* index) const = 0;
};

// The inline members forward straight to what the state owns: counts come from each list's Count,
// remove-all from its Clear, and GetAllowApps hands out the group's pointer while the state keeps
// holding it.
class CSecurityEngineState final : public ISecurityEngineState
{
public:
    CSecurityEngineState();

    void Reset() override;
    void ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    void ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    ISecurityEngineState* CreateNew() const override;
    void ImportFromConfig(const ISecurityEngineState* other) override;
    CInlineString Dump() const override;
    IApplicationGroup* GetAllowApps() const override { return m_allowApps.Get(); }
    uint32_t GetAppMemoCount() const override { return m_appMemo.Count(); }
    IAppAuthInfo* GetAppMemoAt(uint32_t index) const override;
    void AddAppMemo(const IAppAuthInfo* entry) override;
    void RemoveAppMemoAt(uint32_t index) override;
    void RemoveAllAppMemos() override { m_appMemo.Clear(); }
    int32_t FindAppMemo(const char* fileName, uint32_t* index) const override;
    uint32_t GetAppInfoCount() const override { return m_appInfo.Count(); }
    IAppAuthInfo* GetAppInfoAt(uint32_t index) const override;
    void AddAppInfo(const IAppAuthInfo* entry) override;
    void RemoveAppInfoAt(uint32_t index) override;
    void RemoveAllAppInfos() override { m_appInfo.Clear(); }
    int32_t FindAppInfo(const char* fileName, uint32_t* index) const override;

private:
    // Destroyed in reverse order: the groups first, then the memo, then the information list.
    rbkit::OwnedList<IAppAuthInfo> m_appInfo;
    rbkit::OwnedList<IAppAuthInfo> m_appMemo;
    rbkit::OwnedChild<IApplicationGroup> m_allowLaunchers;  // no accessor: reached by export, import, copy, dump
    // The group GetAllowApps returns; callers get a pointer to it, while the OwnedChild keeps
    // holding it.
    rbkit::OwnedChild<IApplicationGroup> m_allowApps;
};
