/*
 * Loads and saves encrypted containers with keys taken from settings. A pass phrase is required;
 * the default key is passed on only when settings supply one.
 */
#include "ConfiguredContainer.h"

#include "CryptFile.h"
#include "Settings.h"

namespace container {

namespace {

// DefaultKey returns null when no default key was configured, so CryptFile then receives no key
// for the built-in-key variant.
struct Keys
{
    CInlineString passPhrase;
    CryptDefaultKey defaultKey{};
    bool haveDefaultKey = false;

    const CryptDefaultKey* DefaultKey() const { return haveDefaultKey ? &defaultKey : nullptr; }
};

// False without a pass phrase.
bool ConfiguredKeys(Keys& keys)
{
    // A nonzero result from settings means no pass phrase, so both Load and Save return -1 before
    // touching any file.
    if (settings::GetContainerPassPhrase(keys.passPhrase) != 0)
        return false;
    keys.haveDefaultKey = settings::GetContainerDefaultKey(keys.defaultKey.bytes) == 0;
    return true;
}

}  // namespace

int Load(const char* path, CInlineString& out)
{
    Keys keys;
    if (!ConfiguredKeys(keys))
        return -1;
    return CryptFile::Load(keys.passPhrase.GetText(), path, out, keys.DefaultKey());
}

int Save(const char* path, const CInlineString& text)
{
    Keys keys;
    if (!ConfiguredKeys(keys))
        return -1;
    return CryptFile::Save(keys.passPhrase.GetText(), path, text, keys.DefaultKey());
}

}  // namespace container
