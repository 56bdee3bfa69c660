/*
 * Builds the Ports and Protocols page and keeps its controls, its PortFields and the record's
 * service in step. OnInitDialog reads the record's service into m_fields. SwitchProtocol then
 * shows the controls of the chosen protocol and fills their rows, and UpdateControls puts the
 * remaining fields on the controls. User edits go back through FieldsFromControls and refresh the
 * summary. m_bKeep holds the record's service unchanged until a control is changed, m_filling
 * silences the change handlers while the page sets controls itself, OnKillActive checks the fields
 * before the page is left, and SaveToRecord builds a new service from them.
 */
#include "ConfigRulePages.h"

#include "ControlIds.h"
#include "QorClassLoader.h"
#include "SrRawIcmp.h"
#include "SrRawIp.h"
#include "SrRawTcp.h"
#include "SrRawUdp.h"
#include "SrService.h"
#include "UiText.h"
#include "WoxException.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace rulepage;

namespace {

// Adds only the shown text of each row; ValueText later looks up the row's value by index, so the
// combo's item order must match the array's.
template <size_t N>
void FillRows(QComboBox* combo, const std::array<ListRow, N>& rows)
{
    for (const ListRow& row : rows)
        combo->addItem(row.shown);
}

// The rows a port or type combo holds while protocol is chosen.
template <class Use>
void WithRows(int protocol, int combo, Use use)
{
    // The IP type rows do not depend on the protocol; a port combo gets TCP or UDP rows, and for
    // any other protocol use is not called at all, leaving the caller's result untouched.
    if (combo == rulectl::kIpType)
        use(kIpTypes);
    else if (protocol == kTcp)
        use(kTcpServices);
    else if (protocol == kUdp)
        use(kUdpServices);
}

}  // namespace

// Lays out the controls for every protocol at once; SwitchProtocol later hides those the chosen
// protocol does not use.
CConfigRulePortPage::CConfigRulePortPage(CConfigRuleSheet& sheet) : CConfigRulePage(sheet, "Ports and Protocols")
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Apply this rule to", this);
    auto* grid = new QGridLayout(group);

    auto* protocolLabel = new QLabel("&Protocol :", group);
    grid->addWidget(protocolLabel, 0, 0);
    m_protocol = WithId(new QComboBox(group), rulectl::kProtocol);
    protocolLabel->setBuddy(m_protocol);
    m_protocol->addItems({"TCP", "UDP", "ICMP", "IP Type", "ALL"});
    grid->addWidget(m_protocol, 0, 1);

    m_remoteLabel = WithId(new QLabel("Remote:", group), rulectl::kRemoteLabel);
    m_remote = WithId(new QComboBox(group), rulectl::kRemotePorts);
    m_ipType = WithId(new QComboBox(group), rulectl::kIpType);
    m_localLabel = WithId(new QLabel("Local:", group), rulectl::kLocalLabel);
    m_local = WithId(new QComboBox(group), rulectl::kLocalPorts);
    // The three combos take typed text, and NoInsert keeps that text out of the item list, so row
    // indexes keep matching the row arrays.
    for (QComboBox* combo : {m_remote, m_local, m_ipType}) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    grid->addWidget(m_remoteLabel, 1, 0);
    grid->addWidget(m_remote, 1, 1);
    // The IP type combo shares the remote ports cell, and the two hints share row 3;
    // SwitchProtocol shows at most one of each pair.
    grid->addWidget(m_ipType, 1, 1);
    grid->addWidget(m_localLabel, 2, 0);
    grid->addWidget(m_local, 2, 1);
    m_portsHint = WithId(new QLabel("&Remote/Local Ports Number(For example : 80,1450,1024-1209)", group),
                         rulectl::kPortsHint);
    m_portsHint->setBuddy(m_remote);
    m_ipTypeHint = WithId(new QLabel("IP Type has to be an integer number or a set of integer numbers between 0 "
                                     "and 255.  ( IP Type Example: 10, 25, 200-255 )",
                                     group),
                          rulectl::kIpTypeHint);
    m_ipTypeHint->setWordWrap(true);
    grid->addWidget(m_portsHint, 3, 0, 1, 2);
    grid->addWidget(m_ipTypeHint, 3, 0, 1, 2);

    m_icmp = SteadyFrame(WithId(new QListWidget(group), rulectl::kIcmpTypes));
    grid->addWidget(m_icmp, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    m_selectAll = WithId(new QPushButton("&Select All", group), rulectl::kSelectAll);
    m_clearAll = WithId(new QPushButton("&Clear All", group), rulectl::kClearAll);
    buttons->addWidget(m_selectAll);
    buttons->addWidget(m_clearAll);
    buttons->addStretch();
    grid->addLayout(buttons, 5, 0, 1, 2);

    auto* directionLabel = new QLabel("&Traffic Direction :", group);
    grid->addWidget(directionLabel, 6, 0);
    m_direction = WithId(new QComboBox(group), rulectl::kDirection);
    directionLabel->setBuddy(m_direction);
    m_direction->addItems({"Incoming", "Outgoing", "Both"});
    grid->addWidget(m_direction, 6, 1);
    layout->addWidget(group);
    layout->addWidget(AddSummaryBox(rulectl::kPortsSummary));

    // activated is emitted only for a user's choice, not for setCurrentIndex, so the page's own
    // filling does not come back here.
    connect(m_protocol, &QComboBox::activated, this, [this] { OnSelchangeProtocol(); });
    connect(m_remote->lineEdit(), &QLineEdit::textEdited, this, [this] { FilterCombo(m_remote, false); });
    // Only the local combo passes alwaysRefresh, so its summary refreshes even after FilterCombo
    // stripped characters; remote and IP type do not.
    connect(m_local->lineEdit(), &QLineEdit::textEdited, this, [this] { FilterCombo(m_local, true); });
    connect(m_ipType->lineEdit(), &QLineEdit::textEdited, this, [this] { FilterCombo(m_ipType, false); });
    for (QComboBox* combo : {m_remote, m_local}) {
        // A picked port row releases the record's service at once, but the summary is only redrawn
        // while TCP or UDP is chosen.
        connect(combo, &QComboBox::activated, this, [this] {
            FieldsFromControls();
            m_bKeep = false;
            if (m_fields.protocol == kTcp || m_fields.protocol == kUdp)
                RefreshSummary();
        });
    }
    connect(m_ipType, &QComboBox::activated, this, [this] { Changed(); });
    connect(m_direction, &QComboBox::activated, this, [this] { Changed(); });
    // Check changes the page makes under m_filling are ignored; a user's tick marks the page
    // changed.
    connect(m_icmp, &QListWidget::itemChanged, this, [this] {
        if (!Filling())
            Changed();
    });
    connect(m_selectAll, &QPushButton::clicked, this, [this] {
        {
            // The lock keeps each row's itemChanged from refreshing the summary once per row; a
            // single Changed follows the loop.
            CNotificationLock lock(m_filling);
            for (int row = 0; row < m_icmp->count(); ++row)
                m_icmp->item(row)->setCheckState(Qt::Checked);
        }
        Changed();
    });
    connect(m_clearAll, &QPushButton::clicked, this, [this] {
        // Unchecks every row; the summary stays as it was.
        CNotificationLock lock(m_filling);
        for (int row = 0; row < m_icmp->count(); ++row)
            m_icmp->item(row)->setCheckState(Qt::Unchecked);
        m_bKeep = false;
    });
}

void CConfigRulePortPage::OnInitDialog()
{
    IRuleRecord* record = Record();
    // A missing record reads as a null service, so ReadService supplies its defaults.
    m_fields = ReadService(record != nullptr ? record->GetServices() : nullptr);
    // When the fields cannot show the whole stored service, the record's service is kept as it
    // stands until the user changes something on the page.
    m_bKeep = !m_fields.showsAll;
    // SwitchProtocol goes first so the combos hold their rows before the stored texts are put over
    // them.
    SwitchProtocol();
    {
        CNotificationLock lock(m_filling);
        // Stored texts are not rows: they are saved as they stand until a row is picked.
        m_remote->setCurrentIndex(-1);
        m_local->setCurrentIndex(-1);
        m_ipType->setCurrentIndex(-1);
        m_remote->setEditText(QString::fromStdString(m_fields.remote));
        m_local->setEditText(QString::fromStdString(m_fields.local));
        m_ipType->setEditText(QString::fromStdString(m_fields.ipType));
    }
    UpdateControls();

    m_protocol->setToolTip("Port or Protocol this rule is applied to. ");
    m_direction->setToolTip("Traffic direction this rule is applied to. ");
    m_remote->setToolTip("Remote and/or local ports this rule is applied to. ");
    m_local->setToolTip("Remote and/or local ports this rule is applied to. ");
    m_icmp->setToolTip("ICMP type this rule is applied to. ");
    m_ipType->setToolTip("IP Protocol type this rule is applied to. ");
}

std::string CConfigRulePortPage::ValueText(QComboBox* combo) const
{
    // Returns a row's value only while the edit text still equals the picked row's text; once
    // edited, or with no row picked (-1), the typed text is returned as it stands.
    const int row = combo->currentIndex();
    if (row >= 0 && combo->itemText(row) == combo->currentText()) {
        std::string value;
        // Rows are looked up for m_listedProtocol, the protocol the port lists were last filled
        // for, not the protocol chosen now; an index past the array or a row with an empty value
        // falls back to the text.
        WithRows(m_listedProtocol, combo == m_ipType ? rulectl::kIpType : rulectl::kRemotePorts, [&](const auto& rows) {
            if (static_cast<size_t>(row) < rows.size())
                value = rows[static_cast<size_t>(row)].value;
        });
        if (!value.empty())
            return value;
    }
    return combo->currentText().toStdString();
}

void CConfigRulePortPage::FieldsFromControls()
{
    m_fields.protocol = m_protocol->currentIndex();
    m_fields.remote = ValueText(m_remote);
    m_fields.local = ValueText(m_local);
    m_fields.ipType = ValueText(m_ipType);
    // The ICMP checks are read only when the list holds every ICMP row; before the list is first
    // filled, icmpChecked keeps what ReadService gave it.
    if (m_icmp->count() == static_cast<int>(kIcmpRows.size()))
        for (int row = 0; row < m_icmp->count(); ++row)
            m_fields.icmpChecked[static_cast<size_t>(row)] = m_icmp->item(row)->checkState() == Qt::Checked;
    m_fields.direction = m_direction->currentIndex();
}

void CConfigRulePortPage::UpdateControls()
{
    // The lock stops the combos and checks set here from firing the change handlers.
    CNotificationLock lock(m_filling);
    m_protocol->setCurrentIndex(m_fields.protocol);
    for (int row = 0; row < m_icmp->count(); ++row) {
        const Qt::CheckState state = m_fields.icmpChecked[static_cast<size_t>(row)] ? Qt::Checked : Qt::Unchecked;
        // Only rows whose state differs are set; while the ICMP list is still empty the loop does
        // nothing.
        if (m_icmp->item(row)->checkState() != state)
            m_icmp->item(row)->setCheckState(state);
    }
    m_direction->setCurrentIndex(m_fields.direction);
}

void CConfigRulePortPage::OnSelchangeProtocol()
{
    if (Filling())
        return;
    // Reads the new protocol index into m_fields first, because SwitchProtocol works from m_fields
    // rather than from the combo.
    FieldsFromControls();
    m_bKeep = false;
    SwitchProtocol();
    RefreshSummary();
}

void CConfigRulePortPage::SwitchProtocol()
{
    CNotificationLock lock(m_filling);
    const int protocol = m_fields.protocol;
    const bool ports = protocol == kTcp || protocol == kUdp;
    const bool icmp = protocol == kIcmp;
    const bool ipType = protocol == kIpTypeProtocol;
    m_portsHint->setVisible(ports);
    m_remoteLabel->setVisible(ports || ipType);
    m_remoteLabel->setText(ipType ? "IP Type:" : "Remote:");
    m_localLabel->setVisible(ports);
    m_remote->setVisible(ports);
    m_local->setVisible(ports);
    m_icmp->setVisible(icmp);
    m_selectAll->setVisible(icmp);
    m_clearAll->setVisible(icmp);
    m_ipType->setVisible(ipType);
    m_ipTypeHint->setVisible(ipType);
    // With all protocols chosen, direction is forced to Both in the fields and on the combo, and
    // the combo is disabled.
    if (protocol == kAllProtocols) {
        m_fields.direction = kBoth;
        m_direction->setCurrentIndex(kBoth);
    }
    m_direction->setEnabled(protocol != kAllProtocols);

    if (ports) {
        // The port lists hold the rows of the protocol chosen; typed texts stay.
        for (QComboBox* combo : {m_remote, m_local}) {
            const QString text = combo->currentText();
            // Clearing drops the old protocol's rows; the captured text is put back with no row
            // selected, so ValueText returns it as typed. For example, 80 typed under TCP stays 80
            // after switching to UDP.
            combo->clear();
            WithRows(protocol, rulectl::kRemotePorts, [&](const auto& rows) { FillRows(combo, rows); });
            combo->setCurrentIndex(-1);
            combo->setEditText(text);
        }
        // Records whose rows the port lists now hold, for ValueText's lookups.
        m_listedProtocol = protocol;
        m_remote->setFocus();
    } else if (icmp) {
        // The ICMP and IP type lists are filled only on first use, since their rows do not depend
        // on the protocol.
        if (m_icmp->count() == 0) {
            for (const IcmpRow& row : kIcmpRows) {
                auto* item = new QListWidgetItem(row.shown, m_icmp);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
        }
        m_icmp->setFocus();
    } else if (ipType) {
        if (m_ipType->count() == 0) {
            const QString text = m_ipType->currentText();
            FillRows(m_ipType, kIpTypes);
            m_ipType->setCurrentIndex(-1);
            m_ipType->setEditText(text);
        }
        m_ipType->setFocus();
    }
    // The ICMP checks the page holds show in the rows just made.
    for (int row = 0; row < m_icmp->count(); ++row)
        m_icmp->item(row)->setCheckState(m_fields.icmpChecked[static_cast<size_t>(row)] ? Qt::Checked : Qt::Unchecked);
}

void CConfigRulePortPage::FilterCombo(QComboBox* combo, bool alwaysRefresh)
{
    bool removed = false;
    // KeepChars drops every character not in kPortChars and sets removed when it dropped any.
    const std::string kept = KeepChars(combo->currentText().toStdString(), kPortChars, &removed);
    // Any keystroke, even one that gets stripped, releases the record's service so the page's
    // fields are what will be saved.
    m_bKeep = false;
    if (removed) {
        CNotificationLock lock(m_filling);
        // The stripped text is written back under the lock, with the cursor placed after its last
        // character.
        combo->setEditText(QString::fromStdString(kept));
        combo->lineEdit()->setCursorPosition(static_cast<int>(kept.size()));
    }
    // Remote and IP type edits refresh the fields and summary only when nothing was stripped; the
    // local combo refreshes in both cases.
    if (!removed || alwaysRefresh) {
        FieldsFromControls();
        RefreshSummary();
    }
}

int CConfigRulePortPage::SaveToRecord()
{
    FieldsFromControls();
    if (m_bKeep)
        return 1;  // the record's service is what the rule has
    // A failed check returns 0 without a message here; the warning is shown only by OnKillActive.
    if (CheckPorts(m_fields))
        return 0;
    IRuleRecord* record = Record();
    // Each temporary holder is paired with the loader's matching Delete function; a failed
    // creation or a missing record gives the error message and 0.
    Temp<ISrService> service = MakeTemp(&IQorClassLoader::CreateSrService, &IQorClassLoader::DeleteSrService);
    Temp<ISrRawTcp> tcp = MakeTemp(&IQorClassLoader::CreateSrRawTcp, &IQorClassLoader::DeleteSrRawTcp);
    Temp<ISrRawUdp> udp = MakeTemp(&IQorClassLoader::CreateSrRawUdp, &IQorClassLoader::DeleteSrRawUdp);
    Temp<ISrRawIp> ip = MakeTemp(&IQorClassLoader::CreateSrRawIp, &IQorClassLoader::DeleteSrRawIp);
    Temp<ISrRawIcmp> icmp = MakeTemp(&IQorClassLoader::CreateSrRawIcmp, &IQorClassLoader::DeleteSrRawIcmp);
    if (record == nullptr || !service || !tcp || !udp || !ip || !icmp) {
        ShowMessage(kPortsScheduleNoResources, MsgIcon::kError, GetAppTitle());
        return 0;
    }
    try {
        // BuildService fills the service from the fields using the four raw items and reports
        // whether it added anything; when nothing was added, the record's services are set to null
        // rather than to an empty service.
        const bool any = BuildService(m_fields, *service, {tcp.get(), udp.get(), ip.get(), icmp.get()});
        record->SetServices(any ? service.get() : nullptr);
    } catch (CWoxException* e) {
        ShowException(e);
        return 0;
    }
    return 1;
}

bool CConfigRulePortPage::OnKillActive()
{
    FieldsFromControls();
    // A kept record service is not checked, since the page's fields do not stand for all of it.
    if (!m_bKeep) {
        if (const std::optional<CheckFailure> failure = CheckPorts(m_fields)) {
            // Returning false keeps the page active, with focus moved to the control the failure
            // names when FindControl finds it.
            ShowMessage(failure->message, MsgIcon::kWarning, GetAppTitle());
            if (QWidget* control = FindControl(this, failure->focus))
                control->setFocus();
            return false;
        }
    }
    RefreshSummary();
    return true;
}
