/*
 * Builds the Log pane's four blocks from one table and moves their values between the widgets and
 * LogSettingsMembers. Each block is a framed check box with a size box and a days box. Load reads
 * the profile through LoadLogValues and the log config, then enables the limit boxes and fills the
 * widgets. Save validates, writes both parts back and refills the widgets. Only changes the user
 * makes while no exchange is running mark the pane modified.
 */
#include "LogSettingsPane.h"

#include "ControlIds.h"
#include "DataExchange.h"
#include "OptionPaneIds.h"
#include "OptionPaneText.h"
#include "PaneControls.h"
#include "UiText.h"
#include "WoxException.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace uitext::ids;

namespace {

using M = LogSettingsMembers;

// One row of kBlocks: the ids and texts of one log's block, and the member that holds its switch,
// reached through a pointer to member so one loop serves all four logs.
struct LogBlock
{
    int check;
    const char* checkText;
    int M::*enabled;
    int frame;  // 0: the packet log's frame has no number
    int sizeBox;
    const char* sizeLabel;
    int daysBox;
    const char* daysLabel;
};

// The order sets the layout: the first block starts at 4 and each next one sits 51 units lower.
constexpr LogBlock kBlocks[] = {
    {ctrl::kEnableSecurityLog, "Enable Security Log", &M::m_bEnableSecurityLog, ctrl::kSecurityLogFrame,
     ctrl::kSecurityLogSize, "&Maximum log file size is", ctrl::kSecurityLogDays, "&Save log file for the past"},
    {ctrl::kEnableSystemLog, "Enable System Log", &M::m_bEnableSystemLog, ctrl::kSystemLogFrame,
     ctrl::kSystemLogSize, "Ma&ximum log file size is", ctrl::kSystemLogDays, "S&ave log file for the past"},
    {ctrl::kEnableTrafficLog, "Enable Traffic Log", &M::m_bEnableTrafficLog, ctrl::kTrafficLogFrame,
     ctrl::kTrafficLogSize, "Maxim&um log file size is", ctrl::kTrafficLogDays, "Save &log file for the past"},
    {ctrl::kFullPacketLogging, "Enable Full Packet Logging", &M::m_bFullPacketLogging, 0, ctrl::kPacketLogSize,
     "Maximum l&og file size is", ctrl::kPacketLogDays, "Save log file for the pas&t"},
};

// The integer boxes in the order of the exchange.
constexpr int kExchangeOrder[] = {ctrl::kPacketLogSize,  ctrl::kPacketLogDays,   ctrl::kSecurityLogDays,
                                  ctrl::kSecurityLogSize, ctrl::kSystemLogSize,   ctrl::kTrafficLogDays,
                                  ctrl::kTrafficLogSize,  ctrl::kSystemLogDays};

// Looks the box up in kLogLimits and gives nullptr when it is not there; DoDataExchange uses the
// result directly, so every box in kExchangeOrder needs an entry there.
int32_t M::*MemberOf(int box)
{
    for (const LogLimit& limit : kLogLimits)
        if (limit.control == box)
            return limit.member;
    return nullptr;
}

}  // namespace

CLogSettingsPane::CLogSettingsPane(QWidget* parent) : CSettingsPane(parent)
{
    KeepEscape(true);
    // One validator shared by all eight edits: only digits can be typed, so no sign or blank gets
    // in, though a box can still be left empty.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    int top = 4;
    for (const LogBlock& block : kBlocks) {
        QGroupBox* frame = MakeGroup(this, "", 6, top + 4, 272, 44);
        if (block.frame != 0)
            WithId(frame, block.frame);
        // The check box is a sibling of the frame, not its child, so disabling the frame leaves
        // the switch clickable.
        frame->setEnabled(false);
        // The check box stands in the frame's title place.
        QCheckBox* check = MakeCheck(this, block.check, block.checkText, 12, top, 110, 10);
        check->setAutoFillBackground(true);
        check->adjustSize();
        // EnableLimits works from m_members, not from the widgets, so the exchange has to run
        // before it to pick up the new switch.
        connect(check, &QCheckBox::clicked, this, [this] {
            DoDataExchange(true);
            EnableLimits();
            SetModified(1);
        });
        // Two rows per block, the size box at top+17 and the days box 14 lower; for example, the
        // second block (top 55) puts them at 72 and 86.
        for (const auto& [box, label, unit, y] : {std::tuple {block.sizeBox, block.sizeLabel, "KB", top + 17},
                                                  std::tuple {block.daysBox, block.daysLabel, "days", top + 31}}) {
            QLineEdit* edit = MakeEdit(this, box, 124, y - 2, 60, 12);
            edit->setAlignment(Qt::AlignRight);
            edit->setValidator(digits);
            MakeLabel(this, label, 18, y, 104, 9, edit);
            MakeLabel(this, unit, 188, y, 30, 9);
            // The unit text picks the tip: "KB" starts with K and "days" does not.
            SetTip(edit, unit[0] == 'K' ? kLogSizeTip : kLogDaysTip);
            connect(edit, &QLineEdit::textChanged, this, [this] {
                // DoDataExchange holds its lock on m_exchanging while it rewrites the boxes, so
                // its own refills pass here without marking the pane modified.
                if (m_exchanging == 0)
                    SetModified(1);
            });
        }
        top += 51;
    }
    SetTip(FindControl(this, ctrl::kFullPacketLogging), kPacketLogTip);

    Load();  // no profile yet: the pane hides itself
}

bool CLogSettingsPane::DoDataExchange(bool save)
{
    CNotificationLock lock(m_exchanging);
    // The integer boxes come first and the switches after them, so a bad box returns before any
    // switch is read, leaving the switches in m_members as they were.
    for (const int box : kExchangeOrder) {
        auto* edit = FindControl<QLineEdit>(this, box);
        int32_t& member = m_members.*MemberOf(box);
        if (!save) {
            edit->setText(QString::number(member));
            continue;
        }
        // Saving stops at the first box that holds no whole integer; the boxes before it are
        // already stored in m_members.
        const std::optional<int32_t> value = WholeInteger(edit->text().toStdString());
        if (!value) {
            BringUp();
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
            Host()->Messages().MessageBox(uitext::kEnterInteger, GetAppTitle(), MsgButtons::kOk, MsgIcon::kWarning);
            // Focus and selection are set again after the message box, which takes the focus while
            // it is open.
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
            return false;
        }
        member = *value;
    }
    for (const LogBlock& block : kBlocks)
        ExchangeCheck(FindControl<QCheckBox>(this, block.check), m_members.*block.enabled, save);
    return true;
}

void CLogSettingsPane::EnableLimits()
{
    for (const LogBlock& block : kBlocks) {
        const bool enabled = m_members.*block.enabled != 0;
        FindControl(this, block.sizeBox)->setEnabled(enabled);
        FindControl(this, block.daysBox)->setEnabled(enabled);
    }
}

// Returns 0 when the Log element is incomplete or the profile throws, and the limits and widgets
// are refreshed from m_members in either case.
int CLogSettingsPane::Load()
{
    IHalberdProfile* profile = ProfileToLoad();
    if (profile == nullptr)
        return 0;
    int result = 1;
    try {
        if (!LoadLogValues(*profile, m_members)) {
            m_loadFailure = "its Log element lacks one of the three event switches or a limit of the security, "
                            "system or traffic log";
            result = 0;
        }
        int32_t full = 0;
        // Full packet logging counts as on only when GetLog returns 0 and reports a nonzero value;
        // a failed read shows it off.
        m_members.m_bFullPacketLogging = m_logConfig.GetLog(profile, &full) == 0 && full != 0 ? 1 : 0;
    } catch (CWoxException* error) {
        m_loadFailure = ShowProfileError(Host()->Messages(), error);
        result = 0;
    }
    EnableLimits();
    DoDataExchange(false);
    return result;
}

int CLogSettingsPane::Validate()
{
    if (!DoDataExchange(true))
        return 0;
    // CheckLogLimits judges the stored values together, after every box has passed the integer
    // check.
    if (const std::optional<PaneRefusal> refusal = CheckLogLimits(m_members)) {
        Refuse(*refusal, true);
        return 0;
    }
    return 1;
}

int CLogSettingsPane::Save()
{
    // Validate stores the widgets into m_members, so Save writes what is on screen.
    if (Validate() == 0)
        return 0;
    IHalberdProfile* profile = Profile();
    if (profile == nullptr)
        return 0;
    try {
        SaveLogValues(*profile, m_members);
        m_logConfig.SetLog(profile, m_members.m_bFullPacketLogging);
    } catch (CWoxException* error) {
        // Part of the values may be written: the pane stays modified, so nothing is saved as if whole.
        ShowProfileError(Host()->Messages(), error);
        return 0;
    }
    // Refills the boxes from m_members so they show the values as stored.
    DoDataExchange(false);
    SetModified(0);
    return 1;
}
