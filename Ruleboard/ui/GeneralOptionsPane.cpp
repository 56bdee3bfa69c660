/*
 * Binds the screensaver, notification and exit-password checkboxes, plus a password status label,
 * to a members struct. Load fills the struct from the profile through LoadGeneralOptions, the
 * screensaver config and the admin-password check, then pushes it to the controls. Each click
 * saves the controls back into the members and marks the pane modified. Save writes the
 * notification options, the screensaver state and the exit-password flag, and does so only when
 * the pane is modified.
 */
#include "GeneralOptionsPane.h"

#include "ControlIds.h"
#include "HalberdProfile.h"
#include "OptionPaneIds.h"
#include "PaneControls.h"
#include "PasswordDialogs.h"
#include "WoxException.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

CGeneralOptionsPane::CGeneralOptionsPane(QWidget* parent) : CSettingsPane(parent)
{
    KeepEscape(true);
    MakeGroup(this, "Screensaver Mode", 6, 7, 272, 30);
    m_checkBlock = MakeCheck(this, ctrl::kBlockNetNeighborhood,
                             "&Block Network Neighborhood traffic while in screensaver mode", 15, 20, 255, 10);
    MakeGroup(this, "Notification ", 6, 42, 272, 70);
    m_checkHideAll = MakeCheck(this, ctrl::kHideAllNotifications, "Hide all &notification messages", 15, 55, 200, 10);
    m_checkBeep = MakeCheck(this, ctrl::kBeepBeforeNotify, "B&eep before notify", 27, 69, 200, 10);
    m_checkHideBlocking =
        MakeCheck(this, ctrl::kHideBlockingNotification, "Hide b&locking notification", 27, 83, 200, 10);
    m_checkHidePopup = MakeCheck(this, ctrl::kHideApplicationPopup, "Hide a&pplication popup", 27, 97, 200, 10);
    MakeGroup(this, "Password Protection", 6, 117, 272, 88);
    m_passwordStatus = WithId(MakeLabel(this, "", 15, 130, 250, 10), ctrl::kPasswordStatus);
    MakeNote(this,
             "Enable password protection can protect your security setting being changed by others either "
             "mistakenly or maliciously.",
             15, 143, 255, 20);
    m_buttonSetPassword = WithId(new QPushButton(QStringLiteral("&Set Password..."), this), ctrl::kSetPasswordButton);
    m_buttonSetPassword->setGeometry(DialogRect(this, 15, 167, 70, 14));
    m_checkAskOnExit = MakeCheck(this, ctrl::kAskPasswordOnExit, "As&k for password while exiting", 15, 188, 200, 10);

    // clicked fires only on user action, not on setChecked, so the exchanges below need no lock
    // against their own filling.
    connect(m_checkBlock, &QCheckBox::clicked, this, [this] {
        DoDataExchange(true);
        SetModified(1);
    });
    connect(m_checkHideAll, &QCheckBox::clicked, this, [this] {
        SetModified(1);
        // The exchange must come first: EnableNotificationDetails reads the members, not the box.
        DoDataExchange(true);
        EnableNotificationDetails();
    });
    for (QCheckBox* box : {m_checkBeep, m_checkHideBlocking, m_checkHidePopup, m_checkAskOnExit})
        connect(box, &QCheckBox::clicked, this, [this] {
            SetModified(1);
            DoDataExchange(true);
        });
    connect(m_buttonSetPassword, &QPushButton::clicked, this, [this] { OnSetPassword(); });

    Load();  // no profile yet: the pane hides itself
}

void CGeneralOptionsPane::DoDataExchange(bool save)
{
    ExchangeCheck(m_checkBlock, m_members.m_bBlockNetNeighborhood, save);
    ExchangeCheck(m_checkHideAll, m_members.m_bHideAllNotifications, save);
    ExchangeCheck(m_checkBeep, m_members.m_bBeepBeforeNotify, save);
    ExchangeCheck(m_checkHideBlocking, m_members.m_bHideBlockingNotification, save);
    ExchangeCheck(m_checkHidePopup, m_members.m_bHideApplicationPopup, save);
    ExchangeCheck(m_checkAskOnExit, m_members.m_bAskPasswordOnExit, save);
    // The status label is output only. It is filled from the members and never read back.
    if (!save)
        m_passwordStatus->setText(QString::fromStdString(m_members.m_strPasswordStatus));
}

void CGeneralOptionsPane::EnableNotificationDetails()
{
    const bool enable = m_members.m_bHideAllNotifications == 0;
    for (QCheckBox* box : {m_checkBeep, m_checkHideBlocking, m_checkHidePopup})
        box->setEnabled(enable);
}

void CGeneralOptionsPane::ShowPasswordStatus(IHalberdProfile& profile)
{
    // Sets only the member text and the exit checkbox. The label changes at the next
    // DoDataExchange(false).
    const bool hasPassword = HasAdminPassword(profile);
    m_members.m_strPasswordStatus = PasswordStatusText(hasPassword);
    m_checkAskOnExit->setEnabled(hasPassword);
}

int CGeneralOptionsPane::Load()
{
    IHalberdProfile* profile = ProfileToLoad();
    if (profile == nullptr)
        return 0;
    int result = 1;
    try {
        // This return skips EnableNotificationDetails and the exchange, so the controls keep their
        // previous state.
        if (!LoadGeneralOptions(*profile, m_members)) {
            m_loadFailure = std::string("the security setting of the default location \"") +
                            (profile->GetDefaultLocation() != nullptr ? profile->GetDefaultLocation() : "") +
                            "\" has no UserNotification or no AppAuthenticationProtection";
            return 0;
        }
        ShowPasswordStatus(*profile);
        int32_t state = 0;
        // A result of 0 means the read succeeded, and any nonzero state is stored as 1. On
        // failure, the value LoadGeneralOptions gave is kept.
        if (m_ssaverConfig.GetSSaverConfig(profile, &state, CInlineString(profile->GetDefaultLocation())) == 0)
            m_members.m_bBlockNetNeighborhood = state != 0 ? 1 : 0;
    } catch (CWoxException* error) {
        m_loadFailure = ShowProfileError(Host()->Messages(), error);
        result = 0;
    }
    // Runs after an exception too, so the controls show whatever was loaded before it.
    EnableNotificationDetails();
    DoDataExchange(false);
    return result;
}

int CGeneralOptionsPane::Save()
{
    DoDataExchange(true);
    // Nothing is written when unmodified, and that counts as success.
    if (m_bModified == 0)
        return 1;
    IHalberdProfile* profile = Profile();
    if (profile == nullptr)
        return 0;
    try {
        SaveNotificationOptions(*profile, m_members);
        m_ssaverConfig.SetSSaverConfig(profile, m_members.m_bBlockNetNeighborhood);
        // Written last, after the notification options and the screensaver state. An exception
        // partway leaves the earlier writes in place.
        profile->SetExitNeedPassword(&m_members.m_bAskPasswordOnExit);
    } catch (CWoxException* error) {
        // Part of the values may be written: the pane stays modified, so nothing is saved as if whole.
        ShowProfileError(Host()->Messages(), error);
        return 0;
    }
    m_bModified = 0;
    return 1;
}

void CGeneralOptionsPane::OnSetPassword()
{
    IHalberdProfile* profile = Profile();
    if (profile == nullptr)
        return;
    CProfilePasswordTarget target(*profile);
    CSetPasswordDlg dialog(this, PasswordMode::kProfile, target, Host()->Messages());
    // A dialog that is not accepted is shown again until its IsDone is nonzero. Only an accepted
    // one marks the pane modified.
    do {
        if (dialog.exec() == QDialog::Accepted) {
            SetModified(1);
            break;
        }
    } while (dialog.IsDone() == 0);
    // Refreshed even after a cancel, so the label and the exit checkbox match the profile's
    // password as it now stands.
    ShowPasswordStatus(*profile);
    DoDataExchange(false);
}
