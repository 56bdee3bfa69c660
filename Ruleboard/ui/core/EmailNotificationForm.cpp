/*
 * Checks the Email Notification pane's members and copies them between the pane and a profile's
 * IEmailNotification element. LoadEmailNotification fills EmailNotificationMembers from the
 * element, and SaveEmailNotification writes them back. The save re-checks only the delay range, so
 * every other member reaches the element as it stands; ValidateEmailNotification is the step that
 * refuses bad values. That validation returns the first refusal in a fixed order and may clear the
 * authentication box as a side effect.
 */
#include "EmailNotificationForm.h"

#include "EmailNotification.h"
#include "OptionPaneIds.h"
#include "OptionPaneText.h"

using namespace uitext::ids;

namespace {

// ValidateEmailNotification refuses a delay above this, and SaveEmailNotification writes no delay
// outside 0 to this.
constexpr int32_t kMaxDelayMinutes = 30;
// The agent has always read at most this many characters of the SMTP server address.
constexpr size_t kMaxSmtpServerCharacters = 511;

// Only ASCII letters, digits, '.' and '-' pass, so any other byte, including a UTF-8 lead byte,
// refuses a host name.
bool IsHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool IsAddressCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool IsValidDottedAddress(std::string_view text)
{
    int parts = 0;
    size_t start = 0;
    while (parts < 4) {
        const size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        if (part.empty() || LeadingInteger(part) >= 256)
            return false;
        ++parts;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return parts == 4;
}

// An optional value whose getter does not return 0 loads as an empty field.
std::string TextOrEmpty(int32_t (IEmailNotification::*getter)(CInlineString*) const,
                        const IEmailNotification& notification)
{
    CInlineString text;
    return (notification.*getter)(&text) == 0 ? std::string(text.GetText()) : std::string();
}

// The first count characters of a UTF-8 text, never cutting one in two.
std::string FirstCharacters(const std::string& text, size_t count)
{
    // Counts only the bytes that start a character and cuts before the first byte of character
    // count+1. With count 2 and "aéb" (bytes a, C3, A9, b), the b at index 3 is the third
    // character start, so "aé" is returned.
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == count)
            return text.substr(0, i);
    return text;
}

// Empty fields clear their value.
void SetOrClear(void (IEmailNotification::*setter)(const CInlineString*), IEmailNotification& notification,
                const std::string& value)
{
    if (value.empty()) {
        (notification.*setter)(nullptr);
    } else {
        const CInlineString text(value.c_str());
        (notification.*setter)(&text);
    }
}

}  // namespace

int IsValidAddressList(std::string_view text, bool oneOnly)
{
    if (text.empty())
        return 1;
    size_t pos = 0;
    for (;;) {
        const size_t at = text.find('@', pos);
        if (at == std::string_view::npos)
            return 0;
        const size_t dot = text.find('.', at + 1);
        if (dot == std::string_view::npos)
            return 0;
        const size_t separator = text.find(';', dot + 1);
        if (separator == std::string_view::npos)
            return 1;
        if (oneOnly)
            return 0;
        pos = separator;
    }
}

int IsValidServerName(std::string_view text)
{
    if (text.empty())
        return 0;
    bool dotted = true;
    for (const char c : text)
        dotted = dotted && IsAddressCharacter(c);
    if (dotted)
        return IsValidDottedAddress(text) ? 1 : 0;
    for (const char c : text)
        if (!IsHostCharacter(c))
            return 0;
    return 1;
}

// Warnings mark empty or out-of-range fields and errors mark malformed ones. In mode 0 the
// caller's authentication box is cleared here, which skips the authentication checks. Empty From
// and Cc pass, and a filled-in authentication server is checked in every mode.
std::optional<PaneRefusal> ValidateEmailNotification(EmailNotificationMembers& m)
{
    if (m.m_nNotifyMode != kDoNotNotify) {
        const int32_t delay = LeadingInteger(m.m_strDelay);
        if (delay > kMaxDelayMinutes || delay < 0)
            return PaneRefusal {kEmailDelayRange, ctrl::kNotifyDelay, MsgIcon::kWarning};
        if (m.m_strTo.empty())
            return PaneRefusal {kEmailToEmpty, ctrl::kEmailTo, MsgIcon::kWarning};
        if (m.smtpServer.empty())
            return PaneRefusal {kEmailSmtpEmpty, ctrl::kSmtpServer, MsgIcon::kWarning};
    } else {
        m.requireAuthentication = 0;
    }
    if (m.requireAuthentication != 0) {
        if (m.authServer.empty())
            return PaneRefusal {kEmailAuthServerEmpty, ctrl::kAuthServer, MsgIcon::kWarning};
        if (m.userName.empty())
            return PaneRefusal {kEmailUserNameEmpty, ctrl::kAuthUserName, MsgIcon::kWarning};
    }
    if (!IsValidAddressList(m.m_strFrom, true))
        return PaneRefusal {kEmailFromInvalid, ctrl::kEmailFrom, MsgIcon::kError};
    if (!IsValidAddressList(m.m_strTo, false))
        return PaneRefusal {kEmailToInvalid, ctrl::kEmailTo, MsgIcon::kError};
    if (!IsValidAddressList(m.m_strCc, false))
        return PaneRefusal {kEmailCcInvalid, ctrl::kEmailCc, MsgIcon::kError};
    if (m.m_nNotifyMode != kDoNotNotify && !IsValidServerName(m.smtpServer))
        return PaneRefusal {kEmailSmtpInvalid, ctrl::kSmtpServer, MsgIcon::kError};
    if (!m.authServer.empty() && !IsValidServerName(m.authServer))
        return PaneRefusal {kEmailAuthServerInvalid, ctrl::kAuthServer, MsgIcon::kError};
    return std::nullopt;
}

int32_t DelaySecondsFromMinutes(int32_t minutes)
{
    return minutes == 0 ? 900 : minutes * 60;
}

// Getter results are not checked, so an unread switch counts as 0. The delay is shown in whole
// minutes, so a stored 900 seconds loads as "15" and 90 seconds as "1".
void LoadEmailNotification(const IEmailNotification& n, EmailNotificationMembers& m)
{
    int32_t enable = 0;
    int32_t flow = 0;
    n.GetEnable(&enable);
    n.GetMessageFlowEnable(&flow);
    m.m_nNotifyMode = enable == 0 ? kDoNotNotify : (flow != 0 ? kNotifyAfterEvery : kNotifyImmediately);
    m.requireAuthentication = n.GetRequireAuthentication() != 0 ? 1 : 0;
    m.m_strDelay = std::to_string(n.GetMessageDelay() / 60);
    m.m_strFrom = TextOrEmpty(&IEmailNotification::GetFromEmailAddr, n);
    m.m_strTo = n.GetToEmailAddr();
    m.m_strCc = TextOrEmpty(&IEmailNotification::GetCcEmailAddr, n);
    m.subject = TextOrEmpty(&IEmailNotification::GetSubject, n);
    m.smtpServer = n.GetSmtpServerAddress();
    m.authServer = TextOrEmpty(&IEmailNotification::GetAuthenticationServerAddress, n);
    m.userName = TextOrEmpty(&IEmailNotification::GetUserName, n);
    m.password = TextOrEmpty(&IEmailNotification::GetUserPassword, n);
}

void SaveEmailNotification(const EmailNotificationMembers& m, IEmailNotification& n)
{
    n.SetRequireAuthentication(m.requireAuthentication);
    SetOrClear(&IEmailNotification::SetAuthenticationServerAddress, n, m.authServer);
    SetOrClear(&IEmailNotification::SetUserName, n, m.userName);
    SetOrClear(&IEmailNotification::SetUserPassword, n, m.password);

    // Only the modes that use the delay have had it checked; a delay out of range in mode 0 keeps the
    // stored one.
    const int32_t minutes = LeadingInteger(m.m_strDelay);
    if (minutes >= 0 && minutes <= kMaxDelayMinutes)
        n.SetMessageDelay(DelaySecondsFromMinutes(minutes));

    const int32_t on = 1;
    const int32_t off = 0;
    // Mode 0 writes only Enable, so the stored MessageFlowEnable stays as it was.
    if (m.m_nNotifyMode == kNotifyAfterEvery) {
        n.SetEnable(&on);
        n.SetMessageFlowEnable(&on);
    } else if (m.m_nNotifyMode == kNotifyImmediately) {
        n.SetMessageFlowEnable(&off);
        n.SetEnable(&on);
    } else {
        n.SetEnable(&off);
    }

    // To is written even when it is empty, whereas Cc, From and the subject are cleared instead.
    n.SetToEmailAddr(m.m_strTo.c_str());
    SetOrClear(&IEmailNotification::SetCcEmailAddr, n, m.m_strCc);
    SetOrClear(&IEmailNotification::SetFromEmailAddr, n, m.m_strFrom);
    n.SetSmtpServerAddress(FirstCharacters(m.smtpServer, kMaxSmtpServerCharacters).c_str());
    SetOrClear(&IEmailNotification::SetSubject, n, m.subject);
}
