// Helpers shared by the platform layer's tests: a temporary folder, file writing and a trace capture.
#pragma once

#include "Impersonation.h"
#include "Trace.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platformtest {

class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rbplatform.XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string Path(const std::string& name = "") const { return name.empty() ? m_path : m_path + "/" + name; }

private:
    std::string m_path;
};

inline void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Collects trace texts while alive.
class TraceCapture
{
public:
    TraceCapture()
    {
        Lines().clear();
        SetTraceFunction(&Collect);
    }
    ~TraceCapture() { SetTraceFunction(nullptr); }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    bool Contains(const std::string& part) const
    {
        for (const std::string& line : Lines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    static int Collect(const char* text)
    {
        Lines().emplace_back(text);
        return 0;
    }
};

// A flush that fails for folders only (for SetAtomicFileSyncFunction): the file is replaced, but the
// rename may not last.
inline int FailFolderSync(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

// Another user (uid and gid 65534) holding a lock on a file, as `flock` run under `setpriv` in a process
// of its own, until this object goes. Only root can start it; Held() tells whether the lock was taken.
class OtherUserLock
{
public:
    OtherUserLock(const std::string& path, bool shared)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setpgid(0, 0);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execlp("setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "flock",
                     shared ? "-s" : "-x", path.c_str(), "sh", "-c", "echo held; exec sleep 600",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The line comes once the lock is held; end of file when flock gave up.
        char line[5] = {};
        m_held = m_pid > 0 && ::read(out[0], line, 4) == 4 && std::string(line) == "held";
        ::close(out[0]);
    }
    ~OtherUserLock()
    {
        if (m_pid <= 0)
            return;
        ::kill(-m_pid, SIGKILL);
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    OtherUserLock(const OtherUserLock&) = delete;
    OtherUserLock& operator=(const OtherUserLock&) = delete;
    bool Held() const { return m_held; }

private:
    pid_t m_pid = -1;
    bool m_held = false;
};

// A login session of the given user, in place of /proc/self/loginuid, while alive.
class LoginSessionOf : public CSystemIdentitySource
{
public:
    explicit LoginSessionOf(uid_t uid) : m_uid(uid) { SetIdentitySource(this); }
    ~LoginSessionOf() override { SetIdentitySource(nullptr); }
    LoginSessionOf(const LoginSessionOf&) = delete;
    LoginSessionOf& operator=(const LoginSessionOf&) = delete;
    int GetInteractiveUser(UserIdentity& user) override
    {
        user.uid = m_uid;
        user.gid = m_uid;
        return 0;
    }

private:
    uid_t m_uid;
};

// A user database of the test's own, with an optional login session, in place of the system's while
// alive. The process's credentials and switching stay the system's.
class FakeUsers : public CSystemIdentitySource
{
public:
    std::optional<UserIdentity> login;
    std::vector<AccountEntry> accounts;
    std::vector<GroupEntry> groups;

    FakeUsers() { SetIdentitySource(this); }
    ~FakeUsers() override { SetIdentitySource(nullptr); }
    FakeUsers(const FakeUsers&) = delete;
    FakeUsers& operator=(const FakeUsers&) = delete;

    int GetInteractiveUser(UserIdentity& user) override
    {
        if (!login)
            return -1;
        user = *login;
        return 0;
    }
    bool ListAccounts(std::vector<AccountEntry>& out) override
    {
        ++passes;
        out = accounts;
        return !brokenPass;
    }
    bool FindGroup(uint32_t gid, GroupEntry& group) override
    {
        return Find([gid](const GroupEntry& g) { return g.gid == gid; }, group);
    }
    bool FindGroupEntry(uint32_t gid, GroupEntry& group) override { return FindGroup(gid, group); }
    bool FindGroupNamed(const std::string& name, GroupEntry& group) override
    {
        return Find([&name](const GroupEntry& g) { return g.name == name; }, group);
    }
    int ReadNameServiceConfig(std::string& text) override
    {
        text = nameService;
        return 0;
    }
    CompatLines CompatLinesOf(const std::string& file) override
    {
        const bool directory = std::find(compatDirectoryLines.begin(), compatDirectoryLines.end(), file) != compatDirectoryLines.end();
        return directory ? CompatLines::kDirectory : CompatLines::kLocal;
    }
    int passes = 0;           // how often the accounts were read
    bool brokenPass = false;  // the pass over the accounts fails before its end
    // Where the databases come from: the files alone unless a test says otherwise.
    std::string nameService = "passwd: files\ngroup: files\n";
    std::vector<std::string> compatDirectoryLines;  // the files whose compatibility mode draws on a directory

private:
    template <typename Match>
    bool Find(Match match, GroupEntry& out) const
    {
        for (const GroupEntry& g : groups)
            if (match(g)) {
                out = g;
                return true;
            }
        return false;
    }
};

// Runs fn as another user (uid and gid, no other groups) in a child process: fn's result as the
// child's exit code, or -1 when the child could not become that user or did not end normally. Only
// root can do it.
inline int RunAsUser(uid_t uid, const std::function<int()>& fn)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(126);
        ::_exit(fn());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace platformtest
