// The General pane's values and where they live: the notification switches of the default location's
// security setting and of every setting, the exit password switch and whether the profile has an
// administrator password.
#pragma once

#include "SetPasswordLogic.h"

#include <string>

class IAppAuthenticationProtection;
class IHalberdProfile;
class ISecuritySetting;
class IUserNotification;

struct GeneralOptionsMembers
{
    int m_bBlockNetNeighborhood = 0;
    int m_bHideAllNotifications = 1;
    int m_bBeepBeforeNotify = 1;
    int m_bHideBlockingNotification = 0;
    int m_bHideApplicationPopup = 1;
    int m_bAskPasswordOnExit = 0;
    std::string m_strPasswordStatus;
};

// The security setting of the profile's default location: the last location named exactly so, then
// the last named setting its link names exactly. nullptr when either is missing. Throws a CWoxException
// pointer when the profile has no default location.
ISecuritySetting* FindDefaultSecuritySetting(IHalberdProfile& profile);
IUserNotification* FindDefaultUserNotification(IHalberdProfile& profile);
IAppAuthenticationProtection* FindDefaultAppAuthentication(IHalberdProfile& profile);

// An AdminPassword digest that is not 16 zero bytes.
bool HasAdminPassword(const IHalberdProfile& profile);
// "Password Protection Enabled" or "Password Protection Disabled".
const char* PasswordStatusText(bool hasPassword);

// The notification and password values of the profile into members reset to their first values;
// false, with the members reset, when the default setting lacks its UserNotification or its
// AppAuthenticationProtection. May throw a CWoxException pointer.
bool LoadGeneralOptions(IHalberdProfile& profile, GeneralOptionsMembers& members);

// Every setting's UserNotification switches, changed in place, and the default setting's application
// pop-up answer: ASK when the pop-up is shown, else ALLOW unless the stored answer already hides it
// (DISALLOW stays). May throw a CWoxException pointer.
void SaveNotificationOptions(IHalberdProfile& profile, const GeneralOptionsMembers& members);

