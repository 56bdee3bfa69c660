// The start-up password prompt and the Set Password dialog.
#pragma once

#include "ConfigPane.h"
#include "SetPasswordLogic.h"

#include <QDialog>
#include <string>

class QLineEdit;

class CPasswordPromptDlg : public QDialog
{
public:
    explicit CPasswordPromptDlg(QWidget* parent);
    // Centred on the desktop and brought to the front, run modally.
    int RunCentred();

    // Filled from the edit only when the prompt is accepted; a cancelled prompt leaves it as it
    // was.
    std::string m_strPassword;

protected:
    void accept() override;

private:
    QLineEdit* m_edit;
};

class CSetPasswordDlg : public CConfigPane
{
public:
    CSetPasswordDlg(QWidget* parent, PasswordMode mode, IPasswordTarget& target, IMessageService& messages);

    // Set to 1 by Cancel, or by OK when SetPasswordOnOk reports the change done; it stays 0
    // otherwise.
    int IsDone() const { return m_bDone; }

    std::string m_strConfirmPassword;
    std::string m_strNewPassword;
    std::string m_strOldPassword;

protected:
    // Sends QDialog's own accept and reject (Enter, Escape, the close box) through OnOK and
    // OnCancel, so every way of closing sets m_bDone the same way the buttons do.
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

private:
    void OnOK();
    void OnCancel();
    void Exchange(bool save);

    PasswordMode m_nMode;
    IPasswordTarget& m_target;
    IMessageService& m_messages;
    int m_bDone = 0;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_confirm;
};
