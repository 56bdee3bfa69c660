#include "QtServices.h"

#include "OsUtils.h"
#include "PasswordDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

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
    QMessageBox box(modal != nullptr ? modal : m_parent);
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
    if (buttons == MsgButtons::kYesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? kIdYes : kIdNo;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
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
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    dialog.selectFile(QString::fromStdString(request.initialName));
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
