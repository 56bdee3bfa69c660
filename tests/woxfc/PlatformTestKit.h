// Helpers shared by the platform layer's tests: a temporary folder, file writing and a trace capture.
#pragma once

#include "Trace.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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

}  // namespace platformtest
