#include "Impersonation.h"

#include "Settings.h"
#include "Trace.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <algorithm>
#include <grp.h>
#include <gshadow.h>
#include <mutex>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const CInlineString s_empty;

CSystemIdentitySource g_system;
std::atomic<IIdentitySource*> g_source{&g_system};

// The supplementary groups of the calling thread only: glibc's setgroups would change every thread.
int SetThreadGroups(const std::vector<uint32_t>& groups)
{
    const std::vector<gid_t> list(groups.begin(), groups.end());
    return ::syscall(SYS_setgroups, list.size(), list.data()) == 0 ? 0 : errno;
}

// A pass over the accounts or groups keeps its place in the C library's own state: one pass at a time.
std::mutex g_databasePass;

// Calls lookup(buffer) with a buffer that grows while the answer does not fit (a group may list many
// members). The lookup's result: 0, or an errno value.
template <typename Lookup>
int WithGrowingBuffer(Lookup lookup)
{
    for (size_t size = 16384; size <= (64u << 20); size *= 4) {
        std::vector<char> buffer(size);
        const int rc = lookup(buffer);
        if (rc != ERANGE)
            return rc;
    }
    return ERANGE;
}

// One pass over a whole database (the accounts or the groups): open(), then next(entry, buffer, size,
// &result) until it ends, each entry handed to each(entry) while its texts live, then close(). True when
// every entry was read: the pass ends with ENOENT, or no error.
template <typename Entry, typename Next, typename Each>
bool ReadWholeDatabase(void (*open)(), void (*close)(), Next next, Each each)
{
    const std::lock_guard<std::mutex> hold(g_databasePass);
    open();
    int end = 0;
    bool more = true;
    while (more) {
        WithGrowingBuffer([&](std::vector<char>& buffer) {
            Entry entry {};
            Entry* result = nullptr;
            const int rc = next(&entry, buffer.data(), buffer.size(), &result);
            more = rc == 0 && result != nullptr;
            if (more)
                each(entry);
            end = rc;
            return rc;
        });
    }
    close();
    return end == 0 || end == ENOENT;
}

void AddNames(char** names, std::vector<std::string>& to)
{
    for (char** name = names; name != nullptr && *name != nullptr; ++name)
        if (std::find(to.begin(), to.end(), *name) == to.end())
            to.emplace_back(*name);
}

// Adds the members of every further group entry with the same gid: the kernel gives the gid to the
// members of each of them.
void AddEntriesOfTheSameGid(GroupEntry& out, std::vector<std::string>& names)
{
    const bool whole = ReadWholeDatabase<group>(::setgrent, ::endgrent, ::getgrent_r, [&](const group& entry) {
        if (entry.gr_gid != out.gid)
            return;
        AddNames(entry.gr_mem, out.members);
        if (entry.gr_name != nullptr && std::find(names.begin(), names.end(), entry.gr_name) == names.end())
            names.emplace_back(entry.gr_name);
    });
    out.whole = out.whole && whole;
}

// Adds what the shadow group file says of the named entries: its members and administrators (who may
// add themselves) hold the group too, and a group password lets whoever knows it take the group with
// newgrp or sg. Only root may read that file; for others it adds nothing.
void AddShadowEntries(GroupEntry& out, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        WithGrowingBuffer([&](std::vector<char>& buffer) {
            sgrp entry {};
            sgrp* result = nullptr;
            const int rc = ::getsgnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &result);
            if (rc == 0 && result != nullptr) {
                AddNames(entry.sg_mem, out.members);
                AddNames(entry.sg_adm, out.members);
                const char* password = entry.sg_passwd != nullptr ? entry.sg_passwd : "";
                out.password = out.password || (*password != '\0' && *password != '!' && *password != '*');
            }
            return rc;
        });
    }
}

// One group looked up by call (getgrgid_r or getgrnam_r): true with its entry in out; *error, when
// given, tells a failed lookup (a directory service that did not answer) from a missing entry.
template <typename Call>
bool LookUpGroup(GroupEntry& out, Call call, bool* error = nullptr)
{
    bool found = false;
    const int rc = WithGrowingBuffer([&](std::vector<char>& buffer) {
        group entry {};
        group* result = nullptr;
        const int rc = call(&entry, buffer.data(), buffer.size(), &result);
        if (rc == 0 && result != nullptr) {
            out.gid = entry.gr_gid;
            out.name = entry.gr_name != nullptr ? entry.gr_name : "";
            out.members.clear();
            AddNames(entry.gr_mem, out.members);
            found = true;
        }
        return rc;
    });
    // These answers mean "no such group" (getgrgid_r(3)).
    if (error != nullptr)
        *error = !found && rc != 0 && rc != ENOENT && rc != ESRCH && rc != EBADF && rc != EPERM;
    return found;
}

}  // namespace

bool IIdentitySource::ListAccounts(std::vector<AccountEntry>& accounts)
{
    accounts.clear();
    // The entry's texts live in the buffer: copied out before it goes.
    return ReadWholeDatabase<passwd>(::setpwent, ::endpwent, ::getpwent_r, [&](const passwd& entry) {
        accounts.push_back(AccountEntry{entry.pw_uid, entry.pw_gid, entry.pw_name != nullptr ? entry.pw_name : ""});
    });
}

bool IIdentitySource::FindGroup(uint32_t gid, GroupEntry& out)
{
    bool error = false;
    out = GroupEntry();
    if (!LookUpGroup(
            out, [gid](group* entry, char* buffer, size_t size, group** result) { return ::getgrgid_r(gid, entry, buffer, size, result); },
            &error)) {
        // A lookup that failed is no answer: the group is there, who holds it is not known.
        out.gid = gid;
        out.whole = false;
        return error;
    }
    std::vector<std::string> names{out.name};
    AddEntriesOfTheSameGid(out, names);
    AddShadowEntries(out, names);
    return true;
}

bool IIdentitySource::FindGroupNamed(const std::string& name, GroupEntry& out)
{
    return LookUpGroup(out, [&name](group* entry, char* buffer, size_t size, group** result) {
        return ::getgrnam_r(name.c_str(), entry, buffer, size, result);
    });
}

uint32_t CSystemIdentitySource::GetEffectiveUid()
{
    return ::geteuid();
}

int CSystemIdentitySource::GetInteractiveUser(UserIdentity& user)
{
    std::string text;
    if (settings::ReadTextFile("/proc/self/loginuid", text, 64) != 0)
        return -1;
    uint32_t uid = 0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, uid);
    if (parsed.ec != std::errc() || uid == UINT32_MAX)
        return -1;  // unset: no login session
    passwd entry {};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        TraceMessage(s_empty + "LogonUserImpersonator: no user database entry for uid " + uid);
        return -1;
    }
    user.uid = uid;
    user.gid = entry.pw_gid;
    user.name = entry.pw_name != nullptr ? entry.pw_name : "";
    user.home = entry.pw_dir != nullptr ? entry.pw_dir : "";
    return 0;
}

bool CSystemIdentitySource::IsInGroup(uint32_t gid)
{
    if (::getegid() == gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int n = ::getgroups(count, groups.data());
    for (int i = 0; i < n; ++i)
        if (groups[static_cast<size_t>(i)] == gid)
            return true;
    return false;
}

ThreadFsIdentity CSystemIdentitySource::GetThreadFsIdentity()
{
    ThreadFsIdentity identity;
    // An invalid id changes nothing and returns the current one.
    identity.uid = static_cast<uint32_t>(::setfsuid(static_cast<uid_t>(-1)));
    identity.gid = static_cast<uint32_t>(::setfsgid(static_cast<gid_t>(-1)));
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<size_t>(count));
        const int n = ::getgroups(count, groups.data());
        identity.groups.assign(groups.begin(), groups.begin() + (n > 0 ? n : 0));
    }
    return identity;
}

int CSystemIdentitySource::SetThreadFsIdentity(const ThreadFsIdentity& identity)
{
    if (const int rc = SetThreadGroups(identity.groups); rc != 0)
        return rc;
    ::setfsgid(identity.gid);
    ::setfsuid(identity.uid);
    // setfsuid and setfsgid report no errors: read the ids back.
    const bool done = static_cast<uint32_t>(::setfsuid(static_cast<uid_t>(-1))) == identity.uid &&
                      static_cast<uint32_t>(::setfsgid(static_cast<gid_t>(-1))) == identity.gid;
    return done ? 0 : EPERM;
}

IIdentitySource& GetIdentitySource()
{
    return *g_source.load();
}

void SetIdentitySource(IIdentitySource* source)
{
    g_source.store(source != nullptr ? source : &g_system);
}

int LogonUserImpersonator::Impersonate()
{
    if (m_impersonating)
        return 0;
    IIdentitySource& source = GetIdentitySource();
    UserIdentity user;
    if (source.GetInteractiveUser(user) != 0 || source.GetEffectiveUid() != 0 || user.uid == 0)
        return 0;  // no one else to act as
    m_saved = source.GetThreadFsIdentity();
    const int rc = source.SetThreadFsIdentity(ThreadFsIdentity{user.uid, user.gid, {user.gid}});
    if (rc != 0) {
        source.SetThreadFsIdentity(m_saved);
        TraceMessage(s_empty + "LogonUserImpersonator: ImpersonateLoggedOnUser Failed, err: " +
                     static_cast<uint32_t>(rc));
        return -1;
    }
    m_source = &source;
    m_impersonating = true;
    return 0;
}

void LogonUserImpersonator::Revert()
{
    if (!m_impersonating)
        return;
    m_impersonating = false;
    if (const int rc = m_source->SetThreadFsIdentity(m_saved); rc != 0)
        TraceMessage(s_empty + "LogonUserImpersonator: RevertToSelf Failed, err: " + static_cast<uint32_t>(rc));
}

namespace osutils {

int GetLoggedOnUserToken(UserIdentity& token)
{
    return GetIdentitySource().GetInteractiveUser(token);
}

}  // namespace osutils
