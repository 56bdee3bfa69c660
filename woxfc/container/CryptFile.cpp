#include "CryptFile.h"

#include "AtomicFile.h"
#include "Fingerprint.h"
#include "Lock.h"
#include "Trace.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static_assert(std::endian::native == std::endian::little, "the header is stored in host byte order");

namespace {

const CInlineString s_empty;

constexpr uint8_t kSignature[16] = {0x2D, 0x5C, 0x3E, 0x05, 0xA8, 0x5C, 0x2C, 0x4B,
                                    0xAC, 0x95, 0x3B, 0xF4, 0xF2, 0xE1, 0xBB, 0xB5};
constexpr size_t kBlock = CTwofishCipher::kBlockSize;
constexpr size_t kSevenBitSpan = 128;
constexpr char kBackupSuffix[] = ".bak";
// Save enciphers and writes this much at a time (whole blocks).
constexpr size_t kPieceSize = 1 << 20;
// The largest file Load reads; Save writes nothing larger.
constexpr uint64_t kMaxFileSize = UINT32_MAX - 1;

constexpr size_t WholeBlocks(size_t n)
{
    return (n + kBlock - 1) / kBlock * kBlock;
}

// A whole file in memory.
struct FileBytes
{
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    struct stat info {};
};

// Closes a descriptor, and so drops its lock, when it goes.
class FdGuard
{
public:
    explicit FdGuard(int fd = -1) : m_fd(fd) {}
    ~FdGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Reads the regular file open on fd whole; false with the reason.
bool ReadOpenFile(int fd, const std::string& path, FileBytes& file, std::string& reason)
{
    if (::fstat(fd, &file.info) != 0) {
        reason = path + " cannot be examined: " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(file.info.st_mode)) {
        reason = path + " is not a regular file";
        return false;
    }
    if (file.info.st_size <= 0) {
        reason = path + " is empty";
        return false;
    }
    if (static_cast<uint64_t>(file.info.st_size) > kMaxFileSize) {
        reason = path + " is too large to be a profile";
        return false;
    }
    file.size = static_cast<size_t>(file.info.st_size);
    file.data.reset(new (std::nothrow) uint8_t[file.size]);
    if (file.data == nullptr) {
        reason = path + " does not fit in memory";
        return false;
    }
    for (size_t done = 0; done < file.size;) {
        const ssize_t n = ::pread(fd, file.data.get() + done, file.size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            reason = path + " cannot be read whole" + (n < 0 ? std::string(": ") + std::strerror(errno) : std::string());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Opens a file for reading. Non-blocking, so that a FIFO in place of the file cannot stall the reader.
int OpenForReading(const std::string& path, int extraFlags = 0)
{
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | extraFlags);
}

// Reads the file a path names, through only the links the kernel's protected-links rule lets the user
// at work follow: another user's link in a shared folder such as /tmp could otherwise lead a privileged
// reader to any file.
bool ReadWholeFile(const std::string& path, FileBytes& file, std::string& reason)
{
    std::string refusal;
    const std::string resolved = FollowLinks(path, &refusal);
    if (resolved.empty()) {
        reason = path + " is not read: " + refusal;
        return false;
    }
    const FdGuard fd(OpenForReading(resolved, O_NOFOLLOW));
    if (fd.Get() < 0) {
        reason = errno == ENOENT ? path + " does not exist" : path + " cannot be opened: " + std::strerror(errno);
        return false;
    }
    return ReadOpenFile(fd.Get(), path, file, reason);
}

bool ReadWholeFile(const std::string& path, FileBytes& file)
{
    std::string reason;
    return ReadWholeFile(path, file, reason);
}

void StampIdentity(const struct stat& info, CryptFileStamp& stamp)
{
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = static_cast<uint64_t>(info.st_size);
    stamp.modified = int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
}

// The stamp of what lies under a path, from bytes read from it or, when they could not be read, from
// the name alone.
CryptFileStamp StampOf(const std::string& path, const FileBytes* file)
{
    CryptFileStamp stamp;
    if (file != nullptr) {
        StampIdentity(file->info, stamp);
        stamp.read = true;
        stamp.fingerprint = CFingerprint::Of(file->data.get(), file->size);
        return stamp;
    }
    struct stat info;
    if (::stat(path.c_str(), &info) == 0)
        StampIdentity(info, stamp);
    return stamp;
}

// Keys the cipher for the variant the header names. False with the reason for any other header, a
// missing key, or a body that is not whole blocks (a cut-off file).
bool KeyFromHeader(CTwofishCipher& cipher, const uint8_t* data, size_t size, const char* passPhrase,
                   const CryptDefaultKey* defaultKey, const char** reason)
{
    if (size <= CryptFile::kHeaderSize) {
        *reason = "is too short to be an encrypted file";
        return false;
    }
    const bool keyed = CryptFile::IsHeader(data, size, 1) != 0;
    if (!keyed && CryptFile::IsHeader(data, size, 0) == 0) {
        *reason = "is not an encrypted file: its header is not one";
        return false;
    }
    if ((size - CryptFile::kHeaderSize) % kBlock != 0) {
        *reason = "is cut short: its body is not whole 16-byte blocks";
        return false;
    }
    if (keyed) {
        *reason = "cannot be deciphered: the pass phrase does not key the cipher";
        return passPhrase[0] != '\0' && cipher.SetKey(passPhrase) == 0;
    }
    *reason = "is enciphered with the built-in key, and no default key is set";
    return cipher.SetKey("", defaultKey) == 0;
}

// The deciphered body of a container, handed out a few blocks at a time from wherever it is kept, so
// that one check serves the reader, the quick test before a backup, and the writer.
class PlainBody
{
public:
    explicit PlainBody(size_t size) : m_size(size) {}
    virtual ~PlainBody() = default;
    size_t Size() const { return m_size; }
    // The bytes [offset, offset + size) of the body into out; both are whole blocks within it.
    virtual bool Get(size_t offset, uint8_t* out, size_t size) const = 0;

private:
    size_t m_size;
};

// A body already deciphered.
class DecipheredBody final : public PlainBody
{
public:
    DecipheredBody(const uint8_t* plain, size_t size) : PlainBody(size), m_plain(plain) {}
    bool Get(size_t offset, uint8_t* out, size_t size) const override
    {
        std::memcpy(out, m_plain + offset, size);
        return true;
    }

private:
    const uint8_t* m_plain;
};

// A body deciphered on demand.
class EncipheredBody final : public PlainBody
{
public:
    EncipheredBody(const CTwofishCipher& cipher, const uint8_t* body, size_t size)
        : PlainBody(size), m_cipher(cipher), m_body(body)
    {
    }
    bool Get(size_t offset, uint8_t* out, size_t size) const override
    {
        return m_cipher.DecryptBlocks(m_body + offset, size, out) == 0;
    }

private:
    const CTwofishCipher& m_cipher;
    const uint8_t* m_body;
};

// The body Save enciphers: the text, its NUL, the pad-count byte and 0xFF filler.
class PaddedTextBody final : public PlainBody
{
public:
    explicit PaddedTextBody(std::string_view text)
        : PlainBody((text.size() + 1) / kBlock * kBlock + kBlock), m_text(text)
    {
    }
    bool Get(size_t offset, uint8_t* out, size_t size) const override
    {
        const size_t nul = m_text.size();
        const uint8_t padCount = static_cast<uint8_t>(Size() - nul - 2);
        for (size_t i = 0; i < size; ++i) {
            const size_t at = offset + i;
            out[i] = at < nul ? static_cast<uint8_t>(m_text[at]) : at == nul ? 0 : at == nul + 1 ? padCount : 0xFF;
        }
        return true;
    }

private:
    std::string_view m_text;
};

// The length of the text a body holds: up to its padding (a pad-count byte followed by that many 0xFF
// bytes at the very end), or the whole body without one. Nothing when the body holds no container
// text: that begins with seven-bit characters (a wrong key shows there) and holds its terminating NUL
// (a cut-off file shows there). Reads only the blocks it needs.
std::optional<size_t> TextLength(const PlainBody& body)
{
    const size_t size = body.Size();
    if (size == 0 || size % kBlock != 0)
        return std::nullopt;
    uint8_t block[kBlock];
    size_t length = size;
    size_t filler = 0;
    // No pad-count byte matches a run of more than 255 filler bytes, so at most 17 blocks are read.
    for (size_t end = size; end != 0 && filler <= 255; end -= kBlock) {
        if (!body.Get(end - kBlock, block, kBlock))
            return std::nullopt;
        size_t i = kBlock;
        while (i != 0 && block[i - 1] == 0xFF) {
            --i;
            ++filler;
        }
        if (i != 0) {
            if (block[i - 1] == filler)
                length = end - kBlock + i - 1;
            break;
        }
    }
    if (length == 0)
        return std::nullopt;

    uint8_t head[kSevenBitSpan];
    const size_t span = std::min(length, kSevenBitSpan);
    if (!body.Get(0, head, WholeBlocks(span)) || !CryptFile::IsSevenBitText(head, span))
        return std::nullopt;

    // A saved text has its NUL right before the padding; other files may have it anywhere before.
    const size_t last = (length - 1) / kBlock * kBlock;
    if (!body.Get(last, block, kBlock))
        return std::nullopt;
    if (std::memchr(block, 0, length - last) != nullptr)
        return length;
    uint8_t chunk[256 * kBlock];
    for (size_t offset = 0; offset < last; offset += sizeof chunk) {
        const size_t n = std::min(sizeof chunk, last - offset);
        if (!body.Get(offset, chunk, n))
            return std::nullopt;
        if (std::memchr(chunk, 0, n) != nullptr)
            return length;
    }
    return std::nullopt;
}

constexpr const char* kNotDeciphered = "cannot be deciphered with the configured pass phrase, or is damaged";

// One reading of a whole container: deciphers the body in place and returns its text (up to the
// first NUL), or NULL with the reason.
const char* DecipherInPlace(const char* passPhrase, const CryptDefaultKey* defaultKey, uint8_t* data, size_t size,
                            const char** reason)
{
    CTwofishCipher cipher;
    if (!KeyFromHeader(cipher, data, size, passPhrase, defaultKey, reason))
        return nullptr;
    uint8_t* body = data + CryptFile::kHeaderSize;
    const size_t bodySize = size - CryptFile::kHeaderSize;
    if (cipher.DecryptBlocks(body, bodySize, body) != 0 || !TextLength(DecipheredBody(body, bodySize))) {
        *reason = kNotDeciphered;
        return nullptr;
    }
    return reinterpret_cast<const char*>(body);
}

// The same verdict as DecipherInPlace for a cipher keyed from the header, deciphering only the blocks
// the check needs.
bool IsContainer(const CTwofishCipher& cipher, const uint8_t* data, size_t size)
{
    const size_t bodySize = size - CryptFile::kHeaderSize;
    return TextLength(EncipheredBody(cipher, data + CryptFile::kHeaderSize, bodySize)).has_value();
}

bool IsContainer(const char* passPhrase, const CryptDefaultKey* defaultKey, const uint8_t* data, size_t size)
{
    CTwofishCipher cipher;
    const char* reason = nullptr;
    return KeyFromHeader(cipher, data, size, passPhrase, defaultKey, &reason) && IsContainer(cipher, data, size);
}

}  // namespace

namespace CryptFile {

void MakeHeader(CryptFileHeader* header, uint32_t keyVariant)
{
    if (header == nullptr)
        return;
    std::memset(header, 0, sizeof *header);
    std::memcpy(header->signature, kSignature, sizeof kSignature);
    header->keyVariant = kKeyVariantBase + keyVariant;
    header->version = kVersion;
}

int IsHeader(const void* buffer, size_t length, uint32_t keyVariant)
{
    if (buffer == nullptr || length <= kHeaderSize)
        return 0;
    CryptFileHeader expected;
    MakeHeader(&expected, keyVariant);
    return std::memcmp(buffer, &expected, kHeaderSize) == 0 ? 1 : 0;
}

int IsSevenBitText(const void* buffer, size_t length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    const size_t span = std::min(length, kSevenBitSpan);
    for (size_t i = 0; i < span; ++i) {
        if (bytes[i] & 0x80)
            return 0;
    }
    return 1;
}

int Decode(const char* passPhrase, const void* data, size_t size, CInlineString& out,
           const CryptDefaultKey* defaultKey)
{
    if (passPhrase == nullptr || data == nullptr)
        return -1;
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size]);
    if (copy == nullptr && size != 0)
        return -1;
    std::memcpy(copy.get(), data, size);
    const char* reason = nullptr;
    const char* text = DecipherInPlace(passPhrase, defaultKey, copy.get(), size, &reason);
    if (text == nullptr)
        return -1;
    try {
        out.Empty();
        out.Append(text);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
}

int IsValidContainer(const char* passPhrase, const void* data, size_t size, const CryptDefaultKey* defaultKey)
{
    if (passPhrase == nullptr || data == nullptr)
        return 0;
    return IsContainer(passPhrase, defaultKey, static_cast<const uint8_t*>(data), size) ? 1 : 0;
}

namespace {

int LoadFile(const char* passPhrase, const char* fileName, CInlineString& out, const CryptDefaultKey* defaultKey,
             CryptLoadReport* report)
{
    const std::string name(fileName);
    const std::string paths[] = {name, name + kBackupSuffix};
    std::string reasons;
    for (const std::string& path : paths) {
        const bool named = &path == &paths[0];
        FileBytes file;
        std::string reason;
        const bool read = ReadWholeFile(path, file, reason);
        // The fingerprint is taken before the bytes are deciphered in place.
        if (named && report != nullptr)
            report->stamp = StampOf(path, read ? &file : nullptr);
        // Checked first on the few blocks that tell, then deciphered whole straight into out: the text
        // is never copied once more.
        CTwofishCipher cipher;
        if (read) {
            const char* why = nullptr;
            if (!KeyFromHeader(cipher, file.data.get(), file.size, passPhrase, defaultKey, &why))
                reason = path + " " + why;
            else if (!IsContainer(cipher, file.data.get(), file.size))
                reason = path + " " + kNotDeciphered;
            else
                reason.clear();
        }
        if (!reason.empty()) {
            reasons += (reasons.empty() ? "" : "; ") + reason;
            continue;
        }
        const size_t bodySize = file.size - kHeaderSize;
        char* plain = out.PrepareBuffer(static_cast<uint32_t>(bodySize));
        if (cipher.DecryptBlocks(file.data.get() + kHeaderSize, bodySize, reinterpret_cast<uint8_t*>(plain)) != 0) {
            out.Empty();
            return -1;
        }
        out.SetLength(static_cast<uint32_t>(::strnlen(plain, bodySize)));
        if (!named)
            TraceMessage(s_empty + "CryptFile::Load read the backup " + path.c_str() + " because " + fileName +
                         " is not a valid encrypted file");
        if (report != nullptr) {
            report->stamp.valid = named;
            report->readPath = path;
            report->fromBackup = !named;
            report->reason = reasons;
        }
        return 0;
    }
    if (report != nullptr) {
        report->readPath.clear();
        report->fromBackup = false;
        report->reason = reasons;
    }
    return -1;
}

// Whether what lies under the name now is what the load found there; else why not.
bool StillAsLoaded(const CryptFileStamp& expected, const CryptFileStamp& now, const std::string& name,
                   std::string& reason)
{
    if (!expected.exists && !now.exists)
        return true;
    if (!now.exists)
        reason = name + " was removed since it was read";
    else if (!expected.exists)
        reason = name + " was created since the profile was read";
    else if (now.device != expected.device || now.inode != expected.inode || now.size != expected.size ||
             now.modified != expected.modified || now.read != expected.read ||
             (now.read && now.fingerprint != expected.fingerprint))
        reason = name + " was changed since it was read";
    else
        return true;
    return false;
}

// Opens and locks the file under the name for a guarded save: the descriptor, or -1 (errno ENOENT when
// there is none, EWOULDBLOCK when another process held it for the whole wait). A saver that was waiting
// for the lock while the file was replaced locks the new one. Any reader may lock the file, so the wait
// is bounded: a reader that never lets go makes the save fail, not hang.
int OpenLocked(const std::string& target)
{
    const auto deadline = std::chrono::steady_clock::now() + GetFileLockWait();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = OpenForReading(target, O_NOFOLLOW);
        if (fd < 0)
            return -1;
        const int locked = LockFileUntil(fd, LOCK_EX, deadline);
        struct stat opened, named;
        if (locked == 0 && ::fstat(fd, &opened) == 0 && ::lstat(target.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            return fd;
        ::close(fd);
        if (locked != 0) {
            errno = locked;
            return -1;
        }
    }
    errno = EAGAIN;
    return -1;
}

int SaveFile(const char* passPhrase, const char* fileName, const CInlineString& text, const CryptDefaultKey* defaultKey,
             CryptSaveGuard* guard)
{
    const auto fail = [&](const std::string& reason, int result = -1) {
        if (guard != nullptr)
            guard->reason = reason;
        return result;
    };
    const auto refuse = [&](const std::string& why) {
        TraceMessage(s_empty + "CryptFile::Save refused to write " + fileName + ": " + why.c_str());
        return fail(std::string(fileName) + ": " + why);
    };
    CTwofishCipher cipher;
    if (cipher.SetKey(passPhrase) != 0)
        return fail("the pass phrase does not key the cipher");
    // A text that Load would refuse is not written: the file and its backup stay as they are.
    const PaddedTextBody plain(text.View());
    if (CryptFile::kHeaderSize + plain.Size() > kMaxFileSize)
        return refuse("the text is too long to be read back");
    if (!TextLength(plain))
        return refuse("the text does not begin with seven-bit characters and could not be read back");

    // Through symbolic links the file they lead to is replaced and the links stay, but only links the
    // kernel itself would follow, wherever they stand in the path. The backup lies beside the name the
    // caller gave, where Load looks for it, and is always a file of its own.
    const std::string name(fileName);
    std::string refusal;
    const std::string beside = FollowFolderLinks(name, &refusal);
    const std::string target = beside.empty() ? beside : FollowLinks(beside, &refusal);
    if (target.empty())
        return refuse(refusal);

    // The file being replaced. A guarded save holds it locked from the check to the replacement, and
    // writes nothing when it is no longer the file the load found. One that overwrites whatever is
    // there takes its turn all the same, so that a save already at work cannot land after it.
    const CryptFileStamp* expected = guard != nullptr ? guard->expected : nullptr;
    FileBytes old;
    bool haveOld = false;
    const FdGuard held(guard != nullptr ? OpenLocked(target) : -1);
    if (guard != nullptr) {
        if (held.Get() < 0 && errno == EWOULDBLOCK) {
            TraceMessage(s_empty + "CryptFile::Save did not write " + fileName + ": another process holds it locked");
            return fail("the profile is in use by another process: it holds a lock on " + target +
                        " (the save waited " + std::to_string(GetFileLockWait().count()) + " ms)");
        }
        std::string ignored;
        haveOld = held.Get() >= 0 && ReadOpenFile(held.Get(), target, old, ignored);
    } else {
        haveOld = ReadWholeFile(target, old);
    }
    if (expected != nullptr) {
        const CryptFileStamp now = StampOf(target, haveOld ? &old : nullptr);
        std::string changed;
        if (!StillAsLoaded(*expected, now, name, changed)) {
            TraceMessage(s_empty + "CryptFile::Save did not write " + fileName + ": " + changed.c_str());
            return fail(changed, CryptFile::kChangedSinceLoad);
        }
    }

    // The backup is written now and put in place just before the new file; a save that cannot keep the
    // previous version writes nothing. It is a copy of exactly the bytes found valid, with their
    // permission bits only: the copy belongs to the saver, who must not gain another user's set-user-id
    // or set-group-id file. Bytes a guarded save found unchanged are those the load read and found
    // valid: they need no second deciphering.
    const bool vouched = haveOld && expected != nullptr && expected->valid;
    const std::string backupPath = beside + kBackupSuffix;
    std::unique_ptr<CAtomicFile> backup;
    if (haveOld && (vouched || IsContainer(passPhrase, defaultKey, old.data.get(), old.size))) {
        backup = std::make_unique<CAtomicFile>(backupPath, static_cast<int>(old.info.st_mode & 0777));
        if (backup->Write(old.data.get(), old.size) != CAtomicFile::kOk) {
            const int error = errno;
            TraceMessage(s_empty + "backup " + fileName + " failed");
            return fail("the backup " + backupPath + " cannot be written: " + std::strerror(error));
        }
    } else {
        TraceMessage(s_empty + "The file :" + fileName + " does not seems to valid encrypted file. It is not backedup");
    }
    old.data.reset();

    // The new container goes to a temporary file that replaces the target only when it is whole.
    // It is enciphered a piece at a time, each piece written while the disk takes the previous one.
    // Encrypt pads every piece; only the last piece's padding belongs to the file.
    CAtomicFile file(target);
    CryptFileHeader header;
    MakeHeader(&header, 1);
    CFingerprint fingerprint;
    const size_t bufferSize = CTwofishCipher::GetEncryptedSize(kPieceSize);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bufferSize]);
    if (buffer == nullptr || file.Create() != CAtomicFile::kOk)
        return fail(target + ": a temporary file beside it cannot be created: " + std::strerror(errno));
    CAtomicFile::Result written = file.Append(&header, kHeaderSize);
    if (guard != nullptr)
        fingerprint.Update(&header, kHeaderSize);
    const uint8_t* source = reinterpret_cast<const uint8_t*>(text.GetText());
    for (size_t left = size_t{text.GetLength()} + 1; written == CAtomicFile::kOk;) {
        const bool last = left <= kPieceSize;
        const size_t piece = last ? left : kPieceSize;
        size_t length = 0;
        if (cipher.Encrypt(source, piece, buffer.get(), bufferSize, &length) != 0)
            return fail("the text cannot be enciphered");
        const size_t stored = last ? length : piece;
        written = file.Append(buffer.get(), stored);
        if (guard != nullptr)
            fingerprint.Update(buffer.get(), stored);
        if (last)
            break;
        source += piece;
        left -= piece;
    }
    if (written == CAtomicFile::kOk)
        written = file.Finish();
    if (written != CAtomicFile::kOk) {
        TraceMessage(s_empty + "CryptFile::Fail to write to file " + fileName);
        return fail(target + " cannot be written: " + std::strerror(errno));
    }
    struct stat info {};
    const bool stamped = guard != nullptr && file.Stat(info);

    // The backup first: when it cannot be put in place (a folder holds its name), nothing is replaced.
    // It shares the target's folder flush when it lies in the same folder.
    CAtomicFile::Result backedUp = CAtomicFile::kOk;
    if (backup != nullptr) {
        backedUp = backup->Commit(PathFolder(backupPath) != PathFolder(target));
        if (backedUp != CAtomicFile::kOk && backedUp != CAtomicFile::kFolderNotSynced) {
            const int error = errno;
            TraceMessage(s_empty + "backup " + fileName + " failed");
            return fail("the backup " + backupPath + " cannot be put in place: " + std::strerror(error));
        }
    }
    // A file that was not there at load must not replace one made meanwhile.
    const CAtomicFile::Result committed =
        expected != nullptr && !expected->exists ? file.CommitNew() : file.Commit();
    if (committed == CAtomicFile::kTargetExists) {
        const std::string changed = name + " was created since the profile was read";
        TraceMessage(s_empty + "CryptFile::Save did not write " + fileName + ": " + changed.c_str());
        return fail(changed, CryptFile::kChangedSinceLoad);
    }
    if (committed != CAtomicFile::kOk && committed != CAtomicFile::kFolderNotSynced)
        return fail(target + " cannot be replaced: " + std::strerror(errno));
    if (guard != nullptr) {
        guard->written = CryptFileStamp{};
        if (stamped) {
            StampIdentity(info, guard->written);
            guard->written.read = true;
            guard->written.valid = true;
            guard->written.fingerprint = fingerprint.Final();
        }
        guard->reason.clear();
    }
    // The file is replaced either way; say so, and that a crash may still undo it.
    if (committed != CAtomicFile::kOk || backedUp != CAtomicFile::kOk) {
        TraceMessage(s_empty + "CryptFile::Save replaced " + fileName + " but could not flush its folder");
        return fail(target + " was replaced, but its folder could not be flushed to disk: the change may not "
                             "survive a crash or a power failure",
                    CryptFile::kNotDurable);
    }
    return 0;
}

}  // namespace

int Load(const char* passPhrase, const char* fileName, CInlineString& out, const CryptDefaultKey* defaultKey,
         CryptLoadReport* report)
{
    // An empty pass phrase would key the cipher with the built-in key while the header says otherwise.
    if (fileName == nullptr || fileName[0] == '\0' || passPhrase == nullptr || passPhrase[0] == '\0')
        return -1;
    try {
        return LoadFile(passPhrase, fileName, out, defaultKey, report);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int Save(const char* passPhrase, const char* fileName, const CInlineString& text, const CryptDefaultKey* defaultKey,
         CryptSaveGuard* guard)
{
    if (fileName == nullptr || fileName[0] == '\0' || passPhrase == nullptr || passPhrase[0] == '\0')
        return -1;
    try {
        return SaveFile(passPhrase, fileName, text, defaultKey, guard);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

}  // namespace CryptFile
