/*
 * Edits the application list of an advanced rule and runs the Add Application dialog it opens.
 * Entries are read from the rule record into m_entries. Removing an entry only clears its selected
 * flag, and RefreshAppList rebuilds the tree from the entries still selected, with each row
 * remembering its entry's index. Adding or editing runs the dialog, then describes the entry while
 * impersonating the logged-on user. SaveToRecord builds a fresh application group from the entries
 * and stores it, unless nothing was changed and the record holds applications the page cannot
 * show.
 */
#include "ConfigRulePages.h"

#include "ApplicationGroup.h"
#include "ControlIds.h"
#include "Icons.h"
#include "Impersonation.h"
#include "QorClassLoader.h"
#include "UiText.h"
#include "WoxException.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace rulepage;

CConfigRuleApplication::CConfigRuleApplication(CConfigRuleSheet& sheet) : CConfigRulePage(sheet, "Applications")
{
    auto* layout = new QVBoxLayout(this);
    auto* listLabel = new QLabel("Applications :", this);
    layout->addWidget(listLabel);
    m_list = SteadyFrame(WithId(new QTreeWidget(this), rulectl::kAppList));
    listLabel->setBuddy(m_list);
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({"FileName"});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setIconSize(QSize(16, 16));
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* add = WithId(new QPushButton("&Add", this), rulectl::kAddApp);
    auto* remove = WithId(new QPushButton("&Remove", this), rulectl::kRemoveApp);
    auto* removeAll = WithId(new QPushButton("R&emove All", this), rulectl::kRemoveAllApps);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(removeAll);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_pathLabel = WithId(new QLabel(this), rulectl::kAppPath);
    m_pathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_pathLabel);
    layout->addWidget(AddSummaryBox(rulectl::kAppsSummary));

    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(removeAll, &QPushButton::clicked, this, [this] { OnRemoveAll(); });
    connect(m_list, &QTreeWidget::itemClicked, this, [this] { OnClickAppList(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OnDblclkAppList(m_list->indexOfTopLevelItem(item)); });
}

void CConfigRuleApplication::OnInitDialog()
{
    // Fits the single column to the visible width, less a small margin, and never narrower than 20
    // pixels.
    m_list->header()->resizeSection(0, std::max(20, m_list->viewport()->width() - 4));
    FillApplicationList();
}

void CConfigRuleApplication::FillApplicationList()
{
    IRuleRecord* record = Record();
    bool showsAll = true;
    m_entries = ReadApplications(record != nullptr ? record->GetApplicationGroup() : nullptr, &showsAll);
    // Applications switched off are neither listed nor saved: the group stays until the list changes.
    m_bKeep = !showsAll;
    RefreshAppList();
}

void CConfigRuleApplication::RefreshAppList()
{
    // The tree is rebuilt from scratch each time, so the rows and their stored indexes always
    // match m_entries as it stands now.
    m_list->clear();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        AppEntry& entry = m_entries[i];
        // Entries with selected 0 are removed ones; they stay in m_entries so that the indexes
        // kept by other rows remain valid.
        if (entry.selected == 0)
            continue;
        DescribeEntry(entry, true);
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, QString::fromStdString(entry.description));
        // Windows program icons cannot be read here: every row shows the program's own.
        item->setIcon(0, AppIcon());
        // The row keeps its entry, so entries that share a description are told apart.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
    }
    // After clear() nothing is selected, so whenever any row is listed the first one becomes
    // current and selected.
    if (m_list->topLevelItemCount() > 0 && m_list->selectedItems().isEmpty()) {
        m_list->setCurrentItem(m_list->topLevelItem(0));
        m_list->topLevelItem(0)->setSelected(true);
    }
    UpdateControls();
}

int CConfigRuleApplication::EntryOfRow(int row) const
{
    const QTreeWidgetItem* item = row >= 0 ? m_list->topLevelItem(row) : nullptr;
    if (item == nullptr)
        return -1;
    // The index comes from the row's stored data, not the row number: with entries 0 and 2 listed
    // and entry 1 removed, row 1 maps to entry 2.
    const int index = item->data(0, Qt::UserRole).toInt();
    // A stale or missing index yields -1, which every caller treats as no entry.
    return index >= 0 && static_cast<size_t>(index) < m_entries.size() ? index : -1;
}

void CConfigRuleApplication::UpdateControls()
{
    m_pathLabel->setText(QString::fromStdString(m_strPath));
}

void CConfigRuleApplication::OnClickAppList()
{
    // The path is cleared first, so a click that leaves no selected row empties the label.
    m_strPath.clear();
    QTreeWidgetItem* current = m_list->currentItem();
    if (current != nullptr && !m_list->selectedItems().isEmpty()) {
        const int entry = EntryOfRow(m_list->indexOfTopLevelItem(current));
        if (entry >= 0)
            m_strPath = "Application Path:\n" + m_entries[static_cast<size_t>(entry)].path;
    }
    UpdateControls();
    RefreshSummary();
}

void CConfigRuleApplication::OnAdd()
{
    CAddApplicationDlg dialog(this, Sheet().Services().messages);
    dialog.UpdateControls();
    // Cancelling leaves the list and the keep flag as they were.
    if (Sheet().Services().runDialog(dialog) != QDialog::Accepted)
        return;
    AppEntry entry;
    entry.path = dialog.m_strFullPath;
    entry.selected = 1;
    entry.rememberChecksum = dialog.m_bRemember;
    // Only DescribeEntry runs impersonated as the logged-on user; Revert ends the impersonation
    // before the list is touched.
    LogonUserImpersonator impersonator;
    impersonator.Impersonate();
    DescribeEntry(entry, false);
    impersonator.Revert();
    m_entries.push_back(std::move(entry));
    // The list now differs from the record, so SaveToRecord must rebuild the application group.
    m_bKeep = false;
    RefreshAppList();
    RefreshSummary();
}

void CConfigRuleApplication::OnDblclkAppList(int row)
{
    const int index = EntryOfRow(row);
    if (index < 0)
        return;
    AppEntry& entry = m_entries[static_cast<size_t>(index)];
    CAddApplicationDlg dialog(this, Sheet().Services().messages);
    // The dialog opens on the entry's stored path, split into the name and folder fields it edits.
    SplitFullPath(entry.path, dialog.m_strName, dialog.m_strPath);
    dialog.m_bRemember = entry.rememberChecksum;
    dialog.UpdateControls();
    if (Sheet().Services().runDialog(dialog) == QDialog::Accepted) {
        LogonUserImpersonator impersonator;
        impersonator.Impersonate();
        entry.path = dialog.m_strFullPath;
        DescribeEntry(entry, false);
        entry.selected = 1;
        entry.rememberChecksum = dialog.m_bRemember;
        impersonator.Revert();
        m_bKeep = false;
    }
    // The list is rebuilt even when the dialog was cancelled.
    RefreshAppList();
}

void CConfigRuleApplication::OnRemove()
{
    // Selected entries are only marked as removed; m_entries keeps its size.
    for (QTreeWidgetItem* item : m_list->selectedItems()) {
        const int index = EntryOfRow(m_list->indexOfTopLevelItem(item));
        if (index >= 0)
            m_entries[static_cast<size_t>(index)].selected = 0;
    }
    m_bKeep = false;
    RefreshAppList();
    RefreshSummary();
}

void CConfigRuleApplication::OnRemoveAll()
{
    for (AppEntry& entry : m_entries)
        entry.selected = 0;
    m_bKeep = false;
    RefreshAppList();
    RefreshSummary();
}

int CConfigRuleApplication::SaveToRecord()
{
    if (m_bKeep)
        return 1;  // the record's applications are what the rule has
    IRuleRecord* record = Record();
    Temp<IApplicationGroup> group =
        MakeTemp(&IQorClassLoader::CreateApplicationGroup, &IQorClassLoader::DeleteApplicationGroup);
    Temp<IApplicationItem> item = MakeTemp(&IQorClassLoader::CreateApplicationItem, &IQorClassLoader::DeleteApplicationItem);
    // A missing record, group or item fails the save with the resources message and leaves the
    // record untouched.
    if (record == nullptr || group == nullptr || item == nullptr) {
        ShowMessage(kHostsAppsNoResources, MsgIcon::kError, GetAppTitle());
        return 0;
    }
    try {
        const bool any = BuildApplicationGroup(m_entries, *group, *item);
        // When BuildApplicationGroup reports no application, the record's group is cleared with
        // nullptr rather than given the built group.
        record->SetApplicationGroup(any ? group.get() : nullptr);
    } catch (CWoxException* e) {
        ShowException(e);
        return 0;
    }
    return 1;
}

// ---- Add Application

CAddApplicationDlg::CAddApplicationDlg(QWidget* parent, IMessageService* messages)
    : QDialog(parent), m_messages(messages)
{
    setWindowTitle("Add Application");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = WithId(new QLineEdit(this), rulectl::kAppName);
    m_path = WithId(new QLineEdit(this), rulectl::kAppFolder);
    form->addRow("Name:", m_name);
    form->addRow("Path (Optional): ", m_path);
    layout->addLayout(form);
    m_remember = WithId(new QCheckBox("Remember application checksum", this), rulectl::kRememberChecksum);
    layout->addWidget(m_remember);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The OK and Cancel buttons carry ids 1 and 2, and OK is the default button for Enter.
    WithId(buttons->button(QDialogButtonBox::Ok), 1)->setDefault(true);
    WithId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CAddApplicationDlg::UpdateControls()
{
    // Copies the member strings into the controls; callers set m_strName, m_strPath and
    // m_bRemember first.
    m_name->setText(QString::fromStdString(m_strName));
    m_path->setText(QString::fromStdString(m_strPath));
    m_remember->setChecked(m_bRemember != 0);
}

bool CAddApplicationDlg::OnOK()
{
    m_strName = m_name->text().toStdString();
    m_strPath = m_path->text().toStdString();
    m_bRemember = m_remember->isChecked() ? 1 : 0;
    // A name that fails IsValidExecutableName keeps the dialog open, because accept is never
    // reached; the message shows only when a message service was given.
    if (!IsValidExecutableName(m_strName)) {
        if (m_messages != nullptr)
            m_messages->MessageBox(kInvalidExecutable, "", MsgButtons::kOk, MsgIcon::kNone);
        return false;
    }
    // The full path is built only after the name passes, and it is what OnAdd and OnDblclkAppList
    // read.
    m_strFullPath = FullPath(m_strName, m_strPath);
    accept();
    return true;
}
