/*
 * Builds and runs the editor's main window. The constructor fills each service the caller left
 * null with one owned by OwnServices, then creates the profile session and the CMainWindowLogic
 * that drives the window through the IMainWindowView methods here. BuildWindow creates the page
 * tree, the toolbar with its menus, and the seven panes in that order. The toolbar moves the
 * tree's controls down, and the panes take the icon list the tree filled. OnSize lays out the
 * controls only once m_built is set, and keeps the current pane over the hidden placeholder frame.
 * Commands from the menus, the toolbar and F1 pass through OnCommand to the logic, and a user's
 * close request becomes the logic's OnExit.
 */
#include "RuleboardDlg.h"

#include "BusyWait.h"
#include "CategoryListPane.h"
#include "ConfigAdvanceRule.h"
#include "CommandIds.h"
#include "ContainerProfile.h"
#include "ControlIds.h"
#include "HalberdProfileRoot.h"
#include "HostGuiRuleStore.h"
#include "Icons.h"
#include "OptionPanes.h"
#include "PasswordDialogs.h"
#include "QtServices.h"
#include "Settings.h"
#include "UiText.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QToolBar>
#include <QTreeWidget>

// The services the window owns. A pointer in m_services points in here only for a service the
// caller left null, so those pointers are valid only while m_own lives.
struct CRuleboardDlg::OwnServices
{
    CQtMessageService messages;
    CQtFileDialogService files;
    CQtPasswordPrompt prompt;
    COsHelpLauncher help;
    COsAccessCheck access;
    CRegistryEditorPasswordStore passwords;
    CContainerProfileBackend backend {CHalberdProfileRoot::Create};
    CHostGuiRuleStore rules;
    CBusyWait wait;
};

CRuleboardDlg::CRuleboardDlg(RuleboardServices services, QWidget* parent)
    : CConfigPane(parent, false), m_own(std::make_unique<OwnServices>()), m_services(std::move(services))
{
    // The own message and file services get this window as parent whether or not they end up used.
    m_own->messages.SetParent(this);
    m_own->files.SetParent(this);
    if (m_services.messages == nullptr)
        m_services.messages = &m_own->messages;
    if (m_services.files == nullptr)
        m_services.files = &m_own->files;
    if (m_services.prompt == nullptr)
        m_services.prompt = &m_own->prompt;
    if (m_services.help == nullptr)
        m_services.help = &m_own->help;
    if (m_services.access == nullptr)
        m_services.access = &m_own->access;
    if (m_services.passwords == nullptr)
        m_services.passwords = &m_own->passwords;
    if (m_services.backend == nullptr)
        m_services.backend = &m_own->backend;
    if (m_services.rules == nullptr)
        m_services.rules = &m_own->rules;
    if (m_services.wait == nullptr)
        m_services.wait = &m_own->wait;
    // unknownFolder goes to FindProgramFolder only when no program folder was given. Otherwise the
    // session receives it empty. When no folder is found, the program folder becomes the empty
    // string.
    std::string unknownFolder;
    if (m_services.programFolder.empty())
        m_services.programFolder = settings::FindProgramFolder(unknownFolder).value_or(std::string());

    // The session comes before the logic, which holds references to it. By this point every
    // service pointer is non-null, so dereferencing them is sound.
    m_session = std::make_unique<CProfileSession>(*m_services.backend, m_services.programFolder, unknownFolder);
    m_session->SetWait(m_services.wait);
    m_logic = std::make_unique<CMainWindowLogic>(
        *this, *m_session,
        MainWindowServices{*m_services.messages, *m_services.files, *m_services.prompt, *m_services.help,
                           *m_services.access, *m_services.passwords, m_services.wait});

    setWindowTitle(QString::fromUtf8(GetAppTitle()));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    KeepEscape(true);
    // The menu bar and client widget exist from construction because OnSize, run on every resize,
    // sets their geometry before BuildWindow has run.
    m_menuBar = new QMenuBar(this);
    m_client = new QWidget(this);
}

CRuleboardDlg::~CRuleboardDlg()
{
    // The panes go before the logic that points at them.
    for (CConfigPane*& pane : m_apPanes) {
        delete pane;
        pane = nullptr;
    }
}

// Gives back the logic's OnInitDialog result. CRuleboardApp exits without running the window when
// it is false.
bool CRuleboardDlg::Initialize()
{
    return m_logic->OnInitDialog();
}

void CRuleboardDlg::BuildWindow()
{
    setWindowIcon(AppIcon());
    // The tree comes first because CreateToolBar moves the tree, splitter bar and placeholder down
    // by the bar's height. The panes come last because the category list pane takes the icon list
    // filled here.
    BuildPageTree();
    CreateToolBar();
    CreatePanes();
    // The splitter divides the client between the page tree on the left and the placeholder on the
    // right. Each pane is then placed over the placeholder.
    m_splitter.Attach(m_client, ctrl::kSplitter);
    m_splitter.SetMargins(50, 50);
    m_splitter.AddLeftItem(ctrl::kPageTree);
    m_splitter.AddRightItem(ctrl::kPlaceholder);
    m_splitter.MoveItems();
    m_splitter.SetMovedHandler([this](int, int) { OnSplitterMoved(); });
    // Set before OnSize so that this call performs the full layout rather than only the menu bar
    // and client.
    m_built = true;
    OnSize();
    if (m_services.showWhileLoading) {
        // The start's load can take seconds: the window is there, busy, meanwhile, where and as large
        // as it will stay.
        PlaceWindow();
        show();
    }
}

void CRuleboardDlg::BuildPageTree()
{
    m_treePanes = SteadyFrame(WithId(new QTreeWidget(m_client), ctrl::kPageTree));
    m_treePanes->setGeometry(DialogRect(6, 2, 104, 285));
    m_treePanes->setHeaderHidden(true);
    m_treePanes->setRootIsDecorated(true);
    m_treePanes->setIconSize(QSize(16, 16));
    m_treePanes->setDragEnabled(false);
    // A name wider than the tree is never cut short: the tree scrolls sideways, as a tree control does.
    m_treePanes->setTextElideMode(Qt::ElideNone);
    m_treePanes->header()->setStretchLastSection(false);
    m_treePanes->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // One icon per pane index, so m_imageList[i] always belongs to pane i; OnSelchangedPageTree
    // relies on this.
    for (int i = 0; i < panes::kCount; ++i)
        m_imageList.push_back(PaneIcon(i));
    QTreeWidgetItem* options = nullptr;
    for (int i = 0; i < panes::kCount; ++i) {
        // Indexes below panes::kGeneral become top-level items. Every later index hangs under the
        // kCategoryList item, which must therefore come earlier in this loop, or options is still
        // null.
        QTreeWidgetItem* item =
            i < panes::kGeneral ? new QTreeWidgetItem(m_treePanes) : new QTreeWidgetItem(options);
        item->setText(0, QString::fromUtf8(uitext::PaneName(i)));
        item->setToolTip(0, item->text(0));
        item->setIcon(0, m_imageList[i]);
        // The pane index stored here is what SelectTreeItem searches for and what
        // OnSelchangedPageTree passes to the logic.
        item->setData(0, Qt::UserRole, i);
        if (i == panes::kCategoryList)
            options = item;
    }
    connect(m_treePanes, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { OnSelchangedPageTree(item); });

    m_splitterBar = WithId(new QFrame(m_client), ctrl::kSplitter);
    m_splitterBar->setFrameShape(QFrame::VLine);
    m_splitterBar->setFrameShadow(QFrame::Sunken);
    m_splitterBar->setGeometry(DialogRect(110, 2, 1, 285).adjusted(0, 0, 2, 0));
    m_placeholder = WithId(new QFrame(m_client), ctrl::kPlaceholder);
    m_placeholder->setGeometry(DialogRect(112, 2, 249, 285));
    // The placeholder is never shown: it only marks the rectangle the current pane is given.
    m_placeholder->hide();
}

void CRuleboardDlg::CreateToolBar()
{
    m_toolBar = new QToolBar(m_client);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(false);
    m_renderer = std::make_unique<CCommandRenderer>(m_logic->Commands(), m_menuBar, m_toolBar, this,
                                                    [this](uint32_t id) { OnCommand(id); });
    // The menus and toolbar are rebuilt each time the logic's command set reports a change.
    m_logic->Commands().SetListener([this] { m_renderer->Render(); });
    m_renderer->Render();
    // Make room for the bar: every other control moves down by its height.
    const int height = m_toolBar->sizeHint().height();
    for (QWidget* child : {static_cast<QWidget*>(m_treePanes), static_cast<QWidget*>(m_splitterBar),
                           static_cast<QWidget*>(m_placeholder)})
        child->move(child->pos() + QPoint(0, height));
    // The bar spans the client's full width at its preferred height.
    m_toolBar->setGeometry(0, 0, m_client->width(), height);
    // F1 does what Help Topics does.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { OnCommand(cmd::kHelpTopics); });
}

void CRuleboardDlg::CreatePanes()
{
    // The order in which the system creates them.
    for (const int index : {0, 6, 4, 2, 5, 3, 1}) {
        CConfigPane* pane = nullptr;
        // The category list pane is given the option panes from panes::kGeneral and the shared
        // icon list.
        if (index == panes::kCategoryList) {
            auto* list = new CCategoryListPane(m_client);
            list->SetRange(panes::kGeneral, 5);
            list->Initialize(m_imageList);
            pane = list;
        } else if (index == panes::kAdvancedRules) {
            RulePaneServices rules;
            rules.messages = m_services.messages;
            rules.files = m_services.files;
            rules.store = m_services.rules;
            rules.commands = &m_logic->Commands();
            rules.wait = m_services.wait;
            // runDialog is copied only when the caller set one, leaving the rule pane's own
            // default otherwise.
            if (m_services.runDialog)
                rules.runDialog = m_services.runDialog;
            pane = new CConfigAdvanceRule(m_client, rules);
        } else {
            pane = CreateOptionPane(m_client, index);
        }
        // Each pane starts hidden; PlacePane shows the one the logic selects. Each pane is also
        // registered with the logic under its index.
        pane->hide();
        m_apPanes[static_cast<size_t>(index)] = pane;
        m_logic->SetPane(index, pane);
    }
}

void CRuleboardDlg::PlaceAtCorner()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window goes to (0, 0).
    const QPoint corner = screen != nullptr ? screen->availableGeometry().topLeft() : QPoint(0, 0);
    move(corner);
    resize(StartingWindowSize());
    OnSize();
}

void CRuleboardDlg::PlaceWindow()
{
    PlaceAtCorner();
    // The page tree's names show whole; the window grows by as much, so the panes keep their room.
    resize(width() + m_splitter.WidenLeftView(m_treePanes), height());
    OnSize();
    // The rule list's last column in view shows whole, header and all.
    if (const auto* rules = dynamic_cast<const CConfigAdvanceRule*>(m_apPanes[panes::kAdvancedRules])) {
        resize(width() + rules->ColumnShortfall(), height());
        OnSize();
    }
    // The least size is computed last, from the panes as laid out at the final width.
    SetLeastSize();
    update();
}

void CRuleboardDlg::SetLeastSize()
{
    // The option panes' controls stand where their templates put them; the two lists take the room
    // there is. A pane shows from the placeholder's top left to the client's bottom and the window's
    // right less 5 pixels (OnSize).
    QRect need;
    // need is the union of the children's rectangles of every created pane from panes::kGeneral
    // on.
    for (int i = panes::kGeneral; i < panes::kCount; ++i)
        if (m_apPanes[static_cast<size_t>(i)] != nullptr)
            need |= m_apPanes[static_cast<size_t>(i)]->childrenRect();
    constexpr int kMargin = 5;
    const QPoint corner = m_placeholder->geometry().topLeft();
    // Worked example: a placeholder at (112, 30), need right 400 and bottom 250, and client y 20
    // give a minimum of 112+400+1+5+5 = 523 by 20+30+250+1+5 = 306.
    setMinimumSize(corner.x() + need.right() + 1 + kMargin + 5,
                   m_client->y() + corner.y() + need.bottom() + 1 + kMargin);
}

void CRuleboardDlg::resizeEvent(QResizeEvent* event)
{
    CConfigPane::resizeEvent(event);
    OnSize();
}

void CRuleboardDlg::OnSize()
{
    const int menuHeight = m_menuBar->sizeHint().height();
    m_menuBar->setGeometry(0, 0, width(), menuHeight);
    m_client->setGeometry(0, menuHeight, width(), height() - menuHeight);
    if (!m_built)
        return;  // the first resizes come before the controls and panes exist
    // The layout function receives the current geometries and the client's extent, and its result
    // is applied to all four controls.
    const int cy = m_client->height();
    MainLayout current{FromQRect(m_treePanes->geometry()), FromQRect(m_splitterBar->geometry()),
                       FromQRect(m_placeholder->geometry()), FromQRect(m_toolBar->geometry())};
    const MainLayout next = LayOutMainWindow(current, Rect{0, -menuHeight, m_client->width(), cy}, cy);
    m_treePanes->setGeometry(ToQRect(next.tree));
    m_splitterBar->setGeometry(ToQRect(next.splitter));
    m_placeholder->setGeometry(ToQRect(next.placeholder));
    m_toolBar->setGeometry(ToQRect(next.toolbar));
    // The current pane follows the placeholder's new rectangle.
    OnSplitterMoved();
}

void CRuleboardDlg::OnSplitterMoved()
{
    // Before CreatePanes the slot is null, and before BuildPageTree the placeholder is null, so
    // nothing moves then.
    CConfigPane* pane = m_apPanes[static_cast<size_t>(m_logic->GetCurPane())];
    if (pane != nullptr && m_placeholder != nullptr)
        pane->setGeometry(m_placeholder->geometry());
}

void CRuleboardDlg::PlacePane(int index)
{
    CConfigPane* pane = m_apPanes[static_cast<size_t>(index)];
    if (pane == nullptr)
        return;
    // The pane takes the placeholder's rectangle and is raised above its siblings in the client.
    pane->setGeometry(m_placeholder->geometry());
    pane->show();
    pane->raise();
}

void CRuleboardDlg::SelectTreeItem(int index)
{
    for (QTreeWidgetItemIterator it(m_treePanes); *it != nullptr; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == index) {
            // A child item's parent is expanded so that the selected item can be seen.
            if ((*it)->parent() != nullptr)
                (*it)->parent()->setExpanded(true);
            // When the item differs from the current one, the currentItemChanged signal runs
            // OnSelchangedPageTree, which informs the logic. An index not in the tree changes
            // nothing.
            m_treePanes->setCurrentItem(*it);
            return;
        }
    }
}

void CRuleboardDlg::OnSelchangedPageTree(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return;
    const int data = item->data(0, Qt::UserRole).toInt();
    // The icon is reset only for a valid index, while the logic receives whatever index the item
    // holds.
    if (data < panes::kCount && data >= 0)
        item->setIcon(0, m_imageList[data]);
    m_logic->OnSelchangedPageTree(data);
}

void CRuleboardDlg::DispatchRuleCommand(uint32_t id)
{
    // Nothing happens when the advanced-rules pane does not implement IRuleCommandTarget.
    if (auto* target = dynamic_cast<IRuleCommandTarget*>(m_apPanes[panes::kAdvancedRules]))
        target->DispatchCommand(id);
}

void CRuleboardDlg::EndDialog()
{
    // Set before done() so that closeEvent accepts a close the logic itself ended.
    m_ending = true;
    done(QDialog::Rejected);
}

void CRuleboardDlg::closeEvent(QCloseEvent* event)
{
    if (m_ending) {
        event->accept();
        return;
    }
    // A close by the user is refused here and handed to the logic's OnExit. The window only closes
    // once EndDialog has set m_ending.
    event->ignore();
    m_logic->OnExit();
}

IHalberdProfile* CRuleboardDlg::GetProfile()
{
    return m_session->GetProfile();
}

void CRuleboardDlg::SetModified(int modified)
{
    m_logic->SetModified(modified);
}

void CRuleboardDlg::SelectPane(int index)
{
    m_logic->SelectPane(index);
}

void CRuleboardDlg::BringUp(const QWidget* pane)
{
    for (int i = 0; i < panes::kCount; ++i)
        if (m_apPanes[static_cast<size_t>(i)] == pane && m_logic->GetCurPane() != i)
            m_logic->SelectPane(i);
}

void CRuleboardDlg::OnCommand(uint32_t id)
{
    switch (id) {
    case cmd::kOpenPolicy: m_logic->OnOpenPolicy(); break;
    case cmd::kSavePolicy: m_logic->OnSavePolicy(); break;
    case cmd::kSaveAdvanced: m_logic->OnSaveAdvanced(); break;
    // The password command is handled by the window itself, not the logic, because it builds the
    // password dialog here.
    case cmd::kSetPassword: OnSetPassword(); break;
    case cmd::kExit: m_logic->OnExit(); break;
    case cmd::kHelpTopics: m_logic->OnHelpTopics(); break;
    // Every id not listed above is treated as a rule command.
    default: m_logic->OnRuleCommand(id); break;
    }
}

void CRuleboardDlg::OnSetPassword()
{
    CEditorPasswordTarget target(*m_services.passwords, m_logic->EditorSecret(), m_services.passwordIterations);
    CSetPasswordDlg dialog(this, PasswordMode::kEditor, target, *m_services.messages);
    // The dialog is run again until it is accepted or its IsDone reports a nonzero value.
    while (dialog.exec() != QDialog::Accepted && dialog.IsDone() == 0) {
    }
}
