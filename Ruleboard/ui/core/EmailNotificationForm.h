// What the Email Notification pane shows, how it checks it and how it moves between the pane and the
// profile's EmailNotification element; the widgets only bind these members to their controls.
#pragma once

#include "PaneInput.h"

#include <optional>
#include <string>
#include <string_view>

class IEmailNotification;

// 1 when text is empty or a list of addresses ("a@b.c;d@e.f"); oneOnly refuses a second entry.
int IsValidAddressList(std::string_view text, bool oneOnly);
// 1 for a dotted address of four parts below 256 or a host name of letters, digits, "." and "-".
int IsValidServerName(std::string_view text);

enum NotifyMode : int { kDoNotNotify = 0, kNotifyImmediately = 1, kNotifyAfterEvery = 2 };

struct EmailNotificationMembers
{
    int m_nNotifyMode = kDoNotNotify;
    std::string m_strDelay;
    std::string m_strFrom;
    std::string m_strTo;
    std::string m_strCc;
    std::string subject;
    std::string smtpServer;
    int requireAuthentication = 0;
    std::string authServer;
    std::string userName;
    std::string password;
};

// The checks of the pane, in their order; mode 0 clears the authentication box first.
std::optional<PaneRefusal> ValidateEmailNotification(EmailNotificationMembers& members);

// The delay in seconds the profile keeps for the minutes text: 0 minutes is 900 seconds.
int32_t DelaySecondsFromMinutes(int32_t minutes);

void LoadEmailNotification(const IEmailNotification& notification, EmailNotificationMembers& members);
// Writes checked members, the SMTP server cut to 511 characters; may throw a CWoxException pointer.
void SaveEmailNotification(const EmailNotificationMembers& members, IEmailNotification& notification);
