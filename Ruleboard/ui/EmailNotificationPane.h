// The Email Notification pane: whether and when the agent mails its alerts, to whom, through which
// SMTP server and with which login; it works on the profile's EmailNotification element.
#pragma once

#include "ConfigPane.h"
#include "EmailNotificationForm.h"

class IEmailNotification;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class CEmailNotificationPane : public CSettingsPane
{
public:
    explicit CEmailNotificationPane(QWidget* parent);

    int Load() override;
    int Validate() override;
    int Save() override;

    const EmailNotificationMembers& Members() const { return m_members; }

private:
    // Save: controls to members; otherwise members to controls, without raising the change handlers.
    void DoDataExchange(bool save);
    // The profile's notification, made when it has none; nullptr after the message that says why.
    IEmailNotification* GetNotification(IHalberdProfile* profile, bool forSave);

    void OnDoNotNotify();
    void OnNotifyImmediately();
    void OnNotifyAfterEvery();
    void OnNotify(QRadioButton* radio, int mode, bool delayEnabled);
    void OnServerRequiresAuthentication();
    void OnChangeAddress(QLineEdit* edit);
    void OnChange();

    EmailNotificationMembers m_members;
    int m_exchanging = 0;

    QRadioButton* m_radioDoNotNotify;
    QRadioButton* m_radioImmediately;
    QRadioButton* m_radioAfterEvery;
    QComboBox* m_comboDelay;
    QLineEdit* m_editFrom;
    QLineEdit* m_editTo;
    QLineEdit* m_editCc;
    QLineEdit* m_editSubject;
    QLineEdit* m_editSmtpServer;
    QCheckBox* m_checkAuthentication;
    QLineEdit* m_editAuthServer;
    QLineEdit* m_editUserName;
    QLineEdit* m_editPassword;
};
