/*
 * Shows a security configuration record as check boxes plus an auto-block period field, and writes
 * it back. Each row of kBoxTable gives a box's id, label, template position, tip and, through a
 * pointer to member, the record field it stands for, so the constructor, Load and Save all walk
 * one table. Load reads the record from the profile into m_checks and m_strPeriod, and
 * DoDataExchange then copies those into the controls. Validate and Save copy the controls back and
 * check the period, and Save alone writes the record. m_exchanging keeps OnChangePeriod from
 * reacting to text the exchange itself sets.
 */
#include "SecurityOptionsPane.h"

#include "ControlIds.h"
#include "DataExchange.h"
#include "OptionPaneIds.h"
#include "OptionPaneText.h"
#include "PaneControls.h"
#include "SecurityOptionsForm.h"
#include "WoxException.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace uitext::ids;

namespace {

struct SecurityBox
{
    int id;
    const char* text;
    int x, y, cx, cy;
    // The record field this box reads and writes; Load turns any nonzero value into a tick.
    int32_t SecGuiConfigRecord::*field;
    uint32_t tip;  // 0: none
};

using R = SecGuiConfigRecord;

// In the order of the dialog template.
constexpr SecurityBox kBoxTable[CSecurityOptionsPane::kBoxes] = {
    {ctrl::kEnableIds, "Enable &Intrusion Prevention System", 15, 18, 124, 10, &R::EnableIds, 46},
    {ctrl::kAntiMacSpoofing, "Enable anti-&MAC spoofing", 153, 18, 97, 10, &R::AntiMacSpoofing, 53},
    {ctrl::kPortScanDetection, "Enable &portscan detection", 15, 32, 99, 10, &R::EnablePortScanDetection, 47},
    {ctrl::kAntiIpSpoofing, "Enable anti-IP spoofin&g", 153, 32, 89, 10, &R::AntiIpSpoofing, 54},
    {ctrl::kDriverLevelProtection, "Enable &driver level protection", 15, 46, 107, 10,
     &R::DriverLevelProtectionEnable, 48},
    {ctrl::kFingerprintMasquerade, "Enable OS fingerprint mas&querading", 153, 46, 128, 10,
     &R::FingerprintMasquerade, 55},
    {ctrl::kStealthModeBrowsing, "Enable stealth mode bro&wsing", 15, 60, 110, 10, &R::StealthModeBrowsing, 49},
    {ctrl::kSmartNetbios, "&NetBIOS Protection ", 153, 60, 80, 10, &R::EnableSmartNetbios, 60},
    {ctrl::kDosDetection, "Enable D&oS detection", 15, 74, 85, 10, &R::EnableDosProtection, 63},
    {ctrl::kBlockUpnp, "&Block Universal Plug and Play traffic", 15, 88, 130, 10, &R::BlockUpnpTraffic, 59},
    {ctrl::kAutoBlockAttackers, "A&utomatically block attackers IP address for ", 15, 102, 152, 10,
     &R::AutoBlockAttackers, 50},
    {ctrl::kPrestartingProtection, "Block all traffic while the &service is not loaded", 15, 116, 160, 10,
     &R::PrestartingProtectionEnable, 51},
    {ctrl::kAllowInitTraffic, "Allow initial traffic", 28, 129, 69, 10, &R::AllowInitTraffic, 62},
    {ctrl::kDllAuthentication, "Enable D&LL authentication", 15, 144, 100, 8, &R::EnableDllAuthentication, 52},
    {ctrl::kAllowKnownDlls, "Automaticall&y allow known DLLs", 27, 156, 117, 8, &R::AllowKnownNewDll, 58},
    {ctrl::kSmartDns, "&Enable smart DNS", 15, 185, 74, 10, &R::EnableSmartDns, 56},
    {ctrl::kSmartDhcp, "Enable smart DH&CP", 106, 185, 79, 10, &R::EnableSmartDhcp, 57},
    {ctrl::kSmartWins, "Enable smar&t WINS", 197, 185, 74, 10, &R::EnableSmartWins, 61},
    {ctrl::kSmartArp, "Enable smart A&RP", 106, 192, 73, 10, &R::EnableSmartArp, 0},
    {ctrl::kAntiHijack, "&Anti-Application Hijacking", 153, 74, 96, 10, &R::EnableSmartAntiHijack, 64},
    {ctrl::kTokenRing, "Allow Token &Ring Traffic", 153, 88, 94, 10, &R::AllowTokenRingTraffic, 66},
};

// A linear search over the table. An id not in it gives 0, the index of the first row.
size_t BoxIndex(int id)
{
    for (size_t i = 0; i < CSecurityOptionsPane::kBoxes; ++i)
        if (kBoxTable[i].id == id)
            return i;
    return 0;
}

// A box and the control it enables while ticked.
struct Dependency
{
    // The box's id; EnableDependents looks up its tick through BoxIndex.
    int box;
    int dependent;
};
constexpr Dependency kDependencies[] = {
    {ctrl::kAutoBlockAttackers, ctrl::kAutoBlockPeriod},
    {ctrl::kDllAuthentication, ctrl::kAllowKnownDlls},
    {ctrl::kPrestartingProtection, ctrl::kAllowInitTraffic},
};

}  // namespace

CSecurityOptionsPane::CSecurityOptionsPane(QWidget* parent) : CSettingsPane(parent)
{
    KeepEscape(true);
    MakeGroup(this, "Security Enhancement", 6, 7, 284, 164);
    MakeGroup(this, "Smart Traffic Handling", 6, 174, 283, 28);
    for (size_t i = 0; i < kBoxes; ++i) {
        const SecurityBox& row = kBoxTable[i];
        m_boxes[i] = MakeCheck(this, row.id, row.text, row.x, row.y, row.cx, row.cy);
        if (row.tip != 0)
            SetTip(m_boxes[i], row.tip);
        // The row index is captured by value, so each box reports its own row to OnCheck.
        connect(m_boxes[i], &QCheckBox::clicked, this, [this, i] { OnCheck(i); });
    }
    // The Smart ARP box is created and tied to its field like the others, so it is still loaded
    // and saved while hidden.
    m_boxes[BoxIndex(ctrl::kSmartArp)]->hide();

    m_editPeriod = MakeEdit(this, ctrl::kAutoBlockPeriod, 169, 99, 40, 12);
    m_editPeriod->setAlignment(Qt::AlignRight);
    connect(m_editPeriod, &QLineEdit::textChanged, this, [this] { OnChangePeriod(); });
    QLabel* seconds = MakeLabel(this, "second(s)", 211, 102, 39, 9);
    // The period follows the text of its box, which may reach further than the template's.
    const QCheckBox* autoBlock = m_boxes[BoxIndex(ctrl::kAutoBlockAttackers)];
    // Worked example: a box ending at x 230 and an edit at x 225 give a shift of 230+1-225 = 6,
    // moving the edit and its label 6 pixels right. A shift of 0 or less moves nothing.
    const int shift = autoBlock->geometry().right() + 1 - m_editPeriod->x();
    if (shift > 0)
        for (QWidget* w : {static_cast<QWidget*>(m_editPeriod), static_cast<QWidget*>(seconds)})
            w->move(w->pos() + QPoint(shift, 0));

    // Kept from the template: never shown, never used.
    auto* reset = WithId(new QPushButton(QStringLiteral("Reset all &fingerprints for all applications"), this),
                         ctrl::kResetFingerprints);
    reset->setGeometry(DialogRect(this, 120, 141, 133, 13));
    reset->setEnabled(false);
    reset->hide();

    Load();  // no profile yet: the pane hides itself
}

void CSecurityOptionsPane::DoDataExchange(bool save)
{
    // The lock keeps m_exchanging nonzero while the edit's text may be set, so OnChangePeriod
    // returns at once.
    CNotificationLock lock(m_exchanging);
    for (size_t i = 0; i < kBoxes; ++i)
        ExchangeCheck(m_boxes[i], m_checks[i], save);
    if (save)
        m_strPeriod = m_editPeriod->text().toStdString();
    else if (m_editPeriod->text().toStdString() != m_strPeriod)
        m_editPeriod->setText(QString::fromStdString(m_strPeriod));
}

void CSecurityOptionsPane::EnableDependents()
{
    // Reads m_checks rather than the boxes, so callers must exchange or load first.
    for (const Dependency& d : kDependencies)
        FindControl(this, d.dependent)->setEnabled(m_checks[BoxIndex(d.box)] != 0);
}

int CSecurityOptionsPane::Load()
{
    IHalberdProfile* profile = ProfileToLoad();
    // With no profile, Load returns 0 without touching the controls.
    if (profile == nullptr)
        return 0;
    int result = 1;
    try {
        if (m_config.GetSecConfig(profile, &m_record) != 0) {
            ShowString(Host()->Messages(), kSecurityRetrieveFailed, MsgIcon::kNone);
            result = 0;
        }
    } catch (CWoxException* error) {
        // The error from a thrown profile error is kept in m_loadFailure, and the load counts as
        // failed.
        m_loadFailure = ShowProfileError(Host()->Messages(), error);
        result = 0;
    }
    // Whatever the record holds now, also after a failure.
    m_strPeriod = std::to_string(m_record.AutoBlockPeriod);
    for (size_t i = 0; i < kBoxes; ++i)
        m_checks[i] = m_record.*kBoxTable[i].field != 0 ? 1 : 0;
    EnableDependents();
    DoDataExchange(false);
    return result;
}

int CSecurityOptionsPane::Validate()
{
    // Runs the same period check as Save without writing anything; the parsed seconds are dropped.
    DoDataExchange(true);
    int32_t seconds = 0;
    if (const std::optional<PaneRefusal> refusal = CheckAutoBlockPeriod(m_strPeriod, seconds)) {
        Refuse(*refusal);
        return 0;
    }
    return 1;
}

int CSecurityOptionsPane::Save()
{
    IHalberdProfile* profile = Profile();
    if (profile == nullptr)
        return 0;
    DoDataExchange(true);
    int32_t seconds = 0;
    if (const std::optional<PaneRefusal> refusal = CheckAutoBlockPeriod(m_strPeriod, seconds)) {
        Refuse(*refusal);
        return 0;
    }
    // Each box writes its m_checks value into its own field, and the checked period goes into
    // AutoBlockPeriod.
    for (size_t i = 0; i < kBoxes; ++i)
        m_record.*kBoxTable[i].field = m_checks[i];
    m_record.AutoBlockPeriod = seconds;
    try {
        m_config.SetSecConfig(profile, &m_record);
    } catch (CWoxException* error) {
        // Part of the values may be written: the pane stays modified, so nothing is saved as if whole.
        ShowProfileError(Host()->Messages(), error);
        return 0;
    }
    // The modified flag is cleared only after SetSecConfig returned without throwing.
    SetModified(0);
    return 1;
}

void CSecurityOptionsPane::OnCheck(size_t box)
{
    const int id = kBoxTable[box].id;
    // The exchange comes first, so m_checks already holds the tick the click just made.
    DoDataExchange(true);
    SetModified(1);
    const bool ticked = m_checks[box] != 0;
    // The warnings appear only when one of these three boxes is ticked on, never when unticked.
    if (ticked && id == ctrl::kAntiIpSpoofing)
        ShowString(Host()->Messages(), kSecurityAntiIpSpoofing, MsgIcon::kWarning);
    else if (ticked && id == ctrl::kStealthModeBrowsing)
        ShowString(Host()->Messages(), kSecurityStealth, MsgIcon::kWarning);
    else if (ticked && id == ctrl::kPrestartingProtection)
        ShowString(Host()->Messages(), kSecurityPrestarting, MsgIcon::kWarning);
    // Dependent controls follow the new tick, for example the period field enabled with the
    // auto-block box.
    EnableDependents();
}

void CSecurityOptionsPane::OnChangePeriod()
{
    // Ignores changes made by DoDataExchange or by the correction below.
    if (m_exchanging != 0)
        return;
    const std::string digits = KeepDigits(m_editPeriod->text().toStdString());
    m_strPeriod = digits;
    // When KeepDigits changed the text, the edit is rewritten under the lock so this handler does
    // not run again for it.
    if (m_editPeriod->text().toStdString() != digits) {
        CNotificationLock lock(m_exchanging);
        m_editPeriod->setText(QString::fromStdString(digits));
    }
    SetModified(1);
    // The cursor goes to the end of the text after every change.
    m_editPeriod->setCursorPosition(static_cast<int>(m_editPeriod->text().size()));
}
