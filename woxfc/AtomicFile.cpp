#include "AtomicFile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

AtomicFileWriteFunction g_write = nullptr;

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

bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Creates a new file with a hidden random name beside the target (the rename then stays within one file
// system) and returns its descriptor, or -1.
int CreateTemporary(const std::string& target, mode_t mode, std::string& tempPath)
{
    const size_t slash = target.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string prefix = target.substr(0, nameStart) + "." + target.substr(nameStart) + ".";
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        uint8_t random[8];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return -1;
        std::string name = prefix;
        for (uint8_t r : random)
            name += kDigits[r % 36];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            tempPath = std::move(name);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

}  // namespace

CAtomicFile::CAtomicFile(std::string path, int mode) : m_path(std::move(path)), m_mode(mode) {}

CAtomicFile::~CAtomicFile()
{
    Discard();
}

void CAtomicFile::Discard()
{
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    m_written = false;
}

CAtomicFile::Result CAtomicFile::Write(const void* data, size_t size)
{
    Discard();
    if (m_path.empty() || m_path.back() == '/')
        return kNotCreated;

    // Owner and permission bits: those of the file being replaced, else the requested ones, else what a
    // plain create would give.
    struct stat old;
    const bool keepOld = m_mode == kKeepMode && ::stat(m_path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t createMode = m_mode != kKeepMode ? 0600 : (keepOld ? 0600 : 0666);
    const int fd = CreateTemporary(m_path, createMode, m_tempPath);
    if (fd < 0)
        return kNotCreated;
    if (keepOld) {
        // Only root may hand the file to another owner; otherwise it stays ours.
        const bool handedOver = ::fchown(fd, old.st_uid, old.st_gid) == 0;
        (void)handedOver;
        ::fchmod(fd, old.st_mode & 07777);
    } else if (m_mode != kKeepMode) {
        ::fchmod(fd, static_cast<mode_t>(m_mode) & 07777);
    }

    const bool ok = WriteAll(fd, data, size) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed) {
        Discard();
        return kNotWritten;
    }
    m_written = true;
    return kOk;
}

CAtomicFile::Result CAtomicFile::Commit()
{
    if (!m_written)
        return kNotWritten;
    if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
        Discard();
        return kNotRenamed;
    }
    m_tempPath.clear();
    m_written = false;
    // The rename is only durable once the folder is on disk too.
    return SyncFolder(FolderOf(m_path)) ? kOk : kFolderNotSynced;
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
