#include "ConfigRuleSheet.h"

#include "ConfigRulePages.h"
#include "ControlIds.h"
#include "QorClassLoader.h"
#include "UiText.h"
#include "WoxException.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

int RunDialogModal(QDialog& dialog)
{
    return dialog.exec();
}

// ---- the page base

CConfigRulePage::CConfigRulePage(CConfigRuleSheet& sheet, const char* caption)
    : QWidget(nullptr), m_sheet(sheet), m_caption(caption), m_factory(QorCreateClassLoader())
{
}

CConfigRulePage::~CConfigRulePage()
{
    QorDeleteClassLoader(m_factory);
}

void CConfigRulePage::Activate()
{
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    RefreshSummary();
    UpdateControls();
}

IRuleRecord* CConfigRulePage::Record()
{
    return m_sheet.m_pRule;
}

QPlainTextEdit* CConfigRulePage::AddSummaryBox(int id)
{
    m_summaryBox = SteadyFrame(WithId(new QPlainTextEdit(this), id));
    m_summaryBox->setMinimumHeight(90);
    m_summaryBox->setReadOnly(true);
    m_summaryBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette palette = m_summaryBox->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    m_summaryBox->setPalette(palette);
    return m_summaryBox;
}

QString CConfigRulePage::SummaryText() const
{
    return m_summaryBox != nullptr ? m_summaryBox->toPlainText() : QString();
}

void CConfigRulePage::RefreshSummary()
{
    if (SaveToRecord() != 1) {
        // The page refuses what it shows: the record still holds an earlier value, which the summary
        // must not pass off as the one on show. It says nothing until the page can store again.
        m_strSummary.clear();
    } else if (m_sheet.m_pSummaryRule != nullptr) {
        try {
            m_strSummary = m_sheet.BuildRuleSummary(*m_sheet.m_pSummaryRule);
        } catch (CWoxException* e) {
            CWoxExceptionGuard guard(e);
            m_sheet.ReportSummaryFailure(e->Format(false).GetText());
        }
    }
    if (m_summaryBox != nullptr) {
        // The box shows CR LF line breaks as one.
        QString text = QString::fromStdString(m_strSummary);
        text.replace("\r\n", "\n");
        if (m_summaryBox->toPlainText() != text)
            m_summaryBox->setPlainText(text);
    }
    UpdateControls();
}

void CConfigRulePage::ShowMessage(const std::string& text, MsgIcon icon, const char* caption)
{
    if (m_sheet.Services().messages != nullptr)
        m_sheet.Services().messages->MessageBox(text, caption, MsgButtons::kOk, icon);
}

void CConfigRulePage::ShowException(CWoxException* e)
{
    CWoxExceptionGuard guard(e);
    ShowMessage(e->Format(false).GetText(), MsgIcon::kError, GetAppTitle());
}

// ---- the sheet

CConfigRuleSheet::CConfigRuleSheet(const char* caption, QWidget* parent, int startPage, RuleEditorServices services)
    : QDialog(parent), m_services(std::move(services)), m_startPage(startPage)
{
    setWindowTitle(QString::fromUtf8(caption));
    m_tabs = new QTabWidget(this);
    m_general = new CConfigRuleGeneral(*this);
    m_hosts = new CConfigRuleHostPage(*this);
    m_ports = new CConfigRulePortPage(*this);
    m_schedule = new CConfigRuleSchedulePage(*this);
    m_applications = new CConfigRuleApplication(*this);
    m_pages = {m_general, m_hosts, m_ports, m_schedule, m_applications};
    for (CConfigRulePage* page : m_pages)
        m_tabs->addTab(page, QString::fromUtf8(page->Caption()));
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });

    // No Apply and no Help button.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    WithId(buttons->button(QDialogButtonBox::Ok), 1);
    WithId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    m_tabs->setCurrentIndex(m_startPage);
    // The sheet's keys that turn the pages, from whichever control has the focus: a drop-down list
    // would take them as keys of its own and stop there.
    const std::pair<QKeySequence, int> turns[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& [keys, step] : turns) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { TurnPage(step); });
    }
    // A property sheet's size comes from its font, as its pages' templates do, not from the tallest
    // list a page may show.
    resize(DialogRect(this, 0, 0, 320, 300).size().expandedTo(minimumSizeHint()));
}

CConfigRuleSheet::~CConfigRuleSheet()
{
    m_pRule = nullptr;
    m_pSummaryRule = nullptr;
}

std::string CConfigRuleSheet::BuildRuleSummary(const IRuleRecord& record) const
{
    return ruletext::RuleSummary(ViewOf(record), m_strInterfaceText);
}

void CConfigRuleSheet::ReportSummaryFailure(const std::string& text)
{
    if (text == m_lastSummaryFailure)
        return;
    m_lastSummaryFailure = text;
    if (m_services.messages != nullptr)
        m_services.messages->MessageBox(text, GetAppTitle(), MsgButtons::kOk, MsgIcon::kError);
}

void CConfigRuleSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_current < 0) {
        SetActivePage(m_startPage);
        FocusFirstField();
    }
}

void CConfigRuleSheet::FocusFirstField()
{
    // The first field of the page, not the tab bar: typing then fills it and Enter presses OK.
    QWidget* page = m_pages[static_cast<size_t>(m_current)];
    for (QWidget* w = page->nextInFocusChain(); w != page && page->isAncestorOf(w); w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isEnabled() && w->isVisibleTo(page)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool CConfigRuleSheet::SetActivePage(int index)
{
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        return false;
    if (m_current == index)
        return true;
    if (m_current >= 0 && !m_pages[static_cast<size_t>(m_current)]->OnKillActive())
        return false;
    m_current = index;
    m_switching = true;
    m_tabs->setCurrentIndex(index);
    m_switching = false;
    m_pages[static_cast<size_t>(index)]->Activate();
    return true;
}

void CConfigRuleSheet::TurnPage(int step)
{
    if (m_current < 0)
        return;
    const int count = static_cast<int>(m_pages.size());
    SetActivePage((m_current + step + count) % count);
}

void CConfigRuleSheet::OnTabChanged(int index)
{
    if (m_switching || m_current < 0)
        return;
    // The page on show stays in view while it decides whether it may be left, so a message it gives
    // stands over the page it speaks of; the chosen page shows once it is ready.
    m_switching = true;
    m_tabs->setCurrentIndex(m_current);
    m_switching = false;
    SetActivePage(index);
}

bool CConfigRuleSheet::OnOK()
{
    if (m_current < 0)
        SetActivePage(m_startPage);
    if (!m_pages[static_cast<size_t>(m_current)]->OnKillActive())
        return false;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        CConfigRulePage* page = m_pages[i];
        if (page->IsInitialised() && !page->OnApply()) {
            m_current = static_cast<int>(i);
            m_switching = true;
            m_tabs->setCurrentIndex(static_cast<int>(i));
            m_switching = false;
            return false;
        }
    }
    accept();
    return true;
}
