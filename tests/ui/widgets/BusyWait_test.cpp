// Waits a user can notice: a busy cursor, the window painted and the event loop running while the file
// work goes on, and what the user does meanwhile dropped.
#include "BusyWait.h"
#include "CommandIds.h"
#include "ConfigAdvanceRule.h"
#include "ContainerProfile.h"
#include "ControlIds.h"
#include "HostGuiRuleStore.h"
#include "../core/RuleParts.h"
#include "Lock.h"
#include "OptionPaneIds.h"
#include "PaneHost.h"
#include "ProfileSession.h"
#include "QtServices.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

bool BusyCursorShows()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

// Counts the paint events one widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Another process's lock on the profile, as `flock FILE` in a shell holds it.
class HeldLock
{
public:
    explicit HeldLock(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock() { Release(); }
    bool Held() const { return m_held; }
    void Release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_held = false;
    }

private:
    int m_fd;
    bool m_held = false;
};

// File > Save facing another process's lock: while it waits, the cursor is busy, the event loop runs
// (timers fire, the window paints), and clicks, keys and the close button change nothing. The lock is
// let go from a timer inside the wait, so the save goes through with no time limit involved: a save
// that kept the event loop from running would wait out the lock and fail.
TEST(BusyWait, ASaveFacingALockKeepsTheWindowAliveAndTakesNoInput)
{
    StagedProgram program;
    ScriptedWorld world;
    CRuleboardDlg dlg(world.Services(program.dir.Path()));
    ASSERT_TRUE(dlg.Initialize());
    dlg.SelectPane(panes::kLog);
    dlg.show();
    QCoreApplication::processEvents();
    auto* days = Control<QLineEdit>(dlg.Pane(panes::kLog), ctrl::kSystemLogDays);
    days->setText("45");
    ASSERT_FALSE(BusyCursorShows());

    HeldLock lock(program.profile);
    ASSERT_TRUE(lock.Held());
    SetFileLockWait(std::chrono::seconds(20));
    PaintCounter painted(dlg.Tree()->viewport());
    int fired = 0;
    int busyFires = 0;
    int paintsBefore = 0;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        ++fired;
        if (BusyCursorShows())
            ++busyFires;
        // The first tick may come as the wait begins; from the second on the save is held by the lock.
        if (fired == 2) {
            // The user clicks another pane's tree item, types into the field on show, asks for help
            // (F1) and closes the window.
            QTreeWidget* tree = dlg.Tree();
            QTreeWidgetItem* security = tree->findItems("Security", Qt::MatchExactly | Qt::MatchRecursive).first();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(security).center());
            QTest::keyClick(days, Qt::Key_9);
            QTest::keyClick(&dlg, Qt::Key_F1);
            dlg.close();
            paintsBefore = painted.paints;
            dlg.Tree()->viewport()->update();
        } else if (fired >= 3 && painted.paints > paintsBefore) {
            lock.Release();
            during.stop();
        }
    });
    during.start(1);
    dlg.OnCommand(cmd::kSavePolicy);
    during.stop();
    SetFileLockWait(std::chrono::milliseconds(-1));

    EXPECT_TRUE(world.messages.shown.empty()) << world.messages.shown[0].text << "\n" << world.messages.shown[0].detail;
    EXPECT_TRUE(std::filesystem::exists(program.profile + ".bak"));
    EXPECT_GE(busyFires, 2);
    EXPECT_GT(painted.paints, paintsBefore);
    // Nothing the user did during the wait took effect.
    EXPECT_TRUE(dlg.Pane(panes::kLog)->isVisible());
    EXPECT_FALSE(dlg.Pane(panes::kSecurity)->isVisible());
    EXPECT_EQ(days->text(), "45");
    EXPECT_TRUE(world.help.opened.empty());
    EXPECT_TRUE(dlg.isVisible());
    // The wait is over: the usual cursor, and input acts again.
    EXPECT_FALSE(BusyCursorShows());
    QTest::keyClick(days, Qt::Key_End);
    QTest::keyClick(days, Qt::Key_9);
    EXPECT_EQ(days->text(), "459");
}

// Runs a stretch of the model's work (one that grows with the rules) as a test watches it.
class StretchWatch
{
public:
    virtual ~StretchWatch() = default;
    virtual void Run(const std::string& stretch, const std::function<void()>& work) = 0;

protected:
    // Waits, away from the interface thread, until done() holds; false at once on the interface thread,
    // whose event loop cannot run while it does the work. Away from it, that loop runs for as long as the
    // wait lasts, so what the test waits for comes with no deadline needed: a wait that never ended would
    // be the fault itself, and the test run's own time limit would name it.
    bool AwaitBeside(const std::function<bool()>& done) const
    {
        if (std::this_thread::get_id() == m_interface)
            return false;
        while (!done())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }

private:
    std::thread::id m_interface = std::this_thread::get_id();
};

// Whether the window is painted while a stretch of work runs. Each stretch asks, from wherever it runs,
// for the window to be repainted and waits until it was: work on the interface thread itself is noted
// as a stretch the window froze for.
class PaintWatch : public QObject, public StretchWatch
{
public:
    explicit PaintWatch(QWidget* widget) : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    std::vector<std::string> frozen;  // the stretches, in order, that ran without the window painted

    void Run(const std::string& stretch, const std::function<void()>& work) override
    {
        During(stretch);
        work();
    }

    void During(const std::string& stretch)
    {
        const int before = m_paints.load();
        QMetaObject::invokeMethod(m_widget, "update", Qt::QueuedConnection);
        if (!AwaitBeside([&] { return m_paints.load() != before; }))
            frozen.push_back(stretch + " (on the interface thread)");
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    QWidget* m_widget;
    std::atomic<int> m_paints{0};
};

// The profile's real root and the real rule store, each stretch that grows with the rules watched.
struct WatchedRoot final : IProfileRoot
{
    std::unique_ptr<IProfileRoot> real = CHalberdConfigRoot::Create();
    StretchWatch* watch = nullptr;
    void ImportFromDm(IDataMan* dm, uint32_t handle) override
    {
        watch->Run("the profile's import", [&] { real->ImportFromDm(dm, handle); });
    }
    void ExportToDm(IDataMan* dm, uint32_t parent) const override
    {
        watch->Run("the profile's export", [&] { real->ExportToDm(dm, parent); });
    }
    IHalberdProfile* GetProfile() override { return real->GetProfile(); }
};

struct WatchedStore final : IRuleStore
{
    CHostGuiRuleStore real;
    StretchWatch* watch = nullptr;
    std::unique_ptr<IRuleRecord> NewRecord() override { return real.NewRecord(); }
    void Read(IHalberdProfile* profile, const char* location, RuleRecords& out) override
    {
        watch->Run("reading the profile's rules", [&] { real.Read(profile, location, out); });
    }
    void Write(const std::vector<const IRuleRecord*>& records, const char* location, IHalberdProfile* profile) override
    {
        watch->Run("writing the profile's rules", [&] { real.Write(records, location, profile); });
    }
    int32_t ExportToFile(const std::vector<const IRuleRecord*>& records, const std::string& path,
                         RuleFileAccess* access) override
    {
        int32_t result = -1;
        watch->Run("a rule export", [&] { result = real.ExportToFile(records, path, access); });
        return result;
    }
    int32_t ImportFromFile(RuleRecords& out, const std::string& path, RuleFileAccess* access) override
    {
        int32_t result = -1;
        watch->Run("a rule import", [&] { result = real.ImportFromFile(out, path, access); });
        return result;
    }
};

// The main window over the real root and rule store, shown while it loads; each stretch of the model's
// work runs through the watch the test sets once the window is made.
struct WatchedEditor
{
    ScriptedWorld world;
    StretchWatch* watch = nullptr;
    CContainerProfileBackend backend{[this] {
        auto root = std::make_unique<WatchedRoot>();
        root->watch = watch;
        return root;
    }};
    WatchedStore store;
    std::unique_ptr<CRuleboardDlg> dlg;

    explicit WatchedEditor(const std::string& programFolder)
    {
        RuleboardServices services = world.Services(programFolder);
        services.backend = &backend;
        services.rules = &store;
        services.showWhileLoading = true;
        dlg = std::make_unique<CRuleboardDlg>(services);
    }
    void WatchBy(StretchWatch& by)
    {
        watch = &by;
        store.watch = &by;
    }
};

// The model's own work grows with the rules (seconds at 100,000): the start's load, File > Save and the
// rule files keep the window painted through all of it, not only through the file work.
TEST(BusyWait, TheModelsWorkKeepsTheWindowPainted)
{
    StagedProgram program;
    WatchedEditor editor(program.dir.Path());
    CRuleboardDlg& dlg = *editor.dlg;
    ScriptedWorld& world = editor.world;
    WatchedStore& store = editor.store;
    PaintWatch painted(&dlg);
    editor.WatchBy(painted);
    ASSERT_TRUE(dlg.Initialize());
    dlg.show();
    QCoreApplication::processEvents();

    // A rule file of two rules, imported, exported again and saved in the profile.
    RuleParts parts;
    RuleRecords written;
    for (const char* description : {"Web", "Mail"}) {
        written.push_back(store.real.NewRecord());
        written.back()->Init();
        written.back()->SetDescription(description);
        written.back()->SetActionGroup(parts.Action(1));
    }
    const std::string file = program.dir.File("two.qrl");
    ASSERT_EQ(store.real.ExportToFile({written[0].get(), written[1].get()}, file), 0);
    dlg.SelectPane(panes::kAdvancedRules);
    auto* rules = dynamic_cast<CConfigAdvanceRule*>(dlg.Pane(panes::kAdvancedRules));
    ASSERT_NE(rules, nullptr);
    world.files.answer = file;
    rules->OnImportRules();
    ASSERT_EQ(rules->List()->model()->rowCount(), 2);
    rules->List()->selectAll();
    world.files.answer = program.dir.File("out.qrl");
    rules->OnExportRules();
    dlg.OnCommand(cmd::kSavePolicy);

    EXPECT_TRUE(world.messages.shown.empty()) << world.messages.shown[0].text << "\n" << world.messages.shown[0].detail;
    EXPECT_TRUE(std::filesystem::exists(program.dir.File("out.qrl")));
    EXPECT_TRUE(std::filesystem::exists(program.profile + ".bak"));
    EXPECT_EQ(painted.frozen, std::vector<std::string>{});
}

// Reads the rule list as painting does, from a timer on the interface thread: each tick scrolls to
// other rows, asks for their texts, tooltips and check boxes (the list keeps the texts of only a few
// hundred rows, so the records are read again) and repaints the list. A stretch of the model's work,
// once done, waits for a tick that began after the stretch did: each stretch then ran beside the
// list's reading, however fast either side is.
class ListReader : public StretchWatch
{
public:
    explicit ListReader(CRuleboardDlg& dlg) : m_dlg(dlg)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(1);
    }
    std::vector<std::string> unread;  // the stretches that no tick came beside
    int rowsRead = 0;

    void Run(const std::string& stretch, const std::function<void()>& work) override
    {
        const long before = m_ticks.load();
        work();
        if (!AwaitBeside([&] { return m_ticks.load() >= before + 2; }))
            unread.push_back(stretch);
    }

private:
    void Tick()
    {
        auto* pane = dynamic_cast<CConfigAdvanceRule*>(m_dlg.Pane(panes::kAdvancedRules));
        QAbstractItemModel* model = pane != nullptr ? pane->List()->model() : nullptr;
        const int rows = model != nullptr ? model->rowCount() : 0;
        if (rows > 0) {
            const int first = static_cast<int>(m_ticks.load() * 97 % rows);
            pane->List()->scrollTo(model->index(first, 0), QAbstractItemView::PositionAtTop);
            for (int row = first; row < std::min(rows, first + 20); ++row, ++rowsRead) {
                for (int column = 0; column < model->columnCount(); ++column)
                    model->data(model->index(row, column), Qt::DisplayRole);
                model->data(model->index(row, 0), Qt::ToolTipRole);
                model->data(model->index(row, 0), Qt::CheckStateRole);
            }
            pane->List()->viewport()->repaint();
        }
        ++m_ticks;
    }

    CRuleboardDlg& m_dlg;
    QTimer m_timer;
    std::atomic<long> m_ticks{0};
};

// The list reads its rules while the model's work runs beside it: the start's load, a rule export, a
// rule import, File > Save and File > Open, of a profile with a few thousand rules that have every part
// the list shows. In a build with -fsanitize=thread this shows what the two threads share unguarded.
TEST(BusyWait, TheRuleListIsReadWhileTheModelsWorkRunsAside)
{
    constexpr int kRules = 2000;
    StagedProgram program;
    CHostGuiRuleStore rules;
    RuleParts parts;
    // Each kind of host and service the list words, in turn.
    const IHostGroup* hostKinds[] = {parts.Ranges({{"10.0.0.1", "10.0.0.9"}, {"192.168.1.1", "192.168.1.1"}}),
                                     parts.Subnet("172.16.0.0", "255.255.0.0"),
                                     parts.Mac({{0, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}})};
    const ISrService* serviceKinds[] = {parts.Tcp("80", "8080", 1), parts.Udp("53", nullptr, std::nullopt),
                                        parts.Icmp("8", 0)};
    const ITimeGroup* schedule = parts.Schedule(TIME_ANY, 3, 8, 30, 3600);
    const IApplicationGroup* apps = parts.Apps({{"/opt/app/bin/run"}});
    const IActionGroup* actions[] = {parts.Action(0), parts.Action(1)};
    const int32_t on = 1;
    RuleRecords made;
    std::vector<const IRuleRecord*> view;
    for (int i = 0; i < kRules; ++i) {
        made.push_back(rules.NewRecord());
        IRuleRecord& rule = *made.back();
        rule.Init();
        rule.SetDescription(("rule " + std::to_string(i)).c_str());
        rule.SetHostGroup(hostKinds[i % 3]);
        rule.SetServices(serviceKinds[i / 3 % 3]);
        rule.SetActionGroup(actions[i % 2]);
        rule.SetTimeGroup(schedule, &on);
        rule.SetApplicationGroup(i % 2 == 0 ? apps : nullptr);
        view.push_back(&rule);
    }
    // The profile holds the rules when the editor starts; a rule file holds them too.
    {
        CContainerProfileBackend backend;
        CProfileSession session(backend, program.dir.Path());
        session.SetProfilePath(program.profile);
        ASSERT_EQ(session.Load(), 0);
        rules.Write(view, rulepane::kLocation, session.GetRoot()->GetProfile());
        ASSERT_EQ(session.Save(), 0);
    }
    const std::string file = program.dir.File("many.qrl");
    ASSERT_EQ(rules.ExportToFile(view, file), 0);

    WatchedEditor editor(program.dir.Path());
    CRuleboardDlg& dlg = *editor.dlg;
    ScriptedWorld& world = editor.world;
    ListReader reader(dlg);
    editor.WatchBy(reader);
    ASSERT_TRUE(dlg.Initialize());
    dlg.SelectPane(panes::kAdvancedRules);
    auto* pane = dynamic_cast<CConfigAdvanceRule*>(dlg.Pane(panes::kAdvancedRules));
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->List()->model()->rowCount(), kRules);

    pane->List()->selectAll();
    world.files.answer = program.dir.File("out.qrl");
    pane->OnExportRules();
    world.files.answer = file;
    pane->OnImportRules();
    ASSERT_EQ(pane->List()->model()->rowCount(), 2 * kRules);
    dlg.OnCommand(cmd::kSavePolicy);
    // Opening the profile again: the list shows the rules it held while the new root is read.
    world.files.answer = program.profile;
    dlg.OnCommand(cmd::kOpenPolicy);

    EXPECT_TRUE(world.messages.shown.empty()) << world.messages.shown[0].text << "\n" << world.messages.shown[0].detail;
    EXPECT_TRUE(std::filesystem::exists(program.dir.File("out.qrl")));
    EXPECT_EQ(pane->List()->model()->rowCount(), 2 * kRules);
    EXPECT_EQ(reader.unread, std::vector<std::string>{});
    EXPECT_GT(reader.rowsRead, 0);
}

// Holds the load at its stretches (the profile's import, then the reading of its rules, while the list
// shows none) until the interface thread has looked at the window: the test sees it as a user would
// for as long as the load lasts.
class LoadHold : public StretchWatch
{
public:
    explicit LoadHold(std::function<void(const std::string& stretch)> look) : m_look(std::move(look)) {}
    std::vector<std::string> held;  // the stretches looked at, in order

    void Run(const std::string& stretch, const std::function<void()>& work) override
    {
        if (stretch == "the profile's import" || stretch == "reading the profile's rules") {
            std::atomic<bool> looked{false};
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    m_look(stretch);
                    held.push_back(stretch);
                    looked = true;
                },
                Qt::QueuedConnection);
            if (!AwaitBeside([&] { return looked.load(); }))
                ADD_FAILURE() << stretch << " ran on the interface thread";
        }
        work();
    }

private:
    std::function<void(const std::string&)> m_look;
};

// While the start's load and Open Policy's run, the commands that need a profile show grayed, in the
// menus and on the toolbar (the rule buttons with them); once the load is over they follow the rule
// list again.
TEST(BusyWait, ALoadGraysTheCommandsThatNeedAProfile)
{
    StagedProgram program;
    {
        // Three rules, so that every rule command is offered once the list shows them.
        CContainerProfileBackend backend;
        CProfileSession session(backend, program.dir.Path());
        session.SetProfilePath(program.profile);
        ASSERT_EQ(session.Load(), 0);
        CHostGuiRuleStore rules;
        RuleParts parts;
        RuleRecords made;
        std::vector<const IRuleRecord*> view;
        for (const char* description : {"Web", "Mail", "Files"}) {
            made.push_back(rules.NewRecord());
            made.back()->Init();
            made.back()->SetDescription(description);
            made.back()->SetActionGroup(parts.Action(1));
            view.push_back(made.back().get());
        }
        rules.Write(view, rulepane::kLocation, session.GetRoot()->GetProfile());
        ASSERT_EQ(session.Save(), 0);
    }
    const uint32_t needProfile[] = {cmd::kAdd,        cmd::kEdit,         cmd::kRemove,      cmd::kRemoveAll,
                                    cmd::kMoveUp,     cmd::kMoveDown,     cmd::kSavePolicy,  cmd::kSaveAdvanced,
                                    cmd::kExportRules, cmd::kImportRules};
    WatchedEditor editor(program.dir.Path());
    CRuleboardDlg& dlg = *editor.dlg;
    // What is drawn enabled: the menu item on show and the toolbar button, by command.
    const auto drawnEnabled = [&dlg](uint32_t id) {
        std::vector<std::string> enabled;
        if (const QAction* item = dlg.Renderer()->MenuAction(id); item != nullptr && item->isEnabled())
            enabled.push_back("menu " + std::to_string(id));
        if (QAction* button = dlg.Renderer()->ButtonAction(id)) {
            const QWidget* shown = dlg.findChild<QToolBar*>()->widgetForAction(button);
            if (shown != nullptr && shown->isVisible() && shown->isEnabled())
                enabled.push_back("button " + std::to_string(id));
        }
        return enabled;
    };
    std::vector<std::string> enabledDuringLoads;
    int loads = 0;
    LoadHold hold([&](const std::string& stretch) {
        for (const uint32_t id : needProfile)
            for (std::string& each : drawnEnabled(id))
                enabledDuringLoads.push_back(stretch + ": " + each);
        if (stretch == "the profile's import")
            Screenshot(&dlg, ++loads == 1 ? "main-loading-at-start" : "main-loading-open-policy");
    });
    editor.WatchBy(hold);
    ASSERT_TRUE(dlg.Initialize());
    QCoreApplication::processEvents();
    ASSERT_EQ(hold.held, (std::vector<std::string>{"the profile's import", "reading the profile's rules"}));
    EXPECT_EQ(enabledDuringLoads, std::vector<std::string>{});
    auto* pane = dynamic_cast<CConfigAdvanceRule*>(dlg.Pane(panes::kAdvancedRules));
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->List()->model()->rowCount(), 3);
    // In line with the list again: every rule command, and no save while nothing changed.
    for (const uint32_t id : {cmd::kAdd, cmd::kEdit, cmd::kRemove, cmd::kRemoveAll, cmd::kMoveUp, cmd::kMoveDown})
        EXPECT_EQ(drawnEnabled(id), (std::vector<std::string>{"menu " + std::to_string(id), "button " + std::to_string(id)}));
    EXPECT_EQ(drawnEnabled(cmd::kSavePolicy), std::vector<std::string>{});

    // Open Policy over the profile on show.
    hold.held.clear();
    editor.world.files.answer = program.profile;
    dlg.OnCommand(cmd::kOpenPolicy);
    EXPECT_EQ(hold.held, (std::vector<std::string>{"the profile's import", "reading the profile's rules"}));
    EXPECT_EQ(enabledDuringLoads, std::vector<std::string>{});
    EXPECT_TRUE(editor.world.messages.shown.empty());
    EXPECT_EQ(pane->List()->model()->rowCount(), 3);
    for (const uint32_t id : {cmd::kAdd, cmd::kRemoveAll, cmd::kMoveDown})
        EXPECT_EQ(drawnEnabled(id), (std::vector<std::string>{"menu " + std::to_string(id), "button " + std::to_string(id)}));
}

// The kit's wait on its own: the work runs on another thread while this one runs its loop, what the
// work throws is thrown here, waits nest, and a message box during a wait is answered with the usual
// cursor and input.
TEST(BusyWait, RunsTheWorkAsideAndLetsAMessageBoxBeAnswered)
{
    CBusyWait wait;
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id worker = self;
    wait.Begin();
    EXPECT_TRUE(BusyCursorShows());
    wait.RunAside([&] { worker = std::this_thread::get_id(); });
    EXPECT_NE(worker, self);
    EXPECT_TRUE(BusyCursorShows());  // the outer wait still holds
    EXPECT_THROW(wait.RunAside([] { throw std::runtime_error("work failed"); }), std::runtime_error);

    CQtMessageService messages;
    bool busyDuringBox = true;
    MessageBoxScript script({[&](QMessageBox& box) {
        busyDuringBox = BusyCursorShows();
        QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
    }});
    EXPECT_EQ(messages.MessageBox("Go on?", "Title", MsgButtons::kYesNo, MsgIcon::kQuestion), kIdYes);
    EXPECT_FALSE(busyDuringBox);
    EXPECT_TRUE(BusyCursorShows());
    wait.End();
    EXPECT_FALSE(BusyCursorShows());
}

}  // namespace
