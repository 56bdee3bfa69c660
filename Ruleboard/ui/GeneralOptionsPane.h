// The General pane: the screensaver mode, the notification switches and the profile's password
// protection.
#pragma once

#include "ConfigPane.h"
#include "GeneralOptionsForm.h"
#include "SSaverGuiConfig.h"

class QCheckBox;
class QLabel;
class QPushButton;

class CGeneralOptionsPane : public CSettingsPane
{
public:
    explicit CGeneralOptionsPane(QWidget* parent);

    int Load() override;
    int Save() override;

    const GeneralOptionsMembers& Members() const { return m_members; }
    void OnSetPassword();

private:
    void DoDataExchange(bool save);
    void EnableNotificationDetails();
    void ShowPasswordStatus(IHalberdProfile& profile);

    CSSaverGuiConfig m_ssaverConfig;
    GeneralOptionsMembers m_members;
    QCheckBox* m_checkBlock;
    QCheckBox* m_checkHideAll;
    QCheckBox* m_checkBeep;
    QCheckBox* m_checkHideBlocking;
    QCheckBox* m_checkHidePopup;
    QCheckBox* m_checkAskOnExit;
    QLabel* m_passwordStatus;
    QPushButton* m_buttonSetPassword;
};
