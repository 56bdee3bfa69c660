// The modal services of the interface, behind interfaces that tests replace with scripted answers:
// message boxes, file dialogs, the start-up password prompt, the help viewer and the access check.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A question whose Yes removes or discards what the user has is kYesNoDefaultNo: No is its default
// button, so that a stray Return or blank keeps the data. One whose No lets the edits go is
// kYesNoNoDiscards: Yes, which keeps them, stays its default. No letter typed alone answers either.
// Any other question (kYesNo) has Yes as its default.
enum class MsgButtons { kOk, kYesNo, kYesNoDefaultNo, kYesNoNoDiscards };
inline bool IsQuestion(MsgButtons buttons)
{
    return buttons != MsgButtons::kOk;
}
inline bool AnswerDropsData(MsgButtons buttons)
{
    return buttons == MsgButtons::kYesNoDefaultNo || buttons == MsgButtons::kYesNoNoDiscards;
}
enum class MsgIcon { kNone, kInformation, kWarning, kError, kQuestion };

// Results of a message box, numbered as the system numbers them.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

class IMessageService
{
public:
    virtual ~IMessageService() = default;
    virtual int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) = 0;
    // The same with a detail shown under the text: which file, and what went wrong.
    virtual int MessageBoxWithDetail(const std::string& text, const std::string& detail, const std::string& caption,
                                     MsgButtons buttons, MsgIcon icon)
    {
        return MessageBox(detail.empty() ? text : text + "\n\n" + detail, caption, buttons, icon);
    }
};

struct FileDialogRequest
{
    bool open = true;
    std::string title;
    std::string defaultExtension;
    std::string initialName;
    std::string filter;  // "Name|pattern|Name|pattern||"
    std::string initialFolder;
};

class IFileDialogService
{
public:
    virtual ~IFileDialogService() = default;
    // The chosen full path, or nothing when cancelled. A save dialog does not ask about a file that
    // exists: ChooseFileToWrite does, through the editor's own question.
    virtual std::optional<std::string> Run(const FileDialogRequest& request) = 0;
};

// The file a save dialog chose to write. One that exists is replaced only when the user answers Yes;
// No, or the question ended unanswered, shows the dialog again at that file, as the desktop's own
// dialog does. Nothing when the dialog is cancelled.
std::optional<std::string> ChooseFileToWrite(IFileDialogService& files, IMessageService& messages,
                                             FileDialogRequest request,
                                             const std::function<bool(const std::string&)>& exists);
std::optional<std::string> ChooseFileToWrite(IFileDialogService& files, IMessageService& messages,
                                             const FileDialogRequest& request);

class IPasswordPrompt
{
public:
    virtual ~IPasswordPrompt() = default;
    // The typed text after OK, or nothing when cancelled.
    virtual std::optional<std::string> Ask() = 0;
};

class IHelpLauncher
{
public:
    virtual ~IHelpLauncher() = default;
    // Nonzero when the viewer was started.
    virtual int Open(const std::string& helpFile) = 0;
};

class IAccessCheck
{
public:
    virtual ~IAccessCheck() = default;
    virtual bool IsAdministrator() = 0;
};

// A wait the user can notice (a save, an open, a rule file): the editor shows that it is busy and takes
// no command until it ends.
class IWaitService
{
public:
    virtual ~IWaitService() = default;
    // From Begin to the matching End the editor is busy; the calls nest.
    virtual void Begin() = 0;
    virtual void End() = 0;
    // Runs work that may take seconds away from the interface's thread, keeping the window painted
    // meanwhile; what the work throws is thrown here. During a wait the interface takes no input and
    // only reads what it shows (the rule list reads its records to paint), so the work may read the
    // loaded model and the records, and may change only what nothing on show reads: a root or records
    // still its own, or the loaded profile behind the records. Work that impersonates does so on the
    // thread that runs it.
    virtual void RunAside(const std::function<void()>& work) = 0;
};

// Runs the work where it stands and shows nothing: for callers without a window.
class CInPlaceWait final : public IWaitService
{
public:
    void Begin() override {}
    void End() override {}
    void RunAside(const std::function<void()>& work) override { work(); }
};

class CBusyScope
{
public:
    explicit CBusyScope(IWaitService& wait) : m_wait(wait) { m_wait.Begin(); }
    ~CBusyScope() { m_wait.End(); }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    IWaitService& m_wait;
};
