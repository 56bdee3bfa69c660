/*
 * Hands out descriptors into /proc only after checking that /proc is the kernel's process file
 * system and that no other mount covers the entries below it. OpenSelf checks the file-system type
 * of /proc. OpenBelow then steps to self and fd with O_PATH, comparing the mount ids of parent and
 * child. Reopen and NameOf go through /proc/self/fd/N and confirm by device and inode that the
 * link reaches the file held; ReadSelf and ReadSelfLink read entries of /proc/self. CUniqueFd
 * closes each descriptor on return unless Release hands it to the caller.
 */
#include "ProcFs.h"

#include "TrustedPath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace procfs {

namespace {

// What is mounted on /proc in its place, for a refusal.
std::string FileSystemName(unsigned long type)
{
    switch (type) {
    case TMPFS_MAGIC: return "tmpfs";
    case RAMFS_MAGIC: return "ramfs";
    case OVERLAYFS_SUPER_MAGIC: return "an overlay file system";
    case FUSE_SUPER_MAGIC: return "a file system in user space";
    default: break;
    }
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", type);
    return std::string("a file system of type ") + hex;
}

// What statx tells of the entry held by fd, or nothing.
std::optional<struct statx> StatusOf(int fd)
{
    struct statx info {};
    // AT_EMPTY_PATH with "" examines fd itself rather than a name below it.
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &info) != 0)
        return std::nullopt;
    return info;
}

// The mount the entry held by fd lies on, or nothing.
std::optional<uint64_t> MountOf(int fd)
{
    const std::optional<struct statx> info = StatusOf(fd);
    // A kernel that does not report the mount id leaves STATX_MNT_ID out of stx_mask. OpenBelow
    // then refuses, because it cannot compare mounts.
    if (!info || (info->stx_mask & STATX_MNT_ID) == 0)
        return std::nullopt;
    return info->stx_mnt_id;
}

// Whether the folder held by fd, which the path names, is of the process file system; else why not.
bool IsProcessFileSystem(int fd, const std::string& path, std::string& why)
{
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) {
        why = path + " cannot be examined: " + std::strerror(errno);
        return false;
    }
    if (static_cast<unsigned long>(fs.f_type) == PROC_SUPER_MAGIC)
        return true;
    // A folder that is no mount's root is one on which nothing is mounted.
    const std::optional<struct statx> info = StatusOf(fd);
    // The mount-root test is used only when the kernel reports the attribute in
    // stx_attributes_mask; otherwise the message names the file-system type.
    if (info && (info->stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
        (info->stx_attributes & STATX_ATTR_MOUNT_ROOT) == 0)
        why = path + " is missing: the kernel's process file system is not mounted there";
    else
        why = path + " is not the kernel's process file system: " +
              FileSystemName(static_cast<unsigned long>(fs.f_type)) + " is mounted there";
    // Set so that callers returning -1 leave errno reading as a refusal.
    errno = EPERM;
    return false;
}

// A folder below the held one, held without opening it: on the same mount, so that no other folder
// mounted over it (another process's, bound there) stands in for the kernel's own.
int OpenBelow(int folder, const char* name, const std::string& path, std::string& why)
{
    // O_PATH resolves the entry without opening it, and O_DIRECTORY requires it to be a folder.
    CUniqueFd below(::openat(folder, name, O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (below.Get() < 0) {
        const int error = errno;
        why = path + " cannot be opened: " + std::strerror(error);
        errno = error;
        return -1;
    }
    const std::optional<uint64_t> above = MountOf(folder), here = MountOf(below.Get());
    // A bind mount over the child gives it a mount id different from its parent's. An unknown id
    // on either side is refused too.
    if (!above || !here || *above != *here) {
        why = path + " is not the kernel's: another folder is mounted over it";
        errno = EPERM;
        return -1;
    }
    // Ownership passes to the caller only here; on the failure paths the destructor of below
    // closes the descriptor.
    return below.Release();
}

}  // namespace

int OpenSelf(std::string& why)
{
    // O_NOFOLLOW together with O_DIRECTORY makes a /proc that is a symbolic link fail with
    // ENOTDIR, which is reported as no folder.
    const CUniqueFd proc(::open("/proc", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (proc.Get() < 0) {
        const int error = errno;
        why = error == ENOENT    ? "/proc is missing: the kernel's process file system is not mounted there"
              : error == ENOTDIR ? "/proc is not the kernel's process file system: it is no folder"
                                 : std::string("/proc cannot be opened: ") + std::strerror(error);
        errno = error;
        return -1;
    }
    if (!IsProcessFileSystem(proc.Get(), "/proc", why))
        return -1;
    // The kernel's own link: once /proc is known to be its, what lies below is its too.
    return OpenBelow(proc.Get(), "self", "/proc/self", why);
}

int OpenDescriptorFolder(std::string& why)
{
    const CUniqueFd self(OpenSelf(why));
    return self.Get() < 0 ? -1 : OpenBelow(self.Get(), "fd", "/proc/self/fd", why);
}

int Reopen(int held, int flags, std::string& why)
{
    // The identity of held is taken first; below it is compared with what the link reaches.
    struct stat judged {};
    if (::fstat(held, &judged) != 0) {
        why = std::string("the file held cannot be examined: ") + std::strerror(errno);
        errno = EPERM;
        return -1;
    }
    const CUniqueFd folder(OpenDescriptorFolder(why));
    if (folder.Get() < 0) {
        why += ", and a file is opened only through /proc/self/fd, so that the file opened is the one checked";
        errno = EPERM;
        return -1;
    }
    const std::string number = std::to_string(held);
    // O_TRUNC is withheld until the file is confirmed, so the wrong file is never emptied;
    // O_CLOEXEC is always added.
    CUniqueFd opened(::openat(folder.Get(), number.c_str(), (flags & ~O_TRUNC) | O_CLOEXEC));
    if (opened.Get() < 0 && errno == ENOENT) {
        // The descriptor is held and its file, even deleted, still opens: the link is not the kernel's.
        why = "/proc/self/fd/" + number + " led to no file, though the file checked is held";
        errno = EPERM;
        return -1;
    }
    if (opened.Get() < 0) {
        why.clear();
        return -1;
    }
    struct stat reached {};
    // Device and inode must match the fstat of held, and a failing fstat here is refused the same
    // way.
    if (::fstat(opened.Get(), &reached) != 0 || reached.st_dev != judged.st_dev || reached.st_ino != judged.st_ino) {
        why = "/proc/self/fd/" + number + " led to another file than the one checked";
        errno = EPERM;
        return -1;
    }
    // ftruncate needs a writable descriptor, so O_TRUNC with O_RDONLY is not applied.
    if ((flags & O_TRUNC) != 0 && (flags & O_ACCMODE) != O_RDONLY && ::ftruncate(opened.Get(), 0) != 0) {
        why.clear();
        return -1;
    }
    return opened.Release();
}

std::optional<std::string> NameOf(int held, std::string& why)
{
    const CUniqueFd folder(OpenDescriptorFolder(why));
    if (folder.Get() < 0)
        return std::nullopt;
    const std::string number = std::to_string(held);
    struct stat judged {}, reached {};
    // fstatat with flags 0 follows the fd link to its target, so reached describes the file the
    // name leads to. The fd folder is closed on return, and only the name is given back.
    if (::fstat(held, &judged) != 0 || ::fstatat(folder.Get(), number.c_str(), &reached, 0) != 0 ||
        judged.st_dev != reached.st_dev || judged.st_ino != reached.st_ino) {
        why = "/proc/self/fd/" + number + " does not lead to the entry held";
        return std::nullopt;
    }
    return "/proc/self/fd/" + number;
}

int ReadSelf(const char* name, std::string& text, size_t limit, std::string& why)
{
    const CUniqueFd self(OpenSelf(why));
    // EPERM covers any refusal of /proc; the detail is in why.
    if (self.Get() < 0)
        return EPERM;
    // O_NOFOLLOW makes an entry that is a link fail with ELOOP instead of being followed.
    const CUniqueFd fd(::openat(self.Get(), name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0) {
        const int error = errno;
        why = std::string("/proc/self/") + name + " cannot be opened: " + std::strerror(error);
        return error;
    }
    std::string read;
    char block[512];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            why = std::string("/proc/self/") + name + " cannot be read: " + std::strerror(error);
            return error;
        }
        if (n == 0)
            break;
        // The limit is tested before each append, so the text never exceeds limit. With limit
        // 1024, reads of 512 and 512 fit, and any further byte gives EFBIG.
        if (read.size() + static_cast<size_t>(n) > limit) {
            why = std::string("/proc/self/") + name + " is longer than " + std::to_string(limit) + " bytes";
            return EFBIG;
        }
        read.append(block, static_cast<size_t>(n));
    }
    // text is replaced only on success; on any failure the caller's text is left as it was.
    text.swap(read);
    return 0;
}

int ReadSelfLink(const char* name, std::string& target, std::string& why)
{
    const CUniqueFd self(OpenSelf(why));
    if (self.Get() < 0)
        return EPERM;
    std::string read(4096, '\0');
    const ssize_t n = ::readlinkat(self.Get(), name, read.data(), read.size());
    // readlinkat neither adds a terminator nor reports truncation, so a result that fills all 4096
    // bytes is taken as too long. An empty result also gives ENAMETOOLONG.
    if (n <= 0 || static_cast<size_t>(n) >= read.size()) {
        const int error = n < 0 ? errno : ENAMETOOLONG;
        why = std::string("/proc/self/") + name + " cannot be read: " + std::strerror(error);
        return error;
    }
    read.resize(static_cast<size_t>(n));
    target.swap(read);
    return 0;
}

}  // namespace procfs
