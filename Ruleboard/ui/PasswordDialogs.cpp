#include "PasswordDialogs.h"

#include "CommandIds.h"
#include "ControlIds.h"
#include "DataExchange.h"
#include "EditorPassword.h"
#include "UiText.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QValidator>

namespace {

QLineEdit* MaskedEdit(QWidget* parent, int id, const QRect& where)
{
    auto* edit = WithId(new QLineEdit(parent), id);
    edit->setEchoMode(QLineEdit::Password);
    edit->setGeometry(where);
    return edit;
}

QPushButton* Button(QWidget* parent, int id, const char* text, const QRect& where)
{
    auto* button = WithId(new QPushButton(QString::fromUtf8(text), parent), id);
    button->setGeometry(where);
    return button;
}

// Refuses a text longer than the limit whole. A length limit alone would cut a pasted password short
// without a word, and the password stored would not be the one the user meant.
class CLengthLimit : public QValidator
{
public:
    CLengthLimit(int limit, QObject* parent) : QValidator(parent), m_limit(limit) {}
    State validate(QString& input, int&) const override { return input.size() <= m_limit ? Acceptable : Invalid; }

private:
    int m_limit;
};

}  // namespace

CPasswordPromptDlg::CPasswordPromptDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Password..."));
    setFixedSize(DialogRect(this, 0, 0, 186, 62).size());
    auto* label = new QLabel(QStringLiteral("&Please enter your password:"), this);
    label->setGeometry(DialogRect(this, 7, 7, 172, 10));
    m_edit = MaskedEdit(this, ctrl::kPromptPassword, DialogRect(this, 7, 20, 172, 13));
    m_edit->setMaxLength(static_cast<int>(password::kMaxEditorPasswordLength));
    label->setBuddy(m_edit);
    QPushButton* ok = Button(this, ctrl::kOk, "&OK", DialogRect(this, 68, 41, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Button 2 is hidden: the close box and Escape cancel.
}

int CPasswordPromptDlg::RunCentred()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    raise();
    activateWindow();
    return exec();
}

void CPasswordPromptDlg::accept()
{
    ExchangeText(m_edit, m_strPassword, true);
    QDialog::accept();
}

CSetPasswordDlg::CSetPasswordDlg(QWidget* parent, PasswordMode mode, IPasswordTarget& target,
                                 IMessageService& messages)
    : CConfigPane(parent, false), m_nMode(mode), m_target(target), m_messages(messages)
{
    // The editor password's limit gets a line of its own under the fields: a tip shown at a field
    // would lie over the next one and take the click meant for it.
    const bool limited = mode == PasswordMode::kEditor;
    const int limitRoom = limited ? 12 : 0;
    setWindowTitle(QStringLiteral("Password"));
    setFixedSize(DialogRect(this, 0, 0, 230, 110 + limitRoom).size());
    const struct
    {
        const char* text;
        int id;
        int y;
    } fields[] = {
        {"Old &Password: ", ctrl::kOldPassword, 7},
        {"&New Password: ", ctrl::kNewPassword, 25},
        {"Con&firm New Password:", ctrl::kConfirmPassword, 43},
    };
    QLabel* limit = nullptr;
    if (limited) {
        limit = WithId(new QLabel(this), ctrl::kPasswordLimit);
        limit->setGeometry(DialogRect(this, 7, 59, 216, 10));
    }
    QLineEdit* edits[3];
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromUtf8(fields[i].text), this);
        // Wide enough for "Confirm New Password:" in the fonts the editor meets.
        label->setGeometry(DialogRect(this, 7, fields[i].y + 2, 97, 10));
        edits[i] = MaskedEdit(this, fields[i].id, DialogRect(this, 106, fields[i].y, 117, 13));
        label->setBuddy(edits[i]);
        // The start-up prompt takes 16 characters: the editor password cannot be longer. A character
        // or a paste the field refuses is not refused in silence: the limit shows until the next edit.
        if (limit != nullptr) {
            QLineEdit* edit = edits[i];
            edit->setValidator(new CLengthLimit(static_cast<int>(password::kMaxEditorPasswordLength), edit));
            connect(edit, &QLineEdit::inputRejected, limit,
                    [limit] { limit->setText(QString::fromUtf8(uitext::kPasswordTooLong)); });
            connect(edit, &QLineEdit::textEdited, limit, &QLabel::clear);
        }
    }
    m_old = edits[0];
    m_new = edits[1];
    m_confirm = edits[2];
    auto* note = new QLabel(QStringLiteral("Leaving the New Password field and Confirm New Password field blank "
                                           "will disable password protection."),
                            this);
    note->setWordWrap(true);
    note->setGeometry(DialogRect(this, 7, 60 + limitRoom, 216, 24));
    QPushButton* ok = Button(this, ctrl::kOk, "&OK", DialogRect(this, 118, 89 + limitRoom, 50, 14));
    ok->setDefault(true);
    QPushButton* cancel = Button(this, ctrl::kCancel, "&Cancel", DialogRect(this, 173, 89 + limitRoom, 50, 14));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CSetPasswordDlg::Exchange(bool save)
{
    ExchangeText(m_confirm, m_strConfirmPassword, save);
    ExchangeText(m_new, m_strNewPassword, save);
    ExchangeText(m_old, m_strOldPassword, save);
}

void CSetPasswordDlg::OnOK()
{
    Exchange(true);
    const SetPasswordOutcome outcome =
        SetPasswordOnOk(m_nMode, m_target, m_messages, m_strOldPassword, m_strNewPassword, m_strConfirmPassword);
    m_bDone = outcome.done ? 1 : 0;
    switch (outcome.close) {
    case SetPasswordOutcome::Close::kStayOpen:
        if (outcome.focusConfirm)
            m_confirm->setFocus();
        break;
    case SetPasswordOutcome::Close::kOk:
        Exchange(false);
        QDialog::accept();
        break;
    case SetPasswordOutcome::Close::kCancel:
        QDialog::reject();
        break;
    }
}

void CSetPasswordDlg::OnCancel()
{
    m_bDone = 1;
    QDialog::reject();
}
