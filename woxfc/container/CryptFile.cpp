#include "CryptFile.h"

#include "AtomicFile.h"
#include "Fingerprint.h"
#include "Lock.h"
#include "Trace.h"
#include "TrustedPath.h"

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
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

static_assert(std::endian::native == std::endian::little, "the header is stored in host byte order");

namespace {

// The user this process makes files as (the file-system user id), who owns a copy it writes.
uid_t FileSystemUser()
{
    // setfsuid with an invalid id changes nothing and answers the current one.
    return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
}

// Whether the file held open (and locked) for a guarded save may become the backup by a second name:
// the load read it and found it valid, it is the saver's own, has no other name, no set-user-id,
// set-group-id or sticky bit, and no one but its owner may write it (the group bits of a file with an
// access list are its mask, so they show any write the list grants): the backup is then what a copy
// would be, but for its group, times and extended attributes. Its bytes are only fingerprinted, never
// copied.
bool MayBecomeTheBackup(int held, const CryptFileStamp* expected)
{
    struct stat info;
    return expected != nullptr && expected->read && expected->valid && ::fstat(held, &info) == 0 &&
           info.st_nlink == 1 && info.st_uid == FileSystemUser() && (info.st_mode & 07022) == 0;
}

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
    std::unique_ptr<uint8_t[]> data;  // none when only the fingerprint was taken
    size_t size = 0;
    struct stat info {};
    mode_t bits = 0;  // what its owner, its group and others may do (see PermissionBits)
    uint64_t fingerprint = 0;  // when there is no data
};

// Reads size bytes at offset of the file open on fd; false at an error or a file that ends sooner.
bool ReadAt(int fd, uint64_t offset, void* out, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::pread(fd, static_cast<uint8_t*>(out) + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = 0;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string CannotReadWhole(const std::string& path)
{
    return path + " cannot be read whole" + (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
}

// What the status of the file open on fd tells before anything is read: false with the reason for
// anything but a regular file of 1 to limit bytes.
bool CheckOpenFile(int fd, const std::string& path, uint64_t limit, struct stat& info, std::string& reason)
{
    if (::fstat(fd, &info) != 0) {
        reason = path + " cannot be examined: " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = path + " " + trustedpath::NotRegular(info.st_mode);
        return false;
    }
    if (info.st_size <= 0) {
        reason = path + " is empty";
        return false;
    }
    if (static_cast<uint64_t>(info.st_size) > std::min(limit, kMaxFileSize)) {
        reason = path + " is " + std::to_string(info.st_size) + " bytes, more than the " +
                 std::to_string(std::min(limit, kMaxFileSize)) + " bytes a container file may have";
        return false;
    }
    return true;
}

// The permission bits of the file open on fd. A file with an access list shows the list's mask in its
// group bits, which also covers the users and groups the list names: the group's own entry is taken,
// limited by the mask, so that a copy with these bits gives its group no more than the file did.
mode_t PermissionBits(int fd, const struct stat& info)
{
    mode_t bits = info.st_mode & 0777;
    // The attribute: a 4-byte version, then entries of a 2-byte tag, 2-byte permissions and 4-byte id.
    constexpr uint16_t kGroupEntry = 0x04, kMaskEntry = 0x10;
    uint8_t list[4 + 8 * 64];
    const ssize_t size = ::fgetxattr(fd, "system.posix_acl_access", list, sizeof list);
    if (size < 0 && errno != ENODATA && errno != EOPNOTSUPP)
        return bits & 0707;  // more entries than read, or a list that cannot be read: the group gets nothing
    if (size < 4)
        return bits;
    uint16_t group = 0, mask = 07;
    for (ssize_t at = 4; at + 8 <= size; at += 8) {
        const uint16_t tag = static_cast<uint16_t>(list[at] | list[at + 1] << 8);
        const uint16_t allowed = static_cast<uint16_t>((list[at + 2] | list[at + 3] << 8) & 07);
        if (tag == kGroupEntry)
            group = allowed;
        else if (tag == kMaskEntry)
            mask = allowed;
    }
    return (bits & 0707) | static_cast<mode_t>((group & mask) << 3);
}

// Reads the regular file open on fd whole; false with the reason.
bool ReadOpenFile(int fd, const std::string& path, uint64_t limit, FileBytes& file, std::string& reason)
{
    if (!CheckOpenFile(fd, path, limit, file.info, reason))
        return false;
    file.bits = PermissionBits(fd, file.info);
    file.size = static_cast<size_t>(file.info.st_size);
    file.data.reset(new (std::nothrow) uint8_t[file.size]);
    if (file.data == nullptr) {
        reason = path + " does not fit in memory";
        return false;
    }
    if (!ReadAt(fd, 0, file.data.get(), file.size)) {
        reason = CannotReadWhole(path);
        return false;
    }
    return true;
}

// Reads the regular file open on fd a piece at a time for its fingerprint alone, keeping no copy; false
// with the reason.
bool FingerprintOpenFile(int fd, const std::string& path, uint64_t limit, FileBytes& file, std::string& reason)
{
    if (!CheckOpenFile(fd, path, limit, file.info, reason))
        return false;
    file.bits = PermissionBits(fd, file.info);
    file.size = static_cast<size_t>(file.info.st_size);
    const size_t piece = std::min(file.size, kPieceSize);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[piece]);
    if (buffer == nullptr) {
        reason = path + " does not fit in memory";
        return false;
    }
    CFingerprint fingerprint;
    for (size_t done = 0; done < file.size;) {
        const size_t n = std::min(piece, file.size - done);
        if (!ReadAt(fd, done, buffer.get(), n)) {
            reason = CannotReadWhole(path);
            return false;
        }
        fingerprint.Update(buffer.get(), n);
        done += n;
    }
    file.fingerprint = fingerprint.Final();
    return true;
}

// Opens the file a checked place names for reading (TrustedPath.h): -1 with the reason, which names
// the path as the caller gave it.
int OpenChecked(const CTrustedPlace& place, const std::string& path, std::string& reason)
{
    std::string why;
    struct stat found {};
    const int fd = trustedpath::Open(place, O_RDONLY, why, 0, &found);
    if (fd < 0) {
        const int error = errno;
        // A link to nothing is told as such: whoever made it meant a file to be there.
        reason = error == ENOENT ? path + (place.ThroughLink() ? " is a link to a file that does not exist" : " does not exist")
                 : error == EINVAL ? path + " " + trustedpath::NotRegular(found.st_mode)
                                   : path + " is not read: " + why;
        errno = error;
    }
    return fd;
}

// The place of a name beside the walked one (the name itself, or its backup), with a link there
// followed: false with the reason.
bool PlaceOf(const CTrustedPlace& beside, const std::string& name, const std::string& path, CTrustedPlace& place,
             std::string& reason)
{
    place = beside.WithName(name);
    std::string why;
    if (!place.IsSet() || trustedpath::Follow(place, why) != 0) {
        reason = path + " is not read: " + (place.IsSet() ? why : std::string(std::strerror(errno)));
        return false;
    }
    return true;
}

bool ReadWholeFile(const CTrustedPlace& place, uint64_t limit, FileBytes& file)
{
    std::string reason;
    const CUniqueFd fd(OpenChecked(place, place.Path(), reason));
    return fd.Get() >= 0 && ReadOpenFile(fd.Get(), place.Path(), limit, file, reason);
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
CryptFileStamp StampOf(const CTrustedPlace& place, const FileBytes* file)
{
    CryptFileStamp stamp;
    if (file != nullptr) {
        StampIdentity(file->info, stamp);
        stamp.read = true;
        stamp.fingerprint = file->data != nullptr ? CFingerprint::Of(file->data.get(), file->size) : file->fingerprint;
        return stamp;
    }
    struct stat info;
    if (place.StatEntry(info))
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

// Follows a deciphered body from its start and decides whether it holds a container's text: the text
// begins with seven-bit characters (a wrong key shows there) and ends at the body's first NUL, which
// lies in the last block, or ends the block before a last block of padding. A writer of the format
// puts nothing more in a file; whatever lies further (a file padded out, or damaged) is refused, so
// that such a file is never read, held in memory or kept as a backup. Filler of any value is accepted.
class TextScan
{
public:
    enum Verdict { kPending, kText, kNotText, kNoEnd, kTrailing };

    explicit TextScan(size_t bodySize) : m_size(bodySize) {}

    // Takes the next deciphered bytes of the body, in order; true while more are needed.
    bool Feed(const uint8_t* plain, size_t n)
    {
        if (m_verdict != kPending)
            return false;
        const auto* nul = static_cast<const uint8_t*>(std::memchr(plain, 0, n));
        const size_t text = nul != nullptr ? static_cast<size_t>(nul - plain) : n;
        if (m_seen < kSevenBitSpan && !CryptFile::IsSevenBitText(plain, std::min(text, kSevenBitSpan - m_seen))) {
            m_verdict = kNotText;
        } else if (nul != nullptr) {
            m_length = m_seen + text;
            m_verdict = m_size - m_length - 1 <= kBlock ? kText : kTrailing;
        } else if ((m_seen += n) >= m_size) {
            m_verdict = kNoEnd;
        }
        return m_verdict == kPending;
    }
    // The body could not be deciphered.
    void Refuse() { m_verdict = kNotText; }

    bool IsText() const { return m_verdict == kText; }
    // The text's length, once IsText.
    size_t Length() const { return m_length; }
    // Why the body holds no text (after the file's name).
    std::string Reason() const
    {
        switch (m_verdict) {
        case kTrailing:
            return "holds " + std::to_string(m_size - WholeBlocks(m_length + 1)) +
                   " bytes after the block that ends its text, where a container has at most its padding";
        case kNoEnd:
            return "is cut short or damaged: its text has no end";
        default:
            return "cannot be deciphered with the configured pass phrase, or is damaged";
        }
    }

private:
    size_t m_size;
    size_t m_seen = 0;  // bytes taken before the NUL
    size_t m_length = 0;
    Verdict m_verdict = kPending;
};

// The verdict on a body deciphered a few blocks at a time, as far as it takes to tell.
TextScan ScanEnciphered(const CTwofishCipher& cipher, const uint8_t* body, size_t size)
{
    TextScan scan(size);
    uint8_t chunk[256 * kBlock];
    for (size_t offset = 0; offset < size; offset += sizeof chunk) {
        const size_t n = std::min(sizeof chunk, size - offset);
        if (cipher.DecryptBlocks(body + offset, n, chunk) != 0) {
            scan.Refuse();
            break;
        }
        if (!scan.Feed(chunk, n))
            break;
    }
    return scan;
}

// One reading of a whole container: deciphers the body in place and returns its text (up to its NUL),
// or NULL with the reason.
const char* DecipherInPlace(const char* passPhrase, const CryptDefaultKey* defaultKey, uint8_t* data, size_t size,
                            std::string& reason)
{
    CTwofishCipher cipher;
    const char* why = nullptr;
    if (!KeyFromHeader(cipher, data, size, passPhrase, defaultKey, &why)) {
        reason = why;
        return nullptr;
    }
    uint8_t* body = data + CryptFile::kHeaderSize;
    const size_t bodySize = size - CryptFile::kHeaderSize;
    TextScan scan(bodySize);
    if (cipher.DecryptBlocks(body, bodySize, body) != 0)
        scan.Refuse();
    else
        scan.Feed(body, bodySize);
    if (!scan.IsText()) {
        reason = scan.Reason();
        return nullptr;
    }
    return reinterpret_cast<const char*>(body);
}

// The same verdict as DecipherInPlace, deciphering a few blocks at a time into a scratch buffer.
bool IsContainer(const char* passPhrase, const CryptDefaultKey* defaultKey, const uint8_t* data, size_t size)
{
    CTwofishCipher cipher;
    const char* reason = nullptr;
    return KeyFromHeader(cipher, data, size, passPhrase, defaultKey, &reason) &&
           ScanEnciphered(cipher, data + CryptFile::kHeaderSize, size - CryptFile::kHeaderSize).IsText();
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
    std::string reason;
    const char* text = DecipherInPlace(passPhrase, defaultKey, copy.get(), size, reason);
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

// A file open for one attempt of Load, and how far its bytes went into its fingerprint.
struct LoadedFile
{
    CUniqueFd fd;
    struct stat info {};
    bool examined = false;  // a regular file within the limit: its bytes may be read
    CFingerprint fingerprint;
    uint64_t fingerprinted = 0;

    void Take(const void* data, size_t size)
    {
        fingerprint.Update(data, size);
        fingerprinted += size;
    }
    // Feeds what is left of the file to the fingerprint, a piece at a time: true once all of it is in.
    bool FinishFingerprint()
    {
        const uint64_t size = static_cast<uint64_t>(info.st_size);
        std::unique_ptr<uint8_t[]> chunk;
        while (examined && fingerprinted < size) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(size - fingerprinted, kPieceSize));
            if (chunk == nullptr)
                chunk.reset(new uint8_t[kPieceSize]);
            if (!ReadAt(fd.Get(), fingerprinted, chunk.get(), n))
                return false;
            Take(chunk.get(), n);
        }
        return examined;
    }
};

// One attempt of Load: the header first, then the body read and deciphered a piece at a time straight
// into text, until it is clear whether the body holds a text; so a file refused is never held whole.
// False with the reason.
bool LoadAttempt(const CTrustedPlace& place, const std::string& path, const char* passPhrase,
                 const CryptDefaultKey* defaultKey, uint64_t limit, const CryptFile::TextCheck& accept,
                 LoadedFile& file, CInlineString& text, std::string& reason)
{
    file.fd.Reset(OpenChecked(place, path, reason));
    if (file.fd.Get() < 0)
        return false;
    if (!CheckOpenFile(file.fd.Get(), path, limit, file.info, reason))
        return false;
    file.examined = true;
    const size_t size = static_cast<size_t>(file.info.st_size);
    uint8_t header[CryptFile::kHeaderSize] = {};
    if (size > CryptFile::kHeaderSize) {
        if (!ReadAt(file.fd.Get(), 0, header, sizeof header)) {
            reason = CannotReadWhole(path);
            return false;
        }
        file.Take(header, sizeof header);
    }
    CTwofishCipher cipher;
    const char* why = nullptr;
    if (!KeyFromHeader(cipher, header, size, passPhrase, defaultKey, &why)) {
        reason = path + " " + why;
        return false;
    }
    const size_t bodySize = size - CryptFile::kHeaderSize;
    uint8_t* plain = nullptr;
    try {
        plain = reinterpret_cast<uint8_t*>(text.PrepareBuffer(static_cast<uint32_t>(bodySize)));
    } catch (const std::bad_alloc&) {
        reason = path + " does not fit in memory";
        return false;
    }
    TextScan scan(bodySize);
    for (size_t offset = 0, piece = 0; offset < bodySize; offset += piece) {
        piece = std::min(kPieceSize, bodySize - offset);
        uint8_t* at = plain + offset;
        if (!ReadAt(file.fd.Get(), CryptFile::kHeaderSize + offset, at, piece)) {
            reason = CannotReadWhole(path);
            return false;
        }
        file.Take(at, piece);
        if (cipher.DecryptBlocks(at, piece, at) != 0) {
            scan.Refuse();
            break;
        }
        if (!scan.Feed(at, piece))
            break;
    }
    if (!scan.IsText()) {
        text.Empty();
        reason = path + " " + scan.Reason();
        return false;
    }
    text.SetLength(static_cast<uint32_t>(scan.Length()));
    std::string refusal;
    if (accept && !accept(text, refusal)) {
        text.Empty();
        reason = path + ": " + refusal;
        return false;
    }
    return true;
}

int LoadFile(const char* passPhrase, const char* fileName, CInlineString& out, const CryptDefaultKey* defaultKey,
             CryptLoadReport* report, const CryptFile::TextCheck& accept, uint64_t limit)
{
    const std::string name(fileName);
    const std::string paths[] = {name, name + kBackupSuffix};
    LoadedFile named;
    CTrustedPlace namedPlace;
    std::string reasons;
    const std::string* read = nullptr;
    CInlineString text;
    // The folders are walked once; the name and its backup are then taken in the folder reached, each
    // followed on by the same rule when it is a link.
    CTrustedPlace beside;
    std::string refusal;
    const bool walked = trustedpath::Walk(name, 0, beside, refusal) == 0;
    for (const std::string& path : paths) {
        const bool first = &path == &paths[0];
        LoadedFile backup;
        CTrustedPlace other;
        CTrustedPlace& place = first ? namedPlace : other;
        std::string reason;
        if (!walked) {
            reason = path + " is not read: " + refusal;
        } else if (PlaceOf(beside, first ? beside.Name() : beside.Name() + kBackupSuffix, path, place, reason) &&
                   LoadAttempt(place, path, passPhrase, defaultKey, limit, accept, first ? named : backup, text,
                               reason)) {
            read = &path;
            break;
        }
        reasons += (reasons.empty() ? "" : "; ") + reason;
    }
    if (report != nullptr) {
        // What lay under the name, for a later save to tell whether it is still there: its bytes are
        // taken into the fingerprint only when the load succeeds, and a file too large is not read.
        CryptFileStamp& stamp = report->stamp;
        stamp = CryptFileStamp{};
        if (named.fd.Get() >= 0 && named.examined) {
            StampIdentity(named.info, stamp);
            if (read != nullptr && named.FinishFingerprint()) {
                stamp.read = true;
                stamp.fingerprint = named.fingerprint.Final();
            }
        } else {
            stamp = StampOf(namedPlace, nullptr);
        }
        stamp.valid = read == &paths[0];
        report->readPath = read != nullptr ? *read : std::string();
        report->fromBackup = read == &paths[1];
        report->reason = reasons;
    }
    if (read == nullptr)
        return -1;
    if (read == &paths[1])
        TraceMessage(s_empty + "CryptFile::Load read the backup " + read->c_str() + " because " + fileName +
                     " is not a valid encrypted file");
    out.Swap(text);
    return 0;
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
int OpenLocked(const CTrustedPlace& target, std::string& reason)
{
    const auto deadline = std::chrono::steady_clock::now() + GetFileLockWait();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = trustedpath::Open(target, O_RDONLY, reason);
        if (fd < 0)
            return -1;
        const int locked = LockFileUntil(fd, LOCK_EX, deadline);
        struct stat opened, named;
        if (locked == 0 && ::fstat(fd, &opened) == 0 && target.StatEntry(named) &&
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
             CryptSaveGuard* guard, uint64_t limit)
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
    const std::string_view plain = text.View();
    const uint64_t fileSize = CryptFile::kHeaderSize + WholeBlocks(plain.size() + 2);
    if (fileSize > std::min(limit, kMaxFileSize))
        return refuse("the text is too long: its file would be " + std::to_string(fileSize) + " bytes, more than the " +
                      std::to_string(std::min(limit, kMaxFileSize)) + " bytes a container file may have");
    if (const size_t nul = plain.find('\0'); nul != std::string_view::npos)
        return refuse("the text holds a NUL character at offset " + std::to_string(nul) + ", where it would be read to end");
    if (!IsSevenBitText(plain.data(), plain.size()))
        return refuse("the text does not begin with seven-bit characters and could not be read back");

    // The way is walked once by the trusted rule (TrustedPath.h), and every later step goes through the
    // folders it reached. Through a link as the last name the file it leads to is replaced and the link
    // stays. The backup lies beside the name the caller gave, where Load looks for it, and is always a
    // file of its own.
    const std::string name(fileName);
    std::string refusal;
    CTrustedPlace beside;
    if (trustedpath::Walk(name, 0, beside, refusal) != 0)
        return refuse(refusal);
    CTrustedPlace targetPlace = beside.WithName(beside.Name());
    if (!targetPlace.IsSet() || trustedpath::Follow(targetPlace, refusal) != 0)
        return refuse(targetPlace.IsSet() ? refusal : std::string(std::strerror(errno)));
    const std::string target = targetPlace.Path();

    // The file being replaced. A guarded save holds it locked from the check to the replacement, and
    // writes nothing when it is no longer the file the load found. One that overwrites whatever is
    // there takes its turn all the same, so that a save already at work cannot land after it.
    const CryptFileStamp* expected = guard != nullptr ? guard->expected : nullptr;
    FileBytes old;
    bool haveOld = false;
    std::string unopened;
    const CUniqueFd held(guard != nullptr ? OpenLocked(targetPlace, unopened) : -1);
    if (guard != nullptr) {
        if (held.Get() < 0 && errno == EPERM)
            return refuse(unopened);
        if (held.Get() < 0 && errno == EWOULDBLOCK) {
            TraceMessage(s_empty + "CryptFile::Save did not write " + fileName + ": another process holds it locked");
            return fail("the profile is in use by another process: it holds a lock on " + target +
                        " (the save waited " + std::to_string(GetFileLockWait().count()) + " ms)");
        }
        std::string ignored;
        haveOld = held.Get() >= 0 && (MayBecomeTheBackup(held.Get(), expected)
                                          ? FingerprintOpenFile(held.Get(), target, limit, old, ignored)
                                          : ReadOpenFile(held.Get(), target, limit, old, ignored));
    } else {
        haveOld = ReadWholeFile(targetPlace, limit, old);
    }
    if (expected != nullptr) {
        const CryptFileStamp now = StampOf(targetPlace, haveOld ? &old : nullptr);
        std::string changed;
        if (!StillAsLoaded(*expected, now, name, changed)) {
            TraceMessage(s_empty + "CryptFile::Save did not write " + fileName + ": " + changed.c_str());
            return fail(changed, CryptFile::kChangedSinceLoad);
        }
    }

    // Only a file is replaced: a device, FIFO or socket under the name (/dev/null given by mistake) is
    // no profile to keep.
    if (struct stat entry {}; targetPlace.StatEntry(entry) && !S_ISREG(entry.st_mode))
        return refuse((targetPlace.ThroughLink() ? target : std::string("it")) + " " + trustedpath::NotRegular(entry.st_mode) +
                      ": only a file is replaced");

    // The backup is written now and put in place just before the new file; a save that cannot keep the
    // previous version writes nothing. It is the old file under a second name (see MayBecomeTheBackup)
    // or a copy of exactly the bytes found valid, with their permission bits only: the copy belongs to
    // the saver, who must not gain another user's set-user-id or set-group-id file. Bytes a guarded save
    // found unchanged are those the load read and found
    // valid: they need no second deciphering; bytes the load read and refused (a text that did not
    // parse, say) never become the backup.
    const bool known = haveOld && expected != nullptr && expected->read;
    const bool vouched = known && expected->valid;
    const std::string backupPath = beside.Path() + kBackupSuffix;
    std::unique_ptr<CAtomicFile> backup;
    if (haveOld && (vouched || (!known && IsContainer(passPhrase, defaultKey, old.data.get(), old.size)))) {
        backup = std::make_unique<CAtomicFile>(beside.WithName(beside.Name() + kBackupSuffix),
                                               static_cast<int>(old.bits));
        const bool linked = old.data == nullptr && backup->Link(held.Get()) == CAtomicFile::kOk;
        if (!linked && old.data == nullptr) {
            // No second name could be made: the bytes are read after all, and must be those fingerprinted.
            std::string reason;
            const uint64_t fingerprint = old.fingerprint;
            if (!ReadOpenFile(held.Get(), target, limit, old, reason))
                return fail("the backup " + backupPath + " cannot be written: " + reason);
            if (old.size != expected->size || CFingerprint::Of(old.data.get(), old.size) != fingerprint)
                return fail(name + " was changed since it was read", CryptFile::kChangedSinceLoad);
        }
        if (!linked && backup->Write(old.data.get(), old.size) != CAtomicFile::kOk) {
            const int error = errno;
            TraceMessage(s_empty + "backup " + fileName + " failed");
            return fail("the backup " + backupPath + " cannot be written: " +
                        (backup->Reason().empty() ? std::string(std::strerror(error)) : backup->Reason()));
        }
    } else {
        TraceMessage(s_empty + "The file :" + fileName + " does not seems to valid encrypted file. It is not backedup");
    }
    old.data.reset();

    // The new container goes to a temporary file that replaces the target only when it is whole.
    // It is enciphered a piece at a time, each piece written while the disk takes the previous one.
    // Encrypt pads every piece; only the last piece's padding belongs to the file.
    CAtomicFile file(targetPlace.WithName(targetPlace.Name()));
    CryptFileHeader header;
    MakeHeader(&header, 1);
    CFingerprint fingerprint;
    const size_t bufferSize = CTwofishCipher::GetEncryptedSize(kPieceSize);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bufferSize]);
    if (buffer == nullptr || file.Create() != CAtomicFile::kOk) {
        if (!file.Reason().empty())
            return refuse(file.Reason());  // another user's file in a shared folder
        return fail(target + ": a temporary file beside it cannot be created: " + std::strerror(errno));
    }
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
        backedUp = backup->Commit(!beside.SameFolder(targetPlace));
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
         CryptLoadReport* report, const TextCheck& accept, uint64_t maxFileSize)
{
    // An empty pass phrase would key the cipher with the built-in key while the header says otherwise.
    if (fileName == nullptr || fileName[0] == '\0' || passPhrase == nullptr || passPhrase[0] == '\0')
        return -1;
    try {
        return LoadFile(passPhrase, fileName, out, defaultKey, report, accept, maxFileSize);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int Save(const char* passPhrase, const char* fileName, const CInlineString& text, const CryptDefaultKey* defaultKey,
         CryptSaveGuard* guard, uint64_t maxFileSize)
{
    if (fileName == nullptr || fileName[0] == '\0' || passPhrase == nullptr || passPhrase[0] == '\0')
        return -1;
    try {
        return SaveFile(passPhrase, fileName, text, defaultKey, guard, maxFileSize);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

}  // namespace CryptFile
