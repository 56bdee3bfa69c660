// Scripted services, panes and a view for the interface's logic.
#pragma once

#include "MainWindowLogic.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// A wait that runs the work in place but notes, while it runs, that it was handed over.
struct RecordingWait : IWaitService
{
    // This is true only while the work runs, so a test's work can see that it was handed aside.
    bool aside = false;
    void Begin() override {}
    void End() override {}
    void RunAside(const std::function<void()>& work) override
    {
        aside = true;
        work();
        aside = false;
    }
};

struct ScriptedMessages : IMessageService
{
    struct Shown
    {
        std::string text;
        std::string caption;
        MsgButtons buttons;
        MsgIcon icon;
        std::string detail = {};
    };
    std::vector<Shown> shown;
    std::deque<int> answers;  // taken in order; when empty OK, or No to a question
    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override
    {
        // Goes through the detailed form with an empty detail, so every box shown lands in shown.
        return MessageBoxWithDetail(text, std::string(), caption, buttons, icon);
    }
    int MessageBoxWithDetail(const std::string& text, const std::string& detail, const std::string& caption,
                             MsgButtons buttons, MsgIcon icon) override
    {
        shown.push_back({text, caption, buttons, icon, detail});
        if (answers.empty())
            return IsQuestion(buttons) ? kIdNo : kIdOk;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Returns the texts of every box shown so far, in the order they were shown.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Shown& s : shown)
            texts.push_back(s.text);
        return texts;
    }
};

struct ScriptedFiles : IFileDialogService
{
    std::optional<std::string> answer;
    std::deque<std::optional<std::string>> answers;  // taken in order before answer
    std::vector<FileDialogRequest> requests;
    // Every request is recorded before it is answered. Once answers is empty, answer is returned
    // on every later call.
    std::optional<std::string> Run(const FileDialogRequest& request) override
    {
        requests.push_back(request);
        if (answers.empty())
            return answer;
        std::optional<std::string> next = answers.front();
        answers.pop_front();
        return next;
    }
};

struct ScriptedPrompt : IPasswordPrompt
{
    std::optional<std::string> answer;
    // Counts the calls; each call gets the same answer.
    int asked = 0;
    std::optional<std::string> Ask() override
    {
        ++asked;
        return answer;
    }
};

struct ScriptedHelp : IHelpLauncher
{
    // This is what Open reports; tests set 0 for a viewer that does not start.
    int result = 1;
    std::vector<std::string> opened;
    int Open(const std::string& file) override
    {
        opened.push_back(file);
        return result;
    }
};

struct ScriptedAccess : IAccessCheck
{
    bool admin = true;
    bool IsAdministrator() override { return admin; }
};

struct MemoryPasswordStore : IEditorPasswordStore
{
    // Holds the hash text. When it is empty no password is stored, and Read reports
    // CEditorSecret::None().
    std::optional<std::string> value;
    // Makes Write and Remove return -1 and leave value as it was.
    bool failWrites = false;
    // Makes Read return -1 with a reason before secret is touched.
    bool failReads = false;
    int Read(CEditorSecret& secret, std::string& reason) override
    {
        if (failReads) {
            reason = "the store cannot be read";
            return -1;
        }
        secret = value ? CEditorSecret::FromHashText(*value) : CEditorSecret::None();
        return 0;
    }
    int Write(const std::string& text) override
    {
        if (failWrites)
            return -1;
        value = text;
        return 0;
    }
    int Remove() override
    {
        if (failWrites)
            return -1;
        value.reset();
        return 0;
    }
};

// A pane that records what the main window asked of it.
struct FakePane : IConfigPane
{
    // The log is shared with the other panes and the view, so one list shows the order of every
    // call.
    explicit FakePane(int index, std::vector<std::string>* log) : index(index), log(log) {}
    int index;
    std::vector<std::string>* log;
    int modified = 0;
    // 1 succeeds; the tests use 0 for a failure.
    int loadResult = 1;
    int saveResult = 1;
    bool saveFailed = false;
    // Starts true, and HidePane sets it true; nothing here clears it.
    bool hidden = true;
    int loads = 0;
    int saves = 0;

    // Logs the call with the pane's index, for example "load3".
    void Note(const char* what) { log->push_back(std::string(what) + std::to_string(index)); }
    int IsModified() override { return modified; }
    int Load() override
    {
        ++loads;
        Note("load");
        return loadResult;
    }
    void SetModified(int m) override { modified = m; }
    int Validate() override { return 1; }
    int Save() override
    {
        ++saves;
        Note("save");
        // A successful save clears the flag and a failed one keeps it, which the exit and save
        // tests rely on.
        if (saveResult != 0)
            modified = 0;
        return saveResult;
    }
    void HidePane() override { hidden = true; }
    bool SaveFailed() const override { return saveFailed; }
};

struct FakeView : IMainWindowView
{
    std::vector<std::string>* log;
    explicit FakeView(std::vector<std::string>* log) : log(log) {}
    // Both stay -1 until the logic places or selects a pane.
    int placed = -1;
    int selected = -1;
    bool ended = false;
    std::vector<uint32_t> dispatched;
    void BuildWindow() override { log->push_back("build"); }
    void PlaceWindow() override { log->push_back("place"); }
    void PlacePane(int index) override { placed = index; }
    void SelectTreeItem(int index) override { selected = index; }
    void DispatchRuleCommand(uint32_t id) override { dispatched.push_back(id); }
    void Repaint() override {}
    void EndDialog() override
    {
        ended = true;
        log->push_back("end");
    }
};

// One of each scripted service.
struct ScriptedServices
{
    ScriptedMessages messages;
    ScriptedFiles files;
    ScriptedPrompt prompt;
    ScriptedHelp help;
    ScriptedAccess access;
    MemoryPasswordStore passwords;

    // A new bundle is built on each call, so a test can change a field such as wait on its own
    // copy.
    MainWindowServices Bundle() { return {messages, files, prompt, help, access, passwords}; }
};
