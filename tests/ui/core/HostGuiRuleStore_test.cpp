// The program's rule store over the advanced-rule adapter: records are wrapped and unwrapped whole,
// and a record the store did not make is refused before anything is written.
#include "HostGuiRuleStore.h"
#include "MemoryRuleStore.h"
#include "ProfileFixture.h"
#include "RuleParts.h"
#include "Settings.h"
#include "TempDir.h"
#include "WoxException.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A ruleboard.conf with a pass phrase, so rule files can be written and read.
struct RuleFileSettings
{
    // Writes a config with a pass phrase into a temporary folder and points the settings at it.
    // The destructor points the settings away again so no other test reads this file.
    TempDir dir;
    RuleFileSettings()
    {
        settings::SetConfigFile(dir.Write("ruleboard.conf", "[Container]\nPassPhrase=rule-files-0001\n").c_str());
    }
    ~RuleFileSettings() { settings::SetConfigFile(nullptr); }
};

// Makes the record through the given store, so it is one that store accepts. The record gets a
// description and the first action group.
std::unique_ptr<IRuleRecord> Rule(IRuleStore& store, RuleParts& parts, const char* description)
{
    std::unique_ptr<IRuleRecord> record = store.NewRecord();
    EXPECT_EQ(record->Init(), 0);
    record->SetDescription(description);
    record->SetActionGroup(parts.Action(0));
    return record;
}

std::string Description(const IRuleRecord& record)
{
    CInlineString text;
    // Returns "(none)" when the description cannot be read, so a failure shows up in the compared
    // text.
    return record.GetDescription(text) == 0 ? text.GetText() : "(none)";
}

template <class F>
bool Throws(F&& f)
{
    // The code under test throws CWoxException pointers. The caught pointer is handed to a
    // CWoxExceptionGuard for the rest of the block.
    try {
        f();
    } catch (CWoxException* e) {
        CWoxExceptionGuard guard(e);
        return true;
    }
    return false;
}

}  // namespace

TEST(HostGuiRuleStore, RuleFilesRoundTripThroughTheAdapter)
{
    RuleFileSettings settings;
    RuleParts parts;
    CHostGuiRuleStore store;
    const std::unique_ptr<IRuleRecord> web = Rule(store, parts, "Web");
    const std::unique_ptr<IRuleRecord> mail = Rule(store, parts, "Mail");
    const std::string path = settings.dir.File("rules.dat");
    ASSERT_EQ(store.ExportToFile({web.get(), mail.get()}, path), 0);

    RuleRecords list;
    list.push_back(Rule(store, parts, "Kept"));
    // The import appends: Kept stays first, and the two exported rules follow in file order.
    ASSERT_EQ(store.ImportFromFile(list, path), 0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(Description(*list[1]), "Web");
    EXPECT_EQ(Description(*list[2]), "Mail");

    // A copy is independent of its source.
    const std::unique_ptr<IRuleRecord> copy = store.NewRecord();
    copy->ImportFromConfig(list[1].get());
    list[1]->SetDescription("Changed");
    EXPECT_EQ(Description(*copy), "Web");

    // A missing file fails and leaves the list as it was.
    EXPECT_NE(store.ImportFromFile(list, settings.dir.File("missing.dat")), 0);
    EXPECT_EQ(list.size(), 3u);
}

TEST(HostGuiRuleStore, AnImportTellsWhenItReadTheBackup)
{
    RuleFileSettings settings;
    RuleParts parts;
    CHostGuiRuleStore store;
    const std::unique_ptr<IRuleRecord> older = Rule(store, parts, "Older");
    const std::unique_ptr<IRuleRecord> newer = Rule(store, parts, "Newer");
    const std::string path = settings.dir.File("rules.qrl");
    ASSERT_EQ(store.ExportToFile({older.get()}, path), 0);
    ASSERT_EQ(store.ExportToFile({newer.get()}, path), 0);  // the first file becomes the backup

    RuleRecords list;
    RuleFileAccess access;
    // Preset so the test can see the import clear it when the file itself was read.
    access.backupRead = "unchanged";
    ASSERT_EQ(store.ImportFromFile(list, path, &access), 0);
    EXPECT_EQ(access.backupRead, "");
    EXPECT_EQ(access.reason, "");
    // Damaged: the backup's rules, its name, and why the file itself was not read.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3);
    ASSERT_EQ(store.ImportFromFile(list, path, &access), 0);
    EXPECT_EQ(access.backupRead, path + ".bak");
    EXPECT_FALSE(access.reason.empty());
    // The first import added Newer and this one added the backup's Older, so the list holds two.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Description(*list[0]), "Newer");
    EXPECT_EQ(Description(*list[1]), "Older");
}

TEST(HostGuiRuleStore, RecordsItDidNotMakeAreRefused)
{
    RuleFileSettings settings;
    RuleParts parts;
    CHostGuiRuleStore store;
    const std::unique_ptr<IRuleRecord> own = Rule(store, parts, "Own");
    CMemoryRuleRecord foreign;
    foreign.Init();
    foreign.SetActionGroup(parts.Action(0));

    ProfileFixture profile(ReadFixture("ui/demo-profile.xml"));
    const std::string before = profile.Text();
    EXPECT_TRUE(Throws([&] { store.Write({own.get(), &foreign}, "Normal", profile.Profile()); }));
    // The foreign record made the whole write fail before anything reached the profile.
    EXPECT_EQ(profile.Text(), before);
    store.Write({own.get()}, "Normal", profile.Profile());  // the same call with its own records only
    EXPECT_NE(profile.Text(), before);
    const std::string path = settings.dir.File("rules.dat");
    EXPECT_EQ(store.ExportToFile({own.get(), &foreign}, path), -1);
    // A refused export creates no file at all.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(Throws([&] { own->ImportFromConfig(&foreign); }));
    EXPECT_TRUE(Throws([&] { own->ImportFromConfig(nullptr); }));
    // Neither refused import changed the record.
    EXPECT_EQ(Description(*own), "Own");

    RuleRecords out;
    EXPECT_TRUE(Throws([&] { store.Read(nullptr, "Normal", out); }));
    EXPECT_TRUE(out.empty());
}
