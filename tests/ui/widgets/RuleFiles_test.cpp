// The Advanced Rules pane's rule files on the program's own store: real containers keyed from
// ruleboard.conf, failures named with their file and reason, and the file reached as the logged-on user.
#include "../../woxfc/PlatformTestKit.h"
#include "AtomicFile.h"
#include "BusyWait.h"
#include "CommandStateModel.h"
#include "FileTexts.h"
#include "HostGuiRuleStore.h"
#include "Impersonation.h"
#include "QtServices.h"
#include "RuleTestKit.h"
#include "Settings.h"

#include <QTreeView>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t kNobody = 65534;

struct RuleFilePane
{
    TempRegistry registry;
    TempDir programDir;  // root's alone, as an installed program folder
    TempDir dir;
    ScriptedMessages messages;
    ScriptedFiles files;
    CHostGuiRuleStore store;
    // As in the editor: the files are read and written on a worker thread.
    CBusyWait wait;
    CCommandStateModel commands;
    SheetDriver driver;
    FakePaneHost host;
    RuleParts parts;
    std::unique_ptr<CConfigAdvanceRule> pane;

    // messagesShown: the real message boxes in place of the scripted ones.
    explicit RuleFilePane(IMessageService* messagesShown = nullptr)
    {
        settings::SetConfigFile(
            programDir.Write("ruleboard.conf", "[Container]\nPassPhrase=rule-files-0001\n", 0600).c_str());
        RulePaneServices services;
        services.messages = messagesShown != nullptr ? messagesShown : &messages;
        services.files = &files;
        services.store = &store;
        services.commands = &commands;
        services.runDialog = driver.Runner();
        services.wait = &wait;
        pane = std::make_unique<CConfigAdvanceRule>(&host, services);
    }
    ~RuleFilePane() { settings::SetConfigFile(nullptr); }

    // A rule file the program wrote, with one rule per description.
    std::string RuleFile(const std::string& name, std::initializer_list<const char*> descriptions)
    {
        RuleRecords records;
        std::vector<const IRuleRecord*> refs;
        for (const char* description : descriptions) {
            records.push_back(store.NewRecord());
            records.back()->Init();
            records.back()->SetDescription(description);
            records.back()->SetActionGroup(parts.Action(1));
            refs.push_back(records.back().get());
        }
        const std::string path = dir.File(name);
        EXPECT_EQ(store.ExportToFile(refs, path), 0);
        return path;
    }
    std::vector<std::string> Descriptions() const
    {
        std::vector<std::string> names;
        for (const auto& record : pane->Rules()) {
            CInlineString text;
            record->GetDescription(text);
            names.push_back(text.GetText());
        }
        return names;
    }
};

TEST(RuleFiles, FailuresNameTheFileAndTheReason)
{
    RuleFilePane f;
    const std::string profile =
        f.dir.File("profile.dat");  // a container, but of a profile
    ASSERT_EQ(CryptFile::Save("rule-files-0001", profile.c_str(),
                              CInlineString(ReadWholeFile(RULEBOARD_FIXTURES "/ui/demo-profile.xml").c_str())),
              0);
    const std::string notXml = f.dir.File("text.qrl");
    ASSERT_EQ(CryptFile::Save("rule-files-0001", notXml.c_str(), CInlineString("no XML here")), 0);
    const struct
    {
        std::string file;
        std::string reasonPart;
    } imports[] = {
        {profile, "not a rule file"},
        {notXml, "not a well-formed XML document"},
        {f.dir.Write("plain.qrl", "<AdvancedRules/>"), f.dir.File("plain.qrl")},
        {f.dir.File("missing.qrl"), f.dir.File("missing.qrl")},
    };
    for (const auto& c : imports) {
        f.files.answer = c.file;
        f.pane->OnImportRules();
        ASSERT_FALSE(f.messages.shown.empty());
        const ScriptedMessages::Shown& shown = f.messages.shown.back();
        EXPECT_EQ(shown.text, "Failed to Import from the specified file");
        const std::string prefix = "File: " + c.file + "\nReason: ";
        EXPECT_EQ(shown.detail.rfind(prefix, 0), 0u) << shown.detail;
        EXPECT_NE(shown.detail.find(c.reasonPart, prefix.size()), std::string::npos) << shown.detail;
        EXPECT_TRUE(f.pane->Rules().empty());
    }

    f.files.answer = f.RuleFile("two.qrl", {"Web", "Mail"});
    f.pane->OnImportRules();
    ASSERT_EQ(f.Descriptions(), (std::vector<std::string>{"Web", "Mail"}));
    f.pane->List()->selectAll();
    const std::string nowhere = f.dir.File("gone/out.qrl");
    f.files.answer = nowhere;
    f.pane->OnExportRules();
    EXPECT_EQ(f.messages.shown.back().text, "Failed to Export to the specified file");
    EXPECT_EQ(f.messages.shown.back().detail.rfind("File: " + nowhere + "\nReason: " + f.dir.File("gone"), 0), 0u)
        << f.messages.shown.back().detail;
}

// A rule file written whose folder could not be flushed holds the rules: no failure, but a warning
// that a crash could still undo the export, as File > Save gives for the profile.
TEST(RuleFiles, AnExportWhoseFolderWasNotFlushedWarnsThatACrashCouldUndoIt)
{
    RuleFilePane f;
    f.files.answer = f.RuleFile("two.qrl", {"Web", "Mail"});
    f.pane->OnImportRules();
    f.pane->List()->selectAll();
    const std::string out = f.dir.File("out.qrl");
    f.files.answer = out;
    f.messages.shown.clear();
    SetAtomicFileSyncFunction(platformtest::FailFolderSync);
    f.pane->OnExportRules();
    SetAtomicFileSyncFunction(nullptr);
    ASSERT_EQ(f.messages.shown.size(), 1u);
    const ScriptedMessages::Shown& shown = f.messages.shown[0];
    EXPECT_EQ(shown.text, uitext::kExportNotDurable);
    EXPECT_EQ(shown.icon, MsgIcon::kWarning);
    EXPECT_EQ(shown.detail.rfind("File: " + out + "\nReason: " + out + " was replaced, but its folder could not be "
                                 "flushed to disk", 0), 0u)
        << shown.detail;

    // The file holds both rules.
    RuleFilePane again;
    again.files.answer = out;
    again.pane->OnImportRules();
    EXPECT_EQ(again.Descriptions(), (std::vector<std::string>{"Web", "Mail"}));
}

// An export to a rule file that exists asks first, in the editor's own question, whose Yes overwrites
// the file: Y or N typed alone (a stray word) answers nothing and Escape and the title-bar button leave
// it on show; Alt+Y replaces the file; No, Alt+N or Return (No is the default) write nothing and show
// the file dialog again.
TEST(RuleFiles, AnExportOverARuleFileThatExistsReplacesItOnlyOnYes)
{
    QWidget window;
    CQtMessageService shown(&window);
    RuleFilePane f(&shown);
    f.files.answer = f.RuleFile("two.qrl", {"Web", "Mail"});
    f.pane->OnImportRules();
    ASSERT_EQ(f.pane->Rules().size(), 2u);
    f.pane->List()->selectAll();
    const struct
    {
        std::vector<KeyPress> keys;
        bool staysOpen;  // then Escape and closing are tried, and No is clicked
        bool replaced;
    } cases[] = {
        {{{Qt::Key_Y}, {Qt::Key_N}}, true, false},
        {{{Qt::Key_Y, Qt::AltModifier}}, false, true},
        {{{Qt::Key_N, Qt::AltModifier}}, false, false},
        {{{Qt::Key_Return}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.keys[0].key | c.keys[0].modifiers).toString().toStdString());
        const std::string old = f.RuleFile("old.qrl", {"Old"});
        const std::string before = ReadWholeFile(old);
        f.files.requests.clear();
        f.files.answers = {old, std::nullopt};  // after No the dialog is cancelled
        std::string question;
        MessageBoxScript script({[&](QMessageBox& box) {
            question = box.windowTitle().toStdString() + ": " + box.text().toStdString();
            EXPECT_EQ(MessageBoxScript::PressKeys(box, c.keys), c.staysOpen);
            if (box.isVisible()) {
                MessageBoxScript::TryToDismiss(box);
                box.button(QMessageBox::No)->click();
            }
        }});
        f.pane->OnExportRules();
        EXPECT_EQ(script.Seen(), 1u);
        EXPECT_EQ(question, "Export : old.qrl already exists.\nDo you want to replace it?");
        if (c.replaced) {
            EXPECT_EQ(f.files.requests.size(), 1u);
            RuleRecords read;
            ASSERT_EQ(f.store.ImportFromFile(read, old), 0);
            EXPECT_EQ(read.size(), 2u);  // the selected rules, not "Old"
        } else {
            EXPECT_TRUE(ReadWholeFile(old) == before) << "the file was written";
            ASSERT_EQ(f.files.requests.size(), 2u);  // back to the file dialog, at that file
            EXPECT_EQ(f.files.requests[1].initialName, "old.qrl");
        }
    }
}

// The editor started with sudo from a desktop login: the process is root, the login is another user's.
class SudoFromALogin : public CSystemIdentitySource
{
public:
    SudoFromALogin() { SetIdentitySource(this); }
    ~SudoFromALogin() override { SetIdentitySource(nullptr); }
    uint32_t GetEffectiveUid() override { return 0; }
    int GetInteractiveUser(UserIdentity& user) override
    {
        user = UserIdentity{kNobody, kNobody, "nobody", "/nonexistent"};
        return 0;
    }
};

TEST(RuleFiles, UnderSudoTheRuleFileIsTheLoggedOnUsersAndTheKeysStillRoots)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    RuleFilePane f;
    const std::string rules = f.RuleFile("two.qrl", {"Web", "Mail"});
    // The user's own folder and file, which root's conf does not let the user read the keys for.
    ASSERT_EQ(::chown(f.dir.Path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(rules.c_str(), kNobody, kNobody), 0);
    SudoFromALogin login;

    f.files.answer = rules;
    f.pane->OnImportRules();
    EXPECT_TRUE(f.messages.shown.empty()) << f.messages.shown.back().detail;
    EXPECT_EQ(f.Descriptions(), (std::vector<std::string>{"Web", "Mail"}));

    f.pane->List()->selectAll();
    const std::string out = f.dir.File("out.qrl");
    f.files.answer = out;
    f.pane->OnExportRules();
    EXPECT_TRUE(f.messages.shown.empty()) << f.messages.shown.back().detail;
    struct stat info {};
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The thread is itself again.
    EXPECT_EQ(::setfsuid(static_cast<uid_t>(-1)), 0);

    // The user may not reach root's files through the editor.
    const std::string rootsFolder = f.programDir.File("out.qrl");
    f.files.answer = rootsFolder;
    f.pane->OnExportRules();
    EXPECT_EQ(f.messages.shown.back().text, "Failed to Export to the specified file");
    EXPECT_FALSE(std::filesystem::exists(rootsFolder));
}

}  // namespace
