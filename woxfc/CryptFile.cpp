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

// Keys the cipher for the variant the header names; false for any other header or a missing key.
bool KeyFromHeader(CTwofishCipher& cipher, const uint8_t* data, size_t size, const char* passPhrase,
                   const CryptDefaultKey* defaultKey)
{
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
    if (bodySize % kBlock != 0)
        return nullptr;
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

bool CheckContainer(const char* passPhrase, const CryptDefaultKey* defaultKey, const uint8_t* data,
                    size_t size)
{
    CTwofishCipher cipher;
    if (!KeyFromHeader(cipher, data, size, passPhrase, defaultKey))
        return false;
    const size_t bodySize = size - CryptFile::kHeaderSize;
    if (bodySize % kBlock != 0)
        return false;
    constexpr size_t kTail = 2 * kBlock;
    if (bodySize < kSevenBitSpan + kTail)
        return DecipherCopy(passPhrase, defaultKey, data, size, nullptr);

    // A long body: the start decides the seven-bit test, and the terminating NUL lies in the last two
    // blocks unless the file holds something after it. Anything unusual takes the full path.
    const uint8_t* body = data + CryptFile::kHeaderSize;
    uint8_t head[kSevenBitSpan + 1];
    uint8_t tail[kTail + 1];
    size_t headLength = 0;
    size_t tailLength = 0;
    if (cipher.Decrypt(body, kSevenBitSpan, head, sizeof head, &headLength) != 0 ||
        cipher.Decrypt(body + bodySize - kTail, kTail, tail, sizeof tail, &tailLength) != 0)
        return false;
    // Deciphering the head may put a NUL over a pad-count byte; both are seven-bit, so the test holds.
    if (!CryptFile::IsSevenBitText(head, kSevenBitSpan))
        return false;
    // Unless the tail is all filler, its padding is the padding of the whole body.
    const bool allFiller = tailLength == kTail && std::all_of(tail, tail + kTail, [](uint8_t b) { return b == 0xFF; });
    if (!allFiller && std::memchr(tail, 0, tailLength) != nullptr)
        return true;
    return DecipherCopy(passPhrase, defaultKey, data, size, nullptr);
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
        // The whole container is built before anything on disk changes.
        const size_t textSize = size_t{text.GetLength()} + 1;
        const size_t capacity = kHeaderSize + CTwofishCipher::GetEncryptedSize(textSize);
        std::unique_ptr<uint8_t[]> container(new (std::nothrow) uint8_t[capacity]);
        if (container == nullptr)
            return -1;
        CryptFileHeader header;
        MakeHeader(&header, 1);
        std::memcpy(container.get(), &header, kHeaderSize);
        CTwofishCipher cipher;
        size_t cipherSize = 0;
        if (cipher.SetKey(passPhrase) != 0 ||
            cipher.Encrypt(reinterpret_cast<const uint8_t*>(text.GetText()), textSize, container.get() + kHeaderSize,
                           capacity - kHeaderSize, &cipherSize) != 0)
            return -1;

        // The backup is staged now and put in place only after the new file: a failed save then leaves
        // the ".bak" as it was.
        const std::string name(fileName);
        std::unique_ptr<CAtomicFile> backup;
        {
            FileBytes old;
            if (ReadWholeFile(name, old) && CheckContainer(passPhrase, defaultKey, old.data.get(), old.size)) {
                backup = std::make_unique<CAtomicFile>(name + kBackupSuffix, static_cast<int>(old.mode));
                if (backup->Write(old.data.get(), old.size) != CAtomicFile::kOk) {
                    backup.reset();
                    TraceMessage(s_empty + "backup " + fileName + " failed");
                }
            } else {
                TraceMessage(s_empty + "The file :" + fileName +
                             " does not seems to valid encrypted file. It is not backedup");
            }
        }

        if (cipherSize == 0) {
            TraceMessage(s_empty + "CryptFile::Encryp return size 0 for file " + fileName);
            return -1;
        }

        CAtomicFile target(name);
        const CAtomicFile::Result written = target.Write(container.get(), kHeaderSize + cipherSize);
        if (written != CAtomicFile::kOk) {
            if (written == CAtomicFile::kNotWritten)
                TraceMessage(s_empty + "CryptFile::Fail to write to file " + fileName);
            return -1;
        }
        const CAtomicFile::Result committed = target.Commit();
        if (committed != CAtomicFile::kOk && committed != CAtomicFile::kFolderNotSynced)
            return -1;
        if (backup != nullptr && backup->Commit() != CAtomicFile::kOk)
            TraceMessage(s_empty + "backup " + fileName + " failed");
        return committed == CAtomicFile::kOk ? 0 : -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

}  // namespace CryptFile
