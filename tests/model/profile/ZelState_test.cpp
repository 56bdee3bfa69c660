/*
 * Tests three parts of the agent's saved user-interface state. CHIResult is a host-integrity
 * result whose time stamp is written as hex bytes, lowest byte first. Eight list column sets are
 * driven from the kSets table, each with its own element path and error messages. CZelState
 * combines plain values, window positions, those column sets and a CHIResult under one ZelState
 * element. The ZelStateTest fixture points the registry layer at a temporary file so registry
 * values such as the tray-icon default stay private to one test, and TraceCapture with Traced
 * checks what was traced.
 */
#include "ZelState.h"

#include "Registry.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// True when any captured trace line contains text, so a test only needs to give a fragment of the
// message.
bool Traced(const TraceCapture& trace, const std::string& text)
{
    for (const std::string& line : trace.Lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// ---- host-integrity result

TEST(HIResult, NewResultWritesItsDefaultsAndATimeStampReadsBackLittleEndian)
{
    // A new result writes Result 1, Reason 0 and an empty Description. TimeStamp is written as 16
    // hex digits for its 8 bytes, lowest first, so the default 100 (0x64) shows as 64 followed by
    // zeros.
    CHIResult result;
    EXPECT_EQ(ExportText(result), R"(<HIResult Result="1" Reason="0" Description="" TimeStamp="6400000000000000"/>)");
    // 258 is 0x0102, so its bytes are written as 02 01 followed by six zero bytes.
    result.SetTimeStamp(258);
    // -1 is written unsigned as 4294967295 and reads back as -1.
    result.SetResult(-1);
    EXPECT_EQ(ExportText(result),
              R"(<HIResult Result="4294967295" Reason="0" Description="" TimeStamp="0201000000000000"/>)");
    CHIResult again;
    ImportText(again, ExportText(result));
    uint64_t stamp = 0;
    int32_t value = 0;
    EXPECT_EQ(again.GetTimeStamp(&stamp), 0);
    EXPECT_EQ(stamp, 258u);
    EXPECT_EQ(again.GetResult(&value), 0);
    EXPECT_EQ(value, -1);
}

TEST(HIResult, MalformedValueResetsAndIsTracedButLaterValuesStillRead)
{
    TraceCapture trace;
    CHIResult result;
    // Reason "x" cannot be read: this is traced, Reason stays 0 and even the earlier Result 3
    // falls back to 1, yet Description and TimeStamp after it are still read.
    ImportText(result, R"(<HIResult Result="3" Reason="x" Description="abc" TimeStamp="0700000000000000"/>)");
    EXPECT_TRUE(Traced(trace, "Failed to get Reason Attribute"));
    EXPECT_EQ(ExportText(result), R"(<HIResult Result="1" Reason="0" Description="abc" TimeStamp="0700000000000000"/>)");

    ImportText(result, R"(<HIResult Reason="4"/>)");  // a missing Result keeps its default
    // Import starts from the defaults, so the Description and TimeStamp from the previous import
    // are gone as well.
    EXPECT_EQ(ExportText(result), R"(<HIResult Result="1" Reason="4" Description="" TimeStamp="6400000000000000"/>)");
}

TEST(HIResult, CopyDumpAndNullArguments)
{
    CHIResult source;
    source.SetResult(3);
    source.SetReason(5);
    source.SetDescription("abc");
    source.SetTimeStamp(7);
    // The copy is made through the interface and must export the same text as its source.
    std::unique_ptr<IHIResult> copy = CopyOf<CHIResult>(static_cast<const IHIResult&>(source));
    EXPECT_EQ(ExportText(*copy), ExportText(source));

    // The default time stamp shows here as the decimal 100.
    EXPECT_EQ(Text(CHIResult().Dump()),
              "====== HIResult Check   Dump ======\n\nResult: 1\nReason:  0\nDescription: \nTimeStamp:  100");
    source.SetResult(-2);
    // Dump prints Result unsigned, so -2 shows as 4294967294.
    EXPECT_NE(Text(source.Dump()).find("\nResult: 4294967294\n"), std::string::npos);

    // A null source throws, and the target is still reset to the defaults first.
    EXPECT_EQ(MessageOf([&] { source.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(ExportText(source), ExportText(CHIResult()));
    // Null out-parameters are refused with -7.
    EXPECT_EQ(source.GetResult(nullptr), -7);
    EXPECT_EQ(source.GetDescription(nullptr), -7);
    EXPECT_EQ(source.GetTimeStamp(nullptr), -7);
}

TEST(HIResult, FailedCreateIsReturnedNotThrown)
{
    DmPtr real = NewDocument();
    FailingDataMan dm(real.get());
    // Element creation fails with -113, which ExportToDm returns without throwing, and nothing is
    // added to the document.
    dm.FailOn(Op::kCreateElement, "HIResult", -113);
    EXPECT_EQ(CHIResult().ExportToDm(&dm, DM_ROOT_HANDLE), -113);
    EXPECT_EQ(ChildrenText(real.get()), "");
}

// ---- list column sets

struct SetKind
{
    // One row per column-set class: how to create it, the elements around its Column children, and
    // the exact message thrown for each failure.
    const char* name;
    std::function<IListColumnSet*()> make;
    const char* open;   // the elements around the columns
    const char* close;
    // Thrown on import when the set's enclosing element is absent.
    const char* levelMissing;
    // Thrown when a non-Column child appears among the columns.
    const char* columnMissing;
    // Thrown when a column's Index or Size is missing or not a number.
    const char* readFailed;
    // Thrown when creating a Column element on export fails.
    const char* columnCreateFailed;
    // Thrown when setting either Index or Size on export fails.
    const char* attributeFailed;
};

template <class C>
std::function<IListColumnSet*()> Maker()
{
    // Each call returns a new heap object, and the caller takes ownership, here through
    // unique_ptr.
    return [] { return new C; };
}

// Tests pick rows by position: rows 3 to 6 are the four log lists that share one LogGUI, and row 5
// is the traffic log.
const SetKind kSets[] = {
    {"ConnectionList", Maker<CConnectionList>(), "<ConnectionList>", "</ConnectionList>",
     "create MainGUIApplicationListViewConnection  element failed",
     "get Column handle failed in MainGUIApplicationListViewConnection",
     "get Width handle failed in MainGUIApplicationListViewConnection",
     "create MainGui column view List column  element failed",
     "create MainGui column view List set Attribute element failed"},
    {"ApplicationList", Maker<CApplicationList>(), "<ApplicationList>", "</ApplicationList>",
     "create MainGUIApplicationListViewApplication  element failed",
     "get Column handle failed in MainGUIApplicationListViewApplication",
     "get Width handle failed in MainGUIApplicationListViewApplication", "create MainGui List column  element failed",
     "create MainGui List set Attribute   element failed"},
    {"AdvancedRuleGUIRuleList", Maker<CAdvancedRuleGUIRuleList>(), "<AdvancedRuleGUI><AdvancedRuleGUIRuleList>",
     "</AdvancedRuleGUIRuleList></AdvancedRuleGUI>", "Could not locate  AdvancedRuleGUI  element",
     "get Column handle failed in AdvancedRuleGUIRuleList", "GetAttributeValue  failed in AdvancedRuleGUIRuleList",
     "create Column element failed in  AdvancedRuleGU", " SetAttribute failed in AdvancedRuleGU "},
    {"SecurityLogList", Maker<CSecurityLogList>(), "<LogGUI><LogGUISecurityLog><SecurityLogList>",
     "</SecurityLogList></LogGUISecurityLog></LogGUI>", "Could not locate  LogGUI  element",
     "get Column handle failed in SecurityLogListList", "GetAttributeValue  failed in LogSecurityGUIRuleList",
     "create Column element failed in  SecurityLogList", " SetAttribute failed in SecurityLogList "},
    {"SystemLogList", Maker<CSystemLogList>(), "<LogGUI><LogGUISystemLog><SystemLogList>",
     "</SystemLogList></LogGUISystemLog></LogGUI>", "Could not locate  LogGUI  element",
     "get Column handle failed in SystemLogList", "GetAttributeValue  failed in SystemGUIRuleList",
     "create Column element failed in  SystemLogList", " SetAttribute failed in SystemLogList "},
    {"TrafficLogList", Maker<CTrafficLogList>(), "<LogGUI><LogGUITafficLog><TrafficLogList>",
     "</TrafficLogList></LogGUITafficLog></LogGUI>", "Could not locate  LogGUI  element",
     "get Column handle failed in TrafficLogList", "GetAttributeValue  failed in TrafficLogList",
     "create Column element failed in  TrafficLogList", " SetAttribute failed in TrafficLogList "},
    {"PacketLogList", Maker<CPacketLogList>(), "<LogGUI><LogGUIPacketLog><PacketLogList>",
     "</PacketLogList></LogGUIPacketLog></LogGUI>", "Could not locate  LogGUI  element",
     "get Column handle failed in PacketLogList", "GetAttributeValue  failed in PacketLogList",
     "create Column element failed in  PacketLogList", " SetAttribute failed in PacketLogList "},
    {"ApplicationsGUIList", Maker<CApplicationsGUIList>(), "<ApplicationsGUI><ApplicationsGUIList>",
     "</ApplicationsGUIList></ApplicationsGUI>", "Could not locate  ApplicationsGUI  element",
     "get Column handle failed in ApplicationsGUIRuleList", "GetAttributeValue  failed in ApplicationsGUIRuleList",
     "create Column element failed in  ApplicationsGU", " SetAttribute failed in ApplicationsGU "},
};

// Matches what TwoColumns adds; the Index -1 is written unsigned as 4294967295.
const char kTwoColumns[] = R"(<Column Index="1" Size="50"/><Column Index="4294967295" Size="80"/>)";

// Builds a set of the given kind holding the columns (1, 50) and (-1, 80) in that order.
std::unique_ptr<IListColumnSet> TwoColumns(const SetKind& kind)
{
    std::unique_ptr<IListColumnSet> set(kind.make());
    const ListColumn first{1, 50};
    const ListColumn second{-1, 80};
    set->AddColumn(&first);
    set->AddColumn(&second);
    return set;
}

TEST(ListColumnSet, EachSetWritesItsPlaceAndReadsItBack)
{
    for (const SetKind& kind : kSets)
    {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<IListColumnSet> set = TwoColumns(kind);
        const std::string expected = std::string(kind.open) + kTwoColumns + kind.close;
        EXPECT_EQ(ExportText(*set), expected);

        // The expected text is wrapped in <Test>, matching the root ExportText writes under, so
        // import can start from DM_ROOT_HANDLE.
        DmPtr dm = Parse("<Test>" + expected + "</Test>");
        std::unique_ptr<IListColumnSet> read(kind.make());
        EXPECT_EQ(read->ImportFromDm(dm.get(), DM_ROOT_HANDLE), 0);
        EXPECT_EQ(ExportText(*read), expected);
        ASSERT_EQ(read->GetColumnCount(), 2u);
        // The second column's Index of 4294967295 reads back as -1.
        EXPECT_EQ(read->GetColumnAt(1)->Index, -1);

        // An empty set writes its elements and reads back empty.
        DmPtr emptyDoc = Parse("<Test>" + ExportText(*std::unique_ptr<IListColumnSet>(kind.make())) + "</Test>");
        // Importing replaces the two columns the set already held instead of adding to them.
        EXPECT_EQ(set->ImportFromDm(emptyDoc.get(), DM_ROOT_HANDLE), 0);
        EXPECT_EQ(set->GetColumnCount(), 0u);
    }
}

TEST(ListColumnSet, ImportFailuresLeaveTheSetEmpty)
{
    for (const SetKind& kind : kSets)
    {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<IListColumnSet> set = TwoColumns(kind);
        // The cases are: the list elements missing (an unrelated <Other/> stands in), a non-Column
        // child, Size missing, and Index not a number.
        const struct
        {
            std::string columns;
            const char* message;
        } cases[] = {
            {"", kind.levelMissing},
            {R"(<Column Index="1" Size="2"/><Other/>)", kind.columnMissing},
            {R"(<Column Index="1"/>)", kind.readFailed},
            {R"(<Column Index="x" Size="2"/>)", kind.readFailed},
        };
        for (const auto& c : cases)
        {
            // An empty columns string marks the missing-level case, so the body contains no list
            // element at all.
            const std::string body = c.columns.empty() ? "<Other/>" : kind.open + c.columns + kind.close;
            DmPtr real = Parse("<Test>" + body + "</Test>");
            FailingDataMan dm(real.get());
            // The same set is reused for every case, and each case must throw its message.
            EXPECT_EQ(MessageOf([&] { set->ImportFromDm(&dm, DM_ROOT_HANDLE); }), c.message) << body;
            // Every failure leaves the set empty, including the two columns it held before the
            // first case.
            EXPECT_EQ(set->GetColumnCount(), 0u);
            // FailingDataMan must also report no handle left open after the throw.
            EXPECT_EQ(dm.OpenHandles(), 0);
        }
    }
}

TEST(ListColumnSet, ExportFailuresCloseEveryHandle)
{
    for (const SetKind& kind : kSets)
    {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<IListColumnSet> set = TwoColumns(kind);
        const FailingCall calls[] = {
            {Op::kCreateElement, "Column", kind.columnCreateFailed},
            {Op::kSetAttribute, "Index", kind.attributeFailed},
            {Op::kSetAttribute, "Size", kind.attributeFailed},
        };
        // For every kind, column creation and each attribute write fail in turn; Index and Size
        // share one message.
        ExpectExportFailures(*set, calls);
    }
    // The traffic log's path is checked level by level, and each missing level has its own
    // message.
    const FailingCall levels[] = {
        {Op::kCreateElement, "LogGUI", "create LogGUI  element failed"},
        {Op::kCreateElement, "LogGUITafficLog", "create LogGUITrafficLog  element failed"},
        {Op::kCreateElement, "TrafficLogList", "create TrafficLogList  element failed"},
    };
    ExpectExportFailures(*TwoColumns(kSets[5]), levels);
}

TEST(ListColumnSet, LogListsShareOneLogGuiAndRepeatedExportsFollowEachSetsRule)
{
    DmPtr dm = NewDocument();
    // Exporting rows 3 to 6 into one document reuses a single LogGUI and adds each log's own child
    // under it.
    for (int type = 3; type <= 6; ++type)
        std::unique_ptr<IListColumnSet>(kSets[type].make())->ExportToDm(dm.get(), DM_ROOT_HANDLE);
    EXPECT_EQ(ChildrenText(dm.get()),
              "<LogGUI><LogGUISecurityLog><SecurityLogList/></LogGUISecurityLog><LogGUISystemLog><SystemLogList/>"
              "</LogGUISystemLog><LogGUITafficLog><TrafficLogList/></LogGUITafficLog><LogGUIPacketLog><PacketLogList/>"
              "</LogGUIPacketLog></LogGUI>");

    // Exporting the same set twice: ConnectionList and ApplicationsGUI appear once, while
    // AdvancedRuleGUI is written a second time.
    const struct
    {
        int type;
        const char* twice;
    } cases[] = {
        {0, "<ConnectionList/>"},
        {2, "<AdvancedRuleGUI><AdvancedRuleGUIRuleList/></AdvancedRuleGUI>"
            "<AdvancedRuleGUI><AdvancedRuleGUIRuleList/></AdvancedRuleGUI>"},
        {7, "<ApplicationsGUI><ApplicationsGUIList/></ApplicationsGUI>"},
    };
    for (const auto& c : cases)
    {
        DmPtr twice = NewDocument();
        std::unique_ptr<IListColumnSet> set(kSets[c.type].make());
        set->ExportToDm(twice.get(), DM_ROOT_HANDLE);
        set->ExportToDm(twice.get(), DM_ROOT_HANDLE);
        EXPECT_EQ(ChildrenText(twice.get()), c.twice);
    }
}

TEST(ListColumnSet, IndexRulesListModeCopyAndDump)
{
    CConnectionList set;
    // An empty set returns null for index 0.
    EXPECT_EQ(set.GetColumnAt(0), nullptr);
    const ListColumn a{1, 10};
    const ListColumn b{2, 20};
    const ListColumn c{3, 30};
    set.AddColumn(&a);
    set.AddColumn(&b);
    // Inserting at 5 with only two columns appends c; inserting at 0 puts c first, giving 3, 1, 2,
    // 3.
    set.InsertColumnAt(5, &c);
    set.InsertColumnAt(0, &c);
    EXPECT_EQ(Text(set.Dump()),
              "Index =3 Width = 30 \nIndex =1 Width = 10 \nIndex =2 Width = 20 \nIndex =3 Width = 30 \n-----\n");
    // Removing at 4, past the last index 3, changes nothing; removing at 0 drops the first column,
    // leaving 1, 2, 3.
    set.RemoveColumnAt(4);
    set.RemoveColumnAt(0);
    EXPECT_EQ(set.GetColumnCount(), 3u);
    EXPECT_EQ(set.GetColumnAt(2)->Size, 30);

    // Reset clears the columns but keeps the list mode.
    set.SetListMode(4);
    set.Reset();
    EXPECT_EQ(set.GetListMode(), 4);
    EXPECT_EQ(Text(set.Dump()), "-----\n");

    CConnectionList copy;
    copy.SetListMode(2);
    copy.AddColumn(&a);
    CConnectionList source;
    source.AddColumn(&b);
    // Copying replaces the target's columns with the source's but keeps the target's list mode of
    // 2.
    copy.ImportFromConfig(&source);
    EXPECT_EQ(copy.GetListMode(), 2);
    ASSERT_EQ(copy.GetColumnCount(), 1u);
    EXPECT_EQ(copy.GetColumnAt(0)->Index, 2);
    // A null source empties the columns.
    copy.ImportFromConfig(nullptr);
    EXPECT_EQ(copy.GetColumnCount(), 0u);
}

// ---- the agent's user-interface state

const char kProductKey[] = "SOFTWARE\\Velmor Technologies, Inc.\\Velmor Personal Firewall";

class ZelStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file is named after the fixture object's address and removed before use and after
        // the test, so registry writes never leak between tests.
        m_path = ::testing::TempDir() + "zelstate-registry-" + std::to_string(reinterpret_cast<uintptr_t>(this));
        std::remove(m_path.c_str());
        SetRegistryStoreFile(m_path.c_str());
    }
    void TearDown() override
    {
        // The registry layer is detached from the file before the file is deleted.
        SetRegistryStoreFile(nullptr);
        std::remove(m_path.c_str());
    }

    // The "ZelState" element's text of what state writes under the root <Test>.
    static std::string ZelText(const CZelState& state)
    {
        const std::string all = ExportText(state);
        const size_t begin = all.find("<ZelState>");
        // Cuts from <ZelState> to the end of </ZelState> (11 characters long), or returns the
        // whole text if no ZelState was written.
        return begin == std::string::npos ? all : all.substr(begin, all.find("</ZelState>") + 11 - begin);
    }

    std::string m_path;
};

// The full text a new CZelState writes. AutoCheckUpdates, AutoSignatureUpdates, HideBroadcast and
// ViewType start at 1, every window position is zero with ShowType 1, each column set is empty,
// and the HIResult has its defaults.
const char kNewZelState[] =
    "<ZelState><CurrentProfile></CurrentProfile><CurrentLocation></CurrentLocation>"
    "<CurrentTrafficMode>0</CurrentTrafficMode>"
    "<HideTrayIcon>0</HideTrayIcon><AutoCheckUpdates>1</AutoCheckUpdates>"
    "<AutoSignatureUpdates>1</AutoSignatureUpdates><HideSystemService>0</HideSystemService>"
    "<HideBroadcast>1</HideBroadcast><ViewType>1</ViewType><AppListViewType>0</AppListViewType>"
    "<CheckAdvancedRuleMsg>0</CheckAdvancedRuleMsg><CheckOptionMsg>0</CheckOptionMsg>"
    "<CheckAdvancedRuleSelectedApp>0</CheckAdvancedRuleSelectedApp>"
    R"(<WindowPosition Left="0" Right="0" Top="0" Bottom="0" ShowType="1"/>)"
    "<MainGUIApplication><ConnectionList/><ApplicationList/></MainGUIApplication>"
    R"(<AdvancedRuleGUI><AdvancedRuleGUIRuleList/><WindowPosition Left="0" Right="0" Top="0" Bottom="0" ShowType="1"/></AdvancedRuleGUI>)"
    "<LogGUI><LogGUISecurityLog><SecurityLogList/></LogGUISecurityLog><LogGUISystemLog><SystemLogList/>"
    "</LogGUISystemLog><LogGUITafficLog><TrafficLogList/></LogGUITafficLog><LogGUIPacketLog><PacketLogList/>"
    R"(</LogGUIPacketLog><WindowPosition Left="0" Right="0" Top="0" Bottom="0" ShowType="1"/></LogGUI>)"
    "<ApplicationsGUI><ApplicationsGUIList/></ApplicationsGUI>"
    R"(<HIResult Result="1" Reason="0" Description="" TimeStamp="6400000000000000"/></ZelState>)";

TEST_F(ZelStateTest, NewStateWritesTraceThenItsValuesAndWindowsBelowAnyParent)
{
    TraceCapture trace;
    CZelState state;
    const std::string all = ExportText(state);
    // The export begins with a KXRState element whose first child is HalberdState; ZelText cuts
    // out only the ZelState part.
    EXPECT_EQ(all.rfind("<KXRState><HalberdState>", 0), 0u) << all;
    EXPECT_EQ(ZelText(state), kNewZelState);
    // Only the rule viewer, which no export creates, misses its window place.
    EXPECT_FALSE(Traced(trace, "Could not open AdvancedRuleGui Element"));
    EXPECT_FALSE(Traced(trace, "Could not open LOGGui Element"));
    EXPECT_TRUE(Traced(trace, "Could not open RuleViewerGui Element"));

    // Exporting into a fresh data manager with DM_NEW_DOCUMENT must also contain the same ZelState
    // text.
    DmPtr fresh(CreateDataMan());
    state.ExportToDm(fresh.get(), DM_NEW_DOCUMENT);
    CInlineString text;
    fresh->ExportToStream(text);
    EXPECT_NE(Text(text).find(kNewZelState), std::string::npos);
}

TEST_F(ZelStateTest, TrayIconDefaultFromTheRegistry)
{
    EXPECT_EQ(CZelState().GetHideTrayIcon(), 0);
    // Writes TrayIconDefault as 0 under the product key; a state created afterwards starts with
    // the tray icon hidden.
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, kProductKey, "TrayIconDefault", 0), 0);
    CZelState hidden;
    EXPECT_EQ(hidden.GetHideTrayIcon(), 1);
    hidden.SetHideTrayIcon(0);
    hidden.Reset();
    // Reset goes back to the default taken from the registry, not to the 0 set just before it.
    EXPECT_EQ(hidden.GetHideTrayIcon(), 1);
    // After Reset, ViewType reads 0.
    EXPECT_EQ(hidden.GetViewType(), 0);
}

TEST_F(ZelStateTest, ImportNormalisesFlagsAndModesAndRoundTrips)
{
    CZelState state;
    // A 600-character profile name is not kept: the profile reads back empty.
    const std::string longName(600, 'n');
    ImportText(state, "<KXRState><ZelState><CurrentProfile>" + longName +
                          "</CurrentProfile><CurrentLocation>Office</CurrentLocation>"
                          "<CurrentTrafficMode>3</CurrentTrafficMode><HideBroadcast>7</HideBroadcast>"
                          "<ViewType>7</ViewType><HideTrayIcon>x</HideTrayIcon>"
                          R"(<WindowPosition Left="1" Right="2" Top="3" Bottom="4" ShowType="3"/>)"
                          R"(<AdvancedRuleGUI><WindowPosition Left="5" ShowType="6"/></AdvancedRuleGUI>)"
                          R"(<HIResult Result="9"/></ZelState></KXRState>)");
    EXPECT_EQ(Text(state.GetCurrentProfile()), "");
    EXPECT_EQ(Text(state.GetCurrentLocation()), "Office");
    // Traffic mode 3 reads back as 0, HideBroadcast 7 becomes 1 while ViewType 7 is kept, and the
    // unreadable HideTrayIcon gives 0.
    EXPECT_EQ(state.GetCurrentTrafficMode(), 0);
    EXPECT_EQ(state.GetHideBroadcast(), 1);
    EXPECT_EQ(state.GetViewType(), 7);
    EXPECT_EQ(state.GetHideTrayIcon(), 0);
    ZelRect rect{};
    state.GetMainWindowPosition(&rect);
    // The edges 1, 2, 3 and 4 add up to 10, which shows all four main-window edges were read.
    EXPECT_EQ(rect.Left + rect.Right + rect.Top + rect.Bottom, 10);
    EXPECT_EQ(state.GetMainWindowShowType(), 3);
    state.GetAdvancedRuleGuiPosition(&rect);
    EXPECT_EQ(rect.Left, 5);
    EXPECT_EQ(state.GetAdvancedRuleGuiShowType(), 6);
    CHIResult result;
    // GetHIResult returns 1 and copies out the imported result, whose Result is 9.
    EXPECT_EQ(state.GetHIResult(&result), 1);
    int32_t value = 0;
    result.GetResult(&value);
    EXPECT_EQ(value, 9);

    ImportText(state, "<KXRState><ZelState><CurrentTrafficMode>4294967295</CurrentTrafficMode></ZelState></KXRState>");
    // 4294967295 does not keep its value either; the traffic mode reads 0.
    EXPECT_EQ(state.GetCurrentTrafficMode(), 0);

    // What a state writes reads back to the same text.
    const ListColumn column{2, 90};
    CSecurityLogList columns;
    columns.AddColumn(&column);
    // Type 3 is the security log and type 0 the connection list; both get the same one-column set
    // before the round trip.
    state.SetListColumnSet(3, &columns);
    state.SetListColumnSet(0, &columns);
    state.SetLogGuiShowType(3);
    const std::string written = ExportText(state);
    CZelState again;
    ImportText(again, written);
    EXPECT_EQ(ExportText(again), written);
}

TEST_F(ZelStateTest, WithoutZelStateEveryValueIsItsResetValue)
{
    TraceCapture trace;
    CZelState state;
    state.SetViewType(5);
    state.SetCurrentProfile("p");
    // Importing a document that has no ZelState resets every value, giving ViewType 0 and an empty
    // profile, and traces each GUI element it could not find.
    ImportText(state, "<KXRState/>");
    EXPECT_EQ(state.GetViewType(), 0);
    EXPECT_EQ(Text(state.GetCurrentProfile()), "");
    EXPECT_TRUE(Traced(trace, "Could not open AdvancedRuleGUI Element"));
    EXPECT_TRUE(Traced(trace, "Could not open LOGGUI Element"));
    EXPECT_TRUE(Traced(trace, "Could not open RuleViewerGUI Element"));
}

TEST_F(ZelStateTest, AFailingSetSpoilsOnlyItselfOrTheSecondMainList)
{
    const std::string column = R"(<Column Index="1" Size="2"/>)";
    const std::string bad = R"(<Column Index="1"/>)";
    // Builds a state from the given connection and security column text; the application and
    // system lists each get one good column.
    const auto import = [&](const std::string& connection, const std::string& security) {
        auto state = std::make_unique<CZelState>();
        ImportText(*state, "<KXRState><ZelState><MainGUIApplication><ConnectionList>" + connection +
                               "</ConnectionList><ApplicationList>" + column +
                               "</ApplicationList></MainGUIApplication><LogGUI><LogGUISecurityLog><SecurityLogList>" +
                               security + "</SecurityLogList></LogGUISecurityLog><LogGUISystemLog><SystemLogList>" +
                               column + "</SystemLogList></LogGUISystemLog></LogGUI></ZelState></KXRState>");
        return state;
    };
    // Copies the set of the given list type into a connection list and counts its columns.
    const auto count = [](const CZelState& state, uint32_t type) {
        CConnectionList out;
        state.GetListColumnSet(type, &out);
        return out.GetColumnCount();
    };
    // A bad security column empties only the security list, type 3; the system list, type 4, still
    // reads its column.
    std::unique_ptr<CZelState> state = import(column, bad);
    EXPECT_EQ(count(*state, 0), 1u);
    EXPECT_EQ(count(*state, 1), 1u);
    EXPECT_EQ(count(*state, 3), 0u);
    EXPECT_EQ(count(*state, 4), 1u);
    // A bad connection column empties both main lists, types 0 and 1, while the security list is
    // still read.
    state = import(bad, column);
    EXPECT_EQ(count(*state, 0), 0u);
    EXPECT_EQ(count(*state, 1), 0u);
    EXPECT_EQ(count(*state, 3), 1u);
}

TEST_F(ZelStateTest, ListTypesOutOfRangeAreTracedAndCopyTakesEverything)
{
    TraceCapture trace;
    CZelState state;
    CConnectionList out;
    // Type 8 is out of range: the call returns 0 and traces the type.
    EXPECT_EQ(state.GetListColumnSet(8, &out), 0);
    EXPECT_TRUE(Traced(trace, "Invalid List control type in ZELState 8"));
    const size_t lines = trace.Lines().size();
    // A null out-parameter also returns 0 but adds no trace line.
    EXPECT_EQ(state.GetListColumnSet(0, nullptr), 0);
    EXPECT_EQ(trace.Lines().size(), lines);
    // Setting the out-of-range type 9 is traced as well.
    state.SetListColumnSet(9, &out);
    EXPECT_TRUE(Traced(trace, "Invalid List control type in ZELState: 9"));

    CZelState source;
    source.SetCurrentLocation("Home");
    source.SetCheckOptionMsg(1);
    const ZelRect rect{1, 2, 3, 4};
    source.SetRuleViewerGuiPosition(&rect);
    source.SetRuleViewerGuiShowType(6);
    const ListColumn column{7, 70};
    CApplicationsGUIList columns;
    columns.AddColumn(&column);
    source.SetListColumnSet(7, &columns);
    CHIResult result;
    result.SetReason(5);
    source.SetHIResult(&result);
    CZelState copy;
    // ImportFromConfig copies every part, including the rule-viewer window and show type, column
    // set 7 and the HIResult, so the exports and dumps match.
    copy.ImportFromConfig(&source);
    EXPECT_EQ(ExportText(copy), ExportText(source));
    ZelRect got{};
    copy.GetRuleViewerGuiPosition(&got);
    EXPECT_EQ(got.Bottom, 4);
    EXPECT_EQ(copy.GetRuleViewerGuiShowType(), 6);
    EXPECT_EQ(Text(copy.Dump()), Text(source.Dump()));
    // The dump opens with the main window size line, all zeros here because the source never set
    // it.
    EXPECT_EQ(Text(copy.Dump()).rfind("Main WIndow size left =0, right =0, top = 0, bottom = 0", 0), 0u);
}

}  // namespace
