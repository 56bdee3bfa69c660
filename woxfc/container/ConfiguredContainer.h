// Containers keyed as ruleboard.conf says: the pass phrase, and the optional default key for reading
// files of the built-in-key variant. Profile files and rule files are both read and written here, so
// that they are always keyed alike.
#pragma once

#include "CryptFile.h"
#include "InlineString.h"

#include <cstdint>
#include <string>

namespace container {

// The configured keys and size limit, read with the rights of the caller. A caller that reaches the
// file under another identity, one that may not read ruleboard.conf, reads them before it takes that
// identity.
struct Keys
{
    CInlineString passPhrase;
    CryptDefaultKey defaultKey{};
    bool haveDefaultKey = false;
    uint64_t maxFileSize = CryptFile::kDefaultMaxFileSize;
    // Why the configured size limit is not the one that holds, or empty.
    std::string maxFileNote;

    const CryptDefaultKey* DefaultKey() const { return haveDefaultKey ? &defaultKey : nullptr; }
};

// 0 with the keys, -1 without a usable pass phrase (with the reason).
int ReadKeys(Keys& keys, std::string& reason);
// Adds the note of an unusable configured limit to each refusal for size in reason: a file that the
// default refused would have been read under the limit meant.
void NoteMaxFileSize(const Keys& keys, std::string& reason);
// CryptFile::Load and CryptFile::Save with keys already read. A text that accept refuses counts as
// damage: the backup is tried.
int Load(const Keys& keys, const char* path, CInlineString& out, CryptLoadReport* report = nullptr,
         const CryptFile::TextCheck& accept = nullptr);
int Save(const Keys& keys, const char* path, const CInlineString& text, CryptSaveGuard* guard = nullptr);

// CryptFile::Load with the configured keys and size limit: 0, or -1 (also without a usable pass
// phrase) with out unchanged. The report says which file was read, or why none was.
int Load(const char* path, CInlineString& out, CryptLoadReport* report = nullptr,
         const CryptFile::TextCheck& accept = nullptr);
// CryptFile::Save with the configured keys and size limit: 0, -1 (also without a usable pass phrase),
// CryptFile::kNotDurable, or with a guard CryptFile::kChangedSinceLoad.
int Save(const char* path, const CInlineString& text, CryptSaveGuard* guard = nullptr);

}  // namespace container
