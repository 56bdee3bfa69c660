// The Advanced Rules pane: the profile's advanced rules as a list with a check box, eight columns and a
// summary tooltip per row, the policy reference number below it, and the commands that add, edit,
// remove, order, export and import rules.
#pragma once

#include "ConfigPane.h"
#include "ConfigRuleSheet.h"
#include "RuleRecord.h"
#include "RuleboardDlg.h"

#include <QElapsedTimer>
#include <functional>
#include <optional>
#include <string>

class CCommandStateModel;
class CRuleListModel;
class QLabel;
class QFrame;
class QMenu;
class QTreeView;

struct RulePaneServices
{
    IMessageService* messages = nullptr;
    IFileDialogService* files = nullptr;
    IRuleStore* store = nullptr;
    CCommandStateModel* commands = nullptr;
    DialogRunner runDialog = RunDialogModal;
    // Tracks the context menu at a screen point; the action chosen, or nullptr.
    std::function<QAction*(QMenu&, const QPoint&)> runMenu;
    // Where reading and writing the rules runs, shown as a wait; none: in place, nothing shown.
    IWaitService* wait = nullptr;
};

namespace rulepane {
constexpr int kRuleList = 1341;
constexpr int kSeparator = 1461;
constexpr int kRefLabel = 1003;
constexpr int kRefNumber = 1002;
inline constexpr const char* kPolicyKey = "SOFTWARE\\Velmor Technologies, Inc.\\Velmor Personal Firewall";
inline constexpr const char* kPolicyValue = "PolicyRefNum";
inline constexpr const char* kLocation = "Normal";
}  // namespace rulepane

class CConfigAdvanceRule : public CSettingsPane, public IRuleCommandTarget
{
public:
    CConfigAdvanceRule(QWidget* parent, RulePaneServices services);
    ~CConfigAdvanceRule() override;

    int Load() override;
    int Save() override;
    bool SaveFailed() const override { return m_saveFailed; }
    void DispatchCommand(uint32_t id) override;

    void OnAddRule();
    void OnEditRule();
    void OnRemoveRule();
    void OnRemoveAllRules();
    void OnMoveRuleUp();
    void OnMoveRuleDown();
    void OnExportRules();
    void OnImportRules();

    // Shows every row of m_rules again; throws the list's CWoxException for a rule it cannot show.
    void FillRuleList();
    void UpdateActionsMenu(int unused);
    void ShowContextMenu(const QPoint& global);
    int ReadPolicyRefNum();
    int WritePolicyRefNum();

    QTreeView* List() { return m_listRules; }
    // How much wider the pane must be for the last column in view to show whole.
    int ColumnShortfall() const;
    CRuleListModel* ListModel() { return m_model; }
    const RuleRecords& Rules() const { return m_rules; }
    uint32_t PolicyRefNum() const { return m_nPolicyRefNum; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // FillRuleList, its failure shown rather than passed on.
    void Refill();
    // A change of the list's rows, then what follows every change (command states, the row selected:
    // selectRow, the last row when that is past the end, or the first; the reference number); a rule
    // the list cannot show is reported and ends it.
    void UpdateList(const std::function<void()>& change, int selectRow = -1);
    void FinishList(int selectRow = -1);
    void ShowError(CWoxException* e);  // deletes it
    void Message(const char* text, MsgIcon icon, const char* caption, MsgButtons buttons = MsgButtons::kOk);
    // A rule file's failure, with the file and the reason as its detail.
    void FileMessage(const char* text, const std::string& file, const std::string& reason);
    IHalberdProfile* Profile();
    std::vector<int> SelectedRows() const;
    int SelectionMark() const;
    void MoveRule(int step);
    // The rule file dialog, in the default browse folder.
    static FileDialogRequest RuleFileRequest(bool open, const char* title);
    // The rule file dialog, run as the logged-on user: the chosen path, or nothing when cancelled.
    std::optional<std::string> ChooseRuleFile(bool open, const char* title);

    RulePaneServices m_services;
    QTreeView* m_listRules;
    CRuleListModel* m_model;
    QFrame* m_separator;
    QLabel* m_refLabel;
    QLabel* m_refNumber;
    RuleRecords m_rules;
    uint32_t m_nPolicyRefNum = 100;
    bool m_bKeepSelection = false;
    bool m_saveFailed = false;  // the last Save threw: the profile may lack the rules
    QElapsedTimer m_searchKey;  // since the last key of a search by typing in the list
};
