/*
 * Replaces a file as a whole. Data goes to a new hidden file beside the target, is flushed to
 * disk, and is then renamed over the target. After the rename, the folder is flushed as well. The
 * calls run Create, then Append any number of times, then Finish, then Commit; Write does the
 * first three in one step. CopyFrom stages an existing file by hard-linking it, or by copying its
 * bytes when linking fails. Any failure, and the destructor, call Discard, which closes and
 * unlinks the temporary file so that the target stays as it was.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// When non-null, these replace ::write in WriteAll and ::link in LinkTemporary. They are set
// through SetAtomicFileWriteFunction and SetAtomicFileLinkFunction.
AtomicFileWriteFunction g_write = nullptr;
AtomicFileLinkFunction g_link = nullptr;

ssize_t WriteSome(int fd, const void* data, size_t size)
{
    return g_write != nullptr ? g_write(fd, data, size) : ::write(fd, data, size);
}

// Keeps writing until all bytes are out and retries on EINTR. A write of zero bytes counts as
// failure, so the loop cannot spin forever.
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

// For example, "a/b" gives "a", "/x" gives "/" and "x" gives ".".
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

// A hidden random name beside the target (a rename then stays within one file system), or "".
std::string TemporaryName(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string name = target.substr(0, nameStart) + "." + target.substr(nameStart) + ".";
    // Each of the 8 random bytes picks one of 36 characters through r % 36. For example, target
    // "d/f" becomes "d/.f." followed by 8 such characters.
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    uint8_t random[8];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        return {};
    for (uint8_t r : random)
        name += kDigits[r % 36];
    return name;
}

// Makes a new file under a temporary name (see TemporaryName) and returns its descriptor, or -1.
int CreateTemporary(const std::string& target, mode_t mode, std::string& tempPath)
{
    // O_EXCL makes open fail when the name already exists. Only that case (EEXIST) is retried with
    // a new name, at most 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName(target);
        if (name.empty())
            return -1;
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

// Gives the source a second, temporary name beside the target; false when the file system refuses.
bool LinkTemporary(const std::string& source, const std::string& target, std::string& tempPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName(target);
        if (name.empty())
            return false;
        const int linked = g_link != nullptr ? g_link(source.c_str(), name.c_str()) : ::link(source.c_str(), name.c_str());
        if (linked == 0) {
            tempPath = std::move(name);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Reads exactly st_size bytes. If the file shrinks meanwhile, read returns 0 and the result is
// false.
bool ReadAll(int fd, std::string& bytes)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    bytes.resize(static_cast<size_t>(info.st_size));
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

CAtomicFile::CAtomicFile(std::string path, int mode) : m_path(std::move(path)), m_mode(mode) {}

CAtomicFile::~CAtomicFile()
{
    Discard();
}

// Returns the object to its idle state, so it can be called repeatedly. After it, Commit returns
// kNotWritten until something is written again.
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
    // The old file's owner and bits are kept only in kKeepMode and only for an existing regular
    // file. Whenever fchmod sets the final bits afterwards, the temporary file starts at 0600.
    // Otherwise it starts at 0666, reduced by the umask as a plain create would be.
    const bool keepOld = m_mode == kKeepMode && ::stat(m_path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t createMode = m_mode != kKeepMode ? 0600 : (keepOld ? 0600 : 0666);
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
    // Offset of the next Append, used to tell sync_file_range which range is new.
    m_appended = 0;
    return kOk;
}

CAtomicFile::Result CAtomicFile::Append(const void* data, size_t size)
{
    if (m_fd < 0)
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
    if (m_fd < 0)
        return kNotWritten;
    // Errors can surface at close as well as at fsync, so both are checked. Either failure
    // discards the temporary file.
    const bool synced = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed) {
        Discard();
        return kNotWritten;
    }
    m_written = true;
    return kOk;
}

// Stops at the first failing step and returns that result. The target changes only when Commit is
// called afterwards.
CAtomicFile::Result CAtomicFile::Write(const void* data, size_t size)
{
    Result result = Create();
    if (result == kOk)
        result = Append(data, size);
    return result == kOk ? Finish() : result;
}

// First gives the source a second name beside the target after flushing it, so no bytes are
// copied. If linking fails, the bytes are read and written under the source's permission bits.
// m_mode is restored afterwards.
CAtomicFile::Result CAtomicFile::CopyFrom(const std::string& source)
{
    Discard();
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return kNotCreated;
    struct stat info;
    // The bytes under the second name must be on disk before that name replaces anything.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::fsync(fd) == 0;
    if (ok && LinkTemporary(source, m_path, m_tempPath)) {
        ::close(fd);
        // No descriptor is left open on this path, so Commit may proceed without Finish.
        m_written = true;
        return kOk;
    }
    std::string bytes;
    ok = ok && ReadAll(fd, bytes);
    ::close(fd);
    if (!ok)
        return kNotWritten;
    const int mode = m_mode;
    m_mode = static_cast<int>(info.st_mode & 07777);
    const Result written = Write(bytes.data(), bytes.size());
    m_mode = mode;
    return written;
}

// A failed rename discards the temporary file. kFolderNotSynced means the new file is in place but
// the rename itself may not yet be durable.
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

// Stages and commits in one call. It returns the first failing result, or the result of Commit.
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

void SetAtomicFileLinkFunction(AtomicFileLinkFunction fn)
{
    g_link = fn;
}
