#include "QtServices.h"

#include "BusyWait.h"
#include "OsUtils.h"
#include "PasswordDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QStringList>
#include <QStyle>

namespace {

// A question with Yes and No has no way to cancel: Escape and the title-bar button would answer it No,
// and No discards or overwrites. They do nothing here, so the question stays until Yes or No is chosen.
class CMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;
    void RequireAnswer() { m_requireAnswer = true; }
    // One answer removes or discards: a button's letter typed alone, as a stray word reaching the box
    // would type it, does not press it; Alt with the letter does.
    void GuardLetters() { m_guardLetters = true; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_requireAnswer && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        if (m_guardLetters && !event->modifiers().testFlag(Qt::AltModifier)) {
            for (const QAbstractButton* answer : buttons()) {
                const QKeySequence access = answer->shortcut();
                if (!access.isEmpty() && access[0].key() == event->key()) {
                    event->accept();
                    return;
                }
            }
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (m_requireAnswer)
            event->ignore();
        else
            QMessageBox::closeEvent(event);
    }

private:
    bool m_requireAnswer = false;
    bool m_guardLetters = false;
};

// The window manager cuts a title wider than the box in its middle: the box grows to show its title
// whole, in a bold face as title bars often use, beside the frame's icon and three buttons (each about
// as wide as the bar is high). Called once the box's texts and buttons are set, as those rebuild its
// layout.
void FitTitle(QMessageBox& box)
{
    constexpr int kTitleBarIcons = 4;
    QFont font = box.font();
    font.setBold(true);
    const int room = QFontMetrics(font).horizontalAdvance(box.windowTitle()) +
                     kTitleBarIcons * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

// A message about a field leaves the field in sight: a box that would cover the line edit that has the
// focus in the window it stands over moves just below that field, or above it when the screen has no
// room below.
void KeepFieldInSight(QMessageBox& box)
{
    QWidget* owner = box.parentWidget();
    auto* field = owner != nullptr ? qobject_cast<QLineEdit*>(owner->window()->focusWidget()) : nullptr;
    if (field == nullptr || !field->isVisible())
        return;
    const QRect fieldRect(field->mapToGlobal(QPoint(0, 0)), field->size());
    // Before the window manager has framed the box its title bar is not counted: it is reckoned with.
    QRect frame = box.frameGeometry();
    const int titleBar =
        frame == box.geometry() ? box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box) : 0;
    frame.setTop(frame.top() - titleBar);
    if (!frame.intersects(fieldRect))
        return;
    const int gap = field->height() / 2;
    int top = fieldRect.bottom() + 1 + gap + titleBar;
    if (const QScreen* screen = field->screen();
        screen != nullptr && top + box.frameGeometry().height() > screen->availableGeometry().bottom() + 1)
        top = fieldRect.top() - gap - box.frameGeometry().height();
    box.move(frame.left(), top);
}

// Shows the box, placed, and waits for its answer.
void RunBox(QMessageBox& box)
{
    FitTitle(box);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();  // its size is set as it shows
    KeepFieldInSight(box);
    box.exec();
}

}  // namespace

int CQtMessageService::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                                  MsgIcon icon)
{
    return MessageBoxWithDetail(text, std::string(), caption, buttons, icon);
}

int CQtMessageService::MessageBoxWithDetail(const std::string& text, const std::string& detail,
                                            const std::string& caption, MsgButtons buttons, MsgIcon icon)
{
    // Over the dialog that raised it: a modal dialog on show outranks the window the service was made for.
    QWidget* modal = QApplication::activeModalWidget();
    CMessageBox box(modal != nullptr ? modal : m_parent);
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    box.setInformativeText(QString::fromStdString(detail));
    switch (icon) {
    case MsgIcon::kNone: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::kInformation: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::kWarning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::kError: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::kQuestion: box.setIcon(QMessageBox::Question); break;
    }
    // The box needs the user, also during a wait.
    CBusyWait::Pause answer;
    if (IsQuestion(buttons)) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.RequireAnswer();
        // The default button takes Return and, holding the focus, the blank.
        box.setDefaultButton(buttons == MsgButtons::kYesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
        if (AnswerDropsData(buttons))
            box.GuardLetters();
        RunBox(box);
        // Only a button answers; a box ended otherwise (the program quitting) answered neither.
        if (box.clickedButton() == box.button(QMessageBox::Yes))
            return kIdYes;
        return box.clickedButton() == box.button(QMessageBox::No) ? kIdNo : kIdCancel;
    }
    box.setStandardButtons(QMessageBox::Ok);
    RunBox(box);
    return kIdOk;
}

std::optional<std::string> CQtFileDialogService::Run(const FileDialogRequest& request)
{
    // "Name|pattern|Name|pattern||" to Qt's "Name (pattern);;Name (pattern)".
    QStringList filters;
    const QStringList parts = QString::fromStdString(request.filter).split('|');
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        filters << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + parts[i + 1] + ")");
    }
    QFileDialog dialog(m_parent, QString::fromStdString(request.title),
                       QString::fromStdString(request.initialFolder));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Its own question about a file that exists answers to Y alone: ChooseFileToWrite asks instead.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    dialog.selectFile(QString::fromStdString(request.initialName));
    CBusyWait::Pause choose;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

std::optional<std::string> CQtPasswordPrompt::Ask()
{
    CPasswordPromptDlg prompt(nullptr);
    if (prompt.RunCentred() != QDialog::Accepted)
        return std::nullopt;
    return prompt.m_strPassword;
}

int COsHelpLauncher::Open(const std::string& helpFile)
{
    return osutils::OpenHtmlHelper(nullptr, helpFile.c_str());
}

bool COsAccessCheck::IsAdministrator()
{
    return osutils::IsLoggedOnUserAdmin() != 0;
}
