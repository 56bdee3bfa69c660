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
#include <optional>
#include <string>
#include <string_view>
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
              static_cast<uint64_t>(info.st_size) <= kMaxFileSize;
    if (ok) {
        file.size = static_cast<size_t>(info.st_size);
        file.mode = info.st_mode & 07777;
        file.data.reset(new (std::nothrow) uint8_t[file.size]);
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

// One reading of a whole container: deciphers the body in place and returns its text (up to the
// first NUL), or NULL.
const char* DecipherInPlace(const char* passPhrase, const CryptDefaultKey* defaultKey, uint8_t* data, size_t size)
{
    CTwofishCipher cipher;
    if (!KeyFromHeader(cipher, data, size, passPhrase, defaultKey))
        return nullptr;
    uint8_t* body = data + CryptFile::kHeaderSize;
    const size_t bodySize = size - CryptFile::kHeaderSize;
    if (cipher.DecryptBlocks(body, bodySize, body) != 0 || !TextLength(DecipheredBody(body, bodySize)))
        return nullptr;
    return reinterpret_cast<const char*>(body);
}

// The same verdict as DecipherInPlace, deciphering only the blocks the check needs.
bool IsContainer(const char* passPhrase, const CryptDefaultKey* defaultKey, const uint8_t* data, size_t size)
{
    CTwofishCipher cipher;
    if (!KeyFromHeader(cipher, data, size, passPhrase, defaultKey))
        return false;
    const size_t bodySize = size - CryptFile::kHeaderSize;
    return TextLength(EncipheredBody(cipher, data + CryptFile::kHeaderSize, bodySize)).has_value();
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
    const char* text = DecipherInPlace(passPhrase, defaultKey, copy.get(), size);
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

int LoadFile(const char* passPhrase, const char* fileName, CInlineString& out, const CryptDefaultKey* defaultKey)
{
    const std::string name(fileName);
    const std::string paths[] = {name, name + kBackupSuffix};
    for (const std::string& path : paths) {
        FileBytes file;
        if (!ReadWholeFile(path, file))
            continue;
        const char* text = DecipherInPlace(passPhrase, defaultKey, file.data.get(), file.size);
        if (text == nullptr)
            continue;
        if (&path != &paths[0])
            TraceMessage(s_empty + "CryptFile::Load read the backup " + path.c_str() + " because " + fileName +
                         " is not a valid encrypted file");
        out.Empty();
        out.Append(text);
        return 0;
    }
    return -1;
}

int SaveFile(const char* passPhrase, const char* fileName, const CInlineString& text, const CryptDefaultKey* defaultKey)
{
    CTwofishCipher cipher;
    if (cipher.SetKey(passPhrase) != 0)
        return -1;
    // A text that Load would refuse is not written: the file and its backup stay as they are.
    const PaddedTextBody plain(text.View());
    if (CryptFile::kHeaderSize + plain.Size() > kMaxFileSize) {
        TraceMessage(s_empty + "CryptFile::Save refused to write " + fileName + ": the text is too long to be read back");
        return -1;
    }
    if (!TextLength(plain)) {
        TraceMessage(s_empty + "CryptFile::Save refused to write " + fileName +
                     ": the text does not begin with seven-bit characters and could not be read back");
        return -1;
    }

    // Through symbolic links the file they lead to is replaced and the links stay, but only links the
    // kernel itself would follow. The backup lies beside the name the caller gave, where Load looks for
    // it, and is always a file of its own.
    const std::string name(fileName);
    std::string refusal;
    const std::string target = FollowLinks(name, &refusal);
    if (target.empty()) {
        TraceMessage(s_empty + "CryptFile::Save refused to write " + fileName + ": " + refusal.c_str());
        return -1;
    }

    // The backup is staged now and put in place only after the new file: a failed save then leaves
    // the ".bak" as it was. It is a copy of exactly the bytes found valid, with their file's permission
    // bits: it holds the same secrets, so it is never more readable than that file.
    std::unique_ptr<CAtomicFile> backup;
    {
        FileBytes old;
        if (ReadWholeFile(target, old) && IsContainer(passPhrase, defaultKey, old.data.get(), old.size)) {
            backup = std::make_unique<CAtomicFile>(name + kBackupSuffix, static_cast<int>(old.mode));
            if (backup->Write(old.data.get(), old.size) != CAtomicFile::kOk) {
                TraceMessage(s_empty + "backup " + fileName + " failed");
                backup.reset();
            }
        } else {
            TraceMessage(s_empty + "The file :" + fileName +
                         " does not seems to valid encrypted file. It is not backedup");
        }
    }

    // The new container goes to a temporary file that replaces the target only when it is whole.
    // It is enciphered a piece at a time, each piece written while the disk takes the previous one.
    // Encrypt pads every piece; only the last piece's padding belongs to the file.
    CAtomicFile file(target);
    CryptFileHeader header;
    MakeHeader(&header, 1);
    const size_t bufferSize = CTwofishCipher::GetEncryptedSize(kPieceSize);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bufferSize]);
    if (buffer == nullptr || file.Create() != CAtomicFile::kOk)
        return -1;
    CAtomicFile::Result written = file.Append(&header, kHeaderSize);
    const uint8_t* source = reinterpret_cast<const uint8_t*>(text.GetText());
    for (size_t left = size_t{text.GetLength()} + 1; written == CAtomicFile::kOk;) {
        const bool last = left <= kPieceSize;
        const size_t piece = last ? left : kPieceSize;
        size_t length = 0;
        if (cipher.Encrypt(source, piece, buffer.get(), bufferSize, &length) != 0)
            return -1;
        written = file.Append(buffer.get(), last ? length : piece);
        if (last)
            break;
        source += piece;
        left -= piece;
    }
    if (written == CAtomicFile::kOk)
        written = file.Finish();
    if (written != CAtomicFile::kOk) {
        TraceMessage(s_empty + "CryptFile::Fail to write to file " + fileName);
        return -1;
    }

    const CAtomicFile::Result committed = file.Commit();
    if (committed != CAtomicFile::kOk && committed != CAtomicFile::kFolderNotSynced)
        return -1;
    if (backup != nullptr && backup->Commit() != CAtomicFile::kOk)
        TraceMessage(s_empty + "backup " + fileName + " failed");
    return committed == CAtomicFile::kOk ? 0 : -1;
}

}  // namespace

int Load(const char* passPhrase, const char* fileName, CInlineString& out, const CryptDefaultKey* defaultKey)
{
    // An empty pass phrase would key the cipher with the built-in key while the header says otherwise.
    if (fileName == nullptr || fileName[0] == '\0' || passPhrase == nullptr || passPhrase[0] == '\0')
        return -1;
    try {
        return LoadFile(passPhrase, fileName, out, defaultKey);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int Save(const char* passPhrase, const char* fileName, const CInlineString& text, const CryptDefaultKey* defaultKey)
{
    if (fileName == nullptr || fileName[0] == '\0' || passPhrase == nullptr || passPhrase[0] == '\0')
        return -1;
    try {
        return SaveFile(passPhrase, fileName, text, defaultKey);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

}  // namespace CryptFile
