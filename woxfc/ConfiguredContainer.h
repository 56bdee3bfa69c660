// Containers keyed as ruleboard.conf says: the pass phrase, and the optional default key for reading
// files of the built-in-key variant. Profile files and rule files are both read and written here, so
// that they are always keyed alike.
#pragma once

#include "InlineString.h"

namespace container {

// CryptFile::Load with the configured keys: 0, or -1 (also without a pass phrase) with out unchanged.
int Load(const char* path, CInlineString& out);
// CryptFile::Save with the configured keys: 0, or -1 (also without a pass phrase).
int Save(const char* path, const CInlineString& text);

}  // namespace container
