// The rule editor: a sheet of five pages that edits one advanced-rule record and shows the rule's
// summary on every page. A page loads its part of the record the first time it is shown and writes it
// back on every change and on OK; a page never shown leaves its part as it was.
#pragma once

#include "DataExchange.h"
#include "RuleRecord.h"
#include "Services.h"

#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

class CConfigRuleSheet;
class CWoxException;
class IQorClassLoader;
class QPlainTextEdit;
class QTabWidget;

// Runs a modal dialog and gives its result; tests script it.
using DialogRunner = std::function<int(QDialog&)>;
int RunDialogModal(QDialog& dialog);

struct RuleEditorServices
{
    IMessageService* messages = nullptr;
    DialogRunner runDialog = RunDialogModal;
};

// The base of the five pages.
class CConfigRulePage : public QWidget
{
public:
    CConfigRulePage(CConfigRuleSheet& sheet, const char* caption);
    ~CConfigRulePage() override;

    const char* Caption() const { return m_caption; }
    bool IsInitialised() const { return m_initialised; }
    // The page comes on show: its first time initialises it.
    void Activate();
    // Checks before the page is left or the sheet closed; false keeps it.
    virtual bool OnKillActive() { return true; }
    // Asked on OK for every page that was shown.
    virtual bool OnApply() { return SaveToRecord() == 1; }

    // Writes the page's part into the edited record: 1, or 0 when nothing was written.
    virtual int SaveToRecord() = 0;
    QString SummaryText() const;

protected:
    virtual void OnInitDialog() = 0;
    // Controls from fields: each page shows its fields.
    virtual void UpdateControls() {}
    // SaveToRecord, and the summary of the summary record when it succeeded.
    virtual void RefreshSummary();

    CConfigRuleSheet& Sheet() { return m_sheet; }
    IRuleRecord* Record();
    IQorClassLoader* Factory() { return m_factory; }
    // The read-only summary box at the page's bottom, for the page's layout.
    QPlainTextEdit* AddSummaryBox(int id);
    void ShowMessage(const std::string& text, MsgIcon icon, const char* caption);
    void ShowException(CWoxException* e);  // deletes it
    // A notification caused by the page's own filling: ignored.
    bool Filling() const { return m_filling > 0; }
    int m_filling = 0;

    // An object of the page's factory, deleted through it.
    template <class I>
    using Temp = std::unique_ptr<I, std::function<void(I*)>>;
    template <class I>
    Temp<I> MakeTemp(I* (IQorClassLoader::*create)(), void (IQorClassLoader::*destroy)(I*))
    {
        IQorClassLoader* f = m_factory;
        I* object = f != nullptr ? (f->*create)() : nullptr;
        return Temp<I>(object, [f, destroy](I* p) {
            if (p != nullptr)
                (f->*destroy)(p);
        });
    }

    std::string m_strSummary;

private:
    CConfigRuleSheet& m_sheet;
    const char* m_caption;
    IQorClassLoader* m_factory;
    QPlainTextEdit* m_summaryBox = nullptr;
    bool m_initialised = false;
};

class CConfigRuleGeneral;
class CConfigRuleHostPage;
class CConfigRulePortPage;
class CConfigRuleSchedulePage;
class CConfigRuleApplication;

class CConfigRuleSheet : public QDialog
{
public:
    CConfigRuleSheet(const char* caption, QWidget* parent, int startPage, RuleEditorServices services);
    ~CConfigRuleSheet() override;

    // The record under edit, borrowed from the pane; set before the sheet runs.
    IRuleRecord* m_pRule = nullptr;
    // The record the summaries describe; set by the General page's save.
    IRuleRecord* m_pSummaryRule = nullptr;

    std::string BuildRuleSummary(const IRuleRecord& record) const;
    std::string GetInterfaceText() const { return m_strInterfaceText; }
    void SetInterfaceText(const std::string& text) { m_strInterfaceText = text; }

    const RuleEditorServices& Services() const { return m_services; }
    CConfigRulePage* Page(int index) { return m_pages[static_cast<size_t>(index)]; }
    CConfigRuleGeneral& General() { return *m_general; }
    CConfigRuleHostPage& Hosts() { return *m_hosts; }
    CConfigRulePortPage& Ports() { return *m_ports; }
    CConfigRuleSchedulePage& Schedule() { return *m_schedule; }
    CConfigRuleApplication& Applications() { return *m_applications; }
    QTabWidget* Tabs() { return m_tabs; }
    int CurrentPage() const { return m_current; }
    // Shows a page as the tab bar would: the page on show must let go first.
    bool SetActivePage(int index);
    // The OK button: the page on show lets go, then every shown page saves.
    bool OnOK();
    // Shows a summary failure once per text, so a rule the editor cannot describe does not
    // answer every keystroke with a message.
    void ReportSummaryFailure(const std::string& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnTabChanged(int index);
    // To the page `step` pages on, round the ends, as the tab bar's keys go.
    void TurnPage(int step);
    void FocusFirstField();

    RuleEditorServices m_services;
    std::string m_strInterfaceText;
    std::string m_lastSummaryFailure;
    QTabWidget* m_tabs;
    CConfigRuleGeneral* m_general;
    CConfigRuleHostPage* m_hosts;
    CConfigRulePortPage* m_ports;
    CConfigRuleSchedulePage* m_schedule;
    CConfigRuleApplication* m_applications;
    std::array<CConfigRulePage*, 5> m_pages {};
    int m_current = -1;
    int m_startPage;
    bool m_switching = false;
};
