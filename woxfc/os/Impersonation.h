// The interactive user and acting as that user. The interactive user is the login user of the
// process (/proc/self/loginuid) with that user's primary group; impersonation switches only the
// calling thread's file-system identity (setfsuid, setfsgid and its supplementary groups), so
// files the thread opens or creates are checked and owned as that user's, until Revert.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct UserIdentity
{
    uint32_t uid = 0;
    uint32_t gid = 0;
    std::string name;
    std::string home;
};

// An account of the user database: its id, primary group and name.
struct AccountEntry
{
    uint32_t uid = 0;
    uint32_t gid = 0;
    std::string name;
};

// A group of the user database, with the members it lists (accounts whose primary group it is are
// not listed). Looked up by id, it holds the members of every entry with that id and those of the
// shadow group file, in that order; a name listed more than once is there more than once.
struct GroupEntry
{
    uint32_t gid = 0;
    std::string name;
    std::vector<std::string> members;
    bool password = false;  // whoever knows it may take the group (newgrp, sg)
    bool whole = true;      // every entry with the id could be read
};

struct ThreadFsIdentity
{
    uint32_t uid = 0;
    uint32_t gid = 0;
    std::vector<uint32_t> groups;
};

// What a file read in the files' compatibility mode holds.
enum class CompatLines
{
    kLocal,       // entries of its own only
    kDirectory,   // "+" or "-" lines, drawn from a directory service
    kUnreadable,  // it cannot be read: what the C library draws from it is not known
};

// Where identities come from; tests install their own.
class IIdentitySource
{
public:
    virtual ~IIdentitySource() = default;
    virtual uint32_t GetEffectiveUid() = 0;
    // 0 with the interactive user, -1 when there is none.
    virtual int GetInteractiveUser(UserIdentity& user) = 0;
    virtual ThreadFsIdentity GetThreadFsIdentity() = 0;
    // Sets the calling thread's file-system identity: 0, or an errno value.
    virtual int SetThreadFsIdentity(const ThreadFsIdentity& identity) = 0;
    // Whether the process holds the group (as its effective or a supplementary group).
    virtual bool IsInGroup(uint32_t /*gid*/) { return false; }

    // The user database, the system's unless a source says otherwise. Every account, in one pass:
    // false when the pass failed before its end (what was read is no whole list).
    virtual bool ListAccounts(std::vector<AccountEntry>& accounts);
    // A group by id (every entry with that id, and the shadow group file where it can be read) or by
    // name (that entry alone): true with the entry, false when the database has none.
    virtual bool FindGroup(uint32_t gid, GroupEntry& group);
    virtual bool FindGroupNamed(const std::string& name, GroupEntry& group);
    // The first entry with the id alone, with no pass over the groups: for its name.
    virtual bool FindGroupEntry(uint32_t gid, GroupEntry& group);

    // Where the databases come from: the text of /etc/nsswitch.conf, 0 or an errno value (ENOENT: there
    // is none, and the C library reads the files alone).
    virtual int ReadNameServiceConfig(std::string& text);
    // Whether the file of a database in the files' compatibility mode (/etc/passwd, /etc/group) holds
    // "+" or "-" lines, which draw entries from a directory service.
    virtual CompatLines CompatLinesOf(const std::string& file);
};

// The system's identities: the process's credentials, /proc/self/loginuid and the user database.
class CSystemIdentitySource : public IIdentitySource
{
public:
    uint32_t GetEffectiveUid() override;
    int GetInteractiveUser(UserIdentity& user) override;
    ThreadFsIdentity GetThreadFsIdentity() override;
    int SetThreadFsIdentity(const ThreadFsIdentity& identity) override;
    bool IsInGroup(uint32_t gid) override;
};

namespace nameservice {

// Why a pass over the accounts and groups may not be whole under the name-service configuration
// config, or nothing when every source it names for the accounts and for who holds a group is local:
// the files, the service manager's own users, or the files' compatibility mode without directory
// lines (compatLines(file) tells what /etc/passwd or /etc/group holds). A database the configuration
// does not name reads the files alone.
std::optional<std::string> WhyNotWhole(std::string_view config,
                                       const std::function<CompatLines(const std::string& file)>& compatLines);
// The same for the source's configuration, as read now.
std::optional<std::string> WhyNotWhole(IIdentitySource& source);

}  // namespace nameservice

IIdentitySource& GetIdentitySource();
// Installs source (not owned); NULL returns to the system's.
void SetIdentitySource(IIdentitySource* source);

// Acts as the interactive user on the calling thread between Impersonate and Revert. Without an
// interactive user, when not running as root, or when that user is root, nothing changes.
class LogonUserImpersonator
{
public:
    LogonUserImpersonator() = default;
    LogonUserImpersonator(const LogonUserImpersonator&) = delete;
    LogonUserImpersonator& operator=(const LogonUserImpersonator&) = delete;
    ~LogonUserImpersonator() { Revert(); }

    // 0, also when nothing needs to change; -1 when the switch failed (the thread keeps its identity).
    int Impersonate();
    // Returns the thread to the identity it had before Impersonate.
    void Revert();

private:
    bool m_impersonating = false;
    IIdentitySource* m_source = nullptr;  // the source that switched, which also switches back
    ThreadFsIdentity m_saved;
};

namespace osutils {

// 0 with the interactive user, -1 when there is none.
int GetLoggedOnUserToken(UserIdentity& token);

}  // namespace osutils
