// The main window: the page tree, the toolbar, the menus, the splitter bar and the seven panes, with
// its behaviour in CMainWindowLogic.
#pragma once

#include "CommandRenderer.h"
#include "ConfigPane.h"
#include "MainWindowLogic.h"
#include "SplitterBar.h"

#include <QList>
#include <array>
#include <functional>
#include <memory>
#include <string>

class IRuleStore;
class QDialog;
class QFrame;
class QMenuBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The pane of the rule list takes the rule commands.
class IRuleCommandTarget
{
public:
    virtual ~IRuleCommandTarget() = default;
    virtual void DispatchCommand(uint32_t id) = 0;
};

// What the main window works with; tests replace any of them.
struct RuleboardServices
{
    IMessageService* messages = nullptr;
    IFileDialogService* files = nullptr;
    IPasswordPrompt* prompt = nullptr;
    IHelpLauncher* help = nullptr;
    IAccessCheck* access = nullptr;
    IEditorPasswordStore* passwords = nullptr;
    IProfileBackend* backend = nullptr;
    std::string programFolder;
    uint32_t passwordIterations = password::kDefaultIterations;
    // The advanced rules of the profile.
    IRuleStore* rules = nullptr;
    // Runs the rule editor and its dialogs modally; empty runs them with exec.
    std::function<int(QDialog&)> runDialog;
    // Shows the loads, saves and rule files as waits (a busy cursor, the window kept painted).
    IWaitService* wait = nullptr;
    // The window shows while the start's load runs, so that the wait is seen.
    bool showWhileLoading = false;
};

class CRuleboardDlg : public CConfigPane, public IMainWindowView, public IPaneHost
{
public:
    // Services left null are the real ones.
    explicit CRuleboardDlg(RuleboardServices services = {}, QWidget* parent = nullptr);
    ~CRuleboardDlg() override;

    // The start-up sequence; false when the window was refused and must not be shown.
    bool Initialize();

    CMainWindowLogic& Logic() { return *m_logic; }
    CCommandRenderer* Renderer() { return m_renderer.get(); }
    QTreeWidget* Tree() { return m_treePanes; }
    CConfigPane* Pane(int index) { return m_apPanes[static_cast<size_t>(index)]; }
    CSplitterBarV& Splitter() { return m_splitter; }
    QWidget* Client() { return m_client; }
    void OnCommand(uint32_t id);
    void OnSetPassword();

    // IPaneHost
    IHalberdProfile* GetProfile() override;
    void SetModified(int modified) override;
    void SelectPane(int index) override;
    void BringUp(const QWidget* pane) override;
    IMessageService& Messages() override { return *m_services.messages; }

    // IMainWindowView
    void BuildWindow() override;
    void PlaceWindow() override;
    void PlacePane(int index) override;
    void SelectTreeItem(int index) override;
    void DispatchRuleCommand(uint32_t id) override;
    void Repaint() override { update(); }
    void EndDialog() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Top left corner of the screen, at the starting size.
    void PlaceAtCorner();
    void BuildPageTree();
    void CreateToolBar();
    void CreatePanes();
    void OnSize();
    // The least window size at which every pane shows whole.
    void SetLeastSize();
    void OnSplitterMoved();
    void OnSelchangedPageTree(QTreeWidgetItem* item);

    struct OwnServices;
    std::unique_ptr<OwnServices> m_own;
    RuleboardServices m_services;
    std::unique_ptr<CProfileSession> m_session;
    std::unique_ptr<CMainWindowLogic> m_logic;

    QMenuBar* m_menuBar;
    QWidget* m_client;
    QTreeWidget* m_treePanes = nullptr;
    QFrame* m_splitterBar = nullptr;
    QFrame* m_placeholder = nullptr;
    QToolBar* m_toolBar = nullptr;
    std::unique_ptr<CCommandRenderer> m_renderer;
    QList<QIcon> m_imageList;
    std::array<CConfigPane*, 7> m_apPanes {};
    CSplitterBarV m_splitter;
    bool m_built = false;
    bool m_ending = false;
};
