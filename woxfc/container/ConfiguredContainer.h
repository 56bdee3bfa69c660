// Containers keyed as ruleboard.conf says: the pass phrase, and the optional default key for reading
// files of the built-in-key variant. Profile files and rule files are both read and written here, so
// that they are always keyed alike.
#pragma once

#include "CryptFile.h"
#include "InlineString.h"

namespace container {

// CryptFile::Load with the configured keys and size limit: 0, or -1 (also without a usable pass
// phrase) with out unchanged. The report says which file was read, or why none was. A text that accept
// refuses counts as damage: the backup is tried.
int Load(const char* path, CInlineString& out, CryptLoadReport* report = nullptr,
         const CryptFile::TextCheck& accept = nullptr);
// CryptFile::Save with the configured keys and size limit: 0, -1 (also without a usable pass phrase),
// or with a guard CryptFile::kChangedSinceLoad.
int Save(const char* path, const CInlineString& text, CryptSaveGuard* guard = nullptr);

}  // namespace container
