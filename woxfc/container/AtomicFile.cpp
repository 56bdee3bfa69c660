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

constexpr char kTempMark[] = ".rbtmp.";
constexpr size_t kRandomLength = 8;
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

ssize_t WriteSome(int fd, const void* data, size_t size)
{
    return g_write != nullptr ? g_write(fd, data, size) : ::write(fd, data, size);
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

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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
    const bool ok = ::fsync(fd) == 0;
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
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
// user could plant a link there and make a privileged writer replace any file the link names.
bool MayFollow(const std::string& link, const struct stat& linkInfo, std::string* refusal)
{
    struct stat folder;
    const std::string folderPath = FolderOf(link);
    if (::stat(folderPath.c_str(), &folder) != 0) {
        if (refusal != nullptr)
            *refusal = "the folder of the link " + link + " cannot be examined";
        return false;
    }
    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    // setfsuid with an invalid id changes nothing and answers the current one.
    const uid_t writer = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
    if (linkInfo.st_uid == writer || linkInfo.st_uid == folder.st_uid)
        return true;
    if (refusal != nullptr)
        *refusal = "the link " + link + " in the shared folder " + folderPath + " belongs to user " +
                   std::to_string(linkInfo.st_uid) + ", neither the writing user nor the folder's owner";
    return false;
}

}  // namespace

std::string FollowLinks(const std::string& path, std::string* refusal)
{
    std::string current = path;
    for (int links = 0; links <= 40; ++links) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        if (!MayFollow(current, info, refusal))
            return {};
        std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size())
            return current;  // changed under us: let the caller work on the name as it is
        target.resize(static_cast<size_t>(n));
        if (target.front() == '/' || current.find('/') == std::string::npos)
            current = target;
        else
            current = FolderOf(current) + "/" + target;
    }
    if (refusal != nullptr)
        *refusal = "too many symbolic links from " + path;
    return {};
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
    if (::fsync(m_fd) != 0) {
        Discard();
        return kNotWritten;
    }
    m_written = true;
    return kOk;
}

CAtomicFile::Result CAtomicFile::Write(const void* data, size_t size)
{
    Result result = Create();
    if (result == kOk)
        result = Append(data, size);
    return result == kOk ? Finish() : result;
}

CAtomicFile::Result CAtomicFile::Commit()
{
    if (!m_written)
        return kNotWritten;
    if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
        Discard();
        return kNotRenamed;
    }
    return Committed();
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

CAtomicFile::Result CAtomicFile::Committed()
{
    m_tempPath.clear();
    m_written = false;
    ::close(m_fd);
    m_fd = -1;
    // The rename is only durable once the folder is on disk too.
    return SyncFolder(FolderOf(m_path)) ? kOk : kFolderNotSynced;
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
