/*
 * Starts helper programs, removes folder trees, finds a process by its executable's name, tells
 * whether the interactive user is an administrator, and keeps an error word in the registry. Spawn
 * resolves the program, builds argv and the environment before fork, and reads a close-on-exec
 * status pipe until every writer is gone, so it learns whether execve succeeded. A detached start
 * double-forks: the middle child reports the grandchild's pid and exits. StartViewer and Exec both
 * go through Spawn; the viewer runs as the interactive user when the editor is root.
 */
#include "OsUtils.h"

#include "PlatformText.h"
#include "Registry.h"
#include "Settings.h"
#include "Trace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace osutils {

namespace {

const CInlineString s_empty;
const char kErrorKey[] = "SOFTWARE\\Corvanta";

struct SpawnRequest
{
    // Resolved through PATH unless it holds a slash.
    std::vector<std::string> argv;    // argv[0] names the program
    // Not owned: it must outlive Spawn (StartViewer points it at a local that does).
    const UserIdentity* runAs = nullptr;
    // -1 keeps the editor's stdout and stderr; else both go to this fd, which the caller closes.
    int outputFd = -1;
    bool wait = false;                // else detached: a middle child exits at once and init reaps
};

// The program's path: as given when it holds a slash, else the first executable match in PATH.
int ResolveProgram(const std::string& program, std::string& path)
{
    if (program.empty())
        return ENOENT;
    if (program.find('/') != std::string::npos) {
        path = program;
        return 0;
    }
    const char* env = std::getenv("PATH");
    // The fallback when PATH is unset or empty.
    std::string_view dirs = env != nullptr && *env != '\0' ? env : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const size_t end = dirs.find(':');
        std::string candidate(dirs.substr(0, end));
        // An empty PATH entry means the current directory: with PATH ":/usr/bin", "./prog" is
        // tried first.
        candidate = (candidate.empty() ? std::string(".") : candidate) + "/" + program;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
            path = candidate;
            return 0;
        }
        if (end == std::string_view::npos)
            return ENOENT;
        dirs.remove_prefix(end + 1);
    }
}

// Messages on the status pipe: a tag and a value, written whole (pipes keep small writes whole).
struct StatusMessage
{
    // Sent in host order as two 32-bit ints, 8 bytes, within the pipe's atomic write size.
    int32_t tag;  // 'P' the program's process id, 'E' an errno value
    int32_t value;
};

void Report(int fd, int32_t tag, int32_t value)
{
    const StatusMessage message{tag, value};
    (void)!::write(fd, &message, sizeof message);
}

// In the child: only async-signal-safe calls from here to execve.
[[noreturn]] void RunChild(const SpawnRequest& request, const char* path, char* const* argv, char* const* envp,
                           int statusFd)
{
    // On failure the child reports errno on the status pipe and exits 127, so the parent sees an
    // 'E' message rather than a silent start.
    if (request.outputFd >= 0 && (::dup2(request.outputFd, 1) < 0 || ::dup2(request.outputFd, 2) < 0)) {
        Report(statusFd, 'E', errno);
        ::_exit(127);
    }
    if (request.runAs != nullptr) {
        const gid_t gid = request.runAs->gid;
        // Groups and gid are set before the uid, because once setuid drops root the others can no
        // longer be changed; getuid confirms the switch held.
        if (::syscall(SYS_setgroups, 1, &gid) != 0 || ::setgid(gid) != 0 || ::setuid(request.runAs->uid) != 0 ||
            ::getuid() != request.runAs->uid) {
            Report(statusFd, 'E', errno != 0 ? errno : EPERM);
            ::_exit(127);
        }
    }
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(path, argv, envp);
    // Reached only when execve failed; on success the close-on-exec pipe end just closes and no
    // message is sent.
    Report(statusFd, 'E', errno);
    ::_exit(127);
}

// Starts the request's program. 0 with its process id, or an errno value.
int Spawn(const SpawnRequest& request, pid_t& processId)
{
    std::string path;
    if (request.argv.empty())
        return EINVAL;
    if (const int rc = ResolveProgram(request.argv[0], path); rc != 0)
        return rc;
    // Everything the child needs is built before fork.
    std::vector<std::string> env;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string_view entry(*e);
        // These three are replaced below by the target user's, so the program does not see root's
        // home or name.
        if (request.runAs != nullptr &&
            (entry.starts_with("HOME=") || entry.starts_with("USER=") || entry.starts_with("LOGNAME=")))
            continue;
        env.emplace_back(entry);
    }
    if (request.runAs != nullptr) {
        env.push_back("HOME=" + request.runAs->home);
        env.push_back("USER=" + request.runAs->name);
        env.push_back("LOGNAME=" + request.runAs->name);
    }
    std::vector<char*> argv, envp;
    for (const std::string& a : request.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int status[2];
    // O_CLOEXEC makes a successful execve close the write end, which gives the parent its end of
    // file.
    if (::pipe2(status, O_CLOEXEC) != 0)
        return errno;
    const pid_t child = ::fork();
    if (child < 0) {
        const int rc = errno;
        ::close(status[0]);
        ::close(status[1]);
        return rc;
    }
    if (child == 0) {
        ::close(status[0]);
        // When waiting, the first child is the program itself, so waitpid below waits for the
        // program to exit.
        if (request.wait)
            RunChild(request, path.c_str(), argv.data(), envp.data(), status[1]);
        ::setsid();  // the viewer outlives the editor's session signals
        // The middle child sends 'P' with the grandchild's pid, or 'E', then exits; the grandchild
        // is left to init.
        const pid_t program = ::fork();
        if (program == 0)
            RunChild(request, path.c_str(), argv.data(), envp.data(), status[1]);
        if (program < 0)
            Report(status[1], 'E', errno);
        else
            Report(status[1], 'P', program);
        ::_exit(0);
    }
    ::close(status[1]);
    // Read until every writer is gone: the program has then started (close-on-exec) or failed.
    int error = 0;
    // Waiting gets no 'P' message, so the child's pid stands; detached starts at 0 until 'P'
    // arrives.
    processId = request.wait ? child : 0;
    StatusMessage message {};
    while (true) {
        const ssize_t n = ::read(status[0], &message, sizeof message);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file, an error or a short read ends the loop.
        if (n != static_cast<ssize_t>(sizeof message))
            break;
        if (message.tag == 'P')
            processId = message.value;
        else if (error == 0)
            error = message.value != 0 ? message.value : EIO;
    }
    ::close(status[0]);
    int exitStatus = 0;
    while (::waitpid(child, &exitStatus, 0) < 0 && errno == EINTR) {
    }
    // Detached with neither 'P' nor 'E' (the middle child died early) counts as failure.
    if (error == 0 && processId <= 0)
        error = ECHILD;
    return error;
}

// Who a viewer runs as: the interactive user when the editor is root and that user is someone
// else; NULL means the editor's own identity. -1 when there is no interactive user.
int ViewerIdentity(UserIdentity& user, const UserIdentity*& runAs)
{
    runAs = nullptr;
    IIdentitySource& source = GetIdentitySource();
    if (source.GetInteractiveUser(user) != 0)
        return -1;
    // Only root switches, and only to someone other than root.
    if (source.GetEffectiveUid() == 0 && user.uid != 0)
        runAs = &user;
    return 0;
}

// Starts the viewer on target; the texts name the caller's failure points.
int StartViewer(const char* target, const char* noUser, const char* failed)
{
    // A null, empty or "-"-led target is refused and only traced; the caller gets 0.
    if (target == nullptr || *target == '\0' || *target == '-') {
        TraceMessage(s_empty + failed);  // an argument the viewer could take for an option
        return 0;
    }
    SpawnRequest request;
    request.argv = {settings::GetHelpViewer().GetText(), target};
    UserIdentity user;
    // With no interactive user the viewer still starts, as the editor's own identity.
    if (ViewerIdentity(user, request.runAs) != 0)
        TraceMessage(s_empty + noUser);
    pid_t pid = 0;
    if (Spawn(request, pid) != 0) {
        TraceMessage(s_empty + failed);
        return 0;
    }
    // The detached viewer's pid, read from the 'P' message.
    return static_cast<int>(pid);
}

// Empties an open directory, carrying on after errors and returning the first; subdirectories are
// entered only with recurse, and those whose names begin with "." are left in place.
int RemoveContents(int folder, bool recurse, int depth)
{
    // fdopendir takes over its fd and closedir closes it, so a duplicate is listed and the
    // caller's fd stays open.
    const int listFd = ::dup(folder);
    if (listFd < 0)
        return errno;
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        const int rc = errno;
        ::close(listFd);
        return rc;
    }
    int result = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat st {};
        // Not following links: a symlink to a directory is unlinked as a file.
        if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            result = result != 0 ? result : errno;
            continue;
        }
        int rc = 0;
        if (!S_ISDIR(st.st_mode)) {
            rc = ::unlinkat(folder, name, 0) == 0 ? 0 : errno;
        } else if (recurse && name[0] != '.') {
            // Nesting beyond 256 levels stops with ELOOP; O_NOFOLLOW makes the open fail if the
            // name has become a symlink.
            const int sub = depth < 256 ? ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
            if (sub < 0) {
                rc = depth < 256 ? errno : ELOOP;
            } else {
                rc = RemoveContents(sub, recurse, depth + 1);
                ::close(sub);
                // The subdirectory is removed only once it is empty.
                if (rc == 0 && ::unlinkat(folder, name, AT_REMOVEDIR) != 0)
                    rc = errno;
            }
        }
        if (result == 0)
            result = rc;
    }
    ::closedir(dir);
    return result;
}

}  // namespace

int IsLoggedOnUserAdmin()
{
    // The group is looked up with the editor's own rights: ruleboard.conf is root's to read.
    const CInlineString name = settings::GetAdminGroup();
    IIdentitySource& source = GetIdentitySource();
    GroupEntry admins;
    // Looked up before impersonating, so the lookup runs with the editor's rights.
    const bool haveGroup = source.FindGroupNamed(name.GetText(), admins);
    LogonUserImpersonator impersonator;
    // A failed switch answers 0, not an administrator.
    if (impersonator.Impersonate() != 0)
        return 0;
    // Root, or a member of the administrators' group as polkit counts them.
    const int admin = source.GetEffectiveUid() == 0 || (haveGroup && source.IsInGroup(admins.gid)) ? 1 : 0;
    // Reverting again in the destructor does nothing, since Revert checks m_impersonating.
    impersonator.Revert();
    return admin;
}

int OpenHtmlHelper(void* /*window*/, const char* helpFile)
{
    // Both texts are only traced: the first when there is no interactive user, the second when the
    // viewer cannot start.
    return StartViewer(helpFile, "Fail to use new method to open d4 htmlhelp at D!! use old one to open the d4 htmlhelp.",
                       "Fail to use new method to open d4 htmlhelp at C!! use old one to open the d4 htmlhelp.");
}

int OpenUrl(const char* url)
{
    return StartViewer(url, "Fail to use new method to open d4 browser at D!! use old one to open the d4 browser.",
                       "Fail to use new method to open d4 browser at C!! use old one to open the d4 browser.");
}

int Exec(const char* program, const std::vector<std::string>& arguments, bool wait, const char* outputFile)
{
    SpawnRequest request;
    request.wait = wait;
    // A null program becomes "", which ResolveProgram rejects with ENOENT.
    request.argv.push_back(program != nullptr ? program : "");
    request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
    int rc = 0;
    if (outputFile != nullptr) {
        // Created owner-only and truncated; O_NOFOLLOW fails on a symlink at the last component.
        request.outputFd = ::open(outputFile, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (request.outputFd < 0)
            rc = errno;
    }
    pid_t pid = 0;
    if (rc == 0)
        rc = Spawn(request, pid);
    // The child holds its own copy through dup2, which clears close-on-exec, so the parent closes
    // its own.
    if (request.outputFd >= 0)
        ::close(request.outputFd);
    if (rc == 0)
        return 0;
    CInlineString commandLine;
    for (const std::string& a : request.argv)
        commandLine = (commandLine.GetLength() != 0 ? commandLine + " " : commandLine) + a.c_str();
    TraceMessage(s_empty + "Exec: cannot execute a process. Error Code:" + static_cast<uint32_t>(rc));
    TraceMessageRaw(s_empty + "file: " + (outputFile != nullptr ? outputFile : "<none>") + "\n");
    TraceMessageRaw(s_empty + "cmdline: " + commandLine + "\n");
    // Success gives 0 rather than the pid; every failure gives -1.
    return -1;
}

int RemoveFiles(const char* folder, bool recurse)
{
    if (folder == nullptr)
        return EINVAL;
    TraceMessage(s_empty + "Remove files from " + folder);
    // O_NOFOLLOW makes a symlinked folder fail instead of emptying its target.
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int rc = RemoveContents(fd, recurse, 0);
    ::close(fd);
    // If a subdirectory was left, for example without recurse, rmdir fails with ENOTEMPTY.
    if (rc == 0 && ::rmdir(folder) != 0)
        rc = errno;
    return rc;
}

int FindProcess(const char* name, uint32_t* processId)
{
    if (name == nullptr || processId == nullptr)
        return 0;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
        TraceMessage(s_empty + "Fail to create Snapshot!");
        return 0;
    }
    int found = 0;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const unsigned long pid = std::strtoul(entry->d_name, &end, 10);
        // Only names that begin with a digit and parse whole, which are process ids.
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9' || *end != '\0')
            continue;
        char link[64];
        std::snprintf(link, sizeof link, "/proc/%lu/exe", pid);
        char target[4096];
        // readlink writes no terminator; n bounds the view.
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        if (n <= 0)
            continue;  // a kernel thread, or a process we may not look at
        std::string_view exe(target, static_cast<size_t>(n));
        // The kernel appends this 10-character suffix when the executable was deleted.
        if (exe.ends_with(" (deleted)"))
            exe.remove_suffix(10);
        const size_t slash = exe.rfind('/');
        // The base name is compared without case; the first match in readdir order wins.
        if (platform::EqualsNoCase(slash == std::string_view::npos ? exe : exe.substr(slash + 1), name)) {
            *processId = static_cast<uint32_t>(pid);
            found = 1;
            break;
        }
    }
    ::closedir(proc);
    return found;
}

int ClearErrorValue()
{
    return WriteRegistryDword(HKEY_LOCAL_MACHINE, kErrorKey, "Error", 0);
}

int SetErrorBits(uint32_t bits)
{
    uint32_t value = 0;
    // Its result is ignored; bits are ORed in, so value 0x1 with bits 0x4 is written as 0x5.
    ReadRegistryDword(HKEY_LOCAL_MACHINE, kErrorKey, "Error", &value);  // absent reads as 0
    return WriteRegistryDword(HKEY_LOCAL_MACHINE, kErrorKey, "Error", value | bits);
}

int GetErrorValue(uint32_t* value)
{
    return ReadRegistryDword(HKEY_LOCAL_MACHINE, kErrorKey, "Error", value);
}

}  // namespace osutils
