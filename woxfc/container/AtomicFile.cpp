#include "AtomicFile.h"

#include "ProcFs.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

AtomicFileWriteFunction g_write = nullptr;
AtomicFileSyncFunction g_sync = nullptr;

constexpr char kTempMark[] = ".rbtmp.";
constexpr size_t kRandomLength = 8;
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr char kAccessList[] = "system.posix_acl_access";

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

bool SyncFolder(const CTrustedPlace& place)
{
    const CUniqueFd fd(place.OpenFolder());
    return fd.Get() >= 0 && Sync(fd.Get()) == 0;
}

// The start of every temporary name of a target: hidden, beside it (a rename then stays within one
// file system), and marked as ours.
std::string TemporaryPrefix(const std::string& name)
{
    return "." + name + kTempMark;
}

// A temporary name with random letters, or "".
std::string TemporaryName(const std::string& name)
{
    std::string temporary = TemporaryPrefix(name);
    uint8_t random[kRandomLength];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        return {};
    for (uint8_t r : random)
        temporary += kDigits[r % 36];
    return temporary;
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
void RemoveStaleTemporaries(const CTrustedPlace& place)
{
    const int folder = place.Folder();
    DIR* listing = ::fdopendir(place.OpenFolder());
    const std::string prefix = TemporaryPrefix(place.Name());
    std::vector<std::string> candidates;
    if (listing != nullptr) {
        while (const dirent* entry = ::readdir(listing)) {
            if (IsTemporaryOf(entry->d_name, prefix))
                candidates.emplace_back(entry->d_name);
        }
        ::closedir(listing);
    }
    for (const std::string& name : candidates) {
        const CUniqueFd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.Get() < 0)
            continue;
        struct stat opened, named;
        // Holding the lock, no writer can be using the file; it must still be the file under that name.
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(fd.Get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named))
            ::unlinkat(folder, name.c_str(), 0);
    }
}

// Makes a new temporary file (see TemporaryName), locked for as long as it stays open, and returns its
// descriptor, or -1.
int CreateTemporary(const CTrustedPlace& place, mode_t mode, std::string& tempName)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName(place.Name());
        if (name.empty())
            return -1;
        const int fd = ::openat(place.Folder(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno != EEXIST)
                return -1;
            continue;
        }
        // Between creating and locking, a sweeping writer may have taken the file for stale and removed
        // it: then it no longer has its name, and another one is made.
        struct stat opened, named;
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &opened) == 0 &&
            ::fstatat(place.Folder(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named)) {
            tempName = std::move(name);
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

// Gives the new file the old one's access list: nothing, or why it cannot. The new file already has
// the old mode, whose group bits are the list's mask: without the list they would give the owning
// group what only the users and groups it names had.
std::optional<std::string> CopyAccessList(int from, int to)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::fgetxattr(from, kAccessList, nullptr, 0);
        if (size < 0 && (errno == ENODATA || errno == EOPNOTSUPP))
            return std::nullopt;  // none to keep
        if (size <= 0)
            return std::string("its access list cannot be read: ") + std::strerror(size < 0 ? errno : EINVAL);
        std::unique_ptr<char[]> value(new char[static_cast<size_t>(size)]);
        const ssize_t got = ::fgetxattr(from, kAccessList, value.get(), static_cast<size_t>(size));
        if (got < 0 && errno == ERANGE)
            continue;  // it grew meanwhile
        if (got <= 0)
            return std::string("its access list cannot be read: ") + std::strerror(got < 0 ? errno : EINVAL);
        if (::fsetxattr(to, kAccessList, value.get(), static_cast<size_t>(got), 0) != 0)
            return std::string("its access list cannot be given to the new file: ") + std::strerror(errno);
        return std::nullopt;
    }
    return std::string("its access list kept changing while it was read");
}

}  // namespace

CAtomicFile::CAtomicFile(CTrustedPlace place, int mode, bool keepAccessList)
    : m_place(std::move(place)), m_mode(mode), m_keepAccessList(mode == kKeepMode || keepAccessList)
{
}

CAtomicFile::CAtomicFile(std::string path, int mode)
    : m_path(std::move(path)), m_mode(mode), m_keepAccessList(mode == kKeepMode)
{
}

CAtomicFile::~CAtomicFile()
{
    Discard();
}

std::string CAtomicFile::GetPath() const
{
    return m_place.IsSet() ? m_place.Path() : m_path;
}

bool CAtomicFile::Walked()
{
    if (!m_place.IsSet()) {
        if (m_path.empty() || trustedpath::Walk(m_path, trustedpath::kFollowLast, m_place, m_reason) != 0) {
            errno = m_path.empty() ? ENOENT : EPERM;
            return false;
        }
    }
    // In a shared folder another user's entry under the name is not replaced.
    if (trustedpath::JudgeEntry(m_place, m_reason) != 0) {
        errno = EPERM;
        return false;
    }
    return true;
}

void CAtomicFile::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempName.empty())
        ::unlinkat(m_place.Folder(), m_tempName.c_str(), 0);
    m_tempName.clear();
    m_written = false;
}

CAtomicFile::Result CAtomicFile::Create()
{
    Discard();
    m_reason.clear();
    if (!Walked())
        return kNotCreated;

    // Owner, permission bits and access list: those of the file being replaced, else the requested
    // mode, else what a plain create would give.
    struct stat old {};
    CUniqueFd oldFd;
    bool haveOld = false;
    if (m_keepAccessList || m_mode == kKeepMode) {
        std::string why;
        oldFd.Reset(trustedpath::Open(m_place, O_RDONLY, why));
        if (oldFd.Get() < 0 && errno == EPERM) {
            m_reason = std::move(why);  // refused, not merely unreadable: nothing is written
            return kNotCreated;
        }
        haveOld = oldFd.Get() >= 0 ? ::fstat(oldFd.Get(), &old) == 0
                                   : m_place.StatEntry(old) && S_ISREG(old.st_mode);  // a file we may not read
    }
    // Created 0600 in every case, so that no other user can open it before its mode is set.
    const mode_t createMode = 0600;
    RemoveStaleTemporaries(m_place);
    m_fd = CreateTemporary(m_place, createMode, m_tempName);
    if (m_fd < 0)
        return kNotCreated;
    if (haveOld && m_mode == kKeepMode) {
        // Only root may hand the file to another owner; otherwise it stays ours.
        const bool handedOver = ::fchown(m_fd, old.st_uid, old.st_gid) == 0;
        (void)handedOver;
        ::fchmod(m_fd, old.st_mode & 07777);
    } else if (m_mode != kKeepMode) {
        ::fchmod(m_fd, static_cast<mode_t>(m_mode) & 07777);
    }
    if (m_keepAccessList && oldFd.Get() >= 0) {
        if (const std::optional<std::string> why = CopyAccessList(oldFd.Get(), m_fd)) {
            m_reason = GetPath() + ": " + *why + ", and it is not replaced without it";
            Discard();
            errno = EPERM;
            return kNotCreated;
        }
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
    m_reason.clear();
    if (existing < 0 || !Walked())
        return kNotCreated;
    if (Sync(existing) != 0)
        return kNotWritten;
    RemoveStaleTemporaries(m_place);
    // The open file itself, whatever its name is by now, through its link in the kernel's
    // /proc/self/fd; the name made must then be that very file.
    struct stat held {};
    const CUniqueFd descriptors(procfs::OpenDescriptorFolder(m_reason));
    if (descriptors.Get() < 0 || ::fstat(existing, &held) != 0)
        return kNotCreated;
    const std::string source = std::to_string(existing);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName(m_place.Name());
        if (name.empty())
            return kNotCreated;
        if (::linkat(descriptors.Get(), source.c_str(), m_place.Folder(), name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return kNotCreated;
        }
        if (struct stat named {}; ::fstatat(m_place.Folder(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
                                  !SameFile(held, named)) {
            ::unlinkat(m_place.Folder(), name.c_str(), 0);
            m_reason = "/proc/self/fd/" + source + " led to another file than the one checked";
            errno = EPERM;
            return kNotCreated;
        }
        m_fd = ::fcntl(existing, F_DUPFD_CLOEXEC, 0);
        m_tempName = std::move(name);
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
    const int folder = m_place.Folder();
    if (::renameat(folder, m_tempName.c_str(), folder, m_place.Name().c_str()) != 0) {
        const int error = errno;
        Discard();
        errno = error;
        return kNotRenamed;
    }
    return Committed(flushFolder);
}

CAtomicFile::Result CAtomicFile::CommitNew()
{
    if (!m_written)
        return kNotWritten;
    const int folder = m_place.Folder();
    const char* target = m_place.Name().c_str();
    if (::renameat2(folder, m_tempName.c_str(), folder, target, RENAME_NOREPLACE) != 0) {
        // A file system without that rename: a hard link is made only where no name is.
        const bool unsupported = errno == EINVAL || errno == ENOSYS;
        if (!unsupported || ::linkat(folder, m_tempName.c_str(), folder, target, 0) != 0) {
            const int error = errno;
            Discard();
            errno = error;
            return error == EEXIST ? kTargetExists : kNotRenamed;
        }
        ::unlinkat(folder, m_tempName.c_str(), 0);
    }
    return Committed();
}

CAtomicFile::Result CAtomicFile::Committed(bool flushFolder)
{
    m_tempName.clear();
    m_written = false;
    ::close(m_fd);
    m_fd = -1;
    // The rename is only durable once the folder is on disk too.
    return !flushFolder || SyncFolder(m_place) ? kOk : kFolderNotSynced;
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
