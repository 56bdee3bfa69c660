// The modal services on Qt and on the platform layer: what the editor uses when no test replaces them.
#pragma once

#include "Services.h"

class QWidget;

// A message box's parent is the modal dialog on show, else the window given here.
class CQtMessageService : public IMessageService
{
public:
    explicit CQtMessageService(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override;
    int MessageBoxWithDetail(const std::string& text, const std::string& detail, const std::string& caption,
                             MsgButtons buttons, MsgIcon icon) override;

private:
    QWidget* m_parent;
};

class CQtFileDialogService : public IFileDialogService
{
public:
    explicit CQtFileDialogService(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    std::optional<std::string> Run(const FileDialogRequest& request) override;

private:
    QWidget* m_parent;
};

// The start-up prompt, CPasswordPromptDlg.
class CQtPasswordPrompt : public IPasswordPrompt
{
public:
    std::optional<std::string> Ask() override;
};

// [Help] Viewer, as the interactive user.
class COsHelpLauncher : public IHelpLauncher
{
public:
    int Open(const std::string& helpFile) override;
};

// Effective root, or a member of [Access] AdminGroup.
class COsAccessCheck : public IAccessCheck
{
public:
    bool IsAdministrator() override;
};
