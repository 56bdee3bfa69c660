/*
 * Decides the Set Password dialog's OK and stores the result through a target: the editor password
 * as a hash in its store, or a profile's administrator password as a 16-byte MD5 digest.
 * SetPasswordOnOk checks availability, the old password, the two new texts and the per-mode limits
 * in that order, then calls Store, with nullptr to clear. Each refusal shows a message and keeps
 * the dialog open with focus on the confirm field.
 */
#include "SetPasswordLogic.h"

#include "HalberdProfile.h"
#include "UiText.h"
#include "WoxException.h"

#include <cstring>

int CEditorPasswordTarget::Store(const std::string* newPassword)
{
    if (newPassword == nullptr) {
        if (m_store.Remove() != 0)
            return -1;
        // The copy changes only after the store succeeded, so a failure leaves IsSet and Matches
        // as they were.
        m_copy = CEditorSecret::None();
        return 0;
    }
    std::string hash = password::HashEditorPassword(*newPassword, m_iterations);
    // An empty hash counts as a failure; nothing is written then.
    if (hash.empty() || m_store.Write(hash) != 0)
        return -1;
    m_copy = CEditorSecret::FromHashText(std::move(hash));
    return 0;
}

bool CDigestPasswordTarget::IsSet()
{
    const uint8_t* digest = GetDigest();
    // The no-password digest counts as unset, so a profile can be available with no password set.
    return digest != nullptr && !password::IsNoPasswordDigest(digest);
}

bool CDigestPasswordTarget::Matches(const std::string& password)
{
    const uint8_t* stored = GetDigest();
    uint8_t digest[16];
    return stored != nullptr && password::Md5Digest(password, digest) && std::memcmp(digest, stored, 16) == 0;
}

int CDigestPasswordTarget::Store(const std::string* newPassword)
{
    uint8_t digest[16] = {};
    // A failed digest returns before SetDigest, leaving the held digest unchanged.
    if (newPassword != nullptr && !password::Md5Digest(*newPassword, digest))
        return -1;
    SetDigest(digest);
    return 0;
}

const uint8_t* CProfilePasswordTarget::GetDigest()
{
    return m_profile.GetAdminPassword();
}

void CProfilePasswordTarget::SetDigest(const uint8_t digest[16])
{
    m_profile.SetAdminPassword(digest);
}

namespace {

SetPasswordOutcome StayOpen(IMessageService& messages, const char* text, MsgIcon icon, const std::string& detail = {})
{
    messages.MessageBoxWithDetail(text, detail, GetAppTitle(), MsgButtons::kOk, icon);
    SetPasswordOutcome outcome;
    outcome.focusConfirm = true;
    return outcome;
}

}  // namespace

SetPasswordOutcome SetPasswordOnOk(PasswordMode mode, IPasswordTarget& target, IMessageService& messages,
                                   const std::string& oldPassword, const std::string& newPassword,
                                   const std::string& confirmPassword)
{
    if (!target.IsAvailable()) {
        messages.MessageBox(uitext::LoadString(uitext::kIdsAdminPasswordNull), GetAppTitle(), MsgButtons::kOk,
                            MsgIcon::kNone);
        // Closes as Cancel, since there is nothing to compare or change.
        return {SetPasswordOutcome::Close::kCancel, true, false};
    }
    // An old password typed while none is set is compared with "none" and fails, as it must.
    if (target.IsSet() || !oldPassword.empty()) {
        // With a password set, an empty old password is refused too.
        if (!target.IsSet() || oldPassword.empty() || !target.Matches(oldPassword))
            return StayOpen(messages, uitext::LoadString(uitext::kIdsOldPasswordIncorrect), MsgIcon::kError);
    }
    // Both new texts empty clears the password; only one empty is a mismatch.
    const bool clear = newPassword.empty() && confirmPassword.empty();
    if (!clear && (newPassword.empty() || newPassword != confirmPassword))
        return StayOpen(messages, uitext::LoadString(uitext::kIdsPasswordMismatch), MsgIcon::kError);
    if (!clear) {
        // The start-up prompt takes 16 characters: a longer editor password would lock everyone out.
        if (mode == PasswordMode::kEditor && password::CharacterCount(newPassword) > password::kMaxEditorPasswordLength)
            return StayOpen(messages, uitext::kPasswordTooLong, MsgIcon::kError);
        std::string bytes;
        if (mode == PasswordMode::kProfile && !password::ToWindows1252(newPassword, bytes))
            return StayOpen(messages, uitext::kPasswordCharacters, MsgIcon::kError);
    }
    // A thrown exception is shown, yet the outcome stays OK and the dialog closes.
    SetPasswordOutcome outcome{SetPasswordOutcome::Close::kOk, true, false};
    try {
        if (target.Store(clear ? nullptr : &newPassword) != 0)
            return StayOpen(messages, uitext::kPasswordNotStored, MsgIcon::kError, target.StoreFailure());
    } catch (CWoxException* e) {
        messages.MessageBox(e->Format(false).GetText(), GetAppTitle(), MsgButtons::kOk, MsgIcon::kNone);
        CWoxException::Delete(e);
    }
    return outcome;
}
