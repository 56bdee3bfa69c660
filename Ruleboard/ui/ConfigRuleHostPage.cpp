/*
 * Edits the remote hosts an advanced rule applies to: all addresses, one MAC address typed into
 * six byte edits, a list of IP addresses, or a subnet address and mask. OnInitDialog reads the
 * record's host group into m_fields. Each change handler pulls the controls into m_fields, calls
 * Touch and refreshes the summary; the MAC and subnet handlers refresh it only once their value is
 * whole. Leaving the page checks the fields with CheckHosts, and SaveToRecord builds a fresh host
 * group from them. When the stored group could not be shown, m_bKeep skips both the check and the
 * save, so the record keeps its group.
 */
#include "ConfigRulePages.h"

#include "AddressFields.h"
#include "ControlIds.h"
#include "HostGroup.h"
#include "IpAddressCtrl.h"
#include "QorClassLoader.h"
#include "UiText.h"
#include "WoxException.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace rulepage;

CConfigRuleHostPage::CConfigRuleHostPage(CConfigRuleSheet& sheet) : CConfigRulePage(sheet, "Hosts")
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Remote Host", this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Apply this rule to :", group), 0, 0, 1, 2);

    static constexpr const char* kTexts[4] = {"A&ll addresses", "&MAC address :", "&IP Address(es) :", "&Subnet :"};
    static constexpr int kIds[4] = {rulectl::kAllAddresses, rulectl::kMacAddress, rulectl::kIpAddresses,
                                    rulectl::kSubnet};
    // The loop index is the choice value: OnChoice receives it, and FieldsFromControls stores the
    // index of the checked button.
    for (int i = 0; i < 4; ++i) {
        m_choices[i] = WithId(new QRadioButton(kTexts[i], group), kIds[i]);
        connect(m_choices[i], &QRadioButton::clicked, this, [this, i] { OnChoice(i); });
    }
    grid->addWidget(m_choices[0], 1, 0);

    grid->addWidget(m_choices[1], 2, 0);
    m_backdrop = WithId(new QLabel(group), rulectl::kMacBackdrop);
    auto* macRow = new QHBoxLayout(m_backdrop);
    macRow->setContentsMargins(0, 0, 0, 0);
    QFont courier("Courier New", 9);
    // A dash goes before every byte but the first, which gives five dashes between the six edits.
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            m_dashes[i - 1] = WithId(new QLabel("-", m_backdrop), rulectl::kMacDashes[i - 1]);
            m_dashes[i - 1]->setFont(courier);
            macRow->addWidget(m_dashes[i - 1]);
        }
        m_macBytes[i] = WithId(new QLineEdit(m_backdrop), rulectl::kMacBytes[i]);
        m_macBytes[i]->setAlignment(Qt::AlignCenter);
        m_macBytes[i]->setMaximumWidth(32);
        macRow->addWidget(m_macBytes[i]);
    }
    macRow->addStretch();
    // Two hexadecimal digits a byte; each separator a MAC address may be written with ends a byte, so
    // that typing it gives what pasting it gives, and a MAC address pasted into any byte fills all six.
    m_macInput = new CAddressFields(
        {std::begin(m_macBytes), std::end(m_macBytes)}, {2, true, QString::fromLatin1(kMacSeparators), true},
        [](const QString& text, size_t) -> std::optional<CAddressFields::Spread> {
            // A pasted text that does not split into six bytes returns nothing, so no spread is
            // made.
            const std::optional<std::array<std::string, 6>> bytes = SplitMacAddress(text.toStdString());
            if (!bytes)
                return std::nullopt;
            CAddressFields::Spread spread;
            for (const std::string& byte : *bytes)
                spread.texts << QString::fromStdString(byte);
            return spread;
        },
        this);
    // Typing and spreading a paste both go through OnChangeMacBytes, so the bytes are cleaned the
    // same way in either case.
    m_macInput->onEdited = [this](size_t) {
        OnChangeMacBytes();
        return true;
    };
    m_macInput->onSpread = [this](size_t, size_t) {
        OnChangeMacBytes();
        return true;
    };
    // A refused paste is reported together with the pasted text; the byte edits are not changed
    // here.
    m_macInput->onRefused = [this](size_t, const QString& pasted) {
        ShowMessage(MacPasteRefused(pasted.toStdString()), MsgIcon::kWarning, GetAppTitle());
    };
    grid->addWidget(m_backdrop, 2, 1);

    grid->addWidget(m_choices[2], 3, 0);
    m_ipList = WithId(new QLineEdit(group), rulectl::kIpList);
    connect(m_ipList, &QLineEdit::textChanged, this, [this] { OnChangeIpList(); });
    grid->addWidget(m_ipList, 3, 1);
    m_example = WithId(new QLabel("(IP Address(es) example, 10.0.0.1,192.168.0.1-192.168.0.76 )", group),
                       rulectl::kIpExample);
    grid->addWidget(m_example, 4, 1);

    grid->addWidget(m_choices[3], 5, 0);
    m_subnetAddressLabel = WithId(new QLabel("Subnet I&P Address:", group), rulectl::kSubnetAddressLabel);
    m_subnetAddress = WithId(new CIpAddressCtrl(group), rulectl::kSubnetAddress);
    // Each label's mnemonic focuses the first octet field of its address control.
    m_subnetAddressLabel->setBuddy(m_subnetAddress->Field(0));
    m_subnetMaskLabel = WithId(new QLabel("Subnet Mas&k:", group), rulectl::kSubnetMaskLabel);
    m_subnetMask = WithId(new CIpAddressCtrl(group), rulectl::kSubnetMask);
    m_subnetMaskLabel->setBuddy(m_subnetMask->Field(0));
    grid->addWidget(m_subnetAddressLabel, 6, 0);
    grid->addWidget(m_subnetAddress, 6, 1);
    grid->addWidget(m_subnetMaskLabel, 7, 0);
    grid->addWidget(m_subnetMask, 7, 1);
    for (CIpAddressCtrl* address : {m_subnetAddress, m_subnetMask}) {
        address->SetFieldChangedHandler([this] { OnFieldchangedSubnet(); });
        address->SetMessageService(sheet.Services().messages);
    }

    layout->addWidget(group);
    layout->addWidget(AddSummaryBox(rulectl::kHostsSummary));
}

void CConfigRuleHostPage::OnInitDialog()
{
    IRuleRecord* record = Record();
    try {
        // A missing record reads as a null group.
        m_fields = ReadHostGroup(record != nullptr ? record->GetHostGroup() : nullptr);
    } catch (CWoxException* e) {
        // A MAC or subnet group of several hosts: shown as it is told, kept as it is.
        ShowException(e);
        m_fields = HostFields{};
        m_fields.showsAll = false;
    }
    // showsAll false means these controls cannot represent the stored group; keeping it turns both
    // the check on leaving and the save into no-ops.
    m_bKeep = !m_fields.showsAll;
    UpdateControls();
    // Enabling follows the choice just shown, so only the controls for the chosen kind of host can
    // be edited.
    EnableForChoice();

    m_choices[0]->setToolTip("Applies rule to all hosts. ");
    m_choices[1]->setToolTip("MAC address which this rule is applied to.");
    m_choices[2]->setToolTip("IP address which this rule is applied to.");
    m_choices[3]->setToolTip("Subnet which this rule is applied to.");
}

void CConfigRuleHostPage::FieldsFromControls()
{
    // The last checked button wins; with none checked the earlier choice is kept.
    for (int i = 0; i < 4; ++i)
        if (m_choices[i]->isChecked())
            m_fields.choice = i;
    for (size_t i = 0; i < 6; ++i)
        m_fields.macBytes[i] = m_macBytes[i]->text().toStdString();
    m_fields.ipList = m_ipList->text().toStdString();
    // A field left blank would be stored as 0, a number the control does not show: such an address
    // counts as not given, and leaving the page asks for it.
    const auto read = [](const CIpAddressCtrl* control) {
        return control->IsComplete() ? std::optional<uint32_t>(control->GetAddress()) : std::nullopt;
    };
    m_fields.subnetAddress = read(m_subnetAddress);
    m_fields.subnetMask = read(m_subnetMask);
}

void CConfigRuleHostPage::UpdateControls()
{
    CNotificationLock lock(m_filling);
    // Held while the controls are set, so their change handlers return at the Filling() check.
    for (int i = 0; i < 4; ++i)
        m_choices[i]->setChecked(m_fields.choice == i);
    for (size_t i = 0; i < 6; ++i) {
        // The byte edits show letters in upper case.
        const QString text = QString::fromStdString(m_fields.macBytes[i]).toUpper();
        // Only bytes whose text differs are rewritten, so an edit that already shows its byte is
        // left alone.
        if (m_macBytes[i]->text() != text)
            m_macInput->Set(i, text);
    }
    // The same applies to the IP list, so its cursor is not moved while the user types.
    if (m_ipList->text().toStdString() != m_fields.ipList)
        m_ipList->setText(QString::fromStdString(m_fields.ipList));
    const auto show = [](CIpAddressCtrl* control, const std::optional<uint32_t>& value) {
        if (!value) {
            if (control->IsComplete())
                control->ClearAddress();  // what the user began stays until it is whole
        }
        else if (control->IsBlank() || control->GetAddress() != *value)
            control->SetAddress(*value);
    };
    show(m_subnetAddress, m_fields.subnetAddress);
    show(m_subnetMask, m_fields.subnetMask);
}

void CConfigRuleHostPage::EnableForChoice()
{
    const int choice = m_fields.choice;
    for (QLineEdit* byte : m_macBytes)
        byte->setEnabled(choice == kHostMac);
    m_backdrop->setEnabled(choice == kHostMac);
    for (QLabel* dash : m_dashes)
        dash->setEnabled(false);
    m_ipList->setEnabled(choice == kHostIp);
    m_example->setEnabled(choice == kHostIp);
    for (QWidget* w : {static_cast<QWidget*>(m_subnetAddressLabel), static_cast<QWidget*>(m_subnetMaskLabel),
                       static_cast<QWidget*>(m_subnetAddress), static_cast<QWidget*>(m_subnetMask)})
        w->setEnabled(choice == kHostSubnet);
    // While the MAC is chosen, the dashes sit on the edits' own background, so the six read as one field.
    m_backdrop->setAutoFillBackground(choice == kHostMac);
    m_backdrop->setBackgroundRole(QPalette::Base);
}

void CConfigRuleHostPage::OnChoice(int choice)
{
    if (Filling())
        return;
    FieldsFromControls();
    m_fields.choice = choice;
    Touch();
    EnableForChoice();
    // Focus moves to the first control of the new choice; choosing all addresses leaves focus
    // where it is.
    if (choice == kHostMac)
        m_macBytes[0]->setFocus();
    else if (choice == kHostIp)
        m_ipList->setFocus();
    else if (choice == kHostSubnet)
        m_subnetAddress->Field(0)->setFocus();
    RefreshSummary();
}

void CConfigRuleHostPage::OnChangeIpList()
{
    if (Filling())
        return;
    FieldsFromControls();
    // The text is passed through KeepChars with kIpListChars before it is stored in m_fields.
    m_fields.ipList = KeepChars(m_fields.ipList, kIpListChars);
    Touch();
    RefreshSummary();
    // The cursor goes to the end of the text after every change.
    m_ipList->setCursorPosition(static_cast<int>(m_ipList->text().size()));
}

void CConfigRuleHostPage::OnChangeMacBytes()
{
    if (Filling())
        return;
    FieldsFromControls();
    // Letters typed in either case show upper-case.
    for (std::string& byte : m_fields.macBytes)
        byte = KeepChars(QString::fromStdString(byte).toUpper().toStdString(), kMacByteChars);
    Touch();
    // A byte of one digit is a whole byte ("F" is 0F), as a separator-ended or reopened byte reads:
    // the summary follows the six bytes as soon as none is empty, so it never names a byte no longer on
    // show.
    bool complete = true;
    // Example: with one of the six bytes still empty the summary is left as it was; it refreshes
    // once all six hold text.
    for (const std::string& each : m_fields.macBytes)
        complete = complete && !each.empty();
    if (complete)
        RefreshSummary();
    // UpdateControls writes the cleaned bytes back, so the edits show the upper-case, filtered
    // text.
    UpdateControls();
}

void CConfigRuleHostPage::OnFieldchangedSubnet()
{
    if (Filling())
        return;
    // Touch runs on every field change, even while an address is still incomplete.
    Touch();
    // The summary only follows the subnet once both the address and the mask have all their fields
    // filled.
    if (!m_subnetAddress->IsComplete() || !m_subnetMask->IsComplete())
        return;
    FieldsFromControls();
    RefreshSummary();
}

int CConfigRuleHostPage::SaveToRecord()
{
    if (m_bKeep)
        return 1;  // the record's host group is what the rule has
    // Input that fails HostInputPasses fails the save before any record object is made.
    if (!HostInputPasses(m_fields))
        return 0;
    IRuleRecord* record = Record();
    Temp<IHostGroup> group = MakeTemp(&IQorClassLoader::CreateHostGroup, &IQorClassLoader::DeleteHostGroup);
    Temp<IHost> host = MakeTemp(&IQorClassLoader::CreateHost, &IQorClassLoader::DeleteHost);
    if (record == nullptr || group == nullptr || host == nullptr) {
        ShowMessage(kHostsAppsNoResources, MsgIcon::kError, GetAppTitle());
        return 0;
    }
    try {
        const bool any = BuildHostGroup(m_fields, *group, *host);
        // When BuildHostGroup reports no host, the record's host group is cleared with nullptr.
        record->SetHostGroup(any ? group.get() : nullptr);
    } catch (CWoxException* e) {
        ShowException(e);
        return 0;
    }
    return 1;
}

bool CConfigRuleHostPage::OnKillActive()
{
    FieldsFromControls();
    if (!m_bKeep) {
        // Checks run only on a group the page will save; a kept group is never checked.
        if (const std::optional<CheckFailure> failure = CheckHosts(m_fields)) {
            ShowMessage(failure->message, MsgIcon::kWarning, GetAppTitle());
            if (QWidget* control = FindControl(this, failure->focus)) {
                // An address control is focused on its first blank field; any other control is
                // focused as a whole.
                auto* address = dynamic_cast<CIpAddressCtrl*>(control);
                (address != nullptr ? address->Field(address->FirstBlankField()) : control)->setFocus();
            }
            return false;
        }
    }
    RefreshSummary();
    return true;
}
