/*
 * Drives CMainWindowLogic through the fake view, seven logging panes, scripted services and a
 * Backend standing in for profile storage. It checks what the logic shows, asks, loads and writes.
 * The panes and the view append to one shared log, so the order of builds, loads, saves and
 * placement can be compared as a list. The tests cover the start-up checks, waits around loads and
 * saves, command states that follow the pane on show and the modified flags, each way a save or
 * load can fail, Open Policy, Exit and help.
 */
#include "CommandIds.h"
#include "FileTexts.h"
#include "Fakes.h"
#include "MainWindowLogic.h"
#include "UiText.h"
#include "WoxException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>

namespace {

// Records every open and save the logic makes and returns scripted results. Doc and Root hold no
// state of their own; Doc acts only through the owning Backend.
struct Backend : IProfileBackend
{
    struct Doc : IProfileDocument
    {
        Backend& b;
        explicit Doc(Backend& owner) : b(owner) {}
        // Records the path, hands back the scripted load report and returns whatever openResult
        // gives for that path; 0 is success.
        int Open(const char* path, CryptLoadReport& report) override
        {
            b.opened.push_back(path);
            report = b.report;
            return b.openResult(path);
        }
        IDataMan* GetDataMan() override { return nullptr; }
        // Records whether the caller passed an expected state to check against. The queued results
        // are used first, then saveResult. Any failure leaves "why" as the reason, and this later
        // appears in the detail of the message shown.
        int Save(const char* path, CryptSaveGuard& guard) override
        {
            b.saved.push_back(path);
            b.guarded.push_back(guard.expected != nullptr);
            const int result = b.saveResults.empty() ? b.saveResult : b.saveResults.front();
            if (!b.saveResults.empty())
                b.saveResults.pop_front();
            guard.reason = result == 0 ? "" : "why";
            return result;
        }
    };
    struct Root : IProfileRoot
    {
        void ImportFromDm(IDataMan*, uint32_t) override {}
        void ExportToDm(IDataMan*, uint32_t) const override {}
        IHalberdProfile* GetProfile() override { return nullptr; }
    };
    std::vector<std::string> opened;
    std::vector<std::string> saved;
    std::vector<bool> guarded;
    int saveResult = 0;
    std::deque<int> saveResults;  // taken first, in order
    CryptLoadReport report;
    // Every open succeeds unless a test replaces this, for example to fail only one path.
    std::function<int(const std::string&)> openResult = [](const std::string&) { return 0; };
    std::unique_ptr<IProfileDocument> CreateDocument() override { return std::make_unique<Doc>(*this); }
    std::unique_ptr<IProfileRoot> CreateRoot() override { return std::make_unique<Root>(); }
};

class MainWindow : public ::testing::Test
{
protected:
    // Starts from /profiles/a.dat and registers seven panes at indexes 0 to 6, all logging into
    // the shared log.
    MainWindow()
    {
        session.SetProfilePath("/profiles/a.dat");
        for (int i = 0; i < 7; ++i) {
            panes.push_back(std::make_unique<FakePane>(i, &log));
            logic.SetPane(i, panes.back().get());
        }
    }
    // Starts the window and forgets what start-up logged.
    void Start()
    {
        ASSERT_TRUE(logic.OnInitDialog());
        log.clear();
    }
    const CommandState& State(uint32_t id) { return logic.Commands().Get(id); }

    std::vector<std::string> log;
    Backend backend;
    // The help test expects its page under this folder.
    CProfileSession session{backend, "/nonexistent"};
    ScriptedServices world;
    ScriptedMessages& messages = world.messages;
    ScriptedFiles& files = world.files;
    ScriptedPrompt& prompt = world.prompt;
    ScriptedHelp& help = world.help;
    ScriptedAccess& access = world.access;
    MemoryPasswordStore& passwords = world.passwords;
    FakeView view{&log};
    // Members are built in declaration order, so the view, session and services exist before the
    // logic that is given them. The panes are declared later and are filled in the constructor
    // body.
    CMainWindowLogic logic{view, session, world.Bundle()};
    std::vector<std::unique_ptr<FakePane>> panes;
};

TEST_F(MainWindow, NonAdministratorSeesOnlyTheAdministratorMessage)
{
    // The store holds a hash, but the administrator check comes first. The prompt is never shown
    // and nothing is built; the dialog is only ended.
    access.admin = false;
    passwords.value = password::HashEditorPassword("secret", 1000);
    EXPECT_FALSE(logic.OnInitDialog());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{uitext::kNotAdministrator});
    EXPECT_EQ(messages.shown[0].caption, "Brixo Velmor Ruleboard");
    EXPECT_EQ(prompt.asked, 0);
    EXPECT_TRUE(backend.opened.empty());
    EXPECT_EQ(log, std::vector<std::string>{"end"});
}

TEST_F(MainWindow, EditorPasswordIsAskedBeforeAnyProfileIsRead)
{
    passwords.value = password::HashEditorPassword("secret", 1000);
    // A cancelled prompt, an empty answer and an answer differing only in case are each refused
    // before any profile is opened.
    const std::optional<std::string> answers[] = {std::nullopt, std::string(), std::string("Secret")};
    for (const auto& answer : answers) {
        messages.shown.clear();
        prompt.answer = answer;
        EXPECT_FALSE(logic.OnInitDialog());
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{uitext::kPasswordIncorrect});
        EXPECT_TRUE(backend.opened.empty());
    }
    prompt.answer = "secret";
    EXPECT_TRUE(logic.OnInitDialog());
    EXPECT_EQ(backend.opened.size(), 1u);
}

TEST_F(MainWindow, NoStoredPasswordStartsWithoutAPromptButAnUnreadableStoreDoesNot)
{
    EXPECT_TRUE(logic.OnInitDialog());
    EXPECT_EQ(prompt.asked, 0);
    messages.shown.clear();
    backend.opened.clear();
    // A store that cannot be read refuses start-up rather than being treated as having no
    // password.
    passwords.failReads = true;
    prompt.answer = "anything";
    EXPECT_FALSE(logic.OnInitDialog());
    // No password could be checked, so none is asked for; the refusal says why.
    EXPECT_EQ(prompt.asked, 0);
    ASSERT_EQ(messages.Texts(), std::vector<std::string>{uitext::kPasswordIncorrect});
    EXPECT_EQ(messages.shown[0].detail, "the store cannot be read");
    EXPECT_TRUE(backend.opened.empty());
}

// Notes in the log where a wait begins and ends.
struct LoggingWait : IWaitService
{
    std::vector<std::string>& log;
    // Counts nested Begin calls so that only the outermost pair logs busy and idle.
    int depth = 0;
    explicit LoggingWait(std::vector<std::string>& into) : log(into) {}
    void Begin() override
    {
        if (depth++ == 0)
            log.push_back("busy");
    }
    void End() override
    {
        if (--depth == 0)
            log.push_back("idle");
    }
    void RunAside(const std::function<void()>& work) override { work(); }
};

// Loading and saving are waits the user sees, from reading the file through every pane's load, and from
// the first pane's save through the write.
TEST_F(MainWindow, LoadsAndSavesAreWaits)
{
    LoggingWait wait(log);
    MainWindowServices services = world.Bundle();
    services.wait = &wait;
    CMainWindowLogic waiting(view, session, services);
    for (int i = 0; i < 7; ++i)
        waiting.SetPane(i, panes[static_cast<size_t>(i)].get());
    ASSERT_TRUE(waiting.OnInitDialog());
    // A single wait spans all seven loads, and placing the window comes after the wait ends.
    EXPECT_EQ(log, (std::vector<std::string>{"build", "busy", "load0", "load1", "load2", "load3", "load4", "load5",
                                             "load6", "idle", "place"}));
    log.clear();
    files.answer = "/profiles/b.dat";
    waiting.OnOpenPolicy();
    EXPECT_EQ(log.front(), "busy");
    EXPECT_EQ(log.back(), "idle");
    // Open Policy runs under one wait, whatever Begin calls nest inside it.
    EXPECT_EQ(std::count(log.begin(), log.end(), "busy"), 1);
    log.clear();
    panes[2]->modified = 1;
    EXPECT_TRUE(waiting.OnSavePolicy());
    // Pane 1 is not asked to save, and pane 4 saves last.
    EXPECT_EQ(log, (std::vector<std::string>{"busy", "save0", "save2", "save3", "save5", "save6", "save4", "idle"}));
    // The write goes to b.dat, the profile Open Policy just switched to.
    EXPECT_EQ(backend.saved, std::vector<std::string>{"/profiles/b.dat"});
    // Every Begin was matched by an End.
    EXPECT_EQ(wait.depth, 0);
}

// While a load runs, the commands that need a profile show grayed: at start and for Open Policy, over
// a profile with edits offered for saving.
TEST_F(MainWindow, ALoadGraysTheCommandsThatNeedAProfile)
{
    struct LookingWait : IWaitService
    {
        std::function<void()> look;
        // Each Begin records which commands are offered at that moment.
        void Begin() override { look(); }
        void End() override {}
        void RunAside(const std::function<void()>& work) override { work(); }
    } wait;
    MainWindowServices services = world.Bundle();
    services.wait = &wait;
    CMainWindowLogic waiting(view, session, services);
    for (int i = 0; i < 7; ++i)
        waiting.SetPane(i, panes[static_cast<size_t>(i)].get());
    std::vector<uint32_t> offered;  // during the loads
    // This must be set before OnInitDialog, whose load calls Begin; calling an empty std::function
    // would throw std::bad_function_call.
    wait.look = [&] {
        for (const uint32_t id : {cmd::kAdd, cmd::kEdit, cmd::kRemove, cmd::kRemoveAll, cmd::kMoveUp, cmd::kMoveDown,
                                  cmd::kSavePolicy, cmd::kSaveAdvanced, cmd::kExportRules, cmd::kImportRules}) {
            const CommandState& state = waiting.Commands().Get(id);
            // A command counts as offered when its menu item is enabled, or its button is enabled
            // and not indeterminate.
            if (state.menuEnabled || (state.buttonEnabled && !state.buttonIndeterminate))
                offered.push_back(id);
        }
    };
    ASSERT_TRUE(waiting.OnInitDialog());
    panes[0]->modified = 1;
    waiting.SetModified(1);
    // Save Policy is offered before the open, so the empty list below shows that the load grayed
    // it.
    ASSERT_TRUE(waiting.Commands().Get(cmd::kSavePolicy).buttonEnabled);
    // No answers the save question, and then the dialog returns b.dat.
    messages.answers.push_back(kIdNo);
    files.answer = "/profiles/b.dat";
    waiting.OnOpenPolicy();
    EXPECT_EQ(backend.opened.size(), 2u);
    EXPECT_EQ(offered, std::vector<uint32_t>{});
}

TEST_F(MainWindow, StartUpOrderAndTheLoadFailedState)
{
    ASSERT_TRUE(logic.OnInitDialog());
    EXPECT_EQ(log, (std::vector<std::string>{"build", "load0", "load1", "load2", "load3", "load4", "load5", "load6",
                                             "place"}));
    // After a successful load the first pane, the rules, is placed.
    EXPECT_EQ(view.placed, 0);
    EXPECT_TRUE(messages.shown.empty());

    log.clear();
    backend.openResult = [](const std::string&) { return -1; };
    view.placed = -1;
    ASSERT_TRUE(logic.OnInitDialog());
    // A failed open loads no pane and places none, but the window is still built and placed.
    EXPECT_EQ(log, (std::vector<std::string>{"build", "place"}));
    EXPECT_EQ(view.placed, -1);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{uitext::kErrorReadingProfile});
    // Commands that need a profile show grayed; another profile can still be opened.
    for (const uint32_t id : {cmd::kAdd, cmd::kEdit, cmd::kMoveUp, cmd::kSavePolicy, cmd::kImportRules}) {
        EXPECT_FALSE(State(id).buttonEnabled) << id;
        EXPECT_FALSE(State(id).menuEnabled) << id;
    }
    EXPECT_TRUE(State(cmd::kOpenPolicy).buttonEnabled);
    // Nothing shows in the load-failed state, and Exit asks nothing.
    panes[2]->modified = 1;
    logic.SelectPane(6);
    EXPECT_EQ(view.placed, -1);
    // Exit ends the dialog without a question, though pane 2 is modified; the only message is the
    // read error.
    logic.OnExit();
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(view.ended);
}

TEST_F(MainWindow, APaneThatCannotLoadLeavesNoProfile)
{
    panes[4]->loadResult = 0;
    // Pane 4 fails. The log then shows a second pass over all seven panes, and the session is left
    // with no root.
    EXPECT_EQ(logic.LoadProfile(), -1);
    EXPECT_EQ(session.GetRoot(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"load0", "load1", "load2", "load3", "load4", "load0", "load1", "load2",
                                             "load3", "load4", "load5", "load6"}));
    EXPECT_FALSE(State(cmd::kSavePolicy).buttonEnabled);
    // The grayed Save Policy button shows as indeterminate.
    EXPECT_TRUE(State(cmd::kSavePolicy).buttonIndeterminate);
}

TEST_F(MainWindow, LeavingTheRulesSwapsMenuAndButtonsOnce)
{
    Start();
    using V = std::vector<uint32_t>;
    EXPECT_EQ(logic.Commands().GetMenu(), menus::kRules);
    EXPECT_EQ(logic.Commands().VisibleToolbar(), (V{cmd::kSavePolicy, 0, cmd::kAdd, cmd::kEdit, cmd::kRemove,
                                                    cmd::kRemoveAll, cmd::kMoveUp, cmd::kMoveDown, 0,
                                                    cmd::kHelpTopics}));
    panes[3]->modified = 1;
    logic.SelectPane(panes::kLog);
    EXPECT_EQ(view.selected, panes::kLog);
    EXPECT_EQ(logic.Commands().GetMenu(), menus::kOptions);
    EXPECT_EQ(logic.Commands().VisibleToolbar(), (V{cmd::kSavePolicy, 0, cmd::kHelpTopics, 0}));
    // This is enabled because pane 3, an option pane, is modified and the option group now shows.
    EXPECT_TRUE(State(cmd::kSaveAdvanced).menuEnabled);

    int changes = 0;
    // The listener counts change notices from here on.
    logic.Commands().SetListener([&] { ++changes; });
    const auto toolbar = logic.Commands().GetToolbar();
    logic.ShowPane(panes::kGeneral);
    EXPECT_EQ(logic.Commands().GetToolbar(), toolbar);  // no second move between option panes
    // The command states still changed and were announced, though the toolbar did not move.
    EXPECT_GT(changes, 0);

    logic.ShowPane(panes::kAdvancedRules);
    EXPECT_EQ(logic.Commands().GetMenu(), menus::kRules);
    EXPECT_EQ(logic.Commands().GetToolbar()[9], cmd::kHelpTopics);
    EXPECT_FALSE(State(cmd::kSaveAdvanced).menuEnabled);  // only an option pane is modified
}

TEST_F(MainWindow, RuleCommandStatesSurviveMenuSwaps)
{
    Start();
    // States set while the rules show come back after a round trip through an option pane.
    logic.Commands().EnableMenuItem(cmd::kEdit, false);
    logic.Commands().EnableButton(cmd::kRemove, false);
    logic.ShowPane(panes::kSecurity);
    logic.ShowPane(panes::kAdvancedRules);
    EXPECT_FALSE(State(cmd::kEdit).menuEnabled);
    EXPECT_FALSE(State(cmd::kRemove).buttonEnabled);
}

TEST_F(MainWindow, SaveCommandsFollowTheModifiedFlags)
{
    Start();
    logic.SetModified(1);
    EXPECT_TRUE(State(cmd::kSaveAdvanced).menuEnabled);
    EXPECT_TRUE(State(cmd::kSavePolicy).buttonEnabled);
    EXPECT_FALSE(State(cmd::kSavePolicy).buttonIndeterminate);

    logic.SetModified(0);  // no pane modified
    EXPECT_FALSE(State(cmd::kSaveAdvanced).menuEnabled);
    EXPECT_FALSE(State(cmd::kSavePolicy).menuEnabled);
    EXPECT_TRUE(State(cmd::kSavePolicy).buttonIndeterminate);

    panes[0]->modified = 1;  // a rule changed: Save Policy stays, Save Advanced Options does not
    logic.SetModified(0);
    // A modified pane keeps Save Policy enabled even when the flag is set to 0.
    EXPECT_TRUE(State(cmd::kSavePolicy).menuEnabled);
    logic.ShowPane(panes::kGeneral);
    // Save Advanced Options follows the group on show. The rules are modified but the options are
    // showing, so it is grayed.
    EXPECT_FALSE(State(cmd::kSaveAdvanced).menuEnabled);
    logic.ShowPane(panes::kAdvancedRules);
    EXPECT_TRUE(State(cmd::kSaveAdvanced).menuEnabled);
}

TEST_F(MainWindow, SavePolicySavesEveryPaneInOrderThenWrites)
{
    Start();
    EXPECT_TRUE(logic.OnSavePolicy());
    // Pane 1 is not in the save order, and the profile is written once, to its own path.
    EXPECT_EQ(log, (std::vector<std::string>{"save0", "save2", "save3", "save5", "save6", "save4"}));
    EXPECT_EQ(backend.saved, std::vector<std::string>{"/profiles/a.dat"});

    log.clear();
    // A pane whose save returns 0 keeps its modified flag.
    panes[3]->saveResult = 0;
    panes[3]->modified = 1;
    EXPECT_FALSE(logic.OnSavePolicy());
    EXPECT_EQ(log.size(), 6u);  // all of them, even after one failed
    // There is no second write after a pane failed.
    EXPECT_EQ(backend.saved.size(), 1u);
    EXPECT_EQ(logic.GetModified(), 1);
    EXPECT_TRUE(State(cmd::kSavePolicy).menuEnabled);
}

TEST_F(MainWindow, FailedWriteIsReportedAndKeepsTheChangesPending)
{
    Start();
    backend.saveResult = 3;
    EXPECT_FALSE(logic.OnSavePolicy());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{uitext::kErrorWritingProfile});
    EXPECT_EQ(logic.GetModified(), 1);
}

TEST_F(MainWindow, AFileReplacedButNotFlushedCountsAsSavedWithAWarning)
{
    Start();
    panes[2]->modified = 1;
    backend.saveResult = kSaveNotDurable;
    EXPECT_TRUE(logic.OnSavePolicy());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, uitext::kErrorWritingProfile);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::kWarning);
    // The detail names the file, tells that the profile was saved, and then gives the store's
    // reason.
    EXPECT_EQ(messages.shown[0].detail, "File: /profiles/a.dat\nReason: the profile was saved: why");
    EXPECT_FALSE(logic.HasUnsavedEdits());
    // The save counts as done, so Save Policy grays.
    EXPECT_FALSE(State(cmd::kSavePolicy).menuEnabled);
    // Exit asks nothing more: the file holds the edits.
    messages.shown.clear();
    logic.OnExit();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(view.ended);
}

TEST_F(MainWindow, AfterAFailedWriteEveryQuestionCountsTheEditsAsUnsaved)
{
    Start();
    panes[2]->modified = 1;
    backend.saveResult = 3;
    EXPECT_FALSE(logic.OnSavePolicy());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, uitext::kErrorWritingProfile);
    EXPECT_EQ(messages.shown[0].detail, "File: /profiles/a.dat\nReason: why");
    // The panes stored their values and cleared their flags; the file does not hold them.
    EXPECT_FALSE(logic.AnyPaneModified());
    EXPECT_TRUE(logic.HasUnsavedEdits());
    // Clearing the flag does not gray Save Policy while the file lacks the edits.
    logic.SetModified(0);
    EXPECT_TRUE(State(cmd::kSavePolicy).menuEnabled);

    messages.shown.clear();
    // No leaves the edits pending, and the dialog then returns nothing.
    messages.answers = {kIdNo};
    files.answer.reset();
    logic.OnOpenPolicy();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{uitext::kSaveChanges});

    messages.shown.clear();
    messages.answers = {kIdNo};
    logic.OnExit();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{uitext::kSaveChanges});
    EXPECT_TRUE(view.ended);

    // A save that reaches the file ends it, and Save Policy is grayed again.
    backend.saveResult = 0;
    EXPECT_TRUE(logic.OnSavePolicy());
    EXPECT_FALSE(logic.HasUnsavedEdits());
    EXPECT_FALSE(State(cmd::kSavePolicy).menuEnabled);
    EXPECT_FALSE(State(cmd::kSavePolicy).buttonEnabled);
    EXPECT_TRUE(State(cmd::kSavePolicy).buttonIndeterminate);
}

TEST_F(MainWindow, AProfileChangedSinceItWasLoadedIsOverwrittenOnlyWhenTheUserSaysSo)
{
    Start();
    panes[0]->modified = 1;
    // No: nothing is written, and the edits stay unsaved.
    backend.saveResults = {kSaveChanged};
    messages.answers = {kIdNo};
    EXPECT_FALSE(logic.OnSavePolicy());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, uitext::kProfileChanged);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::kYesNoDefaultNo);
    EXPECT_EQ(messages.shown[0].detail, "File: /profiles/a.dat\nReason: why");
    // The first write carried the expected state for the change check.
    EXPECT_EQ(backend.guarded, std::vector<bool>{true});
    EXPECT_TRUE(logic.HasUnsavedEdits());
    EXPECT_EQ(logic.GetModified(), 1);

    // Yes: written once more without the check.
    messages.shown.clear();
    // kSaveChanged comes first, then success for the unchecked rewrite.
    backend.saveResults = {kSaveChanged, 0};
    messages.answers = {kIdYes};
    EXPECT_TRUE(logic.OnSavePolicy());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{uitext::kProfileChanged});
    // The first entry is from the earlier call. This call wrote twice, first checked and then
    // unchecked.
    EXPECT_EQ(backend.guarded, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(logic.HasUnsavedEdits());
}

TEST_F(MainWindow, LoadTellsWhichFileFailedAndWhyOrThatTheBackupWasRead)
{
    backend.openResult = [](const std::string&) { return -1; };
    backend.report.reason = "/profiles/a.dat is cut short";
    ASSERT_TRUE(logic.OnInitDialog());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, uitext::kErrorReadingProfile);
    // The detail is "File:" with the path asked for, then "Reason:" with the report's reason.
    EXPECT_EQ(messages.shown[0].detail, "File: /profiles/a.dat\nReason: /profiles/a.dat is cut short");

    messages.shown.clear();
    backend.openResult = [](const std::string&) { return 0; };
    backend.report.readPath = "/profiles/a.dat.bak";
    backend.report.fromBackup = true;
    ASSERT_TRUE(logic.OnInitDialog());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, uitext::OpenedBackupText("/profiles/a.dat", "/profiles/a.dat.bak"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::kWarning);
    // When the backup was read, the detail holds only the reason the file itself was not read.
    EXPECT_EQ(messages.shown[0].detail, "/profiles/a.dat is cut short");
    // Reading the backup still counts as a successful load.
    EXPECT_EQ(logic.GetLoadResult(), 0);
}

TEST_F(MainWindow, SaveAdvancedSavesTheGroupOnShow)
{
    Start();
    EXPECT_TRUE(logic.OnSaveAdvanced());
    // With the rules on show, only pane 0 saves.
    EXPECT_EQ(log, std::vector<std::string>{"save0"});
    log.clear();
    logic.ShowPane(panes::kCategoryList);
    EXPECT_TRUE(logic.OnSaveAdvanced());
    // With an option pane on show, panes 2, 3, 5, 6 and 4 save, in the same order as Save Policy,
    // and each call writes once.
    EXPECT_EQ(log, (std::vector<std::string>{"save2", "save3", "save5", "save6", "save4"}));
    EXPECT_EQ(backend.saved.size(), 2u);
}

// The rules pane's failed save may have left the profile without its rules: the other group's save
// stores them first, and writes nothing while they cannot be stored.
TEST_F(MainWindow, SavingTheOtherGroupStoresRulesWhoseSaveFailedFirst)
{
    Start();
    logic.ShowPane(panes::kCategoryList);
    panes[0]->saveFailed = true;
    panes[0]->saveResult = 0;
    // Pane 0 is asked first and fails. The option panes still save, but nothing is written.
    EXPECT_FALSE(logic.OnSaveAdvanced());
    EXPECT_EQ(log, (std::vector<std::string>{"save0", "save2", "save3", "save5", "save6", "save4"}));
    EXPECT_TRUE(backend.saved.empty());

    log.clear();
    panes[0]->saveResult = 1;
    // Once pane 0 stores its rules, the same call writes.
    EXPECT_TRUE(logic.OnSaveAdvanced());
    EXPECT_EQ(log, (std::vector<std::string>{"save0", "save2", "save3", "save5", "save6", "save4"}));
    EXPECT_EQ(backend.saved.size(), 1u);

    // Saving the rules themselves asks them once.
    log.clear();
    logic.ShowPane(panes::kAdvancedRules);
    EXPECT_TRUE(logic.OnSaveAdvanced());
    EXPECT_EQ(log, std::vector<std::string>{"save0"});
}

TEST_F(MainWindow, ExitAsksOnlyWhenModifiedAndStaysOpenWhenTheSaveFails)
{
    Start();
    logic.OnExit();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(view.ended);

    view.ended = false;
    panes[5]->modified = 1;
    panes[5]->saveResult = 0;
    messages.answers = {kIdYes};
    // Yes starts a save; pane 5 fails, so the window stays open.
    logic.OnExit();
    EXPECT_EQ(messages.shown[0].text, uitext::kSaveChanges);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::kWarning);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::kYesNoNoDiscards);  // No drops the edits
    EXPECT_FALSE(view.ended);

    messages.answers = {kIdNo};
    logic.OnExit();
    EXPECT_TRUE(view.ended);
    // No ends the window without a write. The failed save before it wrote nothing either.
    EXPECT_EQ(backend.saved.size(), 0u);
}

TEST_F(MainWindow, OpenPolicyCancelledChangesNothing)
{
    Start();
    panes[2]->modified = 1;
    messages.answers = {kIdNo};
    // No answers the save question. files.answer is unset, so the dialog returns nothing.
    logic.OnOpenPolicy();
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].defaultExtension, "dat");
    EXPECT_EQ(files.requests[0].initialName, "stddef.dat");
    EXPECT_EQ(files.requests[0].filter, "Profile Files (*.dat)|*.dat|All Files (*.*)|*.*||");
    EXPECT_FALSE(files.requests[0].initialFolder.empty());
    EXPECT_EQ(backend.opened.size(), 1u);
    EXPECT_EQ(panes[2]->modified, 1);
    // Nothing was saved or loaded, and the pane keeps its edits.
    EXPECT_TRUE(log.empty());
}

TEST_F(MainWindow, OpenPolicyFailureKeepsTheOldPathForLaterSaves)
{
    Start();
    IProfileRoot* before = session.GetRoot();
    backend.openResult = [](const std::string& path) { return path == "/profiles/bad.dat" ? -1 : 0; };
    files.answer = "/profiles/bad.dat";
    logic.OnOpenPolicy();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{uitext::kErrorReadingProfile});
    EXPECT_NE(logic.GetLoadResult(), 0);
    // A failed open keeps the old root, and the panes stay hidden.
    EXPECT_EQ(session.GetRoot(), before);
    EXPECT_TRUE(panes[0]->hidden);
    logic.OnSavePolicy();
    // The later save still goes to the path loaded first.
    EXPECT_EQ(backend.saved, std::vector<std::string>{"/profiles/a.dat"});
}

TEST_F(MainWindow, OpenPolicySuccessShowsTheRulesWhateverWasOnShow)
{
    Start();
    logic.SelectPane(panes::kSecurity);
    files.answer = "/profiles/b.dat";
    logic.OnOpenPolicy();
    EXPECT_EQ(session.GetProfilePath(), "/profiles/b.dat");
    // Success shows the rules pane even though Security was selected.
    EXPECT_EQ(logic.GetCurPane(), panes::kAdvancedRules);
    EXPECT_EQ(view.selected, panes::kAdvancedRules);
    EXPECT_EQ(logic.Commands().GetMenu(), menus::kRules);
    logic.OnSavePolicy();
    EXPECT_EQ(backend.saved, std::vector<std::string>{"/profiles/b.dat"});
}

TEST_F(MainWindow, OpenPolicyOffersToSaveFirst)
{
    Start();
    panes[0]->modified = 1;
    messages.answers = {kIdYes};
    // Yes saves first and then shows the file dialog, which returns nothing here.
    logic.OnOpenPolicy();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{uitext::kSaveChanges});
    EXPECT_EQ(backend.saved.size(), 1u);
    EXPECT_EQ(files.requests.size(), 1u);

    // Edits the user chose to save and that were not saved, or a question left unanswered, stop it
    // before the file dialog.
    files.answer = "/profiles/b.dat";
    for (const int answer : {kIdYes, kIdCancel}) {
        panes[0]->modified = 1;
        backend.saveResult = -1;
        // The queue is reassigned on each pass so nothing left over carries to the next pass; the
        // second answer is OK.
        messages.answers = {answer, kIdOk};
        logic.OnOpenPolicy();
        // The file dialog is not shown again, and the path is unchanged.
        EXPECT_EQ(files.requests.size(), 1u) << answer;
        EXPECT_TRUE(logic.HasUnsavedEdits());
        EXPECT_EQ(session.GetProfilePath(), "/profiles/a.dat");
    }
}

TEST_F(MainWindow, RuleCommandsReachOnlyTheRulesPane)
{
    Start();
    // This is dispatched while the rules show. After the move to General, Remove goes nowhere.
    logic.OnRuleCommand(cmd::kAdd);
    logic.ShowPane(panes::kGeneral);
    logic.OnRuleCommand(cmd::kRemove);
    EXPECT_EQ(view.dispatched, std::vector<uint32_t>{cmd::kAdd});
}

TEST_F(MainWindow, HelpOpensThePageBesideTheProgram)
{
    Start();
    help.result = 0;  // a viewer that does not start shows nothing
    logic.OnHelpTopics();
    // The page is looked for in the folder given to the session.
    EXPECT_EQ(help.opened, std::vector<std::string>{"/nonexistent/Ruleboard.html"});
    EXPECT_TRUE(messages.shown.empty());
}

TEST(UiText, ToolTipsAreTheSecondLines)
{
    const std::pair<uint32_t, const char*> tips[] = {
        {cmd::kSavePolicy, "Save Policy"}, {cmd::kAdd, "Add"},         {cmd::kEdit, "Edit"},
        {cmd::kRemove, "Remove"},          {cmd::kRemoveAll, "Remove All"}, {cmd::kMoveUp, "Up"},
        {cmd::kMoveDown, "Down"},          {cmd::kHelpTopics, "HelpTopics"}, {cmd::kOpenPolicy, "Load Policy "},
    };
    // Each tip is the second line of the command's string.
    for (const auto& [id, tip] : tips)
        EXPECT_EQ(uitext::ToolTipText(uitext::LoadString(id)), tip) << id;
    // The second line is cut to 79 characters.
    EXPECT_EQ(uitext::ToolTipText("status\n" + std::string(100, 'x')), std::string(79, 'x'));
    // Text with no second line gives no tip.
    EXPECT_EQ(uitext::ToolTipText("no second line"), "");
    // Save Advanced Options has no string.
    EXPECT_EQ(uitext::LoadString(cmd::kSaveAdvanced), nullptr);
}

}  // namespace
