// The encrypted container of profile files and rule files: a fixed 144-byte header, then the text, its
// NUL and the padding, enciphered block by block with Twofish. The agent reads the same files, so every
// byte of the layout is fixed.
#pragma once

#include "InlineString.h"
#include "TwofishCipher.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct CryptFileHeader
{
    uint8_t signature[16];
    uint32_t keyVariant;  // little-endian
    uint32_t version;     // little-endian
    uint8_t reserved[120];
};
static_assert(sizeof(CryptFileHeader) == 144);

// What a load found under a file name, so that a save can tell whether the file is still the one that
// was read: its identity and a fingerprint of its bytes.
struct CryptFileStamp
{
    bool exists = false;  // something was there under the name
    bool read = false;    // its bytes were read: the fingerprint holds
    bool valid = false;   // and they were a container the load accepted
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modified = 0;  // nanoseconds
    uint64_t fingerprint = 0;
};

// What a load read, or why it read nothing. The reason never holds a key or a text.
struct CryptLoadReport
{
    std::string readPath;     // the file whose text was returned: the name, or its backup
    bool fromBackup = false;
    std::string reason;       // why the named file was not read (and, on failure, why its backup was not)
    CryptFileStamp stamp;     // of the named file, as found
};

// A save that must not replace a file changed since it was read. Save then holds an exclusive lock on
// the file while it checks and replaces it, so that two savers take turns and the second sees the
// first one's file. Without an expected file the save overwrites whatever is there, but still in turn.
// Any reader may hold a lock on the file, so the lock is waited for GetFileLockWait() at most; then
// the save fails with "the profile is in use by another process" and writes nothing.
struct CryptSaveGuard
{
    const CryptFileStamp* expected = nullptr;  // the named file as the load found it; nullptr: any
    CryptFileStamp written;                    // the new file, after a save that replaced it
    std::string reason;                        // why the save was refused or failed
};

namespace CryptFile {

constexpr size_t kHeaderSize = sizeof(CryptFileHeader);
constexpr uint32_t kKeyVariantBase = 0x00200000;
constexpr uint32_t kVersion = 2;
// Save's result when the file is no longer the one the guard expects: nothing was written.
constexpr int kChangedSinceLoad = -2;
// Save's result when the file was replaced (and the guard's written stamp is the new file's) but its
// folder could not be flushed to disk: the change may not survive a crash.
constexpr int kNotDurable = -3;
// The largest container file Load reads (a larger one is refused before anything of it is read) and
// Save writes, unless the caller sets another limit. Profiles of 100,000 rules take about 120 MB.
constexpr uint64_t kDefaultMaxFileSize = uint64_t{512} << 20;

// Whether a deciphered text is of use to the caller (for example, whether it parses): false with the
// reason. Load counts a text refused so as damage, and tries the backup.
using TextCheck = std::function<bool(const CInlineString& text, std::string& why)>;

// Fills the header of key variant 0 (built-in default key) or 1 (pass phrase); NULL does nothing.
void MakeHeader(CryptFileHeader* header, uint32_t keyVariant);
// 1 when the buffer is longer than a header and starts with the exact header of that key variant.
int IsHeader(const void* buffer, size_t length, uint32_t keyVariant);
// 1 when none of the first min(length, 128) bytes has its top bit set.
int IsSevenBitText(const void* buffer, size_t length);

// Reads the container file, or when that fails the same name with ".bak" appended, into out. The pass
// phrase keys files of variant 1, the default key (when given) files of variant 0. A file is read only
// when it is at most maxFileSize bytes, its header is one, and its body holds exactly a text, its NUL
// and the padding of its last block; the text must also pass accept, when given. 0, or -1 with out
// unchanged. The report, when given, tells which file was read and what lay under the name. Both
// files are reached by the trusted way (TrustedPath.h); a way it refuses is not read, and the reason
// names the folder, link or file, its owner and mode.
int Load(const char* passPhrase, const char* fileName, CInlineString& out,
         const CryptDefaultKey* defaultKey = nullptr, CryptLoadReport* report = nullptr,
         const TextCheck& accept = nullptr, uint64_t maxFileSize = kDefaultMaxFileSize);
// Writes the text as a container of variant 1, replacing the file atomically; a valid old container is
// first kept as the ".bak" copy, and when that copy cannot be made nothing is written. 0, -1,
// kNotDurable, or with a guard kChangedSinceLoad. On failure the file is as it was, and so is its
// ".bak", unless the file could not be replaced once the copy of it was in place. A text whose
// container would pass maxFileSize is not written. The path is walked once by the trusted rule
// (TrustedPath.h) and every step works through the folders reached; a replaced file keeps its owner
// (when root saves), mode and access list.
int Save(const char* passPhrase, const char* fileName, const CInlineString& text,
         const CryptDefaultKey* defaultKey = nullptr, CryptSaveGuard* guard = nullptr,
         uint64_t maxFileSize = kDefaultMaxFileSize);

// The reading path of one Load attempt on bytes in memory: 0 with the text in out, else -1.
int Decode(const char* passPhrase, const void* data, size_t size, CInlineString& out,
           const CryptDefaultKey* defaultKey = nullptr);
// 1 when Decode would accept the bytes, else 0; deciphers only what it needs to tell.
int IsValidContainer(const char* passPhrase, const void* data, size_t size,
                     const CryptDefaultKey* defaultKey = nullptr);

}  // namespace CryptFile
