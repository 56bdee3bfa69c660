#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

AtomicFileWriteFunction g_write = nullptr;
AtomicFileSyncFunction g_sync = nullptr;

constexpr char kTempMark[] = ".rbtmp.";
constexpr size_t kRandomLength = 8;
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

ssize_t WriteSome(int fd, const void* data, size_t size)
{
    return g_write != nullptr ? g_write(fd, data, size) : ::write(fd, data, size);
}

int Sync(int fd)
{
    return g_sync != nullptr ? g_sync(fd) : ::fsync(fd);
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size != 0) {
        const ssize_t n = WriteSome(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = Sync(fd) == 0;
    ::close(fd);
    return ok;
}

// The start of every temporary name of a target: hidden, beside it (a rename then stays within one
// file system), and marked as ours.
std::string TemporaryPrefix(const std::string& target)
{
    return "." + NameOf(target) + kTempMark;
}

// A temporary name with random letters, or "".
std::string TemporaryName(const std::string& target)
{
    const size_t slash = target.rfind('/');
    std::string name = target.substr(0, slash == std::string::npos ? 0 : slash + 1) + TemporaryPrefix(target);
    uint8_t random[kRandomLength];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        return {};
    for (uint8_t r : random)
        name += kDigits[r % 36];
    return name;
}

bool IsTemporaryOf(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + kRandomLength || name.substr(0, prefix.size()) != prefix)
        return false;
    name.remove_prefix(prefix.size());
    return name.find_first_not_of(kDigits) == std::string_view::npos;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files of a target that no writer holds: their writer died before it could
// commit or discard them.
void RemoveStaleTemporaries(const std::string& target)
{
    const int folder = ::open(PathFolder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    DIR* listing = ::fdopendir(::dup(folder));
    const std::string prefix = TemporaryPrefix(target);
    std::vector<std::string> candidates;
    if (listing != nullptr) {
        while (const dirent* entry = ::readdir(listing)) {
            if (IsTemporaryOf(entry->d_name, prefix))
                candidates.emplace_back(entry->d_name);
        }
        ::closedir(listing);
    }
    for (const std::string& name : candidates) {
        const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened, named;
        // Holding the lock, no writer can be using the file; it must still be the file under that name.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named))
            ::unlinkat(folder, name.c_str(), 0);
        ::close(fd);
    }
    ::close(folder);
}

// Makes a new temporary file (see TemporaryName), locked for as long as it stays open, and returns its
// descriptor, or -1.
int CreateTemporary(const std::string& target, mode_t mode, std::string& tempPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName(target);
        if (name.empty())
            return -1;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno != EEXIST)
                return -1;
            continue;
        }
        // Between creating and locking, a sweeping writer may have taken the file for stale and removed
        // it: then it no longer has its name, and another one is made.
        struct stat opened, named;
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
            SameFile(opened, named)) {
            tempPath = std::move(name);
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

}  // namespace

namespace {

// The rule of the kernel's protected links (fs.protected_symlinks): a link in a sticky folder that others
// may write is followed only by its owner, or when it belongs to the folder's owner. Otherwise another
// user could plant a link there and make a privileged reader or writer use any file the link names.
bool MayFollow(const std::string& link, const struct stat& linkInfo, const std::string& folderPath,
               std::string* refusal)
{
    struct stat folder;
    if (::stat(folderPath.c_str(), &folder) != 0) {
        if (refusal != nullptr)
            *refusal = "the folder of the link " + link + " cannot be examined";
        return false;
    }
    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    // setfsuid with an invalid id changes nothing and answers the current one.
    const uid_t user = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
    if (linkInfo.st_uid == user || linkInfo.st_uid == folder.st_uid)
        return true;
    if (refusal != nullptr)
        *refusal = "the link " + link + " in the shared folder " + folderPath + " belongs to user " +
                   std::to_string(linkInfo.st_uid) + ", neither the user at work (" + std::to_string(user) +
                   ") nor the folder's owner (" + std::to_string(folder.st_uid) + ")";
    return false;
}

// Appends the components of a path, in order, to the front of the ones still to walk.
void PushComponents(std::vector<std::string>& pending, std::string_view path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            parts.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    // pending is walked from its back.
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

constexpr int kMaxLinks = 40;

}  // namespace

std::string FollowLinks(const std::string& path, std::string* refusal)
{
    if (path.empty())
        return {};
    // Walks the path a component at a time, as the kernel does, so that a link anywhere in it (a folder
    // on the way, the file itself, or a link met inside another link's target) meets the same rule.
    // What has been walked holds no link, so ".." in it is simply the folder above.
    std::string walked = path.front() == '/' ? "/" : "";
    size_t ups = 0;  // walked is relative and made of this many ".." alone
    std::vector<std::string> pending;
    PushComponents(pending, path);
    int links = 0;
    while (!pending.empty()) {
        const std::string component = std::move(pending.back());
        pending.pop_back();
        if (component == ".")
            continue;
        if (component == "..") {
            if (walked == "/")
                continue;  // the root's parent is the root
            if (walked.empty() || walked.size() == ups * 3 - 1) {
                walked = Join(walked, "..");
                ++ups;
                continue;
            }
            const size_t slash = walked.rfind('/');
            walked.resize(slash == std::string::npos ? 0 : slash == 0 ? 1 : slash);
            continue;
        }
        const std::string next = Join(walked, component);
        struct stat info;
        if (::lstat(next.c_str(), &info) != 0) {
            // Nothing there (yet): the rest of the path holds no link to follow.
            walked = next;
            while (!pending.empty()) {
                walked = Join(walked, pending.back());
                pending.pop_back();
            }
            break;
        }
        if (!S_ISLNK(info.st_mode)) {
            walked = next;
            continue;
        }
        if (++links > kMaxLinks) {
            if (refusal != nullptr)
                *refusal = "too many symbolic links from " + path;
            return {};
        }
        if (!MayFollow(next, info, walked.empty() ? "." : walked, refusal))
            return {};
        std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(next.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) {
            if (refusal != nullptr)
                *refusal = "the link " + next + " changed while it was read";
            return {};
        }
        target.resize(static_cast<size_t>(n));
        if (target.front() == '/') {
            walked = "/";
            ups = 0;
        }
        PushComponents(pending, target);
    }
    if (walked.empty())
        walked = ".";
    // A name that ends in a slash names a folder: it stays so.
    if (path.back() == '/' && walked.back() != '/')
        walked += '/';
    return walked;
}

std::string FollowFolderLinks(const std::string& path, std::string* refusal)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return path;
    const std::string folder = FollowLinks(slash == 0 ? "/" : path.substr(0, slash), refusal);
    return folder.empty() ? folder : Join(folder, path.substr(slash + 1));
}

std::string PathFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

CAtomicFile::CAtomicFile(std::string path, int mode) : m_path(std::move(path)), m_mode(mode) {}

CAtomicFile::~CAtomicFile()
{
    Discard();
}

void CAtomicFile::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    m_written = false;
}

CAtomicFile::Result CAtomicFile::Create()
{
    Discard();
    if (m_path.empty() || m_path.back() == '/')
        return kNotCreated;

    // Owner and permission bits: those of the file being replaced, else the requested ones, else what a
    // plain create would give.
    struct stat old;
    const bool keepOld = m_mode == kKeepMode && ::stat(m_path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // Created 0600 in every case, so that no other user can open it before its mode is set.
    const mode_t createMode = 0600;
    RemoveStaleTemporaries(m_path);
    m_fd = CreateTemporary(m_path, createMode, m_tempPath);
    if (m_fd < 0)
        return kNotCreated;
    if (keepOld) {
        // Only root may hand the file to another owner; otherwise it stays ours.
        const bool handedOver = ::fchown(m_fd, old.st_uid, old.st_gid) == 0;
        (void)handedOver;
        ::fchmod(m_fd, old.st_mode & 07777);
    } else if (m_mode != kKeepMode) {
        ::fchmod(m_fd, static_cast<mode_t>(m_mode) & 07777);
    }
    m_appended = 0;
    return kOk;
}

CAtomicFile::Result CAtomicFile::Append(const void* data, size_t size)
{
    if (m_fd < 0 || m_written)
        return kNotWritten;
    if (!WriteAll(m_fd, data, size)) {
        Discard();
        return kNotWritten;
    }
    // Start writing back what is there, so that the final flush has little left to wait for.
    ::sync_file_range(m_fd, static_cast<off_t>(m_appended), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
    m_appended += size;
    return kOk;
}

CAtomicFile::Result CAtomicFile::Finish()
{
    if (m_fd < 0 || m_written)
        return kNotWritten;
    // The file stays open, and so locked, until it is committed or discarded.
    if (Sync(m_fd) != 0) {
        Discard();
        return kNotWritten;
    }
    m_written = true;
    return kOk;
}

CAtomicFile::Result CAtomicFile::Link(int existing)
{
    Discard();
    if (m_path.empty() || m_path.back() == '/' || existing < 0)
        return kNotCreated;
    if (Sync(existing) != 0)
        return kNotWritten;
    RemoveStaleTemporaries(m_path);
    // The open file itself, whatever its name is by now.
    const std::string source = "/proc/self/fd/" + std::to_string(existing);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName(m_path);
        if (name.empty())
            return kNotCreated;
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return kNotCreated;
        }
        m_fd = ::fcntl(existing, F_DUPFD_CLOEXEC, 0);
        m_tempPath = std::move(name);
        if (m_fd < 0) {
            Discard();
            return kNotCreated;
        }
        m_written = true;
        return kOk;
    }
    return kNotCreated;
}

CAtomicFile::Result CAtomicFile::Write(const void* data, size_t size)
{
    Result result = Create();
    if (result == kOk)
        result = Append(data, size);
    return result == kOk ? Finish() : result;
}

CAtomicFile::Result CAtomicFile::Commit(bool flushFolder)
{
    if (!m_written)
        return kNotWritten;
    if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
        Discard();
        return kNotRenamed;
    }
    return Committed(flushFolder);
}

CAtomicFile::Result CAtomicFile::CommitNew()
{
    if (!m_written)
        return kNotWritten;
    if (::renameat2(AT_FDCWD, m_tempPath.c_str(), AT_FDCWD, m_path.c_str(), RENAME_NOREPLACE) != 0) {
        // A file system without that rename: a hard link is made only where no name is.
        const bool unsupported = errno == EINVAL || errno == ENOSYS;
        if (!unsupported || ::link(m_tempPath.c_str(), m_path.c_str()) != 0) {
            const bool exists = errno == EEXIST;
            Discard();
            return exists ? kTargetExists : kNotRenamed;
        }
        ::unlink(m_tempPath.c_str());
    }
    return Committed();
}

CAtomicFile::Result CAtomicFile::Committed(bool flushFolder)
{
    m_tempPath.clear();
    m_written = false;
    ::close(m_fd);
    m_fd = -1;
    // The rename is only durable once the folder is on disk too.
    return !flushFolder || SyncFolder(PathFolder(m_path)) ? kOk : kFolderNotSynced;
}

bool CAtomicFile::Stat(struct stat& info) const
{
    return m_fd >= 0 && ::fstat(m_fd, &info) == 0;
}

CAtomicFile::Result WriteFileAtomically(const std::string& path, const void* data, size_t size, int mode)
{
    CAtomicFile file(path, mode);
    const CAtomicFile::Result written = file.Write(data, size);
    return written != CAtomicFile::kOk ? written : file.Commit();
}

void SetAtomicFileWriteFunction(AtomicFileWriteFunction fn)
{
    g_write = fn;
}

void SetAtomicFileSyncFunction(AtomicFileSyncFunction fn)
{
    g_sync = fn;
}
