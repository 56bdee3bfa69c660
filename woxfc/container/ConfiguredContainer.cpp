#include "ConfiguredContainer.h"

#include "CryptFile.h"
#include "Settings.h"

namespace container {

namespace {

struct Keys
{
    CInlineString passPhrase;
    CryptDefaultKey defaultKey{};
    bool haveDefaultKey = false;

    const CryptDefaultKey* DefaultKey() const { return haveDefaultKey ? &defaultKey : nullptr; }
};

uint64_t MaxFileSize()
{
    return settings::GetContainerMaxFileSize().value_or(CryptFile::kDefaultMaxFileSize);
}

// False without a usable pass phrase, with the reason.
bool ConfiguredKeys(Keys& keys, std::string& reason)
{
    if (settings::GetContainerPassPhrase(keys.passPhrase, &reason) != 0)
        return false;
    keys.haveDefaultKey = settings::GetContainerDefaultKey(keys.defaultKey.bytes) == 0;
    return true;
}

}  // namespace

int Load(const char* path, CInlineString& out, CryptLoadReport* report, const CryptFile::TextCheck& accept)
{
    Keys keys;
    std::string reason;
    if (!ConfiguredKeys(keys, reason)) {
        if (report != nullptr)
            report->reason = reason;
        return -1;
    }
    return CryptFile::Load(keys.passPhrase.GetText(), path, out, keys.DefaultKey(), report, accept, MaxFileSize());
}

int Save(const char* path, const CInlineString& text, CryptSaveGuard* guard)
{
    Keys keys;
    std::string reason;
    if (!ConfiguredKeys(keys, reason)) {
        if (guard != nullptr)
            guard->reason = reason;
        return -1;
    }
    return CryptFile::Save(keys.passPhrase.GetText(), path, text, keys.DefaultKey(), guard, MaxFileSize());
}

}  // namespace container
