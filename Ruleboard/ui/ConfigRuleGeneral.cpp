/*
 * Edits the General page of an advanced rule: its description, its block or allow action, packet
 * logging, network interface and screensaver mode. OnInitDialog reads these from the rule record
 * into member fields, and UpdateControls shows them. Most control signals first pull every control
 * back into the fields through FieldsFromControls, then refresh the summary. SaveToRecord writes
 * the fields back, but leaves the screensaver mode and the action group alone when their keep
 * flags say the stored values cannot be shown. The Filling guard stops the handlers while
 * UpdateControls itself sets the controls.
 */
#include "ConfigRulePages.h"

#include "ActionGroup.h"
#include "ControlIds.h"
#include "QorClassLoader.h"
#include "UiText.h"
#include "WoxException.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kMaxDescription = 256;
constexpr const char* kAllCards = "All network interface cards";

// The rows of the screensaver combo box, in the order its items are added.
enum ScreensaverRow
{
    kOn = 0,
    kOff = 1,
    kBoth = 2,
};

}  // namespace

CConfigRuleGeneral::CConfigRuleGeneral(CConfigRuleSheet& sheet) : CConfigRulePage(sheet, "General ")
{
    auto* layout = new QVBoxLayout(this);

    auto* descriptionGroup = new QGroupBox("&Rule Description :", this);
    auto* descriptionLayout = new QVBoxLayout(descriptionGroup);
    m_description = WithId(new QLineEdit(descriptionGroup), rulectl::kDescription);
    m_description->setMaxLength(kMaxDescription);
    descriptionLayout->addWidget(m_description);
    layout->addWidget(descriptionGroup);

    auto* actionGroup = new QGroupBox("Action :", this);
    auto* actionLayout = new QVBoxLayout(actionGroup);
    m_block = WithId(new QRadioButton("&Block this traffic", actionGroup), rulectl::kBlock);
    m_allow = WithId(new QRadioButton("A&llow this traffic", actionGroup), rulectl::kAllow);
    actionLayout->addWidget(m_block);
    actionLayout->addWidget(m_allow);
    layout->addWidget(actionGroup);

    auto* advanced = new QGroupBox("Advanced Settings :", this);
    auto* advancedLayout = new QVBoxLayout(advanced);
    auto* nicGroup = new QGroupBox("Apply Rule to &Network Interface", advanced);
    auto* nicLayout = new QVBoxLayout(nicGroup);
    m_interface = WithId(new QComboBox(nicGroup), rulectl::kInterface);
    nicLayout->addWidget(m_interface);
    advancedLayout->addWidget(nicGroup);
    auto* screensaverLabel = new QLabel("Apply this rule during Screensaver &Mode", advanced);
    advancedLayout->addWidget(screensaverLabel);
    m_screensaver = WithId(new QComboBox(advanced), rulectl::kScreensaver);
    screensaverLabel->setBuddy(m_screensaver);
    m_screensaver->addItems({"On", "Off", "Both on and off"});
    advancedLayout->addWidget(m_screensaver);
    m_packetLog = WithId(new QCheckBox("Record this &traffic in \"Packet Log\"", advanced), rulectl::kPacketLog);
    advancedLayout->addWidget(m_packetLog);
    layout->addWidget(advanced);
    layout->addWidget(AddSummaryBox(rulectl::kGeneralSummary));

    connect(m_description, &QLineEdit::textChanged, this, [this](const QString& text) {
        // This is set while UpdateControls fills the controls, so the handler does not write back
        // into the fields being shown.
        if (Filling())
            return;
        FieldsFromControls();
        // A text over the limit leaves the stored description as it was.
        if (text.size() <= kMaxDescription)
            m_strDescription = text.toStdString();
        RefreshSummary();
    });
    connect(m_block, &QRadioButton::clicked, this, [this] { OnActionControl(0); });
    connect(m_allow, &QRadioButton::clicked, this, [this] { OnActionControl(1); });
    // The log box goes through OnActionControl with the current action, which clears the keep
    // flag, so on save the action group is rewritten with the new log setting.
    connect(m_packetLog, &QCheckBox::clicked, this, [this] { OnActionControl(m_nAction); });
    // The interface index is not stored here; FieldsFromControls picks it up on the next change or
    // at save.
    connect(m_interface, &QComboBox::activated, this, [this] { RefreshSummary(); });
    connect(m_screensaver, &QComboBox::activated, this, [this] {
        FieldsFromControls();
        m_bKeepScreensaver = false;
        RefreshSummary();
    });
}

void CConfigRuleGeneral::OnActionControl(int action)
{
    if (Filling())
        return;
    FieldsFromControls();
    m_nAction = action;
    m_bKeepAction = false;
    RefreshSummary();
}

void CConfigRuleGeneral::OnInitDialog()
{
    IRuleRecord* record = Record();
    m_bKeepAction = false;
    try {
        const IActionGroup* group = record != nullptr ? record->GetActionGroup() : nullptr;
        // A record without an action group is an error; the exception is shown and the action
        // fields keep their earlier values.
        if (group == nullptr)
            ThrowWoxException(CInlineString("ActionGroup can not be null in advance rule setting"));
        m_nAction = 0;  // a group without actions opens on Block
        if (group->GetCount() > 0) {
            const IAction* first = group->GetAt(0);
            int32_t process = -1;
            if (first->GetPacketProcess(&process) != 0)
                process = -1;
            // Worked values: a stored process of 0 gives Allow (1), 1 gives Block (0), and any
            // other value or a failed read gives -1.
            m_nAction = process == 0 ? 1 : process == 1 ? 0 : -1;
            // DENY, ASK or no action: the buttons cannot show it, so it is kept until one is used.
            m_bKeepAction = m_nAction == -1;
            int32_t logRaw = 0;
            // Logging shows as on only when the read succeeds and the stored value is exactly 1.
            m_bPacketLog = first->GetLogRawTraffic(&logRaw) == 0 && logRaw == 1 ? 1 : 0;
        }
    } catch (CWoxException* e) {
        ShowException(e);
    }

    m_interface->clear();
    // Row 0 is always the all-interfaces choice; the record's own interface, if it has one,
    // becomes row 1.
    m_interface->addItem(kAllCards);
    m_nInterface = 0;
    CInlineString text;
    m_strNicName.clear();
    if (record != nullptr && record->GetNPNicName(text) == 0 && text.GetLength() > 0) {
        // The rule is bound to one interface: it is offered as it is, and stays chosen.
        m_strNicName = text.GetText();
        m_interface->addItem(QString::fromStdString(m_strNicName));
        m_nInterface = 1;
    }
    m_strDescription = record != nullptr && record->GetDescription(text) == 0 ? text.GetText() : "";
    int32_t screensaver = 0;
    const bool hasMode = record != nullptr && record->GetScreenSaver(&screensaver) == 0;
    // Worked values: a stored 1 selects On, 0 selects Off, and a missing mode selects Both; any
    // other stored value also selects Both.
    m_nScreensaver = !hasMode ? kBoth : screensaver == 1 ? kOn : screensaver == 0 ? kOff : kBoth;
    // Another stored mode reads as "off" elsewhere: "Both on and off" would widen the rule.
    m_bKeepScreensaver = hasMode && screensaver != 0 && screensaver != 1;

    UpdateControls();

    m_description->setToolTip("Description for this rule. ");
    m_block->setToolTip("Action which will take place when this rule is triggered.");
    m_allow->setToolTip("Action which will take place when this rule is triggered.");
    m_interface->setToolTip("Network interface card which the rule applies to.");
    m_screensaver->setToolTip("Execute this rule only during selected screen saver mode.");
    m_packetLog->setToolTip(
        "Record traffic to Packet log.  This will save all data on every packet which triggers this rule.");
}

void CConfigRuleGeneral::FieldsFromControls()
{
    if (m_description->text().size() <= kMaxDescription)
        m_strDescription = m_description->text().toStdString();
    // With neither button checked the previous action stays, and it may be -1.
    m_nAction = m_block->isChecked() ? 0 : m_allow->isChecked() ? 1 : m_nAction;
    m_bPacketLog = m_packetLog->isChecked() ? 1 : 0;
    m_nScreensaver = m_screensaver->currentIndex();
    // currentIndex is -1 for an empty combo box, so it is clamped to the all-interfaces row.
    m_nInterface = std::max(0, m_interface->currentIndex());
}

void CConfigRuleGeneral::UpdateControls()
{
    // Held while the controls are set, so that the handlers that check Filling() ignore the
    // signals these setters raise.
    CNotificationLock lock(m_filling);
    // The description is rewritten only when it differs, which keeps the cursor where the user
    // left it.
    if (m_description->text().toStdString() != m_strDescription)
        m_description->setText(QString::fromStdString(m_strDescription));
    // Neither button is checked while the action is neither.
    m_block->setAutoExclusive(false);
    m_allow->setAutoExclusive(false);
    m_block->setChecked(m_nAction == 0);
    m_allow->setChecked(m_nAction == 1);
    m_block->setAutoExclusive(true);
    m_allow->setAutoExclusive(true);
    m_packetLog->setChecked(m_bPacketLog != 0);
    m_screensaver->setCurrentIndex(m_nScreensaver);
    m_interface->setCurrentIndex(m_nInterface);
}

int CConfigRuleGeneral::SaveToRecord()
{
    FieldsFromControls();
    IRuleRecord* record = Record();
    Temp<IActionGroup> group = MakeTemp(&IQorClassLoader::CreateActionGroup, &IQorClassLoader::DeleteActionGroup);
    Temp<IAction> action = MakeTemp(&IQorClassLoader::CreateAction, &IQorClassLoader::DeleteAction);
    if (record == nullptr || group == nullptr || action == nullptr) {
        ShowMessage(rulepage::kGeneralNoResources, MsgIcon::kError, GetAppTitle());
        return 0;
    }
    try {
        // Row 1 exists only when the record had an interface name, so choosing it keeps that
        // binding; any other choice clears it.
        if (m_nInterface == 1 && !m_strNicName.empty()) {
            record->SetNPNicName(m_strNicName.c_str());
            Sheet().SetInterfaceText("the network interface card " + m_strNicName);
        } else {
            record->SetNPNicName(nullptr);
            Sheet().SetInterfaceText("all network interface cards");
        }
        record->SetDescription(m_strDescription.empty() ? nullptr : m_strDescription.c_str());
        if (!m_bKeepScreensaver) {
            const int32_t screensaver = m_nScreensaver == kOn ? 1 : 0;
            // Both on and off stores nullptr, which removes the mode; On stores 1 and Off stores
            // 0, the values OnInitDialog maps back.
            record->SetScreenSaver(m_nScreensaver == kOn || m_nScreensaver == kOff ? &screensaver : nullptr);
        }
        if (!m_bKeepAction) {
            // The group is rebuilt from empty with a single action, which replaces whatever
            // actions the rule had.
            group->RemoveAll();
            group->Reset();
            group->SetName("KXRACTION");
            action->Reset();
            action->SetEnable(1);
            // This is the inverse of the mapping read in OnInitDialog: Allow stores 0 and Block
            // stores 1.
            action->SetPacketProcess(m_nAction == 1 ? 0 : 1);
            action->SetLogEvent(1);
            action->SetLogRawTraffic(m_bPacketLog != 0 ? 1 : 0);
            group->Add(action.get());
            record->SetActionGroup(group.get());
        }
    } catch (CWoxException* e) {
        // What was stored before the failure stays; the save failed, as on the other pages.
        ShowException(e);
        Sheet().m_pSummaryRule = record;
        return 0;
    }
    // The sheet's summary rule points at this record whether the save succeeds or fails.
    Sheet().m_pSummaryRule = record;
    return 1;
}
