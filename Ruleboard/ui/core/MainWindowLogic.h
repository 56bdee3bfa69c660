// What the main window does apart from drawing: start-up order, showing panes, the menu and toolbar
// states, the save and exit commands, Open Policy and the load and save of the profile. The Qt window
// supplies the view and the panes; tests supply fakes.
#pragma once

#include "CommandStateModel.h"
#include "EditorPassword.h"
#include "ProfileSession.h"
#include "Services.h"

#include <array>
#include <cstdint>

// What the main window asks of each pane.
class IConfigPane
{
public:
    virtual ~IConfigPane() = default;
    virtual int IsModified() = 0;
    virtual int Load() = 0;
    virtual void SetModified(int modified) = 0;
    virtual int Validate() = 0;
    // Stores the pane's values into the profile objects: 0 when the pane refuses, else 1.
    virtual int Save() = 0;
    virtual void HidePane() = 0;
    // Why the last Load gave 0, for the message that the profile was not opened; empty when unknown.
    virtual std::string LoadFailure() const { return {}; }
    // Whether the pane's last Save failed, which may have left the profile objects without its values:
    // the file is then written only after the pane has stored them again.
    virtual bool SaveFailed() const { return false; }
};

class IMainWindowView
{
public:
    virtual ~IMainWindowView() = default;
    // Icons, page tree, toolbar, the seven panes and the splitter.
    virtual void BuildWindow() = 0;
    // Top left corner of the screen, 620 by 500 pixels.
    virtual void PlaceWindow() = 0;
    // Moves the pane onto the placeholder and shows it.
    virtual void PlacePane(int index) = 0;
    // Selects the pane's tree item, expanding its parent.
    virtual void SelectTreeItem(int index) = 0;
    virtual void DispatchRuleCommand(uint32_t id) = 0;
    virtual void Repaint() = 0;
    // Ends the main window (IDCANCEL).
    virtual void EndDialog() = 0;
};

struct MainWindowServices
{
    IMessageService& messages;
    IFileDialogService& files;
    IPasswordPrompt& prompt;
    IHelpLauncher& help;
    IAccessCheck& access;
    IEditorPasswordStore& passwords;
    // Shows the loads and saves as waits; none: they show nothing.
    IWaitService* wait = nullptr;
};

class CMainWindowLogic
{
public:
    CMainWindowLogic(IMainWindowView& view, CProfileSession& session, const MainWindowServices& services);
    CMainWindowLogic(const CMainWindowLogic&) = delete;
    CMainWindowLogic& operator=(const CMainWindowLogic&) = delete;

    void SetPane(int index, IConfigPane* pane) { m_panes[static_cast<size_t>(index)] = pane; }
    CCommandStateModel& Commands() { return m_commands; }
    CProfileSession& Session() { return m_session; }

    // The start-up sequence: false when the window must close at once (refused).
    bool OnInitDialog();

    int LoadProfile();
    int SaveProfile() { return m_session.Save(); }

    void ShowPane(int index);
    void UpdateCommandsForPane(int oldIndex, bool toRules);
    void SelectPane(int index);
    void SetModified(int modified);
    // The tree's selection moved to an item with that data.
    void OnSelchangedPageTree(int data);

    void OnOpenPolicy();
    // true when every pane stored its values and the file was written.
    bool OnSavePolicy();
    bool OnSaveAdvanced();
    void OnExit();
    void OnHelpTopics();
    void OnRuleCommand(uint32_t id);

    // The editor password: read at start-up, checked once with the prompt. A store that cannot be read
    // or trusted keeps the editor closed without a prompt; GetPasswordFailure says why.
    int ReadEditorPasswordDigest();
    int CheckEditorPassword();
    CEditorSecret& EditorSecret() { return m_editorSecret; }
    const std::string& GetPasswordFailure() const { return m_passwordFailure; }

    int GetCurPane() const { return m_nCurPane; }
    int GetLoadResult() const { return m_nLoadResult; }
    int GetModified() const { return m_bModified; }
    bool AnyPaneModified() const;
    // Edits not yet in the file: a pane still modified, or values the panes stored into the profile
    // that no save has written (the write failed, or the user kept them rather than overwrite).
    bool HasUnsavedEdits() const { return m_bUnwritten || AnyPaneModified(); }

private:
    void GrayRuleCommands();
    bool SaveAllAndWrite(std::initializer_list<int> order);
    bool WriteAfterPaneSaves(bool allSaved);
    // Asks whether to save the edits before they would be dropped: true when they were saved or the
    // user chose to drop them, false when they are kept (the command then stops).
    bool KeepOrDropEdits();
    void ShowMessage(const char* text, MsgButtons buttons, MsgIcon icon);
    // Tells the user what the last load did: why it failed, or that it read the backup.
    void ReportLoad();

    IMainWindowView& m_view;
    CProfileSession& m_session;
    MainWindowServices m_services;
    CInPlaceWait m_inPlace;
    IWaitService& m_wait;
    CCommandStateModel m_commands;
    std::array<IConfigPane*, 7> m_panes {};
    int m_nCurPane = 0;
    int m_nLoadResult = -1;
    int m_bModified = 0;
    bool m_bUnwritten = false;
    CEditorSecret m_editorSecret;
    std::string m_passwordFailure;
};
