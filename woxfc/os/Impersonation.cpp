#include "Impersonation.h"

#include "PlatformText.h"
#include "ProcFs.h"
#include "Settings.h"
#include "Trace.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>
#include <algorithm>
#include <grp.h>
#include <gshadow.h>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_set>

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

// The buffer the C library's lookups fill, kept across the lookups of a pass: one that was grown for
// a large group is not grown again for the next entry, nor cleared for each.
class LookupBuffer
{
public:
    // Calls lookup(data, size) while the answer does not fit, growing the buffer (a group may list
    // many members). The lookup's result: 0, or an errno value.
    template <typename Lookup>
    int Fill(Lookup lookup)
    {
        for (;;) {
            const int rc = lookup(m_data.get(), m_size);
            if (rc != ERANGE || m_size >= kMaxSize)
                return rc;
            m_size *= 4;
            m_data.reset(new char[m_size]);
        }
    }

private:
    static constexpr size_t kMaxSize = size_t{64} << 20;
    size_t m_size = 16384;
    std::unique_ptr<char[]> m_data{new char[16384]};
};

// One pass over a whole database (the accounts or the groups): open(), then next(entry, data, size,
// &result) into buffer until it ends, each entry handed to each(entry) while its texts live, then close(). True when
// every entry was read: the pass ends with ENOENT, or no error.
template <typename Entry, typename Next, typename Each>
bool ReadWholeDatabase(void (*open)(), void (*close)(), Next next, Each each, LookupBuffer& buffer)
{
    const std::lock_guard<std::mutex> hold(g_databasePass);
    open();
    int end = 0;
    bool more = true;
    while (more) {
        buffer.Fill([&](char* data, size_t size) {
            Entry entry {};
            Entry* result = nullptr;
            const int rc = next(&entry, data, size, &result);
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

// Adds the names of an entry's list. A name that several entries list stays in each place: whoever
// reads the members asks of each name alone, so a repeat costs one more question, where making every
// name unique would cost a table of them all.
void AddNames(char** names, std::vector<std::string>& to)
{
    for (char** name = names; name != nullptr && *name != nullptr; ++name)
        to.emplace_back(*name);
}

// Adds the members of every group entry with the gid: the kernel gives the gid to the members of each
// of them. Their names go to names.
void AddEntriesOfTheSameGid(GroupEntry& out, std::vector<std::string>& names, LookupBuffer& buffer)
{
    const bool whole = ReadWholeDatabase<group>(::setgrent, ::endgrent, ::getgrent_r, [&](const group& entry) {
        if (entry.gr_gid != out.gid)
            return;
        AddNames(entry.gr_mem, out.members);
        if (entry.gr_name != nullptr)
            names.emplace_back(entry.gr_name);
    }, buffer);
    out.whole = out.whole && whole;
}

// Adds what the shadow group file says of the named entries: its members and administrators (who may
// add themselves) hold the group too, and a group password lets whoever knows it take the group with
// newgrp or sg. One pass, however many entries share the gid. Only root may read that file; for others
// it adds nothing.
void AddShadowEntries(GroupEntry& out, const std::vector<std::string>& names, LookupBuffer& buffer)
{
    const std::unordered_set<std::string> named(names.begin(), names.end());
    ReadWholeDatabase<sgrp>(::setsgent, ::endsgent, ::getsgent_r, [&](const sgrp& entry) {
        if (entry.sg_namp == nullptr || named.count(entry.sg_namp) == 0)
            return;
        AddNames(entry.sg_mem, out.members);
        AddNames(entry.sg_adm, out.members);
        const char* password = entry.sg_passwd != nullptr ? entry.sg_passwd : "";
        out.password = out.password || (*password != '\0' && *password != '!' && *password != '*');
    }, buffer);
}

// One group looked up by call (getgrgid_r or getgrnam_r): true with its entry in out; *error, when
// given, tells a failed lookup (a directory service that did not answer) from a missing entry.
template <typename Call>
bool LookUpGroup(GroupEntry& out, LookupBuffer& buffer, Call call, bool* error = nullptr)
{
    bool found = false;
    const int rc = buffer.Fill([&](char* data, size_t size) {
        group entry {};
        group* result = nullptr;
        const int rc = call(&entry, data, size, &result);
        if (rc == 0 && result != nullptr) {
            out.gid = entry.gr_gid;
            out.name = entry.gr_name != nullptr ? entry.gr_name : "";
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
    LookupBuffer buffer;
    // The entry's texts live in the buffer: copied out before it goes.
    return ReadWholeDatabase<passwd>(::setpwent, ::endpwent, ::getpwent_r, [&](const passwd& entry) {
        accounts.push_back(AccountEntry{entry.pw_uid, entry.pw_gid, entry.pw_name != nullptr ? entry.pw_name : ""});
    }, buffer);
}

bool IIdentitySource::FindGroup(uint32_t gid, GroupEntry& out)
{
    bool error = false;
    out = GroupEntry();
    LookupBuffer buffer;
    if (!LookUpGroup(
            out, buffer, [gid](group* entry, char* buffer, size_t size, group** result) { return ::getgrgid_r(gid, entry, buffer, size, result); },
            &error)) {
        // A lookup that failed is no answer: the group is there, who holds it is not known.
        out.gid = gid;
        out.whole = false;
        return error;
    }
    // The pass meets the entry found again, with every other of its id.
    out.members.clear();
    std::vector<std::string> names;
    AddEntriesOfTheSameGid(out, names, buffer);
    AddShadowEntries(out, names, buffer);
    return true;
}

bool IIdentitySource::FindGroupEntry(uint32_t gid, GroupEntry& out)
{
    out = GroupEntry();
    LookupBuffer buffer;
    return LookUpGroup(out, buffer, [gid](group* entry, char* data, size_t size, group** result) {
        return ::getgrgid_r(gid, entry, data, size, result);
    });
}

bool IIdentitySource::FindGroupNamed(const std::string& name, GroupEntry& out)
{
    out = GroupEntry();
    LookupBuffer buffer;
    return LookUpGroup(out, buffer, [&name](group* entry, char* buffer, size_t size, group** result) {
        return ::getgrnam_r(name.c_str(), entry, buffer, size, result);
    });
}

int IIdentitySource::ReadNameServiceConfig(std::string& text)
{
    return settings::ReadTextFile("/etc/nsswitch.conf", text);
}

CompatLines IIdentitySource::CompatLinesOf(const std::string& file)
{
    std::string text;
    if (settings::ReadTextFile(file.c_str(), text, size_t{1} << 30) != 0)
        return CompatLines::kUnreadable;
    for (size_t line = 0; line < text.size();) {
        // The C library skips blanks before a "+" or "-", as before any entry.
        const size_t first = text.find_first_not_of(" \t\r\v\f", line);
        if (first != std::string::npos && (text[first] == '+' || text[first] == '-'))
            return CompatLines::kDirectory;
        const size_t next = text.find('\n', line);
        if (next == std::string::npos)
            break;
        line = next + 1;
    }
    return CompatLines::kLocal;
}

namespace nameservice {

namespace {

// The databases whose sources tell which accounts there are and who holds a group, each with the file
// its compatibility mode reads.
constexpr struct
{
    std::string_view database;
    const char* file;
} kDatabases[] = {
    {"passwd", "/etc/passwd"},
    {"group", "/etc/group"},
    {"gshadow", "/etc/gshadow"},
    {"initgroups", "/etc/group"},
};

}  // namespace

std::optional<std::string> WhyNotWhole(std::string_view config,
                                       const std::function<CompatLines(const std::string& file)>& compatLines)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!config.empty()) {
        const size_t end = config.find('\n');
        std::string_view line = config.substr(0, end);
        config.remove_prefix(end == std::string_view::npos ? config.size() : end + 1);
        line = line.substr(0, line.find('\0'));  // the C library reads a line as a C string
        // As the C library reads it: a comment is a line whose first character after blanks is "#"; a
        // "#" further on is no comment but part of a service's name, and the services after it count.
        // The database's name ends at a blank or a colon, and the blanks and colons after it are
        // skipped. Names are compared without case, and every line of a database counts, where the C
        // library takes its last: the stricter reading.
        while (!line.empty() && blank(line.front()))
            line.remove_prefix(1);
        if (line.starts_with('#'))
            continue;
        size_t nameEnd = 0;
        while (nameEnd < line.size() && !blank(line[nameEnd]) && line[nameEnd] != ':')
            ++nameEnd;
        const std::string_view name = line.substr(0, nameEnd);
        const auto* known = std::find_if(std::begin(kDatabases), std::end(kDatabases),
                                         [name](const auto& d) { return platform::EqualsNoCase(d.database, name); });
        if (known == std::end(kDatabases))
            continue;
        std::string_view rest = line.substr(nameEnd);
        while (!rest.empty() && (blank(rest.front()) || rest.front() == ':'))
            rest.remove_prefix(1);
        // Services, each perhaps followed by what to do on its answers, in brackets.
        for (;;) {
            while (!rest.empty() && blank(rest.front()))
                rest.remove_prefix(1);
            if (rest.empty())
                break;
            if (rest.front() == '[') {
                const size_t close = rest.find(']');
                rest.remove_prefix(close == std::string_view::npos ? rest.size() : close + 1);
                continue;
            }
            size_t stop = 0;
            while (stop < rest.size() && !blank(rest[stop]) && rest[stop] != '[')
                ++stop;
            const std::string service(rest.substr(0, stop));
            if (service.find('#') != std::string::npos) {
                // What an administrator may have meant to switch off, named whole.
                std::string_view meant = rest;
                while (!meant.empty() && blank(meant.back()))
                    meant.remove_suffix(1);
                return "/etc/nsswitch.conf names \"" + std::string(meant) + "\" for " + std::string(known->database) +
                       ": a \"#\" within a line is no comment; the C library takes it as a service's name and draws on the "
                       "services after it";
            }
            rest.remove_prefix(stop);
            if (service == "files" || service == "systemd")
                continue;
            const std::string named = "/etc/nsswitch.conf names " + service + " for " + std::string(known->database);
            if (service != "compat")
                return named;
            switch (compatLines(known->file)) {
            case CompatLines::kLocal: break;
            case CompatLines::kDirectory:
                return named + ", and " + known->file + " holds \"+\" or \"-\" lines, which draw on a directory service";
            case CompatLines::kUnreadable:
                return named + ", and " + known->file + " cannot be read to tell whether it draws on a directory service";
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> WhyNotWhole(IIdentitySource& source)
{
    std::string config;
    if (const int rc = source.ReadNameServiceConfig(config); rc != 0)
        return rc == ENOENT ? std::nullopt
                            : std::optional<std::string>(std::string("/etc/nsswitch.conf, which names the sources of the user database, cannot be read: ") +
                                                         (rc == EINVAL ? "it is not a regular file" : std::strerror(rc)));
    return WhyNotWhole(config, [&source](const std::string& file) { return source.CompatLinesOf(file); });
}

}  // namespace nameservice

uint32_t CSystemIdentitySource::GetEffectiveUid()
{
    return ::geteuid();
}

int CSystemIdentitySource::GetInteractiveUser(UserIdentity& user)
{
    // Only the kernel's word counts: a /proc that is not its own is no login session.
    std::string text;
    std::string why;
    if (const int rc = procfs::ReadSelf("loginuid", text, 64, why); rc != 0) {
        if (rc != ENOENT)
            TraceMessage(s_empty + "LogonUserImpersonator: the login session's user cannot be told: " + why.c_str());
        return -1;
    }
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
