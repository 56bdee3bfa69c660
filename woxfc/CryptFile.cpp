#include "CryptFile.h"

#include "AtomicFile.h"
#include "Trace.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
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

// A whole file in memory, with one spare byte for the NUL that deciphering in place appends.
struct FileBytes
{
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    mode_t mode = 0;
};

bool ReadWholeFile(const std::string& path, FileBytes& file)
{
    // Non-blocking, so that a FIFO in place of the file cannot stall the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
              static_cast<uint64_t>(info.st_size) < UINT32_MAX;
    if (ok) {
        file.size = static_cast<size_t>(info.st_size);
        file.mode = info.st_mode & 07777;
        file.data.reset(new (std::nothrow) uint8_t[file.size + 1]);
        ok = file.data != nullptr;
    }
    for (size_t done = 0; ok && done < file.size;) {
        const ssize_t n = ::read(fd, file.data.get() + done, file.size - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    ::close(fd);
    return ok;
}

// Keys the cipher for the variant the header names. False for any other header, a missing key, or a
// body that is not whole blocks (a cut-off file).
bool KeyFromHeader(CTwofishCipher& cipher, const uint8_t* data, size_t size, const char* passPhrase,
                   const CryptDefaultKey* defaultKey)
{
    if (size <= CryptFile::kHeaderSize || (size - CryptFile::kHeaderSize) % kBlock != 0)
        return false;
    if (CryptFile::IsHeader(data, size, 1))
        return passPhrase[0] != '\0' && cipher.SetKey(passPhrase) == 0;
    if (CryptFile::IsHeader(data, size, 0))
        return cipher.SetKey("", defaultKey) == 0;
    return false;
}

// The deciphered text, up to where the padding begins: seven-bit at its start (how a wrong key shows),
// and holding its terminating NUL (how a cut-off file shows).
bool IsPlainText(const uint8_t* text, size_t length)
{
    return CryptFile::IsSevenBitText(text, length) && std::memchr(text, 0, length) != nullptr;
}

// One attempt on a whole file: deciphers the body in place and returns the text, or NULL.
const char* DecipherInPlace(const char* passPhrase, const CryptDefaultKey* defaultKey, uint8_t* data,
                            size_t size)
{
    CTwofishCipher cipher;
    if (!KeyFromHeader(cipher, data, size, passPhrase, defaultKey))
        return nullptr;
    const size_t bodySize = size - CryptFile::kHeaderSize;
    uint8_t* body = data + CryptFile::kHeaderSize;
    size_t length = 0;
    if (cipher.Decrypt(body, bodySize, body, bodySize + 1, &length) != 0 || !IsPlainText(body, length))
        return nullptr;
    return reinterpret_cast<const char*>(body);
}

bool DecipherCopy(const char* passPhrase, const CryptDefaultKey* defaultKey, const void* data, size_t size,
                  CInlineString* out)
{
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size + 1]);
    if (copy == nullptr)
        return false;
    std::memcpy(copy.get(), data, size);
    const char* text = DecipherInPlace(passPhrase, defaultKey, copy.get(), size);
    if (text == nullptr)
        return false;
    if (out != nullptr) {
        out->Empty();
        out->Append(text);
    }
    return true;
}

constexpr size_t kTail = 2 * kBlock;
// Bodies this long are judged by their ends alone where possible.
constexpr size_t kLongBody = kSevenBitSpan + kTail;

enum class Verdict
{
    kValid,
    kInvalid,
    kUndecided,  // the whole body has to be deciphered
};

// A long body from its first 128 and last 32 bytes: the start decides the seven-bit test, and the
// terminating NUL lies in the last two blocks unless the file holds something after it.
Verdict CheckLongBody(const CTwofishCipher& cipher, const uint8_t* head, const uint8_t* tail)
{
    uint8_t headPlain[kSevenBitSpan + 1];
    uint8_t tailPlain[kTail + 1];
    size_t headLength = 0;
    size_t tailLength = 0;
    if (cipher.Decrypt(head, kSevenBitSpan, headPlain, sizeof headPlain, &headLength) != 0 ||
        cipher.Decrypt(tail, kTail, tailPlain, sizeof tailPlain, &tailLength) != 0)
        return Verdict::kInvalid;
    // Deciphering the head may put a NUL over a pad-count byte; both are seven-bit, so the test holds.
    if (!CryptFile::IsSevenBitText(headPlain, kSevenBitSpan))
        return Verdict::kInvalid;
    // Unless the tail is all filler, its padding is the padding of the whole body.
    const bool allFiller =
        tailLength == kTail && std::all_of(tailPlain, tailPlain + kTail, [](uint8_t b) { return b == 0xFF; });
    if (!allFiller && std::memchr(tailPlain, 0, tailLength) != nullptr)
        return Verdict::kValid;
    return Verdict::kUndecided;
}

bool CheckContainer(const char* passPhrase, const CryptDefaultKey* defaultKey, const uint8_t* data,
                    size_t size)
{
    CTwofishCipher cipher;
    if (!KeyFromHeader(cipher, data, size, passPhrase, defaultKey))
        return false;
    const size_t bodySize = size - CryptFile::kHeaderSize;
    if (bodySize >= kLongBody) {
        const uint8_t* body = data + CryptFile::kHeaderSize;
        const Verdict verdict = CheckLongBody(cipher, body, body + bodySize - kTail);
        if (verdict != Verdict::kUndecided)
            return verdict == Verdict::kValid;
    }
    return DecipherCopy(passPhrase, defaultKey, data, size, nullptr);
}

bool ReadAt(int fd, uint8_t* buffer, size_t size, off_t offset)
{
    while (size != 0) {
        const ssize_t n = ::pread(fd, buffer, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

// CheckContainer on a file, reading only the header and the ends of a long body where they suffice.
bool CheckContainerFile(const char* passPhrase, const CryptDefaultKey* defaultKey, const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info;
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const size_t size = regular ? static_cast<size_t>(info.st_size) : 0;
    Verdict verdict = Verdict::kUndecided;
    if (regular && size >= CryptFile::kHeaderSize + kLongBody) {
        uint8_t start[CryptFile::kHeaderSize + kSevenBitSpan];
        uint8_t tail[kTail];
        CTwofishCipher cipher;
        const bool ok = ReadAt(fd, start, sizeof start, 0) &&
                        ReadAt(fd, tail, sizeof tail, static_cast<off_t>(size - kTail)) &&
                        KeyFromHeader(cipher, start, size, passPhrase, defaultKey);
        verdict = ok ? CheckLongBody(cipher, start + CryptFile::kHeaderSize, tail) : Verdict::kInvalid;
    }
    ::close(fd);
    if (verdict != Verdict::kUndecided)
        return verdict == Verdict::kValid;
    FileBytes file;
    return ReadWholeFile(path, file) && CheckContainer(passPhrase, defaultKey, file.data.get(), file.size);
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
    try {
        return DecipherCopy(passPhrase, defaultKey, data, size, &out) ? 0 : -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int IsValidContainer(const char* passPhrase, const void* data, size_t size, const CryptDefaultKey* defaultKey)
{
    if (passPhrase == nullptr || data == nullptr)
        return 0;
    return CheckContainer(passPhrase, defaultKey, static_cast<const uint8_t*>(data), size) ? 1 : 0;
}

int Load(const char* passPhrase, const char* fileName, CInlineString& out, const CryptDefaultKey* defaultKey)
{
    // An empty pass phrase would key the cipher with the built-in key while the header says otherwise.
    if (fileName == nullptr || fileName[0] == '\0' || passPhrase == nullptr || passPhrase[0] == '\0')
        return -1;
    try {
        const std::string name(fileName);
        for (const std::string& path : {name, name + kBackupSuffix}) {
            FileBytes file;
            if (!ReadWholeFile(path, file))
                continue;
            const char* text = DecipherInPlace(passPhrase, defaultKey, file.data.get(), file.size);
            if (text == nullptr)
                continue;
            out.Empty();
            out.Append(text);
            return 0;
        }
    } catch (const std::bad_alloc&) {
    }
    return -1;
}

int Save(const char* passPhrase, const char* fileName, const CInlineString& text, const CryptDefaultKey* defaultKey)
{
    if (fileName == nullptr || fileName[0] == '\0' || passPhrase == nullptr || passPhrase[0] == '\0')
        return -1;
    try {
        CTwofishCipher cipher;
        if (cipher.SetKey(passPhrase) != 0)
            return -1;
        const size_t textSize = size_t{text.GetLength()} + 1;  // with its NUL
        const size_t encryptedSize = CTwofishCipher::GetEncryptedSize(textSize);

        // The backup is staged now and put in place only after the new file: a failed save then leaves
        // the ".bak" as it was.
        const std::string name(fileName);
        CAtomicFile backup(name + kBackupSuffix);
        bool staged = false;
        if (CheckContainerFile(passPhrase, defaultKey, name)) {
            staged = backup.CopyFrom(name) == CAtomicFile::kOk;
            if (!staged)
                TraceMessage(s_empty + "backup " + fileName + " failed");
        } else {
            TraceMessage(s_empty + "The file :" + fileName +
                         " does not seems to valid encrypted file. It is not backedup");
        }

        if (encryptedSize == 0) {
            TraceMessage(s_empty + "CryptFile::Encryp return size 0 for file " + fileName);
            return -1;
        }

        // The new container goes to a temporary file that replaces the target only when it is whole.
        // It is enciphered a piece at a time, each piece written while the disk takes the previous one.
        // Encrypt pads every piece; only the last piece's padding belongs to the file.
        CAtomicFile target(name);
        CryptFileHeader header;
        MakeHeader(&header, 1);
        const size_t bufferSize = CTwofishCipher::GetEncryptedSize(kPieceSize);
        std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bufferSize]);
        if (buffer == nullptr || target.Create() != CAtomicFile::kOk)
            return -1;
        CAtomicFile::Result written = target.Append(&header, kHeaderSize);
        const uint8_t* source = reinterpret_cast<const uint8_t*>(text.GetText());
        for (size_t left = textSize; written == CAtomicFile::kOk;) {
            const bool last = left <= kPieceSize;
            const size_t piece = last ? left : kPieceSize;
            size_t length = 0;
            if (cipher.Encrypt(source, piece, buffer.get(), bufferSize, &length) != 0)
                return -1;
            written = target.Append(buffer.get(), last ? length : piece);
            if (last)
                break;
            source += piece;
            left -= piece;
        }
        if (written == CAtomicFile::kOk)
            written = target.Finish();
        if (written != CAtomicFile::kOk) {
            TraceMessage(s_empty + "CryptFile::Fail to write to file " + fileName);
            return -1;
        }

        const CAtomicFile::Result committed = target.Commit();
        if (committed != CAtomicFile::kOk && committed != CAtomicFile::kFolderNotSynced)
            return -1;
        if (staged && backup.Commit() != CAtomicFile::kOk)
            TraceMessage(s_empty + "backup " + fileName + " failed");
        return committed == CAtomicFile::kOk ? 0 : -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

}  // namespace CryptFile
