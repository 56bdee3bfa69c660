/*
 * Finds the default location's security setting in a profile and moves the General pane's
 * notification and password values between it and GeneralOptionsMembers. The setting is reached
 * through two exact-name lookups, location then security setting, and each lookup takes the last
 * match. Loading reads the default setting's UserNotification and AppAuthenticationProtection.
 * Saving writes the notification switches of every security setting, but the pop-up answer of the
 * default one only.
 */
#include "GeneralOptionsForm.h"

#include "AppAuthenticationProtection.h"
#include "HalberdGlobalGroup.h"
#include "HalberdLocation.h"
#include "HalberdLocationZone.h"
#include "HalberdProfile.h"
#include "HalberdSecuritySettingZone.h"
#include "OptionPaneText.h"
#include "SecuritySetting.h"
#include "UiText.h"
#include "UserNotification.h"

#include <cstring>

namespace {

// These are Action values as GetAction returns them; any value other than ASK loads as a hidden
// pop-up.
constexpr int32_t kActionAllow = 2;
constexpr int32_t kActionAsk = 3;

// A null on either side never matches, not even two nulls, so an unnamed location or setting is
// never chosen.
bool Equal(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

}  // namespace

ISecuritySetting* FindDefaultSecuritySetting(IHalberdProfile& profile)
{
    const char* defaultLocation = profile.GetDefaultLocation();
    IHalberdLocationZone* locations = profile.GetLocationZone();
    if (locations == nullptr)
        return nullptr;
    const char* link = nullptr;
    bool found = false;
    // Scanning from the last location down and stopping at the first match makes the last location
    // with the default name win.
    for (uint32_t i = locations->GetCount(); i-- > 0 && !found;) {
        const IHalberdLocation* location = locations->GetAt(i);
        if (location != nullptr && Equal(location->GetName(), defaultLocation)) {
            link = location->GetLocalSecuritySettingLink();
            found = true;
        }
    }
    IHalberdGlobalGroup* groups = profile.GetGlobalGroup();
    IHalberdSecuritySettingZone* settings = groups != nullptr ? groups->GetSecuritySettingZone() : nullptr;
    // This also covers a matched location that names no setting and a profile without a global
    // group.
    if (!found || link == nullptr || settings == nullptr)
        return nullptr;
    // The last setting named exactly by the link wins; a setting whose GetName fails is skipped.
    for (uint32_t i = settings->GetCount(); i-- > 0;) {
        ISecuritySetting* setting = settings->GetAt(i);
        CInlineString name;
        if (setting != nullptr && setting->GetName(&name) == 0 && Equal(name.GetText(), link))
            return setting;
    }
    return nullptr;
}

IUserNotification* FindDefaultUserNotification(IHalberdProfile& profile)
{
    IUserNotification* notification = nullptr;
    ISecuritySetting* setting = FindDefaultSecuritySetting(profile);
    if (setting == nullptr || setting->GetUserNotification(&notification) != 0)
        return nullptr;
    return notification;
}

IAppAuthenticationProtection* FindDefaultAppAuthentication(IHalberdProfile& profile)
{
    IAppAuthenticationProtection* protection = nullptr;
    ISecuritySetting* setting = FindDefaultSecuritySetting(profile);
    if (setting == nullptr || setting->GetAppAuthenticationProtection(&protection) != 0)
        return nullptr;
    return protection;
}

// A null digest and 16 zero bytes both mean no password; any nonzero byte means one is set.
bool HasAdminPassword(const IHalberdProfile& profile)
{
    const uint8_t* digest = profile.GetAdminPassword();
    if (digest == nullptr)
        return false;
    for (int i = 0; i < 16; ++i)
        if (digest[i] != 0)
            return true;
    return false;
}

const char* PasswordStatusText(bool hasPassword)
{
    return uitext::LoadString(hasPassword ? uitext::ids::kPasswordEnabled : uitext::ids::kPasswordDisabled);
}

bool LoadGeneralOptions(IHalberdProfile& profile, GeneralOptionsMembers& m)
{
    // Nothing of a previously loaded profile stays.
    m = GeneralOptionsMembers {};
    IAppAuthenticationProtection* protection = FindDefaultAppAuthentication(profile);
    IUserNotification* notification = FindDefaultUserNotification(profile);
    if (protection == nullptr || notification == nullptr)
        return false;
    int32_t value = 0;
    // Each value is taken only when its getter returns 0; otherwise the reset default stays, which
    // is beep on and the blocking notification shown.
    if (notification->GetSound(&value) == 0)
        m.m_bBeepBeforeNotify = value;
    if (notification->GetNotifyLocalAppBlocking(&value) == 0)
        m.m_bHideBlockingNotification = value == 0 ? 1 : 0;
    // Only ASK shows the pop-up, so ALLOW, DISALLOW or any other answer loads as hidden. Hide-all
    // is then on only when both the blocking notification and the pop-up are hidden.
    m.m_bHideApplicationPopup = protection->GetAction() == kActionAsk ? 0 : 1;
    m.m_bHideAllNotifications = m.m_bHideBlockingNotification == 1 && m.m_bHideApplicationPopup == 1 ? 1 : 0;
    m.m_bAskPasswordOnExit = profile.GetExitNeedPassword(&value) == 0 ? value : 0;
    m.m_strPasswordStatus = PasswordStatusText(HasAdminPassword(profile));
    return true;
}

void SaveNotificationOptions(IHalberdProfile& profile, const GeneralOptionsMembers& m)
{
    // Notification stays on only when neither hide box is ticked; hide-blocking 0 with hide-all 1
    // gives 0.
    const int32_t notify = m.m_bHideBlockingNotification == 0 && m.m_bHideAllNotifications == 0 ? 1 : 0;
    const int32_t enable = 1;
    const int32_t sound = m.m_bBeepBeforeNotify;
    IHalberdGlobalGroup* groups = profile.GetGlobalGroup();
    if (IHalberdSecuritySettingZone* settings = groups != nullptr ? groups->GetSecuritySettingZone() : nullptr) {
        for (uint32_t i = settings->GetCount(); i-- > 0;) {
            ISecuritySetting* setting = settings->GetAt(i);
            IUserNotification* notification = nullptr;
            if (setting == nullptr || setting->GetUserNotification(&notification) != 0 || notification == nullptr)
                continue;
            // In place: FlashingTrayIcon and the two additional texts stay as they are.
            notification->SetEnable(&enable);
            notification->SetSound(&sound);
            notification->SetNotifySecurityEvent(&notify);
            notification->SetNotifyLocalAppBlocking(&notify);
        }
    }
    if (IAppAuthenticationProtection* protection = FindDefaultAppAuthentication(profile)) {
        // The boxes tell only whether the user is asked. An Action that already answers them as they
        // stand (DISALLOW shows as a hidden pop-up, as ALLOW does) stays: the pane never widens it.
        const int32_t shown = m.m_bHideAllNotifications != 0 || m.m_bHideApplicationPopup != 0 ? kActionAllow
                                                                                              : kActionAsk;
        // For example, a stored ASK with the pop-up hidden becomes ALLOW, and a stored DISALLOW
        // with the pop-up shown becomes ASK.
        if ((protection->GetAction() == kActionAsk) != (shown == kActionAsk))
            protection->SetAction(shown);
    }
}
