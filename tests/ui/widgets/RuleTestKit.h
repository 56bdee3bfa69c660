// Helpers of the rule pane and rule editor tests: a pane host with a profile, a registry store in a
// temporary folder, and a dialog runner that lets a test drive the rule editor before it presses OK.
#pragma once

#include "../core/Fakes.h"
#include "../core/MemoryRuleStore.h"
#include "../core/RuleParts.h"
#include "../core/TempDir.h"
#include "ConfigAdvanceRule.h"
#include "ConfigRulePages.h"
#include "ControlIds.h"
#include "Registry.h"
#include "IpAddressCtrl.h"
#include "WidgetTestKit.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// The main window as the pane sees it.
class FakePaneHost : public QWidget, public IPaneHost
{
public:
    FakePaneHost() { resize(500, 420); }
    // The memory store never looks into the profile: any non-null pointer stands for one loaded.
    IHalberdProfile* profile = reinterpret_cast<IHalberdProfile*>(this);
    int modified = 0;
    IHalberdProfile* GetProfile() override { return profile; }
    void SetModified(int m) override { modified = m; }
    void SelectPane(int) override {}
    ScriptedMessages messages;
    IMessageService& Messages() override { return messages; }
};

// A registry store in a file of its own for a part of a test; the test's own store again after it.
struct TempRegistry
{
    TempDir dir;
    TempRegistry() { SetRegistryStoreFile(dir.File("registry").c_str()); }
    ~TempRegistry() { UseTestRegistryFile(); }
};

// Runs the rule editor: the test's step drives it, then OK is pressed (or Cancel when the step
// returns false). Other dialogs are answered by dialogStep.
struct SheetDriver
{
    std::function<bool(CConfigRuleSheet&)> step = [](CConfigRuleSheet&) { return true; };
    std::function<int(QDialog&)> dialogStep = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
    int runs = 0;
    const char* screenshot = nullptr;

    int operator()(QDialog& dialog)
    {
        auto* sheet = dynamic_cast<CConfigRuleSheet*>(&dialog);
        if (sheet == nullptr)
            return dialogStep(dialog);
        ++runs;
        sheet->show();
        QApplication::processEvents();
        const bool ok = step(*sheet);
        if (screenshot != nullptr)
            Screenshot(sheet, screenshot);
        if (!ok) {
            sheet->reject();
            return QDialog::Rejected;
        }
        return sheet->OnOK() ? QDialog::Accepted : QDialog::Rejected;
    }
    DialogRunner Runner()
    {
        return [this](QDialog& dialog) { return (*this)(dialog); };
    }
};

// One rule editor on a record of its own, for the page tests.
struct SheetFixture
{
    ScriptedMessages messages;
    SheetDriver driver;
    CMemoryRuleRecord record;
    std::unique_ptr<CConfigRuleSheet> sheet;

    SheetFixture() { record.Init(); }
    CConfigRuleSheet& Open(int page = 0)
    {
        sheet = std::make_unique<CConfigRuleSheet>("Advanced Rule Settings", nullptr, 0,
                                                   RuleEditorServices{&messages, driver.Runner()});
        sheet->m_pRule = &record;
        sheet->resize(560, 560);
        sheet->show();
        QApplication::processEvents();
        if (page != 0) {
            EXPECT_TRUE(sheet->SetActivePage(page));
        }
        return *sheet;
    }
    template <class W = QWidget>
    W* Control(int id)
    {
        W* control = FindControl<W>(sheet.get(), id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
};
