/*
 * Reads the container keys and size limit from the settings, then hands them to CryptFile's Load
 * and Save; refusals for size get a note when the configured limit was unusable. The overloads
 * without keys read them afresh on every call, so a caller needing another identity uses ReadKeys
 * first and the keyed overloads after.
 */
#include "ConfiguredContainer.h"

#include "CryptFile.h"
#include "Settings.h"

#include <string_view>

namespace container {

namespace {

// How every refusal of a file for its size, the container's and the sealing tool's, ends.
constexpr std::string_view kSizeRefusalEnd = " bytes a container file may have";

}  // namespace

int ReadKeys(Keys& keys, std::string& reason)
{
    if (settings::GetContainerPassPhrase(keys.passPhrase, &reason) != 0)
        return -1;
    // The default key is optional: when it cannot be read, DefaultKey() returns nullptr and files
    // of the built-in-key variant are refused.
    keys.haveDefaultKey = settings::GetContainerDefaultKey(keys.defaultKey.bytes) == 0;
    std::string unusable;
    keys.maxFileSize = settings::GetContainerMaxFileSize(&unusable).value_or(CryptFile::kDefaultMaxFileSize);
    keys.maxFileNote.clear();
    // An unusable configured limit falls back to the default; shifting by 20 gives mebibytes for
    // the note.
    if (!unusable.empty())
        keys.maxFileNote = unusable + ", so the default " + std::to_string(CryptFile::kDefaultMaxFileSize >> 20) +
                           " MiB applies";
    return 0;
}

void NoteMaxFileSize(const Keys& keys, std::string& reason)
{
    if (keys.maxFileNote.empty())
        return;
    const std::string note = " (" + keys.maxFileNote + ")";
    // The next search starts just past the note inserted after this match, so that no match is
    // found or noted twice.
    for (size_t at = reason.find(kSizeRefusalEnd); at != std::string::npos;
         at = reason.find(kSizeRefusalEnd, at + kSizeRefusalEnd.size() + note.size())) {
        reason.insert(at + kSizeRefusalEnd.size(), note);
    }
}

int Load(const Keys& keys, const char* path, CInlineString& out, CryptLoadReport* report,
         const CryptFile::TextCheck& accept)
{
    const int rc = CryptFile::Load(keys.passPhrase.GetText(), path, out, keys.DefaultKey(), report, accept,
                                   keys.maxFileSize);
    if (report != nullptr)
        NoteMaxFileSize(keys, report->reason);
    return rc;
}

int Save(const Keys& keys, const char* path, const CInlineString& text, CryptSaveGuard* guard)
{
    const int rc =
        CryptFile::Save(keys.passPhrase.GetText(), path, text, keys.DefaultKey(), guard, keys.maxFileSize);
    if (guard != nullptr)
        NoteMaxFileSize(keys, guard->reason);
    return rc;
}

int Load(const char* path, CInlineString& out, CryptLoadReport* report, const CryptFile::TextCheck& accept)
{
    Keys keys;
    std::string reason;
    // Without a usable pass phrase nothing is read: out stays unchanged, and the report carries
    // the reason.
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
