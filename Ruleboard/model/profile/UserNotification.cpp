/*
 * Keeps a profile's user-notification settings as optional values and moves them between a DM
 * element, another IUserNotification and a text dump. ExportToDm writes the integers in a fixed
 * order and each text only when it is present and not empty. ImportFromDm resets and then reads
 * each attribute, giving a message for a bad value. ImportFromConfig goes only through the
 * interface's getters and setters, so any implementation can be the source.
 */
#include "UserNotification.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

// Both imports call this first, so neither starts from values set before it.
void CUserNotification::Reset()
{
    m_enable.Clear();
    m_sound.Clear();
    m_flashingTrayIcon.Clear();
    m_notifyLocalAppBlocking.Clear();
    m_localAppBlockingAdditionalText.Clear();
    m_notifySecurityEvent.Clear();
    m_securityEventAdditonalText.Clear();
}

int32_t CUserNotification::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    // Creates the UserNotification child below parent; the result of Close is what ExportToDm
    // returns.
    ElementOut out(dm, parent, "UserNotification", "Create UserNotification element failed");
    // Integers are written in a fixed order, with each text right after its flag; the texts go
    // through TextIfPresentAndSet, which skips a text that is absent or empty.
    out.Int("Enable", m_enable, "set Enable attribute failed")
        .Int("Sound", m_sound, "set Sound attribute failed")
        .Int("FlashingTrayIcon", m_flashingTrayIcon, "set FlashingTrayIcon attribute failed")
        .Int("NotifyLocalAppBlocking", m_notifyLocalAppBlocking, "set NotifyLocalAppBlocking attribute failed");
    TextIfPresentAndSet(out, "LocalAppBlockingAdditionalText", m_localAppBlockingAdditionalText,
                        "set LocalAppBlockingAdditionalText attribute failed");
    out.Int("NotifySecurityEvent", m_notifySecurityEvent, "set NotifySecurityEvent attribute failed");
    TextIfPresentAndSet(out, "SecurityEventAdditonalText", m_securityEventAdditonalText,
                        "set AdditionalText attribute failed");
    return out.Close();
}

int32_t CUserNotification::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    in.Int("Enable", &m_enable, "get <UserNotification> attribute Enable failed due to bad value");
    in.Int("Sound", &m_sound, "get <UserNotification> attribute Sound failed due to bad value");
    in.Int("FlashingTrayIcon", &m_flashingTrayIcon,
           "get <UserNotification> attribute FlashingTrayIcon failed due to bad value");
    in.Int("NotifyLocalAppBlocking", &m_notifyLocalAppBlocking,
           "get <UserNotification> attribute NotifyLocalAppBlocking failed due to bad value");
    ReadPresentText(in, "LocalAppBlockingAdditionalText", &m_localAppBlockingAdditionalText,
                    IfBadValue("get <UserNotification> attribute LocalAppBlockingAdditionalText failed due to bad value"));
    in.Int("NotifySecurityEvent", &m_notifySecurityEvent,
           "get <UserNotification> attribute NotifySecurityEvent failed due to bad value");
    ReadPresentText(in, "SecurityEventAdditonalText", &m_securityEventAdditonalText,
                    IfBadValue("get <UserNotification> attribute SecurityEventAdditonalText failed due to bad value"));
    // Returns 0 whatever the reads found.
    return 0;
}

IUserNotification* CUserNotification::CreateNew() const
{
    return new (std::nothrow) CUserNotification;
}

// Through the source's getters and this object's setters; an absent value is set with NULL. A NULL
// source leaves the object reset.
void CUserNotification::ImportFromConfig(const IUserNotification* other)
{
    // Importing from itself would clear the values before reading them, so it returns first.
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        return;
    using I = IUserNotification;
    CopyValue<I>(*other, *this, &I::GetEnable, &I::SetEnable);
    CopyValue<I>(*other, *this, &I::GetSound, &I::SetSound);
    CopyValue<I>(*other, *this, &I::GetFlashingTrayIcon, &I::SetFlashingTrayIcon);
    CopyValue<I>(*other, *this, &I::GetNotifyLocalAppBlocking, &I::SetNotifyLocalAppBlocking);
    CopyValue<I>(*other, *this, &I::GetLocalAppBlockingAdditionalText, &I::SetLocalAppBlockingAdditionalText);
    CopyValue<I>(*other, *this, &I::GetNotifySecurityEvent, &I::SetNotifySecurityEvent);
    CopyValue<I>(*other, *this, &I::GetSecurityEventAdditonalText, &I::SetSecurityEventAdditonalText);
}

CInlineString CUserNotification::Dump() const
{
    CInlineString text("\n==============CUserNotification element dump==========");
    // Like the inline NotifySecurityEvent case below, each line gets its label and then either the
    // value or the not-set text given here, with the spacing as written.
    text = DumpValue(text, "\nEnable: ", m_enable, " not set");
    text = DumpValue(text, "\nSound: ", m_sound, "   not set");
    text = DumpValue(text, "\nFlashingTrayIcon: ", m_flashingTrayIcon, " not set");
    text = DumpValue(text, "\nNotifyLocalAppBlocking: ", m_notifyLocalAppBlocking, " not set ");
    text = DumpValue(text, "\nLocalAppBlockingAdditionalText: ", m_localAppBlockingAdditionalText, "not set");
    // Written inline instead of through DumpValue; the value is cast to uint32_t, so -1 prints as
    // 4294967295.
    text = m_notifySecurityEvent.IsPresent()
               ? text + "\nNotifySecurityEvent: " + static_cast<uint32_t>(m_notifySecurityEvent.Value())
               : text + "\nNotifySecurityEvent: not set";
    return DumpValue(text, "\nSecurityEventAdditonalText: ", m_securityEventAdditonalText, "not set");
}
