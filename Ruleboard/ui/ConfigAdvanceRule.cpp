#include "ConfigAdvanceRule.h"

#include "CommandIds.h"
#include "CommandStateModel.h"
#include "ControlIds.h"
#include "FileTexts.h"
#include "Impersonation.h"
#include "Registry.h"
#include "RuleListModel.h"
#include "UiText.h"
#include "WoxException.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTreeView>
#include <algorithm>

namespace {

constexpr const char* kRuleFileFilter = "data Files (*.qrl)|*.qrl|All Files(*.*)|*.*||";

// Reading or writing the rules (a profile's or a rule file's) is a wait the user may notice.
IWaitService& WaitOf(const RulePaneServices& services)
{
    static CInPlaceWait inPlace;
    return services.wait != nullptr ? *services.wait : inPlace;
}

// Description, Host, Ports and Protocols, Scheduling, Network Interface, Action, Screensaver Mode,
// Applications.
constexpr int kColumnWidths[ruletext::kColumnCount] = {200, 200, 200, 130, 130, 100, 100, 200};

}  // namespace

CConfigAdvanceRule::CConfigAdvanceRule(QWidget* parent, RulePaneServices services)
    : CSettingsPane(parent), m_services(std::move(services))
{
    KeepEscape(true);
    setGeometry(DialogRect(0, 0, 288, 241));
    m_listRules = SteadyFrame(WithId(new QTreeView(this), rulepane::kRuleList));
    m_listRules->setGeometry(DialogRect(5, 9, 276, 192));
    m_listRules->setRootIsDecorated(false);
    m_listRules->setUniformRowHeights(true);
    m_listRules->setAllColumnsShowFocus(true);
    m_listRules->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_listRules->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_model = new CRuleListModel(m_rules, this);
    // A switched rule is a change to save; the reference number counts only rule changes.
    m_model->onRuleSwitched = [this](int) { SetModified(1); };
    m_listRules->setModel(m_model);
    m_listRules->header()->setSectionsMovable(true);
    // A header never reads cut short: a column is as wide as its header's text needs.
    for (int i = 0; i < ruletext::kColumnCount; ++i)
        m_listRules->header()->resizeSection(i, std::max(kColumnWidths[i], m_listRules->header()->sectionSizeHint(i)));
    m_listRules->setContextMenuPolicy(Qt::CustomContextMenu);
    m_listRules->installEventFilter(this);
    connect(m_listRules, &QTreeView::doubleClicked, this, [this] { OnEditRule(); });
    connect(m_listRules, &QTreeView::customContextMenuRequested, this, [this] { ShowContextMenu(QCursor::pos()); });

    m_separator = WithId(new QFrame(this), rulepane::kSeparator);
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);
    m_separator->setGeometry(DialogRect(2, 211, 280, 1));
    m_refLabel = WithId(new QLabel("Policy Reference Number: ", this), rulepane::kRefLabel);
    m_refLabel->setGeometry(DialogRect(5, 217, 88, 15));
    // The template's width is for its own font: the label keeps room for its whole text.
    m_refLabel->resize(std::max(m_refLabel->width(), m_refLabel->sizeHint().width()), m_refLabel->height());
    m_refNumber = WithId(new QLabel("Static", this), rulepane::kRefNumber);
    m_refNumber->setGeometry(DialogRect(99, 217, 66, 15));

    if (ReadPolicyRefNum() == 0)
        m_nPolicyRefNum = 100;
    m_refNumber->setText(QString::number(m_nPolicyRefNum));
}

CConfigAdvanceRule::~CConfigAdvanceRule() = default;

// ---- loading and the list

IHalberdProfile* CConfigAdvanceRule::Profile()
{
    IPaneHost* host = Host();
    return host != nullptr ? host->GetProfile() : nullptr;
}

int CConfigAdvanceRule::Load()
{
    IHalberdProfile* profile = Profile();
    if (profile == nullptr) {
        hide();
        Refill();
        return 0;
    }
    // The rules shown leave the list; freeing them takes a large profile a noticeable time, so they go
    // aside with the reading of the new ones.
    RuleRecords shown = m_model->RemoveAll();
    m_loadFailure.clear();
    m_saveFailed = false;  // a profile loaded anew holds what its file holds
    int result = 1;
    try {
        // The list shows none of them until they are all read: they are read aside, into records the
        // list does not hold yet.
        RuleRecords read;
        WaitOf(m_services).RunAside([&] {
            shown.clear();
            m_services.store->Read(profile, rulepane::kLocation, read);
        });
        m_rules = std::move(read);
    } catch (CWoxException* e) {
        CWoxExceptionGuard guard(e);
        m_rules.clear();
        // The rules are those of one location: the detail names it and what the profile holds.
        m_loadFailure = std::string("it reads the rules of the location \"") + rulepane::kLocation + "\": " +
                        e->GetMessage().GetText();
        const std::string locations = m_services.store->LocationNames(profile);
        if (!locations.empty())
            m_loadFailure += "\nLocations in the profile: " + locations;
        if (m_services.messages != nullptr)
            m_services.messages->MessageBoxWithDetail("Initialization of Advanced Rules failed", m_loadFailure,
                                                      GetAppTitle(), MsgButtons::kOk, MsgIcon::kNone);
        result = 0;
    }
    Refill();
    return result;
}

void CConfigAdvanceRule::Refill()
{
    UpdateList([this] { m_model->ShowAll(); });
}

void CConfigAdvanceRule::UpdateList(const std::function<void()>& change, int selectRow)
{
    try {
        change();
    } catch (CWoxException* e) {
        // The rows before the one that cannot be shown stay; the records all stay and are saved.
        ShowError(e);
        return;
    }
    FinishList(selectRow);
}

void CConfigAdvanceRule::FillRuleList()
{
    m_model->ShowAll();
    FinishList();
}

void CConfigAdvanceRule::FinishList(int selectRow)
{
    UpdateActionsMenu(0);
    if (!m_bKeepSelection && m_model->rowCount() > 0) {
        // The row a change leaves the user at is selected and in view, wherever it lies in a long list;
        // past the end that is the last row, and a change with no row of its own starts from the first.
        const int row = selectRow < 0 ? 0 : std::min(selectRow, m_model->rowCount() - 1);
        const QModelIndex index = m_model->index(row, 0);
        m_listRules->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
        m_listRules->scrollTo(index);
    }
    m_refNumber->setText(QString::number(m_nPolicyRefNum));
}

void CConfigAdvanceRule::UpdateActionsMenu(int /*unused*/)
{
    CCommandStateModel* c = m_services.commands;
    if (c == nullptr)
        return;
    const auto set = [c](uint32_t id, bool enabled) {
        c->EnableMenuItem(id, enabled);
        c->EnableButton(id, enabled);
        c->SetButtonIndeterminate(id, !enabled);
    };
    if (Profile() == nullptr) {
        for (const uint32_t id : {cmd::kAdd, cmd::kEdit, cmd::kRemove, cmd::kRemoveAll, cmd::kMoveUp, cmd::kMoveDown,
                                  cmd::kSavePolicy, cmd::kExportRules, cmd::kImportRules})
            c->EnableMenuItem(id, false);
        for (const uint32_t id : {cmd::kAdd, cmd::kEdit, cmd::kRemove, cmd::kRemoveAll, cmd::kMoveUp, cmd::kMoveDown,
                                  cmd::kOpenPolicy, cmd::kSavePolicy, cmd::kExportRules, cmd::kImportRules}) {
            c->EnableButton(id, false);
            c->SetButtonIndeterminate(id, true);
        }
        return;
    }
    const size_t count = m_rules.size();
    set(cmd::kAdd, true);
    c->EnableMenuItem(cmd::kImportRules, true);
    c->EnableMenuItem(cmd::kExportRules, count > 0);
    for (const uint32_t id : {cmd::kRemove, cmd::kRemoveAll, cmd::kEdit})
        set(id, count > 0);
    for (const uint32_t id : {cmd::kMoveUp, cmd::kMoveDown})
        set(id, count >= 2);
}

// ---- commands

void CConfigAdvanceRule::DispatchCommand(uint32_t id)
{
    switch (id) {
    case cmd::kAdd: OnAddRule(); break;
    case cmd::kRemove: OnRemoveRule(); break;
    case cmd::kEdit: OnEditRule(); break;
    case cmd::kRemoveAll: OnRemoveAllRules(); break;
    case cmd::kMoveUp: OnMoveRuleUp(); break;
    case cmd::kMoveDown: OnMoveRuleDown(); break;
    case cmd::kExportRules: OnExportRules(); break;
    case cmd::kImportRules: OnImportRules(); break;
    default: break;
    }
}

void CConfigAdvanceRule::OnAddRule()
{
    CConfigRuleSheet sheet("Advanced Rule Settings", nullptr, 0, {m_services.messages, m_services.runDialog});
    std::unique_ptr<IRuleRecord> record = m_services.store->NewRecord();
    if (record == nullptr) {
        Message("Cannot edit rule because your machine is running low on memory.  Please close some applications "
                "and try again.",
                MsgIcon::kWarning, GetAppTitle());
        return;
    }
    record->Init();
    sheet.m_pRule = record.get();
    if (m_services.runDialog(sheet) != QDialog::Accepted)
        return;
    ++m_nPolicyRefNum;
    m_rules.push_back(std::move(record));
    SetModified(1);
    const size_t added = m_rules.size() - 1;
    UpdateList([&] { m_model->ShowAppended(added); }, static_cast<int>(added));
}

void CConfigAdvanceRule::OnEditRule()
{
    if (SelectedRows().size() > 1) {
        Message("Please select a single rule to edit", MsgIcon::kWarning, GetAppTitle());
        return;
    }
    CConfigRuleSheet sheet("Advanced Rule Settings", nullptr, 0, {m_services.messages, m_services.runDialog});
    const int mark = SelectionMark();
    if (mark < 0) {
        Message("Please select the rule which you want to edit in the advanced rule list.", MsgIcon::kWarning,
                GetAppTitle());
        return;
    }
    std::unique_ptr<IRuleRecord> working = m_services.store->NewRecord();
    if (working == nullptr) {
        Message("You cannot edit this rule because your machine is running low on memory.  Please close some of "
                "your applications and try again.",
                MsgIcon::kWarning, GetAppTitle());
        return;
    }
    IRuleRecord& stored = *m_rules[static_cast<size_t>(mark)];
    try {
        working->ImportFromConfig(&stored);
    } catch (CWoxException* e) {
        ShowError(e);
        return;
    }
    sheet.m_pRule = working.get();
    LogonUserImpersonator impersonator;
    impersonator.Impersonate();
    const int result = m_services.runDialog(sheet);
    if (result != QDialog::Accepted)
        return;  // the working copy goes; the stored rule is untouched
    // Copied into a fresh record first, so a failing copy leaves the stored rule whole.
    std::unique_ptr<IRuleRecord> copy = m_services.store->NewRecord();
    try {
        copy->ImportFromConfig(working.get());
    } catch (CWoxException* e) {
        impersonator.Revert();
        ShowError(e);
        return;
    }
    ++m_nPolicyRefNum;
    impersonator.Revert();
    SetModified(1);
    UpdateList([&] { m_model->ReplaceRule(mark, std::move(copy)); }, mark);
}

void CConfigAdvanceRule::OnRemoveRule()
{
    const std::vector<int> rows = SelectedRows();
    if (!rows.empty())
        ++m_nPolicyRefNum;
    SetModified(1);
    // The row that takes the place of the first one removed, or the last row.
    UpdateList([&] { m_model->RemoveRows(rows); }, rows.empty() ? -1 : rows.front());
}

void CConfigAdvanceRule::OnRemoveAllRules()
{
    // Yes empties the list: a stray Return or blank answers No.
    const int answer = m_services.messages->MessageBox(
        "This action will clear all of your advanced rules.  Do you want to continue?", "Confirmation",
        MsgButtons::kYesNoDefaultNo, MsgIcon::kQuestion);
    if (answer != kIdYes)
        return;
    const bool hadRows = m_model->rowCount() > 0;
    if (hadRows)
        ++m_nPolicyRefNum;
    SetModified(1);
    RuleRecords removed;
    UpdateList([&] {
        if (hadRows)
            removed = m_model->RemoveAll();
        else if (!m_model->Whole())
            m_model->ShowAll();
    });
    // Freeing a long list takes a moment the user can notice: aside, the window painted meanwhile.
    if (!removed.empty())
        WaitOf(m_services).RunAside([&] { removed.clear(); });
}

void CConfigAdvanceRule::OnMoveRuleUp()
{
    MoveRule(-1);
}

void CConfigAdvanceRule::OnMoveRuleDown()
{
    MoveRule(1);
}

void CConfigAdvanceRule::MoveRule(int step)
{
    const std::vector<int> rows = SelectedRows();
    if (rows.size() != 1) {
        Message(step < 0 ? "Please select a single rule which you want to move to the top of the advanced rules list."
                         : "Please select a single rule which you want to move to the bottom of the advanced rules "
                           "list.",
                MsgIcon::kWarning, GetAppTitle());
        return;
    }
    // The one selected row is the rule to move, also when the selection mark is elsewhere.
    const int mark = rows.front();
    const int last = static_cast<int>(m_rules.size()) - 1;
    if (step < 0 && mark == 0) {
        Message("This rule is already at the top of advanced rules list.", MsgIcon::kWarning, GetAppTitle());
        return;
    }
    if (step > 0 && mark == last) {
        Message("This rule is already at the bottom of the advanced rules list.", MsgIcon::kWarning, GetAppTitle());
        return;
    }
    const int target = mark + step;
    ++m_nPolicyRefNum;
    m_bKeepSelection = true;
    SetModified(1);
    UpdateList([&] { m_model->SwapRows(mark, target); });
    m_bKeepSelection = false;
    if (target < m_model->rowCount()) {
        const QModelIndex index = m_model->index(target, 0);
        QItemSelectionModel* selection = m_listRules->selectionModel();
        selection->clearSelection();
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_listRules->scrollTo(index);
    }
    m_refNumber->setText(QString::number(m_nPolicyRefNum));
}

FileDialogRequest CConfigAdvanceRule::RuleFileRequest(bool open, const char* title)
{
    FileDialogRequest request;
    request.open = open;
    request.title = title;
    request.defaultExtension = "qrl";
    request.filter = kRuleFileFilter;
    CInlineString folder;
    GetDefaultBrowseFolder(&folder);
    request.initialFolder = folder.GetText();
    return request;
}

std::optional<std::string> CConfigAdvanceRule::ChooseRuleFile(bool open, const char* title)
{
    const FileDialogRequest request = RuleFileRequest(open, title);
    // The dialog shows the folders the logged-on user may reach.
    LogonUserImpersonator impersonator;
    impersonator.Impersonate();
    if (open)
        return m_services.files->Run(request);
    return ChooseFileToWrite(*m_services.files, *m_services.messages, request);
}

void CConfigAdvanceRule::OnExportRules()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        Message("No rule is selected for exporting", MsgIcon::kNone, "");
        return;
    }
    const std::optional<std::string> path = ChooseRuleFile(false, "Export ");
    if (!path)
        return;
    std::vector<const IRuleRecord*> records;
    for (const int row : rows)
        records.push_back(m_rules[static_cast<size_t>(row)].get());
    // Any failure is one: a rule file half written or not written at all is no export.
    RuleFileAccess access;
    access.asInteractiveUser = true;
    int32_t result = -1;
    WaitOf(m_services).RunAside([&] { result = m_services.store->ExportToFile(records, *path, &access); });
    if (result != 0)
        FileMessage("Failed to Export to the specified file", *path, access.reason);
    else if (access.notDurable && m_services.messages != nullptr)
        // The export took place: not a failure, but the user is told that a crash could still undo it.
        m_services.messages->MessageBoxWithDetail(uitext::kExportNotDurable, uitext::FileDetail(*path, access.reason),
                                                  "", MsgButtons::kOk, MsgIcon::kWarning);
}

void CConfigAdvanceRule::OnImportRules()
{
    const std::optional<std::string> path = ChooseRuleFile(true, "Import ");
    if (!path)
        return;
    // The file's rules join the list only when all of them were read.
    RuleRecords imported;
    RuleFileAccess access;
    access.asInteractiveUser = true;
    int32_t result = -1;
    WaitOf(m_services).RunAside([&] { result = m_services.store->ImportFromFile(imported, *path, &access); });
    if (result != 0) {
        FileMessage("Failed to Import from the specified file", *path, access.reason);
        return;
    }
    // Rules read from the backup may be older than the file meant: the user says whether to add them.
    // Yes only adds rules, which Remove takes away again, so it stays the default.
    if (!access.backupRead.empty() &&
        m_services.messages->MessageBoxWithDetail(uitext::ImportFromBackupText(*path, access.backupRead),
                                                  access.reason, GetAppTitle(), MsgButtons::kYesNo,
                                                  MsgIcon::kWarning) != kIdYes)
        return;
    const size_t first = m_rules.size();
    for (std::unique_ptr<IRuleRecord>& record : imported)
        m_rules.push_back(std::move(record));
    // Imported rules are a change to save, or they would vanish on Exit.
    SetModified(1);
    UpdateList([&] { m_model->ShowAppended(first); }, static_cast<int>(first));
}

// ---- saving

int CConfigAdvanceRule::Save()
{
    std::vector<const IRuleRecord*> records;
    for (const std::unique_ptr<IRuleRecord>& record : m_rules)
        records.push_back(record.get());
    try {
        // The profile's rules are rewritten aside; the list keeps painting from its own records.
        IHalberdProfile* profile = Profile();
        WaitOf(m_services).RunAside([&] { m_services.store->Write(records, rulepane::kLocation, profile); });
    } catch (CWoxException* e) {
        CWoxExceptionGuard guard(e);
        m_saveFailed = true;
        const std::string text =
            std::string("An invalid advanced rule was found!\r\n") + GetAppTitle() + " will not update your profile.";
        Message(text.c_str(), MsgIcon::kError, GetAppTitle());
        return 0;
    }
    m_saveFailed = false;
    WritePolicyRefNum();
    SetModified(0);
    return 1;
}

int CConfigAdvanceRule::ReadPolicyRefNum()
{
    uint32_t value = 0;
    if (ReadRegistryDword(HKEY_LOCAL_MACHINE, rulepane::kPolicyKey, rulepane::kPolicyValue, &value) != 0)
        return 0;
    m_nPolicyRefNum = value;
    return 1;
}

int CConfigAdvanceRule::WritePolicyRefNum()
{
    return WriteRegistryDword(HKEY_LOCAL_MACHINE, rulepane::kPolicyKey, rulepane::kPolicyValue, m_nPolicyRefNum) == 0
               ? 1
               : 0;
}

// ---- helpers, layout, keyboard and the context menu

void CConfigAdvanceRule::ShowError(CWoxException* e)
{
    CWoxExceptionGuard guard(e);
    Message(e->Format(false).GetText(), MsgIcon::kError, "");
}

void CConfigAdvanceRule::FileMessage(const char* text, const std::string& file, const std::string& reason)
{
    if (m_services.messages != nullptr)
        m_services.messages->MessageBoxWithDetail(text, uitext::FileDetail(file, reason), "", MsgButtons::kOk,
                                                  MsgIcon::kNone);
}

void CConfigAdvanceRule::Message(const char* text, MsgIcon icon, const char* caption, MsgButtons buttons)
{
    if (m_services.messages != nullptr)
        m_services.messages->MessageBox(text, caption, buttons, icon);
}

std::vector<int> CConfigAdvanceRule::SelectedRows() const
{
    // By the selection's ranges, not its cells: a long selection costs one entry per row.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : m_listRules->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int CConfigAdvanceRule::SelectionMark() const
{
    const QModelIndex current = m_listRules->selectionModel()->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    return row >= 0 && static_cast<size_t>(row) < m_rules.size() ? row : -1;
}

int CConfigAdvanceRule::ColumnShortfall() const
{
    // The list's width as the layout below gives it, also before a pending resize has reached it.
    const int shown = width() - 10 - 2 * m_listRules->frameWidth();
    const QHeaderView* header = m_listRules->header();
    const int last = header->logicalIndexAt(shown - 1);
    if (last < 0)
        return 0;
    return std::max(0, header->sectionViewportPosition(last) + header->sectionSize(last) - shown);
}

void CConfigAdvanceRule::resizeEvent(QResizeEvent* event)
{
    CSettingsPane::resizeEvent(event);
    const int cx = width();
    const int cy = height();
    const int w = m_refLabel->width();
    m_refLabel->setGeometry(10, cy - 75, w, 25);
    m_refNumber->setGeometry(10 + w, cy - 75, m_refNumber->width(), 25);
    m_separator->setGeometry(10, cy - 92, cx - 10, 2);
    m_listRules->setGeometry(10, 0, cx - 10, cy - 107);
}

bool CConfigAdvanceRule::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_listRules && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool shiftF10 = key->key() == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier) != 0;
        if (shiftF10 || key->key() == Qt::Key_Menu) {
            const std::vector<int> rows = SelectedRows();
            if (!rows.empty()) {
                const QRect rect = m_listRules->visualRect(m_model->index(rows.front(), 0));
                ShowContextMenu(m_listRules->viewport()->mapToGlobal(QPoint(rect.left(), rect.center().y())));
            }
            return true;
        }
        // Typing in the list finds a row by its description, and descriptions hold blanks: while a
        // search is under way a space belongs to it, and only a space on its own switches a rule.
        const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
        if (plain && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            const bool searching =
                m_searchKey.isValid() && m_searchKey.elapsed() <= QApplication::keyboardInputInterval();
            if (key->key() != Qt::Key_Space || searching)
                m_searchKey.start();
            if (key->key() == Qt::Key_Space && searching) {
                m_listRules->keyboardSearch(key->text());
                return true;
            }
        }
    }
    return CSettingsPane::eventFilter(watched, event);
}

void CConfigAdvanceRule::ShowContextMenu(const QPoint& global)
{
    QMenu menu(this);
    QMenu* popup = menu.addMenu("&RuleMenu");
    QAction* exportRules = popup->addAction("&Export Selected Rules..");
    QAction* importRules = popup->addAction("&Import Rule..");
    exportRules->setEnabled(m_model->rowCount() > 0);
    QAction* chosen = m_services.runMenu ? m_services.runMenu(*popup, global) : popup->exec(global);
    if (chosen == exportRules)
        OnExportRules();
    else if (chosen == importRules)
        OnImportRules();
}
