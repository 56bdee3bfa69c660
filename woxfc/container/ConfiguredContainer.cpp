#include "ConfiguredContainer.h"

#include "CryptFile.h"
#include "Settings.h"

namespace container {

int ReadKeys(Keys& keys, std::string& reason)
{
    if (settings::GetContainerPassPhrase(keys.passPhrase, &reason) != 0)
        return -1;
    keys.haveDefaultKey = settings::GetContainerDefaultKey(keys.defaultKey.bytes) == 0;
    keys.maxFileSize = settings::GetContainerMaxFileSize().value_or(CryptFile::kDefaultMaxFileSize);
    return 0;
}

int Load(const Keys& keys, const char* path, CInlineString& out, CryptLoadReport* report,
         const CryptFile::TextCheck& accept)
{
    return CryptFile::Load(keys.passPhrase.GetText(), path, out, keys.DefaultKey(), report, accept,
                           keys.maxFileSize);
}

int Save(const Keys& keys, const char* path, const CInlineString& text, CryptSaveGuard* guard)
{
    return CryptFile::Save(keys.passPhrase.GetText(), path, text, keys.DefaultKey(), guard, keys.maxFileSize);
}

int Load(const char* path, CInlineString& out, CryptLoadReport* report, const CryptFile::TextCheck& accept)
{
    Keys keys;
    std::string reason;
    if (ReadKeys(keys, reason) != 0) {
        if (report != nullptr)
            report->reason = reason;
        return -1;
    }
    return Load(keys, path, out, report, accept);
}

int Save(const char* path, const CInlineString& text, CryptSaveGuard* guard)
{
    Keys keys;
    std::string reason;
    if (ReadKeys(keys, reason) != 0) {
        if (guard != nullptr)
            guard->reason = reason;
        return -1;
    }
    return Save(keys, path, text, guard);
}

}  // namespace container
