// The one way to every file the editor reads or writes on a user's behalf. A path is walked a folder
// at a time with descriptors, and every folder on the way and every link followed must belong to a
// trusted user: root, the user at work (the file-system user id, so the interactive user while
// impersonating) or the user of the login session when that user is an administrator (root, or of
// [Access] AdminGroup). No folder on the way may be written by anyone else unless it is sticky, and
// in such a shared folder only a trusted user's entry is used. "Anyone else" counts a folder's group
// whole: every member it lists and every account whose primary group it is. That count is made only
// where the user and group databases can be listed whole (every source /etc/nsswitch.conf names for
// them is local); elsewhere a folder its group may write counts as written by others.
//
// The walk ends with a descriptor of the last folder and the last name. Every later step (open,
// lock, temporary file, backup, rename, clean-up, folder flush) goes through that descriptor, so a
// folder or link swapped after the check cannot redirect it.
#pragma once

#include "Impersonation.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>

// A descriptor that is closed when it goes.
class CUniqueFd
{
public:
    explicit CUniqueFd(int fd = -1) : m_fd(fd) {}
    ~CUniqueFd() { Reset(); }
    CUniqueFd(CUniqueFd&& other) noexcept : m_fd(other.Release()) {}
    CUniqueFd& operator=(CUniqueFd&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    CUniqueFd(const CUniqueFd&) = delete;
    CUniqueFd& operator=(const CUniqueFd&) = delete;

    int Get() const { return m_fd; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void Reset(int fd = -1);

private:
    int m_fd;
};

namespace trustedpath {

// The users the rule trusts, decided once for a walk and kept with the places it gives. The login
// session's user is judged, and the user database read, only when a folder, link or entry needs it,
// and then once.
class CTrustedUsers
{
public:
    // withLogin false leaves the login session's user out: for reading the setting that decides
    // whether that user is an administrator.
    static std::shared_ptr<CTrustedUsers> Now(bool withLogin = true);

    bool Trusts(uint32_t uid);
    // What a refusal of uid's folder, link or entry says after its owner and mode, as "belongs to ...".
    std::string WhyNot(uint32_t uid);
    // Nothing when everyone who holds the group is trusted; otherwise who else holds it, as
    // "its group team (gid 1002) lists bob (uid 1001)".
    std::optional<std::string> OtherHolder(uint32_t gid);

private:
    struct Login
    {
        uint32_t uid = 0;
        uint32_t gid = 0;
        std::string name;
    };
    struct Accounts
    {
        bool whole = false;  // every account was read
        // Every account in the database's order, and their ids by name: a name may stand for several.
        std::vector<AccountEntry> list;
        std::unordered_multimap<std::string, uint32_t> byName;
    };

    bool LoginIsAdministrator();  // under m_lock
    std::string LoginIsNoAdministrator();  // under m_lock, for a refusal: ", the login session's user, who ..."
    const Accounts& AllAccounts();  // under m_lock
    bool TrustsLocked(uint32_t uid);
    std::string Holder(const std::string& name, uint32_t uid);  // under m_lock, for a refusal
    std::optional<std::string> FindOtherHolder(uint32_t gid);  // under m_lock

    std::mutex m_lock;
    uint32_t m_atWork = 0;
    bool m_withoutLogin = false;  // the login session's user was left out on purpose
    std::optional<Login> m_login;
    std::optional<bool> m_loginAdministrator;
    std::string m_adminGroupUnknown;  // why the settings file did not name the administrators' group, when it did not
    std::optional<Accounts> m_accounts;
    std::optional<std::optional<std::string>> m_nameService;  // why the databases may not be whole
    std::map<uint32_t, std::optional<std::string>> m_groups;
};

}  // namespace trustedpath

// A checked folder and a name in it.
class CTrustedPlace
{
public:
    CTrustedPlace() = default;
    CTrustedPlace(CTrustedPlace&&) = default;
    CTrustedPlace& operator=(CTrustedPlace&&) = default;

    bool IsSet() const { return m_folder.Get() >= 0; }
    // The folder, opened with O_PATH: good for the *at calls, not for reading or flushing.
    int Folder() const { return m_folder.Get(); }
    const std::string& Name() const { return m_name; }
    // The folder and the name as walked (links resolved), for messages only.
    const std::string& FolderPath() const { return m_folderPath; }
    std::string Path() const;
    // The folder is sticky and others may write it: only an entry of a trusted user is used there.
    bool Shared() const { return m_shared; }
    // The name was reached through a link (Follow).
    bool ThroughLink() const { return m_throughLink; }

    // The same folder with another name in it; an unset place when the descriptor cannot be copied.
    CTrustedPlace WithName(std::string name) const;
    // The users the walk that made this place trusted, for the entries used in it.
    std::shared_ptr<trustedpath::CTrustedUsers> Users() const;
    bool SameFolder(const CTrustedPlace& other) const;
    // The folder opened for reading its entries or flushing it to disk: a descriptor, or -1.
    int OpenFolder() const;
    // The status of the entry under the name, not following a link: false when there is none.
    bool StatEntry(struct stat& info) const;

private:
    friend class CPathWalk;
    CUniqueFd m_folder;
    std::string m_folderPath;
    std::string m_name;
    bool m_shared = false;
    bool m_throughLink = false;
    std::shared_ptr<trustedpath::CTrustedUsers> m_users;
};

namespace trustedpath {

enum Flags
{
    kFollowLast = 1,     // a link at the last name is followed too (else the last name stays as it is)
    kCreateFolders = 2,  // missing folders on the way are made, mode 0700
    kWithoutLogin = 4,   // the login session's user is not trusted on this walk
};

// Walks path. 0 with the place; otherwise an errno value with the reason naming the folder or link
// (its owner and mode when it was refused): EPERM refused by the rule, ENOENT a folder on the way is
// missing, ENOLINK a link on the way leads to nothing, ELOOP too many links, ENOTDIR a name on the way
// is no folder, EISDIR the path names a folder, EINVAL a descriptor's link in /proc leads to what has
// no name (a pipe, a socket: /dev/stdin of a pipeline). A missing last name is no error: a file may be made.
int Walk(const std::string& path, int flags, CTrustedPlace& place, std::string& reason);
// Follows the place's name while it is a link, under the same rule.
int Follow(CTrustedPlace& place, std::string& reason);
// Opens the file under the place's name: never through a link, non-blocking (a FIFO cannot stall
// it), only a regular file (anything else, a device among them, is not even opened), and in a shared
// folder only a trusted user's file. A descriptor, or -1 with errno (ENOENT: nothing there; EINVAL:
// no regular file, its status in *found when given; EPERM: refused, also where /proc is not the
// kernel's and a file held cannot be opened as the very file checked) and the reason.
int Open(const CTrustedPlace& place, int flags, std::string& reason, mode_t mode = 0600, struct stat* found = nullptr);
// What a refusal says of an entry that is no regular file, after its name: "is a pipe, not a regular
// file".
std::string NotRegular(mode_t mode);
// 0 when the place's name may be used (replaced, removed): nothing is there, the folder is not
// shared, or the entry belongs to a trusted user; else EPERM with the reason.
int JudgeEntry(const CTrustedPlace& place, std::string& reason);
}  // namespace trustedpath
