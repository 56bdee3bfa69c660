/*
 * Builds the Scheduling page, which edits the rule's time group through ScheduleFields.
 * OnInitDialog fills the start combos so each index equals its value, with index 0 of month and
 * day meaning every month or every day. It then reads the record's time group and enable flag and
 * puts them on the controls. Handlers mark the page changed and refresh the summary, m_bKeep keeps
 * the stored time group until the user changes something, and Check, run by OnKillActive and
 * SaveToRecord, tests the fields against the year read at start-up.
 */
#include "ConfigRulePages.h"

#include "ControlIds.h"
#include "QorClassLoader.h"
#include "RuleTexts.h"
#include "TimeGroup.h"
#include "UiText.h"
#include "WoxException.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

using namespace rulepage;

CConfigRuleSchedulePage::CConfigRuleSchedulePage(CConfigRuleSheet& sheet) : CConfigRulePage(sheet, "Scheduling")
{
    auto* layout = new QVBoxLayout(this);
    m_enable = WithId(new QCheckBox("&Enable Scheduling", this), rulectl::kEnableScheduling);
    layout->addWidget(m_enable);
    m_during = WithId(new QRadioButton("&During the period below", this), rulectl::kDuring);
    m_excluding = WithId(new QRadioButton("E&xcluding the period below", this), rulectl::kExcluding);
    layout->addWidget(m_during);
    layout->addWidget(m_excluding);

    auto* begin = new QGroupBox("Beginning At", this);
    auto* beginGrid = new QGridLayout(begin);
    m_month = WithId(new QComboBox(begin), rulectl::kMonth);
    m_day = WithId(new QComboBox(begin), rulectl::kDay);
    m_hour = WithId(new QComboBox(begin), rulectl::kHour);
    m_minute = WithId(new QComboBox(begin), rulectl::kMinute);
    const std::pair<const char*, QComboBox*> lists[] = {
        {"&Month :", m_month}, {"D&ay :", m_day}, {"&Hour :", m_hour}, {"Mi&nutes :", m_minute}};
    int column = 0;
    for (const auto& [label, combo] : lists) {
        auto* text = new QLabel(label, begin);
        text->setBuddy(combo);
        beginGrid->addWidget(text, 0, column);
        beginGrid->addWidget(combo, 1, column++);
    }
    layout->addWidget(begin);

    auto* duration = new QGroupBox("Duration", this);
    auto* durationGrid = new QGridLayout(duration);
    // The spin boxes stand for the edits and their up-down controls; the edits take the numbers.
    m_days = WithId(new QSpinBox(duration), rulectl::kDays);
    m_hours = WithId(new QSpinBox(duration), rulectl::kHours);
    m_minutes = WithId(new QSpinBox(duration), rulectl::kMinutes);
    // Days may go up to int's maximum, while hours and minutes stop at 23 and 59.
    m_days->setRange(0, std::numeric_limits<int>::max());
    m_hours->setRange(0, 23);
    m_minutes->setRange(0, 59);
    const std::pair<const char*, QSpinBox*> spins[] = {{"Da&ys :", m_days}, {"H&ours :", m_hours}, {"Min&utes :", m_minutes}};
    column = 0;
    for (const auto& [label, spin] : spins) {
        auto* text = new QLabel(label, duration);
        text->setBuddy(spin);
        durationGrid->addWidget(text, 0, column);
        durationGrid->addWidget(spin, 1, column++);
        // A change made while the page is filling, or on a spin box that is not visible, does not
        // mark the page changed.
        connect(spin, &QSpinBox::valueChanged, this, [this, spin = spin] {
            if (!Filling() && spin->isVisible())
                Changed();
        });
    }
    layout->addWidget(duration);
    layout->addWidget(AddSummaryBox(rulectl::kScheduleSummary));

    // Reads the fields, then enables or disables the other controls to match the checkbox before
    // marking the page changed.
    connect(m_enable, &QCheckBox::clicked, this, [this] {
        FieldsFromControls();
        EnableControls();
        Changed();
    });
    connect(m_during, &QRadioButton::clicked, this, [this] { Changed(); });
    connect(m_excluding, &QRadioButton::clicked, this, [this] { Changed(); });
    for (QComboBox* combo : {m_month, m_hour, m_minute})
        connect(combo, &QComboBox::activated, this, [this] { Changed(); });
    connect(m_day, &QComboBox::activated, this, [this] {
        // A day count only applies to a specific day; with Everyday (index 0) or scheduling off,
        // the Days spin box is disabled.
        m_days->setEnabled(m_day->currentIndex() != 0 && m_enable->isChecked());
        Changed();
    });
}

void CConfigRuleSchedulePage::OnInitDialog()
{
    // The year is read once here, and every later Check uses it.
    m_nYear = QDateTime::currentDateTimeUtc().date().year();
    {
        CNotificationLock lock(m_filling);
        m_month->addItem("Every Month");
        for (int month = 1; month <= 12; ++month)
            m_month->addItem(QString::fromStdString(ruletext::MonthName(month)));
        m_day->addItem("Everyday");
        for (int day = 1; day <= 31; ++day)
            m_day->addItem(QString("%1").arg(day, 2, 10, QChar('0')));
        for (int hour = 0; hour < 24; ++hour)
            m_hour->addItem(QString("%1 ").arg(hour, 2, 10, QChar('0')));
        for (int minute = 0; minute < 60; ++minute)
            m_minute->addItem(QString("%1").arg(minute, 2, 10, QChar('0')));
    }
    IRuleRecord* record = Record();
    int32_t enable = 0;
    const ITimeGroup* group = record != nullptr ? record->GetTimeGroup(&enable) : nullptr;
    // GetTimeGroup also returns the stored enable flag, which ReadSchedule combines with the
    // group.
    m_fields = ReadSchedule(group, enable);
    // When the fields cannot show the whole stored schedule, the record's time group is kept as it
    // stands until the page is changed.
    m_bKeep = !m_fields.showsAll;
    UpdateControls();
    EnableControls();

    for (QComboBox* combo : {m_month, m_day, m_hour, m_minute})
        combo->setToolTip("The beginning date and time this rule will be executed. ");
    for (QSpinBox* spin : {m_days, m_hours, m_minutes})
        spin->setToolTip("The duration this rule will be executed. Duration must be at least 1 minute. ");
}

void CConfigRuleSchedulePage::FieldsFromControls()
{
    m_fields.enable = m_enable->isChecked() ? 1 : 0;
    m_fields.choice = m_excluding->isChecked() ? 1 : 0;
    // max(0, ...) turns an unselected combo (-1) into index 0, which is Every Month or Everyday
    // for month and day, and 00 for hour and minute.
    m_fields.month = std::max(0, m_month->currentIndex());
    m_fields.day = std::max(0, m_day->currentIndex());
    m_fields.hour = std::max(0, m_hour->currentIndex());
    m_fields.minute = std::max(0, m_minute->currentIndex());
    m_fields.days = m_days->value();
    m_fields.hours = m_hours->value();
    m_fields.minutes = m_minutes->value();
}

void CConfigRuleSchedulePage::UpdateControls()
{
    CNotificationLock lock(m_filling);
    m_enable->setChecked(m_fields.enable != 0);
    m_during->setChecked(m_fields.choice == 0);
    m_excluding->setChecked(m_fields.choice != 0);
    m_month->setCurrentIndex(m_fields.month);
    m_day->setCurrentIndex(m_fields.day);
    m_hour->setCurrentIndex(m_fields.hour);
    m_minute->setCurrentIndex(m_fields.minute);
    // Stored durations are 64-bit; larger values are cut to int's maximum, so 3,000,000,000 days
    // shows as 2,147,483,647.
    const auto clamp = [](int64_t value) {
        return static_cast<int>(std::min<int64_t>(value, std::numeric_limits<int>::max()));
    };
    m_days->setValue(clamp(m_fields.days));
    m_hours->setValue(clamp(m_fields.hours));
    m_minutes->setValue(clamp(m_fields.minutes));
}

void CConfigRuleSchedulePage::EnableControls()
{
    const bool on = m_enable->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_during, m_excluding, m_hours, m_minutes, m_month, m_day, m_hour,
                                                     m_minute})
        w->setEnabled(on);
    // Same rule as the day handler: the Days count needs scheduling on and a specific day.
    m_days->setEnabled(on && m_day->currentIndex() != 0);
}

bool CConfigRuleSchedulePage::Check(bool show)
{
    const std::optional<CheckFailure> failure = CheckSchedule(m_fields, m_nYear);
    if (!failure)
        return true;
    if (show) {
        // The message box appears only when the sheet has a message service; focus still moves to
        // the failing control without one.
        if (Sheet().Services().messages != nullptr)
            Sheet().Services().messages->MessageBox(failure->message, GetAppTitle(), MsgButtons::kOk, MsgIcon::kNone);
        if (QWidget* control = FindControl(this, failure->focus))
            control->setFocus();
    }
    return false;
}

int CConfigRuleSchedulePage::SaveToRecord()
{
    FieldsFromControls();
    if (m_bKeep)
        return 1;  // the record's schedule is what the rule has
    // Unlike the ports page, a failed check here shows its message while saving.
    if (!Check(true))
        return 0;
    IRuleRecord* record = Record();
    // Both temporary holders are paired with the loader's Delete functions; a failed creation or a
    // missing record gives the error message and 0.
    Temp<ITimeGroup> group = MakeTemp(&IQorClassLoader::CreateTimeGroup, &IQorClassLoader::DeleteTimeGroup);
    Temp<ITimeItem> item = MakeTemp(&IQorClassLoader::CreateTimeItem, &IQorClassLoader::DeleteTimeItem);
    if (record == nullptr || group == nullptr || item == nullptr) {
        ShowMessage(kPortsScheduleNoResources, MsgIcon::kError, GetAppTitle());
        return 0;
    }
    try {
        BuildTimeGroup(m_fields, *group, *item);
        const int32_t enable = m_fields.enable;
        // The new group is set together with the enable flag, which is passed by pointer.
        record->SetTimeGroup(group.get(), &enable);
    } catch (CWoxException* e) {
        ShowException(e);
        return 0;
    }
    return 1;
}

bool CConfigRuleSchedulePage::OnKillActive()
{
    FieldsFromControls();
    // A kept time group is not checked; otherwise a failed check shows its message and keeps the
    // page active.
    if (!m_bKeep && !Check(true))
        return false;
    RefreshSummary();
    return true;
}
