/*
 * Tests CHostGuiConfig's export and import of advanced-rule records through encrypted container
 * files in the folder that ContainerSettings provides. An export writes an XML declaration and an
 * AdvancedRules root holding each record's element in order. An import appends the parsed records
 * after those the list already holds. Failed imports return -1, leave the list untouched and trace
 * a message. Other tests cover the pass phrase, default-key containers, the .bak backup, the
 * file-size limit, the atomic-write sync hook and DumpRecords.
 */
#include "HostGuiconfig.h"

#include "AdapterTestKit.h"
#include "TestKit.h"
#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

using namespace adaptertest;
using namespace rbtest;

namespace {

// The text every exported container is expected to start with.
const std::string kDeclaration = "<?xml version='1.0' encoding='UTF-8' ?>\n";

class RuleFile : public ::testing::Test
{
protected:
    // Owned records are turned into references, and the file is written at the given name inside
    // the settings' folder; 0 means success.
    int32_t Export(const AdvRuleRecords& records, const std::string& name)
    {
        const auto refs = RecordRefs(records);
        return m_adapter.ExportToFile(refs, CInlineString(m_settings.Path(name).c_str()));
    }
    int32_t Import(AdvRuleRecords& out, const std::string& name)
    {
        return m_adapter.ImportFromFile(out, CInlineString(m_settings.Path(name).c_str()));
    }
    // A list that already holds one record, so that imports show they append.
    static AdvRuleRecords ListWithOne()
    {
        AdvRuleRecords list;
        list.push_back(RecordOf(SampleRuleElements()[2]));
        return list;
    }

    // Tests change these settings between adapter calls, with ForgetPassPhrase and UseDefaultKey,
    // and later calls see the change.
    ContainerSettings m_settings;
    CHostGuiConfig m_adapter;
};

TEST_F(RuleFile, AnEmptyListMakesAnEmptyRuleFile)
{
    // No records still give a root element, self-closed.
    ASSERT_EQ(Export({}, "empty.qrl"), 0);
    EXPECT_EQ(m_settings.LoadContainer("empty.qrl"), kDeclaration + "<AdvancedRules/>");
    AdvRuleRecords list = ListWithOne();
    // An empty rule file imports with success and adds nothing, so the held record stays the only
    // one.
    EXPECT_EQ(Import(list, "empty.qrl"), 0);
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(RuleFile, RecordsComeBackInOrderAfterThoseHeld)
{
    const AdvRuleRecords records = SampleRecords();
    ASSERT_EQ(Export(records, "rules.qrl"), 0);
    std::string document = kDeclaration + "<AdvancedRules>";
    for (const std::string& element : SampleRuleElements())
        document += element;
    EXPECT_EQ(m_settings.LoadContainer("rules.qrl"), document + "</AdvancedRules>");

    AdvRuleRecords list = ListWithOne();
    ASSERT_EQ(Import(list, "rules.qrl"), 0);
    // The held record comes first, then the file's records in the order they were exported.
    std::vector<std::string> expected = ElementsOf(ListWithOne());
    for (const std::string& element : SampleRuleElements())
        expected.push_back(element);
    EXPECT_EQ(ElementsOf(list), expected);
}

TEST_F(RuleFile, AFailedImportLeavesTheListAsItWas)
{
    // A valid rule placed ahead of each fault shows that nothing parsed before the failure is
    // kept.
    const std::string rule = SampleRuleElements()[2];
    struct Case
    {
        const char* name;
        std::string text;  // plain text put in a container; empty: the file is written raw below
        const char* traced;
    } const cases[] = {
        {"other-root", "<Rules>" + rule + "</Rules>", "Open AdvancedREules Root failed"},
        {"foreign-child", "<AdvancedRules><Note/>" + rule + rule + "</AdvancedRules>",
         "Failed to extract a Advanced Rule"},
        {"refused-rule", "<AdvancedRules>" + rule + "<AdvancedRule Description=\"\"/></AdvancedRules>",
         "Error!!! Description can't be empty"},
        {"bad-child", "<AdvancedRules>" + rule + "<AdvancedRule><Services><RawTcp RemotePort=\"99999\"/>"
                          "</Services></AdvancedRule></AdvancedRules>",
         "failed to get SrService in Import Advance Rule GUI configuration record"},
        {"not-xml", "<AdvancedRules>", "Decryption/Import from Stream of Advaned rules faied"},
        {"missing", "", "Decryption/Import from Stream of Advaned rules faied"},
    };
    // Each case writes its own file name, so no case reads a file left by another; "missing"
    // writes none at all.
    for (const Case& c : cases)
    {
        if (!c.text.empty())
        {
            ASSERT_EQ(m_settings.SaveContainer(c.name, c.text), 0) << c.name;
        }
        AdvRuleRecords list = ListWithOne();
        const CAdvHostGuiConfigRecord* held = list[0].get();
        TraceCapture trace;
        EXPECT_EQ(Import(list, c.name), -1) << c.name;
        ASSERT_EQ(list.size(), 1u) << c.name;
        // The very same record object is still held, not a copy or a replacement.
        EXPECT_EQ(list[0].get(), held);
        ASSERT_FALSE(trace.Lines().empty()) << c.name;
        // Only the last trace line is matched, since earlier lines may come from steps before the
        // failure.
        EXPECT_NE(trace.Lines().back().find(c.traced), std::string::npos) << c.name << ": " << trace.Lines().back();
    }
}

TEST_F(RuleFile, ARuleFileNeedsThePassPhrase)
{
    ASSERT_EQ(Export(SampleRecords(), "rules.qrl"), 0);
    AdvRuleRecords list;
    {
        // While settings with another phrase are in force, the file written under the first phrase
        // does not open.
        ContainerSettings other("another phrase");
        EXPECT_EQ(m_adapter.ImportFromFile(list, CInlineString(m_settings.Path("rules.qrl").c_str())), -1);
    }
    // With no phrase, imports fail and leave the list empty, and an export traces exactly one line
    // with code -1 and the path.
    m_settings.ForgetPassPhrase();
    EXPECT_EQ(Import(list, "rules.qrl"), -1);
    EXPECT_TRUE(list.empty());

    TraceCapture trace;
    EXPECT_EQ(Export(SampleRecords(), "new.qrl"), -1);
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_EQ(trace.Lines()[0],
              "fail to save Advance Rules, err code = -1, state path = " + m_settings.Path("new.qrl") + "\n");
}

TEST_F(RuleFile, ARuleFileIsReadWithTheKeysOfProfiles)
{
    // A file of the default-key variant opens, as a profile would, once the default key is configured.
    std::string document = "<AdvancedRules>";
    for (const std::string& element : SampleRuleElements())
        document += element;
    // Written with the default key instead of a pass phrase; importing fails until UseDefaultKey
    // is called.
    ASSERT_EQ(m_settings.SaveDefaultKeyContainer("old.qrl", document + "</AdvancedRules>"), 0);
    AdvRuleRecords list;
    EXPECT_EQ(Import(list, "old.qrl"), -1);
    m_settings.UseDefaultKey();
    ASSERT_EQ(Import(list, "old.qrl"), 0);
    EXPECT_EQ(ElementsOf(list), SampleRuleElements());

    // Writing over it keeps it as the backup, since it is a container that can be read.
    ASSERT_EQ(Export(list, "old.qrl"), 0);
    AdvRuleRecords backup;
    // The backup is the path plus ".bak" and holds the file's previous contents.
    ASSERT_EQ(Import(backup, "old.qrl.bak"), 0);
    EXPECT_EQ(ElementsOf(backup), SampleRuleElements());
}

// A rule file whose text does not parse is damaged like one whose container is: its backup is read,
// and the import says so. One padded out past its text is refused too.
TEST_F(RuleFile, ARuleFileThatIsNotXmlOrIsPaddedFallsBackToItsBackup)
{
    const std::string document = "<AdvancedRules>" + SampleRuleElements()[2] + "</AdvancedRules>";
    // The main file's path; the padded case grows this file, and the name also serves as the
    // prefix of both reasons.
    const std::string padded = m_settings.Path("rules.qrl");
    const struct
    {
        const char* what;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"not XML", [&] { ASSERT_EQ(m_settings.SaveContainer("rules.qrl", "<AdvancedRules>"), 0); },
         padded + ": its text is not a well-formed XML document"},
        {"padded with zeros",
         [&] {
             ASSERT_EQ(m_settings.SaveContainer("rules.qrl", document), 0);
             // Extends the container to 256 MiB of zeros past its text; truncate leaves the
             // extension sparse.
             ASSERT_EQ(::truncate(padded.c_str(), off_t{256} << 20), 0);
         },
         padded + " holds "},
    };
    for (const auto& c : cases)
    {
        ::unlink(padded.c_str());
        c.make();
        ::unlink((padded + ".bak").c_str());
        // The backup is removed after make and written afresh, so the backup read is always this
        // one good document, whatever make left behind.
        ASSERT_EQ(m_settings.SaveContainer("rules.qrl.bak", document), 0);
        AdvRuleRecords list;
        AdvRuleFileAccess access;
        const CryptLoadReport& report = access.load;
        // The overload taking an access object fills in a load report: whether the backup was
        // used, and why.
        ASSERT_EQ(m_adapter.ImportFromFile(list, CInlineString(padded.c_str()), access), 0) << c.what << report.reason;
        EXPECT_EQ(ElementsOf(list), std::vector<std::string>{SampleRuleElements()[2]}) << c.what;
        EXPECT_TRUE(report.fromBackup) << c.what;
        // rfind with position 0 matches only at the start, so this checks that the reason begins
        // with the expected text.
        EXPECT_EQ(report.reason.rfind(c.reason, 0), 0u) << c.what << ": " << report.reason;
    }
}

// A rule file that the default limit refuses names the configured limit that could not be used.
TEST_F(RuleFile, ARuleFileRefusedForSizeNamesAnUnusableLimit)
{
    const std::string conf = m_settings.Path("ruleboard.conf");
    // "512 MiB" is not a plain number, so the configured limit cannot be used and the default
    // applies.
    std::ofstream(conf, std::ios::trunc) << "[Container]\nPassPhrase=fourteen chars\nMaxFileMiB=512 MiB\n";
    ASSERT_EQ(::chmod(conf.c_str(), 0600), 0);
    const std::string path = m_settings.Path("huge.qrl");
    std::ofstream(path, std::ios::trunc).close();
    // 512 MiB is 536870912 bytes; adding 16 gives 536870928, just over the default limit, as the
    // expected message states.
    ASSERT_EQ(::truncate(path.c_str(), (off_t{512} << 20) + 16), 0);  // sparse: refused by its size alone
    AdvRuleRecords list;
    AdvRuleFileAccess access;
    EXPECT_LT(m_adapter.ImportFromFile(list, CInlineString(path.c_str()), access), 0);
    EXPECT_EQ(access.load.reason.rfind(path + " is 536870928 bytes, more than the 536870912 bytes a container file may "
                                              "have ([Container] MaxFileMiB \"512 MiB\" is not a number of MiB from 1 "
                                              "to 4095, so the default 512 MiB applies); ",
                                       0),
              0u)
        << access.load.reason;
    // A file refused for its size adds nothing to the list.
    EXPECT_TRUE(list.empty());
}

TEST_F(RuleFile, AnExportThatCannotBeWrittenReportsTheContainersCode)
{
    TraceCapture trace;
    // The folder does not exist, so the write fails with a negative code and a trace line giving
    // that code.
    EXPECT_LT(Export(SampleRecords(), "no-such-folder/rules.qrl"), 0);
    ASSERT_FALSE(trace.Lines().empty());
    EXPECT_EQ(trace.Lines().back().rfind("fail to save Advance Rules, err code = ", 0), 0u);
}

// The file was replaced; only its folder could not be flushed: the export is done, with a warning.
TEST_F(RuleFile, AnExportWhoseFolderCannotBeFlushedIsWrittenWithAWarning)
{
    TraceCapture trace;
    // The hook fails with EIO only for directory descriptors and syncs other files normally, so
    // only the folder flush fails.
    SetAtomicFileSyncFunction([](int fd) {
        struct stat info;
        if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    });
    const int32_t result = Export(SampleRecords(), "rules.qrl");
    // Reset right after the export, before any assertion, so the hook never outlives this test.
    SetAtomicFileSyncFunction(nullptr);
    EXPECT_EQ(result, 0);
    bool warned = false;
    for (const std::string& line : trace.Lines())
        warned = warned || line.find("its folder could not be flushed to disk") != std::string::npos;
    EXPECT_TRUE(warned);
    AdvRuleRecords list;
    // The warning does not spoil the file: it imports in full.
    ASSERT_EQ(Import(list, "rules.qrl"), 0);
    EXPECT_EQ(list.size(), SampleRecords().size());
}

TEST_F(RuleFile, DumpRecordsJoinsTheRecordsDumps)
{
    const AdvRuleRecords records = SampleRecords();
    const auto refs = RecordRefs(records);
    // The expected text joins the four sample records' own dumps in order, with nothing between
    // them.
    EXPECT_EQ(Text(m_adapter.DumpRecords(refs)), Text(records[0]->Dump()) + Text(records[1]->Dump()) +
                                                      Text(records[2]->Dump()) + Text(records[3]->Dump()));
}

}  // namespace
