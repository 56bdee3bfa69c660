/*
 * Binds the pane's radio buttons, delay combo, address and login fields to an
 * EmailNotificationMembers copy, and moves that copy to and from the profile's email notification
 * element. DoDataExchange copies between controls and members. Load reads the element and sets the
 * controls. Validate and Save go the other way. The click handlers enable or disable the fields to
 * match the chosen mode and the authentication box. m_exchanging is held nonzero while the code
 * fills fields itself, so the text-change handlers do not take that filling for user edits.
 */
#include "EmailNotificationPane.h"

#include "ControlIds.h"
#include "DataExchange.h"
#include "EmailNotification.h"
#include "HalberdProfile.h"
#include "OptionPaneIds.h"
#include "OptionPaneText.h"
#include "PaneControls.h"
#include "QorClassLoader.h"
#include "WoxException.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

using namespace uitext::ids;

namespace {

// The delay choices in minutes. The combo is editable with NoInsert, so a typed value is kept as
// text in m_strDelay but never added to the list.
constexpr const char* kDelayItems[] = {"1", "2", "3", "5", "10", "15", "30"};

// The controls the mode switches on and off, in template order.
constexpr int kModeControls[] = {ctrl::kNotifyDelay,  ctrl::kEmailFrom,    ctrl::kEmailTo,
                                 ctrl::kEmailCc,      ctrl::kEmailSubject, ctrl::kSmtpServer,
                                 ctrl::kRequiresAuthentication, ctrl::kAuthServer, ctrl::kAuthUserName,
                                 ctrl::kAuthPassword};

}  // namespace

CEmailNotificationPane::CEmailNotificationPane(QWidget* parent) : CSettingsPane(parent)
{
    KeepEscape(true);
    m_radioDoNotNotify = MakeRadio(this, ctrl::kDoNotNotify, "&Do Not Notify", 12, 8, 120, 10);
    m_radioImmediately = MakeRadio(this, ctrl::kNotifyImmediately, "&Notify Immediately", 12, 21, 120, 10);
    m_radioAfterEvery = MakeRadio(this, ctrl::kNotifyAfterEvery, "After &Every", 12, 34, 62, 10);
    m_comboDelay = WithId(new QComboBox(this), ctrl::kNotifyDelay);
    m_comboDelay->setGeometry(DialogRect(this, 76, 32, 36, 13));
    m_comboDelay->setEditable(true);
    m_comboDelay->setInsertPolicy(QComboBox::NoInsert);
    for (const char* item : kDelayItems)
        m_comboDelay->addItem(QString::fromUtf8(item));
    MakeLabel(this, "Minute(s)", 116, 34, 50, 10);

    WithId(MakeGroup(this, "", 6, 48, 272, 84), ctrl::kEmailGroup);
    m_editFrom = MakeEdit(this, ctrl::kEmailFrom, 108, 58, 164, 12);
    MakeLabel(this, "F&rom:", 12, 60, 94, 9, m_editFrom);
    m_editTo = MakeEdit(this, ctrl::kEmailTo, 108, 72, 164, 12);
    MakeLabel(this, "&To:", 12, 74, 94, 9, m_editTo);
    m_editCc = MakeEdit(this, ctrl::kEmailCc, 108, 86, 164, 12);
    MakeLabel(this, "&Cc:", 12, 88, 94, 9, m_editCc);
    m_editSubject = MakeEdit(this, ctrl::kEmailSubject, 108, 100, 164, 12);
    MakeLabel(this, "&Subject:", 12, 102, 94, 9, m_editSubject);
    m_editSmtpServer = MakeEdit(this, ctrl::kSmtpServer, 108, 114, 164, 12);
    MakeLabel(this, "S&MTP Server Address:", 12, 116, 94, 9, m_editSmtpServer);

    // Only the frame is disabled. The login controls are made with the pane as parent, not the
    // group, so each keeps its own enabled state.
    MakeGroup(this, "", 6, 136, 272, 70)->setEnabled(false);
    m_checkAuthentication =
        MakeCheck(this, ctrl::kRequiresAuthentication, "M&y E-Mail Server Requires Authentication", 12, 144, 200, 10);
    m_editAuthServer = MakeEdit(this, ctrl::kAuthServer, 138, 158, 134, 12);
    MakeLabel(this, "&Authentication Server Address:", 12, 160, 124, 9, m_editAuthServer);
    m_editUserName = MakeEdit(this, ctrl::kAuthUserName, 138, 172, 134, 12);
    MakeLabel(this, "&User Name:", 12, 174, 124, 9, m_editUserName);
    m_editPassword = MakeEdit(this, ctrl::kAuthPassword, 138, 186, 134, 12);
    m_editPassword->setEchoMode(QLineEdit::Password);
    MakeLabel(this, "Pass&word:", 12, 188, 124, 9, m_editPassword);

    SetTip(m_radioDoNotNotify, 21);
    SetTip(m_radioImmediately, 22);
    SetTip(m_radioAfterEvery, 23);
    SetTip(m_editTo, 24);
    SetTip(m_editCc, 25);
    SetTip(m_editSubject, 26);
    SetTip(m_editAuthServer, 27);
    SetTip(m_editUserName, 28);
    SetTip(m_editPassword, 29);

    connect(m_radioDoNotNotify, &QRadioButton::clicked, this, [this] { OnDoNotNotify(); });
    connect(m_radioImmediately, &QRadioButton::clicked, this, [this] { OnNotifyImmediately(); });
    connect(m_radioAfterEvery, &QRadioButton::clicked, this, [this] { OnNotifyAfterEvery(); });
    connect(m_checkAuthentication, &QCheckBox::clicked, this, [this] { OnServerRequiresAuthentication(); });
    // The three address fields go through OnChangeAddress, which strips blanks as they are typed
    // or pasted.
    for (QLineEdit* edit : {m_editFrom, m_editTo, m_editCc})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { OnChangeAddress(edit); });
    // Every field marks the pane modified, the SMTP server and the password too.
    for (QLineEdit* edit : {m_editSubject, m_editSmtpServer, m_editAuthServer, m_editUserName, m_editPassword})
        connect(edit, &QLineEdit::textChanged, this, [this] { OnChange(); });
    // Both signals are connected, so typing a value and picking a list item each mark the pane
    // modified.
    connect(m_comboDelay, &QComboBox::editTextChanged, this, [this] { OnChange(); });
    connect(m_comboDelay, &QComboBox::currentIndexChanged, this, [this] { OnChange(); });

    Load();  // no profile yet: the pane hides itself
}

void CEmailNotificationPane::DoDataExchange(bool save)
{
    // Keeps m_exchanging nonzero for the whole exchange, so the textChanged signals raised by
    // loading fields are ignored by OnChange and OnChangeAddress.
    CNotificationLock lock(m_exchanging);
    ExchangeText(m_editSubject, m_members.subject, save);
    ExchangeCheck(m_checkAuthentication, m_members.requireAuthentication, save);
    ExchangeText(m_editUserName, m_members.userName, save);
    ExchangeText(m_editSmtpServer, m_members.smtpServer, save);
    ExchangeText(m_editPassword, m_members.password, save);
    ExchangeText(m_editAuthServer, m_members.authServer, save);
    // On load, the edit text is set only when it differs, so an unchanged delay raises no
    // editTextChanged.
    if (save)
        m_members.m_strDelay = m_comboDelay->currentText().toStdString();
    else if (m_comboDelay->currentText().toStdString() != m_members.m_strDelay)
        m_comboDelay->setEditText(QString::fromStdString(m_members.m_strDelay));
    ExchangeText(m_editCc, m_members.m_strCc, save);
    ExchangeText(m_editFrom, m_members.m_strFrom, save);
    ExchangeText(m_editTo, m_members.m_strTo, save);
    // The mode is only read from the buttons here. With no button checked it becomes kDoNotNotify.
    // Load sets the buttons itself.
    if (save)
        m_members.m_nNotifyMode = m_radioAfterEvery->isChecked()
                                      ? kNotifyAfterEvery
                                      : (m_radioImmediately->isChecked() ? kNotifyImmediately : kDoNotNotify);
}

IEmailNotification* CEmailNotificationPane::GetNotification(IHalberdProfile* profile, bool forSave)
{
    IEmailNotification* notification = nullptr;
    if (profile->GetEmailNotification(&notification) == 0 && notification != nullptr)
        return notification;
    // A profile without the element gets a default one, which the next save writes.
    const std::unique_ptr<IEmailNotification, void (*)(IEmailNotification*)> fresh(CreateEmailNotification(),
                                                                                   DeleteEmailNotification);
    if (fresh == nullptr) {
        ShowString(Host()->Messages(), kEmailCreateFailed, MsgIcon::kNone);
        return nullptr;
    }
    // The fresh element is handed to the profile and then read back through GetEmailNotification.
    // The pointer returned is the profile's own, not the local one that the unique_ptr deletes on
    // return.
    profile->SetEmailNotification(fresh.get());
    if (profile->GetEmailNotification(&notification) == 0 && notification != nullptr)
        return notification;
    // forSave picks the message text, so the same failure reads as a set failure from Save and a
    // retrieve failure from Load.
    ShowString(Host()->Messages(), forSave ? kEmailSetFailed : kEmailRetrieveFailed, MsgIcon::kNone);
    return nullptr;
}

int CEmailNotificationPane::Load()
{
    IHalberdProfile* profile = ProfileToLoad();
    // With no profile, the controls and the modified flag are left exactly as they were.
    if (profile == nullptr)
        return 0;
    int result = 1;
    try {
        if (IEmailNotification* notification = GetNotification(profile, false)) {
            EmailNotificationMembers loaded;
            LoadEmailNotification(*notification, loaded);
            QRadioButton* radios[] = {m_radioDoNotNotify, m_radioImmediately, m_radioAfterEvery};
            {
                CNotificationLock lock(m_exchanging);
                m_checkAuthentication->setChecked(loaded.requireAuthentication != 0);
                for (int mode = 0; mode < 3; ++mode) {
                    // Auto-exclusive buttons refuse to uncheck a checked button, so it is turned
                    // off while setting each one. With a mode outside the three, all stay
                    // unchecked.
                    radios[mode]->setAutoExclusive(false);
                    radios[mode]->setChecked(mode == loaded.m_nNotifyMode);
                    radios[mode]->setAutoExclusive(true);
                }
            }
            // As if the mode's button had been clicked: the fields follow the mode and the login box.
            switch (loaded.m_nNotifyMode) {
            case kDoNotNotify: OnDoNotNotify(); break;
            case kNotifyImmediately: OnNotifyImmediately(); break;
            default: OnNotifyAfterEvery(); break;
            }
            // Assigned after the handlers because OnNotify saves the controls, still showing the
            // old values, into m_members. This overwrites what the handlers stored.
            m_members = loaded;
        } else {
            // GetNotification has already shown why. The controls are then refilled from the
            // previous members.
            result = 0;
        }
    } catch (CWoxException* error) {
        m_loadFailure = ShowProfileError(Host()->Messages(), error);
        result = 0;
    }
    // Runs on every path, including failure, so the controls always match m_members afterwards.
    DoDataExchange(false);
    // Clears the modified flag that the mode handlers just raised, since nothing was changed by
    // the user.
    SetModified(0);
    return result;
}

int CEmailNotificationPane::Validate()
{
    DoDataExchange(true);
    const std::optional<PaneRefusal> refusal = ValidateEmailNotification(m_members);
    {
        CNotificationLock lock(m_exchanging);
        // The box is reset from the members after validation, so it shows the value the members
        // hold once validation has seen them.
        m_checkAuthentication->setChecked(m_members.requireAuthentication != 0);
    }
    if (!refusal)
        return 1;
    Refuse(*refusal);
    return 0;
}

int CEmailNotificationPane::Save()
{
    // A refusal has already been shown by Validate. The pane stays modified, and the profile is
    // not touched.
    if (Validate() == 0)
        return 0;
    IHalberdProfile* profile = Profile();
    if (profile == nullptr)
        return 0;
    try {
        IEmailNotification* notification = GetNotification(profile, true);
        if (notification == nullptr)
            return 0;
        SaveEmailNotification(m_members, *notification);
    } catch (CWoxException* error) {
        ShowProfileError(Host()->Messages(), error);
        return 0;
    }
    // Reached only when the element was written whole. Every failure above returns with the pane
    // still modified.
    SetModified(0);
    return 1;
}

void CEmailNotificationPane::OnDoNotNotify()
{
    if (m_radioDoNotNotify->isChecked())
        m_members.m_nNotifyMode = kDoNotNotify;
    // Turns all ten mode controls off, the login fields too. Choosing another mode later
    // re-enables the login fields through OnServerRequiresAuthentication.
    const bool enable = !m_radioDoNotNotify->isChecked();
    for (const int id : kModeControls)
        FindControl(this, id)->setEnabled(enable);
    SetModified(1);
}

void CEmailNotificationPane::OnNotifyImmediately()
{
    OnNotify(m_radioImmediately, kNotifyImmediately, false);
}

void CEmailNotificationPane::OnNotifyAfterEvery()
{
    OnNotify(m_radioAfterEvery, kNotifyAfterEvery, true);
}

void CEmailNotificationPane::OnNotify(QRadioButton* radio, int mode, bool delayEnabled)
{
    // The controls are saved first, so the reverse exchange below writes back what is on screen
    // rather than older member values.
    DoDataExchange(true);
    const bool checked = radio->isChecked();
    if (checked)
        m_members.m_nNotifyMode = mode;
    // Clicking Immediately gives checked true with delayEnabled false, so the delay box is
    // disabled. Clicking After Every gives true and true, so it is enabled.
    m_comboDelay->setEnabled(delayEnabled ? checked : !checked);
    for (const int id : {ctrl::kEmailFrom, ctrl::kEmailTo, ctrl::kEmailCc, ctrl::kEmailSubject, ctrl::kSmtpServer,
                         ctrl::kRequiresAuthentication})
        FindControl(this, id)->setEnabled(checked);
    DoDataExchange(false);
    // The three login fields then follow the authentication box.
    OnServerRequiresAuthentication();
    SetModified(1);
}

void CEmailNotificationPane::OnServerRequiresAuthentication()
{
    const bool checked = m_checkAuthentication->isChecked();
    for (const int id : {ctrl::kAuthServer, ctrl::kAuthUserName, ctrl::kAuthPassword})
        FindControl(this, id)->setEnabled(checked);
    SetModified(1);
}

void CEmailNotificationPane::OnChangeAddress(QLineEdit* edit)
{
    if (m_exchanging != 0)
        return;
    const QString text = edit->text();
    if (text.contains(' ')) {
        // Blanks go at once; the caret stays after the same character.
        const int caret = edit->cursorPosition() - static_cast<int>(text.left(edit->cursorPosition()).count(' '));
        // Keeps the setText below from coming back into this handler through textChanged.
        CNotificationLock lock(m_exchanging);
        edit->setText(QString::fromStdString(RemoveBlanks(text.toStdString())));
        edit->setCursorPosition(caret);
    }
    SetModified(1);
}

void CEmailNotificationPane::OnChange()
{
    // Only user edits count. Fills made under the lock leave the flag alone.
    if (m_exchanging == 0)
        SetModified(1);
}
