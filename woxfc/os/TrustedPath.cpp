#include "TrustedPath.h"

#include "Impersonation.h"
#include "ProcFs.h"
#include "Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <string_view>
#include <linux/magic.h>
#include <sys/fsuid.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

void CUniqueFd::Reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

namespace {

constexpr int kMaxLinks = 40;

std::string Join(const std::string& folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    return folder.back() == '/' ? folder + std::string(name) : folder + "/" + std::string(name);
}

// The folder above a walked path, for messages: the walked path holds no link, so it is the path
// without its last name.
std::string ParentPath(const std::string& path)
{
    if (path.empty() || path == ".." || path.ends_with("/.."))
        return Join(path, "..");
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : slash == 0 ? "/" : path.substr(0, slash);
}

std::string UserName(uid_t uid)
{
    passwd entry {};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr || entry.pw_name == nullptr)
        return {};
    return entry.pw_name;
}

// "(owner 65534 nobody, mode 0755)"
std::string OwnerAndMode(const struct stat& info)
{
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    const std::string name = UserName(info.st_uid);
    return "(owner " + std::to_string(info.st_uid) + (name.empty() ? "" : " " + name) + ", mode " + mode + ")";
}

// What a file of this mode is, for a refusal.
const char* KindOf(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG: return "a regular file";
    case S_IFDIR: return "a folder";
    case S_IFLNK: return "a link";
    case S_IFIFO: return "a pipe";
    case S_IFSOCK: return "a socket";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    default: return "neither a file nor a folder";
    }
}

// A descriptor's link in /proc (/proc/self/fd/0, where /dev/stdin leads) whose target has no path to
// walk: its text names a pipe, socket or the like ("pipe:[4711]", "net:[4026531840]"), or a file that
// was deleted or never had a name ("/tmp/x (deleted)", "/memfd:x (deleted)"). Only the kernel can
// follow it, so nothing of it is used: what a refusal says after "leads to" (a pipe or device by its
// kind, anything else by the link's own words), or nothing for any other link.
std::optional<std::string> NamelessEnd(int folder, const std::string& name, int link, const std::string& target, bool last)
{
    const size_t colon = target.find(':');
    const bool special = !target.empty() && target.front() != '/' && colon != std::string::npos && target.find('/') > colon;
    if (!special && !target.ends_with(" (deleted)"))
        return std::nullopt;
    struct statfs fs {};
    if (::fstatfs(link, &fs) != 0 || fs.f_type != PROC_SUPER_MAGIC)
        return std::nullopt;
    struct stat end {};
    const CUniqueFd opened(::openat(folder, name.c_str(), O_PATH | O_CLOEXEC));
    const bool known = opened.Get() >= 0 && ::fstat(opened.Get(), &end) == 0;
    // A file that is named so and is there still has a name.
    if (!special && !(known && end.st_nlink == 0))
        return std::nullopt;
    const mode_t kind = known ? end.st_mode & S_IFMT : 0;
    if (kind == S_IFIFO || kind == S_IFSOCK || kind == S_IFCHR || kind == S_IFBLK || kind == S_IFDIR)
        return std::string(KindOf(kind)) + (last ? ", not a regular file" : ", not a folder");
    return target + ", which is no file in any folder";
}

std::string UserAndId(const std::string& name, uint32_t uid)
{
    return (name.empty() ? "user" : name) + " (uid " + std::to_string(uid) + ")";
}

// Why others may write the folder held by fd through its access list, or nothing when it has none.
// A list that cannot be read may let anyone in.
std::optional<std::string> AccessListLets(int fd)
{
    constexpr char kAccessList[] = "system.posix_acl_access";
    ssize_t size = -1;
    int error = 0;
    // Through the folder's own descriptor where it may be read (root may read any); else by its name
    // in the kernel's /proc/self/fd, the only way to a folder the user may only pass through.
    if (const CUniqueFd folder(::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); folder.Get() >= 0) {
        size = ::fgetxattr(folder.Get(), kAccessList, nullptr, 0);
        error = errno;
    } else {
        std::string why;
        const std::optional<std::string> name = procfs::NameOf(fd, why);
        if (!name)
            return "its access list cannot be read: " + why;
        size = ::getxattr(name->c_str(), kAccessList, nullptr, 0);
        error = errno;
    }
    if (size > 0)
        return std::string("its access list may let them");
    if (size == 0 || error == ENODATA || error == EOPNOTSUPP)
        return std::nullopt;  // no list, or a file system that keeps none
    return std::string("its access list cannot be read: ") + std::strerror(error);
}

// Why someone other than the folder's owner may write it, or nothing. A folder with an access list
// shows the list's mask in its group bits, so its group bits cannot be taken for the owning group's.
std::optional<std::string> OthersMayWrite(int fd, const struct stat& info, trustedpath::CTrustedUsers& users)
{
    if ((info.st_mode & S_IWOTH) != 0)
        return std::string();
    if ((info.st_mode & S_IWGRP) == 0)
        return std::nullopt;
    if (std::optional<std::string> list = AccessListLets(fd))
        return list;
    return users.OtherHolder(info.st_gid);
}

}  // namespace

namespace trustedpath {

std::shared_ptr<CTrustedUsers> CTrustedUsers::Now(bool withLogin)
{
    auto users = std::make_shared<CTrustedUsers>();
    // setfsuid with an invalid id changes nothing and answers the current one.
    users->m_atWork = static_cast<uint32_t>(::setfsuid(static_cast<uid_t>(-1)));
    users->m_withoutLogin = !withLogin;
    UserIdentity user;
    if (withLogin && GetIdentitySource().GetInteractiveUser(user) == 0)
        users->m_login = Login{user.uid, user.gid, user.name};
    return users;
}

bool CTrustedUsers::Trusts(uint32_t uid)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return TrustsLocked(uid);
}

bool CTrustedUsers::TrustsLocked(uint32_t uid)
{
    return uid == 0 || uid == m_atWork || (m_login && uid == m_login->uid && LoginIsAdministrator());
}

bool CTrustedUsers::LoginIsAdministrator()
{
    if (!m_loginAdministrator) {
        // The group is named by root's ruleboard.conf, read on a way that does not trust the login
        // session's user: whether that user is trusted is what is being decided. A file that cannot be
        // read so names a group no one can be sure of.
        GroupEntry admins;
        const std::optional<CInlineString> name = settings::GetAdminGroupIfKnown(&m_adminGroupUnknown);
        const bool member =
            name && GetIdentitySource().FindGroupNamed(name->GetText(), admins) &&
            (admins.gid == m_login->gid || (!m_login->name.empty() && std::find(admins.members.begin(), admins.members.end(),
                                                                                 m_login->name) != admins.members.end()));
        m_loginAdministrator = m_login->uid == 0 || member;
    }
    return *m_loginAdministrator;
}

const CTrustedUsers::Accounts& CTrustedUsers::AllAccounts()
{
    if (!m_accounts) {
        Accounts accounts;
        accounts.whole = GetIdentitySource().ListAccounts(accounts.list);
        accounts.byName.reserve(accounts.list.size());
        for (const AccountEntry& account : accounts.list)
            accounts.byName.emplace(account.name, account.uid);
        m_accounts = std::move(accounts);
    }
    return *m_accounts;
}

std::string CTrustedUsers::LoginIsNoAdministrator()
{
    // A settings file that could not be used leaves the group unknown: say which, so that an
    // administrator is not told they are none.
    if (!LoginIsAdministrator() && !m_adminGroupUnknown.empty())
        return ", the login session's user, who counts as no administrator: " + m_adminGroupUnknown;
    return ", the login session's user, who is no administrator";
}

std::string CTrustedUsers::Holder(const std::string& name, uint32_t uid)
{
    const bool login = m_login && uid == m_login->uid;
    return UserAndId(name, uid) + (login ? LoginIsNoAdministrator() : "");
}

std::string CTrustedUsers::WhyNot(uint32_t uid)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_login && uid == m_login->uid)
        return "belongs to " + (m_login->name.empty() ? "user id " + std::to_string(uid) : m_login->name) +
               LoginIsNoAdministrator();
    if (m_withoutLogin)
        return "belongs to neither root nor the user at work";
    return "belongs to none of root, the user at work and the login session's user";
}

std::optional<std::string> CTrustedUsers::OtherHolder(uint32_t gid)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    auto known = m_groups.find(gid);
    if (known == m_groups.end())
        known = m_groups.emplace(gid, FindOtherHolder(gid)).first;
    return known->second;
}

std::optional<std::string> CTrustedUsers::FindOtherHolder(uint32_t gid)
{
    const auto named = [gid](const GroupEntry& group) {
        return "its group " + (group.name.empty() ? "" : group.name + " ") + "(gid " + std::to_string(gid) + ")";
    };
    // A directory service may hold accounts and members that no pass lists (one that is down ends the
    // list early without an error): who holds the group is then not known, and no pass is made.
    if (!m_nameService)
        m_nameService = nameservice::WhyNotWhole(GetIdentitySource());
    GroupEntry group;
    if (*m_nameService) {
        GetIdentitySource().FindGroupEntry(gid, group);
        return named(group) + " may be held by accounts of a source the editor cannot list whole: " + **m_nameService;
    }
    if (!GetIdentitySource().FindGroup(gid, group))
        return "its group (gid " + std::to_string(gid) + ") is in no group entry, so who holds it cannot be told";
    if (!group.whole)
        return named(group) + " may be held by users the group database did not list: it could not be read whole";
    if (group.password)
        return named(group) + " has a password, so whoever knows it may take the group";
    const Accounts& accounts = AllAccounts();
    if (!accounts.whole)
        return named(group) + " may be held by accounts the user database did not list: it could not be read whole";
    for (const std::string& member : group.members) {
        // A name that several accounts share stands for each of them.
        const auto [first, last] = accounts.byName.equal_range(member);
        if (first == last)
            return named(group) + " lists " + member + ", who has no account";
        for (auto account = first; account != last; ++account)
            if (!TrustsLocked(account->second))
                return named(group) + " lists " + Holder(member, account->second);
    }
    // A walk asks of few groups: a look through every account is no dearer than an index of them.
    for (const AccountEntry& account : accounts.list)
        if (account.gid == gid && !TrustsLocked(account.uid))
            return named(group) + " is the primary group of " + Holder(account.name, account.uid);
    return std::nullopt;
}

}  // namespace trustedpath

namespace {

const char kOthersMayWrite[] = " may be written by other users and is not sticky";

}  // namespace

std::string CTrustedPlace::Path() const
{
    return Join(m_folderPath, m_name);
}

CTrustedPlace CTrustedPlace::WithName(std::string name) const
{
    CTrustedPlace place;
    place.m_folder.Reset(m_folder.Get() >= 0 ? ::fcntl(m_folder.Get(), F_DUPFD_CLOEXEC, 0) : -1);
    if (!place.IsSet())
        return place;
    place.m_folderPath = m_folderPath;
    place.m_name = std::move(name);
    place.m_shared = m_shared;
    place.m_users = m_users;
    return place;
}

std::shared_ptr<trustedpath::CTrustedUsers> CTrustedPlace::Users() const
{
    // Every place a walk gives carries its decision; one made otherwise decides afresh.
    return m_users ? m_users : trustedpath::CTrustedUsers::Now();
}

bool CTrustedPlace::SameFolder(const CTrustedPlace& other) const
{
    struct stat a, b;
    return ::fstat(Folder(), &a) == 0 && ::fstat(other.Folder(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int CTrustedPlace::OpenFolder() const
{
    // "." of the descriptor is the folder itself: no name is looked up again.
    return ::openat(Folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool CTrustedPlace::StatEntry(struct stat& info) const
{
    return IsSet() && ::fstatat(Folder(), m_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// One walk: a stack of the folders walked (descriptors, with their paths for messages), and the names
// still to walk, the next at the back.
class CPathWalk
{
public:
    CPathWalk(int flags, std::string& reason, std::shared_ptr<trustedpath::CTrustedUsers> users = nullptr)
        : m_flags(flags),
          m_reason(reason),
          m_users(users ? std::move(users) : trustedpath::CTrustedUsers::Now((flags & trustedpath::kWithoutLogin) == 0))
    {
    }

    int Start(const std::string& path, CTrustedPlace& place)
    {
        if (path.empty()) {
            m_reason = "no path was given";
            return ENOENT;
        }
        if (path.back() == '/') {
            m_reason = path + " names a folder";
            return EISDIR;
        }
        if (const int rc = Begin(path.front() == '/'); rc != 0)
            return rc;
        Push(path);
        return Run(place);
    }

    // Continues from a place: follows its name.
    int Continue(CTrustedPlace& place)
    {
        Folder folder;
        folder.fd.Reset(::fcntl(place.Folder(), F_DUPFD_CLOEXEC, 0));
        if (folder.fd.Get() < 0 || ::fstat(folder.fd.Get(), &folder.info) != 0) {
            m_reason = place.FolderPath() + " cannot be examined: " + std::strerror(errno);
            return errno;
        }
        folder.path = place.FolderPath();
        m_stack.push_back(std::move(folder));
        m_pending.push_back(place.Name());
        m_flags |= trustedpath::kFollowLast;
        return Run(place);
    }

private:
    struct Folder
    {
        CUniqueFd fd;
        std::string path;
        struct stat info {};
    };

    int Fail(int error, std::string reason)
    {
        m_reason = std::move(reason);
        return error;
    }

    // The working folder's path, for messages only ("." when it has none).
    static std::string WorkingFolder()
    {
        std::vector<char> path(4096);
        return ::getcwd(path.data(), path.size()) != nullptr && path[0] == '/' ? std::string(path.data()) : ".";
    }

    // The walk starts at the root or at the working folder.
    int Begin(bool absolute)
    {
        m_stack.clear();
        Folder start;
        start.fd.Reset(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        start.path = absolute ? "/" : "";
        if (start.fd.Get() < 0 || ::fstat(start.fd.Get(), &start.info) != 0)
            return Fail(errno, std::string(absolute ? "the root folder" : "the working folder") +
                                   " cannot be opened: " + std::strerror(errno));
        if (const int rc = Judge(start, absolute ? "/" : WorkingFolder()); rc != 0)
            return rc;
        m_stack.push_back(std::move(start));
        return 0;
    }

    // Queues the names of a path, in order, before the ones still to walk.
    void Push(std::string_view path)
    {
        std::vector<std::string> parts;
        for (size_t start = 0; start <= path.size();) {
            const size_t slash = std::min(path.find('/', start), path.size());
            if (slash > start)
                parts.emplace_back(path.substr(start, slash - start));
            start = slash + 1;
        }
        m_pending.insert(m_pending.end(), parts.rbegin(), parts.rend());
    }

    // A folder on the way: a trusted user's, and written by no one else unless sticky.
    int Judge(const Folder& folder, const std::string& name)
    {
        if (!m_users->Trusts(folder.info.st_uid))
            return Fail(EPERM, "the folder " + name + " " + OwnerAndMode(folder.info) + " " + m_users->WhyNot(folder.info.st_uid));
        if ((folder.info.st_mode & S_ISVTX) != 0)
            return 0;
        if (const std::optional<std::string> others = OthersMayWrite(folder.fd.Get(), folder.info, *m_users))
            return Fail(EPERM, "the folder " + name + " " + OwnerAndMode(folder.info) + kOthersMayWrite +
                                   (others->empty() ? "" : ": " + *others));
        return 0;
    }

    int Up()
    {
        if (m_stack.size() > 1) {
            m_stack.pop_back();
            return 0;
        }
        // Above where the walk started.
        Folder& top = m_stack.back();
        Folder parent;
        parent.fd.Reset(::openat(top.fd.Get(), "..", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (parent.fd.Get() < 0 || ::fstat(parent.fd.Get(), &parent.info) != 0)
            return Fail(errno, "the folder above " + (top.path.empty() ? "." : top.path) + " cannot be opened: " +
                                   std::strerror(errno));
        if (parent.info.st_dev == top.info.st_dev && parent.info.st_ino == top.info.st_ino)
            return 0;  // the root's parent is the root
        parent.path = ParentPath(top.path);
        if (const int rc = Judge(parent, parent.path); rc != 0)
            return rc;
        top = std::move(parent);
        return 0;
    }

    int Run(CTrustedPlace& place)
    {
        int links = 0;
        bool lastThroughLink = false;  // the last name came from a link's target
        while (!m_pending.empty()) {
            const std::string name = std::move(m_pending.back());
            m_pending.pop_back();
            const bool last = m_pending.empty();
            if (name == "." || name == "..") {
                if (last)
                    return Fail(EISDIR, Join(m_stack.back().path, name) + " names a folder");
                if (name == "..")
                    if (const int rc = Up(); rc != 0)
                        return rc;
                continue;
            }
            const Folder& top = m_stack.back();
            const std::string path = Join(top.path, name);
            if (last && (m_flags & trustedpath::kFollowLast) == 0)
                return Done(place, name, lastThroughLink);
            CUniqueFd fd(::openat(top.fd.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            // Folders are made only on the way as written: a link's target that is missing stays missing.
            if (fd.Get() < 0 && errno == ENOENT && !last && links == 0 && (m_flags & trustedpath::kCreateFolders) != 0) {
                if (::mkdirat(top.fd.Get(), name.c_str(), 0700) != 0 && errno != EEXIST)
                    return Fail(errno, "the folder " + path + " cannot be made: " + std::strerror(errno));
                fd.Reset(::openat(top.fd.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            }
            if (fd.Get() < 0) {
                if (errno != ENOENT)
                    return Fail(errno, path + " cannot be opened: " + std::strerror(errno));
                if (last)
                    return Done(place, name, lastThroughLink);
                if (links > 0)
                    return Fail(ENOLINK, "the folder " + path + " on its path is a link to something that does not exist");
                return Fail(ENOENT, "the folder " + path + " does not exist");
            }
            struct stat info;
            if (::fstat(fd.Get(), &info) != 0)
                return Fail(errno, path + " cannot be examined: " + std::strerror(errno));
            if (S_ISLNK(info.st_mode)) {
                if (++links > kMaxLinks)
                    return Fail(ELOOP, "too many symbolic links on the way to " + path);
                if (!m_users->Trusts(info.st_uid))
                    return Fail(EPERM, "the link " + path + " " + OwnerAndMode(info) + " " + m_users->WhyNot(info.st_uid));
                // Read through the descriptor that was judged, not by its name again.
                std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
                const ssize_t n = ::readlinkat(fd.Get(), "", target.data(), target.size());
                if (n <= 0 || static_cast<size_t>(n) >= target.size())
                    return Fail(EAGAIN, "the link " + path + " changed while it was read");
                target.resize(static_cast<size_t>(n));
                if (const std::optional<std::string> end = NamelessEnd(top.fd.Get(), name, fd.Get(), target, last))
                    return Fail(EINVAL, "the link " + path + " leads to " + *end);
                if (target.front() == '/') {
                    if (const int rc = Begin(true); rc != 0)
                        return rc;
                }
                Push(target);
                lastThroughLink = lastThroughLink || last;
                continue;
            }
            if (last)
                return Done(place, name, lastThroughLink);  // a file, or a folder the open refuses
            if (!S_ISDIR(info.st_mode))
                return Fail(ENOTDIR, path + " is not a folder");
            Folder folder{std::move(fd), path, info};
            if (const int rc = Judge(folder, path); rc != 0)
                return rc;
            m_stack.push_back(std::move(folder));
        }
        return Fail(EISDIR, "the path names a folder");
    }

    int Done(CTrustedPlace& place, const std::string& name, bool throughLink)
    {
        Folder& top = m_stack.back();
        place.m_shared = OthersMayWrite(top.fd.Get(), top.info, *m_users).has_value();
        place.m_users = m_users;
        place.m_folderPath = top.path.empty() ? "." : top.path;
        place.m_folder = std::move(top.fd);
        place.m_name = name;
        place.m_throughLink = throughLink || place.m_throughLink;
        return 0;
    }

    int m_flags;
    std::string& m_reason;
    std::shared_ptr<trustedpath::CTrustedUsers> m_users;
    std::vector<Folder> m_stack;
    std::vector<std::string> m_pending;
};

namespace trustedpath {

namespace {

// In a shared folder, only an entry of a trusted user is used.
bool TrustedEntry(const CTrustedPlace& place, const struct stat& info, std::string& reason)
{
    if (!place.Shared() || place.Users()->Trusts(info.st_uid))
        return true;
    const char* what = S_ISREG(info.st_mode) ? "the file " : S_ISLNK(info.st_mode) ? "the link " : "the entry ";
    reason = what + place.Path() + " " + OwnerAndMode(info) + " in the shared folder " + place.FolderPath() + " " +
             place.Users()->WhyNot(info.st_uid);
    return false;
}

}  // namespace

int Walk(const std::string& path, int flags, CTrustedPlace& place, std::string& reason)
{
    CTrustedPlace walked;
    CPathWalk walk(flags, reason);
    const int rc = walk.Start(path, walked);
    if (rc == 0)
        place = std::move(walked);
    return rc;
}

int Follow(CTrustedPlace& place, std::string& reason)
{
    if (!place.IsSet()) {
        reason = "no folder was walked";
        return EBADF;
    }
    CPathWalk walk(kFollowLast, reason, place.Users());
    CTrustedPlace copy = place.WithName(place.Name());
    const int rc = walk.Continue(copy);
    if (rc == 0)
        place = std::move(copy);
    return rc;
}

std::string NotRegular(mode_t mode)
{
    return std::string("is ") + KindOf(mode) + ", not a regular file";
}

int Open(const CTrustedPlace& place, int flags, std::string& reason, mode_t mode, struct stat* found)
{
    const std::string path = place.Path();
    const char* name = place.Name().c_str();
    // Another user's entry is named as such first, whatever it is; then anything but a regular file.
    const auto refuse = [&](const struct stat& info) {
        if (!TrustedEntry(place, info, reason)) {
            errno = EPERM;
            return -1;
        }
        reason = path + " " + NotRegular(info.st_mode);
        if (found != nullptr)
            *found = info;
        errno = EINVAL;
        return -1;
    };
    const auto failed = [&](int error) {
        // Another user's entry in a shared folder is named as such, whatever the kernel said first (a
        // link, or a file its rule for shared folders keeps from being created over).
        struct stat entry;
        if (error != ENOENT && place.StatEntry(entry) && !TrustedEntry(place, entry, reason)) {
            errno = EPERM;
            return -1;
        }
        if (error == ELOOP)
            reason = path + " became a link after its way was checked";
        else
            reason = error == ENOENT ? path + " does not exist" : path + " cannot be opened: " + std::strerror(error);
        errno = error;
        return -1;
    };
    const auto examine = [&](int fd, struct stat& info) {
        if (::fstat(fd, &info) == 0)
            return true;
        reason = path + " cannot be examined: " + std::strerror(errno);
        errno = EIO;
        return false;
    };

    // An entry that is there is held without being opened (O_PATH) and judged through the hold, then
    // opened through it: opening a device can act on it (a tape rewinds, a modem line drops), so what
    // is no regular file is refused unopened, and what is opened is the very file judged, whatever the
    // name leads to meanwhile: the hold is reopened through the kernel's /proc/self/fd, and only where
    // /proc is the kernel's (ProcFs.h). A missing file is made only where nothing is there yet.
    const bool exclusive = (flags & O_CREAT) != 0 && (flags & O_EXCL) != 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!exclusive) {
            const CUniqueFd held(::openat(place.Folder(), name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
            if (held.Get() >= 0) {
                struct stat info;
                if (!examine(held.Get(), info))
                    return -1;
                if (S_ISLNK(info.st_mode))
                    return failed(ELOOP);  // another user's link is named as such there
                if (!TrustedEntry(place, info, reason) || !S_ISREG(info.st_mode))
                    return refuse(info);
                std::string why;
                const int fd = procfs::Reopen(held.Get(), (flags & ~(O_CREAT | O_EXCL | O_NOFOLLOW)) | O_NONBLOCK, why);
                if (fd < 0 && !why.empty()) {
                    reason = std::move(why);  // /proc is not to be trusted: no fault of the file's
                    return -1;
                }
                return fd >= 0 ? fd : failed(errno);
            }
            if (errno != ENOENT || (flags & O_CREAT) == 0)
                return failed(errno);
        }
        // A file made here with O_EXCL is a new regular file of the user at work.
        const int fd = ::openat(place.Folder(), name, flags | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST || exclusive)
            return failed(errno);
        // Made by someone else meanwhile: judged as any entry that is there.
    }
    reason = path + " kept changing while it was opened";
    errno = EAGAIN;
    return -1;
}

int JudgeEntry(const CTrustedPlace& place, std::string& reason)
{
    struct stat info;
    return !place.StatEntry(info) || TrustedEntry(place, info, reason) ? 0 : EPERM;
}

}  // namespace trustedpath
