/*
 * Tests CSecurityEngineState, which writes a QORState element with two application groups, an
 * AppMemo list and an AppInfoList. It also tests CHalberdTrace, which wraps one such state in a
 * HalberdState element and holds one class loader while alive. The tests cover what a new state
 * writes, round trips, import and export failures through FailingDataMan, list access,
 * case-insensitive finds, copies, and dumps.
 */
#include "HalberdTrace.h"
#include "SecurityEngineState.h"

#include "QorClassLoader.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

const std::string kGroups =
    "<ApplicationGroup Name=\"AllowApps\" Description=\"User Allowed Applications\"/>"
    "<ApplicationGroup Name=\"AllowLaunchers\" Description=\"User Allowed Launchers\"/>";
const std::string kNewState = "<QORState>" + kGroups + "<AppMemo/><AppInfoList/></QORState>";

std::unique_ptr<CAppAuthInfo> Entry(const char* fileName)
{
    // The returned entry is owned by the caller; Fill passes it as a temporary that is destroyed
    // after each add, so the state must keep its own copy.
    auto entry = std::make_unique<CAppAuthInfo>();
    entry->SetFileName(fileName);
    return entry;
}

// A state with two memo entries and one information entry.
void Fill(CSecurityEngineState& state)
{
    // These names differ in case from the names the find test searches for.
    state.AddAppMemo(Entry("C:\\Tools\\A.EXE").get());
    state.AddAppMemo(Entry("b.exe").get());
    state.AddAppInfo(Entry("info.exe").get());
}

TEST(SecurityEngineState, NewStateAndRoundTrips)
{
    CSecurityEngineState state;
    EXPECT_EQ(ExportText(state), kNewState);
    ExpectRoundTrip<CSecurityEngineState>(kNewState);

    Fill(state);
    const std::string written = ExportText(state);
    ExpectRoundTrip<CSecurityEngineState>(written);
    CSecurityEngineState again;
    ImportText(again, written);
    EXPECT_STREQ(again.GetAllowApps()->GetName(), "AllowApps");
    EXPECT_EQ(again.GetAppMemoCount(), 2u);
    EXPECT_EQ(again.GetAppInfoCount(), 1u);

    // Lists that are not there are read as empty.
    ImportText(again, "<QORState>" + kGroups + "</QORState>");
    EXPECT_EQ(ExportText(again), kNewState);
}

TEST(SecurityEngineState, ImportFailures)
{
    CSecurityEngineState state;
    // A state with a single application group instead of two fails to import with this message.
    EXPECT_EQ(MessageOf([&] { ImportText(state, "<QORState><ApplicationGroup Name=\"a\"/><AppMemo/></QORState>"); }),
              "Enum application group handle failed");

    Fill(state);
    const std::string written = ExportText(state);
    DmPtr real = Parse(written);
    FailingDataMan dm(real.get());
    // The first child lookup under AppMemo fails.
    dm.FailOn(Op::kOpenChild, "AppMemo", 0);
    EXPECT_EQ(MessageOf([&] { state.ImportFromDm(&dm, DM_ROOT_HANDLE); }), "get application handle failed");
    EXPECT_EQ(dm.OpenHandles(), 0);
}

TEST(SecurityEngineState, FailedExportPassesTheFailureOn)
{
    CSecurityEngineState state;
    Fill(state);
    ExpectExportFailures(state, {
                                    {Op::kCreateElement, "QORState", "create trace group element failed"},
                                    {Op::kCreateElement, "AppMemo", "create AppMemo element failed"},
                                    {Op::kCreateElement, "AppInfoList", "create AppInfoList element failed"},
                                    {Op::kCreateElement, "ExecFileAuthInfo", "create ExecFileAuthInfo failed"},
                                });
}

TEST(SecurityEngineState, ListsAndFind)
{
    CSecurityEngineState state;
    // On an empty state, an out-of-range get gives null and an out-of-range remove does nothing.
    EXPECT_EQ(state.GetAppMemoAt(0), nullptr);
    state.RemoveAppMemoAt(0);
    Fill(state);
    // The index starts at 9 to show a successful find overwrites it.
    uint32_t index = 9;
    EXPECT_EQ(state.FindAppMemo("c:\\tools\\a.exe", &index), 0);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(state.FindAppMemo("B.EXE", &index), 0);
    EXPECT_EQ(index, 1u);
    // info.exe is only in the information list, so the memo find gives -2 and leaves the index at
    // 1.
    EXPECT_EQ(state.FindAppMemo("info.exe", &index), -2);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(state.FindAppInfo("INFO.exe", &index), 0);
    EXPECT_EQ(index, 0u);
    // An out-of-range remove is ignored; removing index 0 shifts b.exe down to 0.
    state.RemoveAppMemoAt(5);
    state.RemoveAppMemoAt(0);
    EXPECT_STREQ(state.GetAppMemoAt(0)->GetFileName(), "b.exe");
    state.RemoveAllAppInfos();
    EXPECT_EQ(state.GetAppInfoCount(), 0u);
}

TEST(SecurityEngineState, CopyKeepsBothGroupsAndDumpShowsTheMemo)
{
    CSecurityEngineState state;
    Fill(state);
    state.GetAllowApps()->SetName("apps");
    // Re-importing its own export shows the renamed group survives a round trip before it is
    // copied.
    ImportText(state, ExportText(state));
    CSecurityEngineState copy;
    copy.Reset();
    copy.ImportFromConfig(&state);
    EXPECT_EQ(ExportText(copy), ExportText(state));

    const std::string dump = Text(state.Dump());
    EXPECT_EQ(dump.rfind("=====SecurityEngineState=====\n", 0), 0u);
    EXPECT_NE(dump.find("b.exe"), std::string::npos);
    // The dump lists memo entries but not information entries.
    EXPECT_EQ(dump.find("info.exe"), std::string::npos);
}

TEST(HalberdTrace, RoundTripsAndHoldsOneLoader)
{
    // The count must start at zero, so no other test may leave a loader alive.
    ASSERT_EQ(QorLiveClassLoaderCount(), 0);
    {
        CHalberdTrace trace;
        EXPECT_EQ(QorLiveClassLoaderCount(), 1);
        ASSERT_NE(trace.GetQORState(), nullptr);
        EXPECT_EQ(ExportText(trace), "<HalberdState>" + kNewState + "</HalberdState>");
        ExpectRoundTrip<CHalberdTrace>("<HalberdState>" + kNewState + "</HalberdState>");
        // The trace dump is its header followed by the state's dump.
        EXPECT_EQ(Text(trace.Dump()), "=========Halberd state dump============\n" + Text(trace.GetQORState()->Dump()));
    }
    EXPECT_EQ(QorLiveClassLoaderCount(), 0);
}

TEST(HalberdTrace, StateFailuresReachTheCaller)
{
    CHalberdTrace trace;
    // No engine state to read: nothing fails, the state is reset.
    ImportText(trace, "<HalberdState/>");
    EXPECT_STREQ(trace.GetQORState()->GetAllowApps()->GetName(), "");

    CSecurityEngineState filled;
    Fill(filled);
    // The state is filled first so the failed import below can be seen to empty the memo list.
    trace.GetQORState()->ImportFromConfig(&filled);
    DmPtr real = Parse("<HalberdState><QORState><ApplicationGroup Name=\"a\"/></QORState></HalberdState>");
    FailingDataMan dm(real.get());
    // No failure is injected; the single application group in the document causes the error.
    EXPECT_EQ(MessageOf([&] { trace.ImportFromDm(&dm, DM_ROOT_HANDLE); }), "Enum application group handle failed");
    EXPECT_EQ(trace.GetQORState()->GetAppMemoCount(), 0u);
    EXPECT_EQ(dm.OpenHandles(), 0);

    trace.GetQORState()->ImportFromConfig(&filled);
    ExpectExportFailures(trace, {
                                    {Op::kCreateElement, "HalberdState", "create halberd state element failed"},
                                    {Op::kCreateElement, "AppMemo", "create AppMemo element failed"},
                                });
}

}  // namespace
