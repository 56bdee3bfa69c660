#include "MainWindowLogic.h"

#include <algorithm>

#include "CommandIds.h"
#include "FileTexts.h"
#include "Impersonation.h"
#include "Trace.h"
#include "UiText.h"

CMainWindowLogic::CMainWindowLogic(IMainWindowView& view, CProfileSession& session,
                                   const MainWindowServices& services)
    : m_view(view), m_session(session), m_services(services),
      m_wait(services.wait != nullptr ? *services.wait : m_inPlace)
{
}

void CMainWindowLogic::ShowMessage(const char* text, MsgButtons buttons, MsgIcon icon)
{
    m_services.messages.MessageBox(text, GetAppTitle(), buttons, icon);
}

bool CMainWindowLogic::OnInitDialog()
{
    if (!m_services.access.IsAdministrator()) {
        ShowMessage(uitext::kNotAdministrator, MsgButtons::kOk, MsgIcon::kNone);
        m_view.EndDialog();
        return false;
    }
    if (CheckEditorPassword() == 0) {
        m_services.messages.MessageBoxWithDetail(uitext::kPasswordIncorrect, m_passwordFailure, GetAppTitle(),
                                                 MsgButtons::kOk, MsgIcon::kNone);
        m_view.EndDialog();
        return false;
    }
    m_view.BuildWindow();
    m_nLoadResult = LoadProfile();
    ShowPane(m_nCurPane);
    m_view.PlaceWindow();
    ReportLoad();
    return true;
}

void CMainWindowLogic::ReportLoad()
{
    if (m_nLoadResult != 0) {
        m_services.messages.MessageBoxWithDetail(uitext::kErrorReadingProfile,
                                                 uitext::FileDetail(m_session.GetFailedFile(), m_session.GetFailure()),
                                                 GetAppTitle(), MsgButtons::kOk, MsgIcon::kNone);
        return;
    }
    const CryptLoadReport& load = m_session.GetLastLoad();
    if (load.fromBackup)
        m_services.messages.MessageBoxWithDetail(uitext::OpenedBackupText(m_session.GetProfilePath(), load.readPath),
                                                 load.reason, GetAppTitle(), MsgButtons::kOk, MsgIcon::kWarning);
}

// Without a profile, or while one loads, the rule and save commands would do nothing: they show grayed.
// Open Policy stays, so that another profile can be opened.
void CMainWindowLogic::GrayRuleCommands()
{
    for (const uint32_t id : {cmd::kAdd, cmd::kEdit, cmd::kRemove, cmd::kRemoveAll, cmd::kMoveUp, cmd::kMoveDown,
                              cmd::kSavePolicy, cmd::kSaveAdvanced, cmd::kExportRules, cmd::kImportRules}) {
        m_commands.EnableMenuItem(id, false);
        m_commands.EnableButton(id, false);
        m_commands.SetButtonIndeterminate(id, true);
    }
}

int CMainWindowLogic::LoadProfile()
{
    // A large profile takes seconds to read and show. Meanwhile the commands that need it show grayed,
    // as they act on nothing; once it loaded, the panes' loads and the pane then shown set them again,
    // and a failed load leaves them grayed.
    GrayRuleCommands();
    CBusyScope busy(m_wait);
    if (m_session.Load() != 0)
        return -1;
    m_bUnwritten = false;
    for (int i = 0; i < panes::kCount; ++i) {
        IConfigPane* pane = m_panes[static_cast<size_t>(i)];
        if (pane == nullptr)
            continue;
        pane->HidePane();
        if (pane->Load() == 0) {
            // The panes would show a profile they could not read: hold none. The pane and its reason
            // tell the user what the profile lacks.
            const std::string why = pane->LoadFailure();
            m_session.Drop();
            for (IConfigPane* each : m_panes) {
                if (each == nullptr)
                    continue;
                each->HidePane();
                each->Load();
            }
            m_commands.EnableButton(cmd::kSavePolicy, false);
            m_commands.SetButtonIndeterminate(cmd::kSavePolicy, true);
            m_session.SetFailure(std::string("the ") + uitext::PaneName(i) + " pane cannot show the profile" +
                                 (why.empty() ? std::string() : ": " + why));
            return -1;
        }
        pane->SetModified(0);
    }
    return 0;
}

void CMainWindowLogic::ShowPane(int index)
{
    int oldIndex = m_nCurPane;
    if (index >= panes::kCount || index < 0) {
        index = 0;
        oldIndex = -1;
    }
    if (m_nLoadResult != 0)
        return;
    IConfigPane* current = m_panes[static_cast<size_t>(m_nCurPane)];
    if (current != nullptr)
        current->HidePane();
    m_view.PlacePane(index);
    m_nCurPane = index;
    if (index == panes::kAdvancedRules) {
        UpdateCommandsForPane(oldIndex, true);
        IConfigPane* rules = m_panes[panes::kAdvancedRules];
        m_commands.EnableMenuItem(cmd::kSaveAdvanced, rules != nullptr && rules->IsModified() != 0);
    } else {
        UpdateCommandsForPane(oldIndex, false);
        bool modified = false;
        for (int i = panes::kGeneral; i <= panes::kLog; ++i)
            if (m_panes[static_cast<size_t>(i)] != nullptr && m_panes[static_cast<size_t>(i)]->IsModified() != 0)
                modified = true;
        m_commands.EnableMenuItem(cmd::kSaveAdvanced, modified);
    }
}

void CMainWindowLogic::UpdateCommandsForPane(int oldIndex, bool toRules)
{
    for (const uint32_t id : cmd::kRuleButtons)
        m_commands.HideButton(id, !toRules);
    if (toRules && oldIndex != 0) {
        m_commands.SetMenu(menus::kRules);
        m_commands.MoveButton(9, 8);
    } else if (!toRules && oldIndex == 0) {
        m_commands.SetMenu(menus::kOptions);
        m_commands.MoveButton(8, 9);
    }
    SetModified(m_bModified);
}

void CMainWindowLogic::SelectPane(int index)
{
    if (index > 6 || index < 0)
        return;
    m_view.SelectTreeItem(index);
    ShowPane(index);
}

void CMainWindowLogic::OnSelchangedPageTree(int data)
{
    if (data >= 0 && data < panes::kCount)
        ShowPane(data);
}

bool CMainWindowLogic::AnyPaneModified() const
{
    for (IConfigPane* pane : m_panes)
        if (pane != nullptr && pane->IsModified() != 0)
            return true;
    return false;
}

void CMainWindowLogic::SetModified(int modified)
{
    m_bModified = modified;
    if (modified != 0) {
        m_commands.EnableMenuItem(cmd::kSaveAdvanced, true);
        m_commands.EnableMenuItem(cmd::kSavePolicy, true);
        m_commands.EnableButton(cmd::kSavePolicy, true);
        m_commands.SetButtonIndeterminate(cmd::kSavePolicy, false);
        return;
    }
    m_commands.EnableMenuItem(cmd::kSaveAdvanced, false);
    const bool canSave = m_session.GetRoot() != nullptr && HasUnsavedEdits();
    m_commands.EnableMenuItem(cmd::kSavePolicy, canSave);
    m_commands.EnableButton(cmd::kSavePolicy, canSave);
    m_commands.SetButtonIndeterminate(cmd::kSavePolicy, !canSave);
}

bool CMainWindowLogic::WriteAfterPaneSaves(bool allSaved)
{
    if (!allSaved) {
        SetModified(1);
        return false;
    }
    // From here the panes' values are in the profile objects: until a save writes them, they are
    // edits that Exit and Open Policy must not drop.
    m_bUnwritten = true;
    int result = SaveProfile();
    if (result == kSaveChanged) {
        // Another editor or program changed the file: overwrite only when the user says so. Yes
        // discards that change, so No is the default; it writes nothing and keeps the edits.
        const int answer = m_services.messages.MessageBoxWithDetail(
            uitext::kProfileChanged, uitext::FileDetail(m_session.GetFailedFile(), m_session.GetFailure()),
            GetAppTitle(), MsgButtons::kYesNoDefaultNo, MsgIcon::kWarning);
        if (answer != kIdYes) {
            SetModified(1);
            return false;
        }
        result = m_session.Save(true);
    }
    if (result != 0) {
        // A file replaced but not flushed holds the edits: they count as saved, and the user is warned
        // that a crash could still undo that. Any other failure keeps them pending, so that the user
        // does not believe the file holds them.
        const bool written = result == kSaveNotDurable;
        m_services.messages.MessageBoxWithDetail(uitext::kErrorWritingProfile,
                                                 uitext::FileDetail(m_session.GetFailedFile(), m_session.GetFailure()),
                                                 GetAppTitle(), MsgButtons::kOk,
                                                 written ? MsgIcon::kWarning : MsgIcon::kError);
        if (!written) {
            SetModified(1);
            return false;
        }
    }
    m_bUnwritten = false;
    // The panes cleared their flags before the write; now that it is done the save commands follow
    // them again (Save Policy stays only for a group that was not saved).
    SetModified(0);
    return true;
}

bool CMainWindowLogic::SaveAllAndWrite(std::initializer_list<int> order)
{
    // A save may wait for another process's lock, and a large profile takes seconds to write.
    CBusyScope busy(m_wait);
    bool allSaved = true;
    // A pane of the other group whose save failed may have left the profile without its values (the
    // advanced rules go before the new ones are written): it stores them first, or nothing is written.
    for (size_t index = 0; index < m_panes.size(); ++index) {
        IConfigPane* pane = m_panes[index];
        if (pane != nullptr && pane->SaveFailed() &&
            std::find(order.begin(), order.end(), static_cast<int>(index)) == order.end() && pane->Save() == 0)
            allSaved = false;
    }
    for (const int index : order) {
        IConfigPane* pane = m_panes[static_cast<size_t>(index)];
        if (pane != nullptr && pane->Save() == 0)
            allSaved = false;
    }
    return WriteAfterPaneSaves(allSaved);
}

bool CMainWindowLogic::OnSavePolicy()
{
    return SaveAllAndWrite({panes::kAdvancedRules, panes::kGeneral, panes::kNetNeighborhood,
                            panes::kEmailNotification, panes::kLog, panes::kSecurity});
}

bool CMainWindowLogic::OnSaveAdvanced()
{
    if (m_nCurPane == panes::kAdvancedRules)
        return SaveAllAndWrite({panes::kAdvancedRules});
    return SaveAllAndWrite(
        {panes::kGeneral, panes::kNetNeighborhood, panes::kEmailNotification, panes::kLog, panes::kSecurity});
}

void CMainWindowLogic::OnExit()
{
    if (m_nLoadResult == 0 && !KeepOrDropEdits())
        return;
    m_view.EndDialog();
}

bool CMainWindowLogic::KeepOrDropEdits()
{
    if (!HasUnsavedEdits())
        return true;
    // Here No is the answer that discards: Yes, which keeps the edits by saving them, is the default.
    const int answer = m_services.messages.MessageBox(uitext::kSaveChanges, GetAppTitle(),
                                                      MsgButtons::kYesNoNoDiscards, MsgIcon::kWarning);
    // Only No lets the edits go. A save that failed or was declined keeps them, and so does a question
    // that ended without an answer.
    if (answer == kIdYes)
        return OnSavePolicy();
    return answer == kIdNo;
}

void CMainWindowLogic::OnOpenPolicy()
{
    if (m_session.GetRoot() != nullptr && !KeepOrDropEdits())
        return;
    CInlineString folder;
    GetDefaultBrowseFolder(&folder);
    FileDialogRequest request;
    request.open = true;
    request.defaultExtension = "dat";
    request.initialName = "stddef.dat";
    request.filter = "Profile Files (*.dat)|*.dat|All Files (*.*)|*.*||";
    request.initialFolder = folder.GetText();
    std::optional<std::string> chosen;
    {
        LogonUserImpersonator impersonator;
        impersonator.Impersonate();
        chosen = m_services.files.Run(request);
    }
    if (!chosen)
        return;
    std::string previousPath = m_session.GetProfilePath();
    m_session.SetProfilePath(*chosen);
    m_nLoadResult = LoadProfile();
    if (m_nLoadResult == 0) {
        m_commands.EnableButton(cmd::kSavePolicy, true);
        m_commands.SetButtonIndeterminate(cmd::kSavePolicy, false);
        SelectPane(panes::kAdvancedRules);
    } else {
        // A later save must not write the held profile over the file that failed to load.
        m_session.SetProfilePath(std::move(previousPath));
        IConfigPane* current = m_panes[static_cast<size_t>(m_nCurPane)];
        if (current != nullptr)
            current->HidePane();
    }
    ReportLoad();
    m_view.Repaint();
}

void CMainWindowLogic::OnHelpTopics()
{
    if (m_session.GetHelpPath().empty() || m_services.help.Open(m_session.GetHelpPath()) == 0)
        TraceMessage(CInlineString(uitext::kHelpFailed));
}

void CMainWindowLogic::OnRuleCommand(uint32_t id)
{
    if (m_nCurPane == panes::kAdvancedRules && m_nLoadResult == 0)
        m_view.DispatchRuleCommand(id);
}

int CMainWindowLogic::ReadEditorPasswordDigest()
{
    m_passwordFailure.clear();
    if (m_services.passwords.Read(m_editorSecret, m_passwordFailure) != 0) {
        m_editorSecret = CEditorSecret::FromHashText("unreadable");  // matches nothing
        if (m_passwordFailure.empty())
            m_passwordFailure = "the editor password store cannot be read";
    }
    return m_editorSecret.IsSet() ? 1 : 0;
}

int CMainWindowLogic::CheckEditorPassword()
{
    if (ReadEditorPasswordDigest() == 0)
        return 1;
    if (!m_passwordFailure.empty())
        return 0;  // no password could match: asking for one would only mislead
    const std::optional<std::string> typed = m_services.prompt.Ask();
    if (!typed || typed->empty())
        return 0;
    return m_editorSecret.Verify(*typed) ? 1 : 0;
}
