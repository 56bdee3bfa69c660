/*
 * Exercises the seal object and the outer list of seals through text import and export, a data
 * manager that fails chosen calls, setters, getters and Dump. The seal tests pin down which
 * failures reset a seal to its empty export and which keep what was already read. The list tests
 * check that a failed import or copy empties the list, that a failed export leaves it unchanged,
 * and how index operations behave past the end. Getters return 0 when a value is present and a
 * negative code when it is absent. A null out pointer throws for some getters and only returns -1
 * for others.
 */
#include "AttackerSeal.h"
#include "Seal.h"

#include "TestKit.h"

#include <gtest/gtest.h>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Seal

TEST(Seal, RoundTrips)
{
    // A round trip means the export equals the imported text. Absent attributes stay absent on
    // export, so "<Seal/>" round-trips unchanged even though Dump reports defaults for every
    // field.
    ExpectRoundTrip<CSeal>("<Seal Enable=\"1\" Include=\"0\" AbusePeriod=\"30\" SecurityLogId=\"1-5,700\"/>");
    ExpectRoundTrip<CSeal>("<Seal SecurityLogId=\"0-65535\"/>");
    ExpectRoundTrip<CSeal>("<Seal/>");
}

TEST(Seal, ImportFailures)
{
    // Each case records the message and the state left behind. Most failures reset the seal to
    // "<Seal/>", which drops an Enable that was read before the bad attribute.
    struct Case
    {
        const char* xml;
        const char* message;
        const char* left;  // what the seal exports afterwards
    } const cases[] = {
        {"<Seal Enable=\"x\" Include=\"1\"/>", "get Seal attribute enable failed due to bad value", "<Seal/>"},
        {"<Seal Include=\"\"/>", "get Seal attribute Include failed due to bad value", "<Seal/>"},
        {"<Seal Enable=\"1\" AbusePeriod=\"-5\"/>", "get Seal attribute AbusePeriod failed due to bad value",
         "<Seal/>"},
        {"<Seal Enable=\"1\" SecurityLogId=\"\"/>", "get <Seal> attribute SecLogEventID fail due to empty string",
         "<Seal/>"},
        {"<Seal Enable=\"1\" SecurityLogId=\"1,65536\"/>", "invalid security log evtID, it should be 0-65535",
         "<Seal/>"},
        // The integer set's own exception, and no reset.
        {"<Seal Enable=\"1\" SecurityLogId=\"1,x\"/>", "CIntegerSet: Input is not a valid string",
         "<Seal Enable=\"1\"/>"},
    };
    for (const Case& c : cases)
    {
        CSeal seal;
        // MessageOf runs the lambda and returns the message of whatever it throws. When nothing is
        // thrown it returns "<nothing thrown>".
        EXPECT_EQ(MessageOf([&] { ImportText(seal, c.xml); }), c.message);
        EXPECT_EQ(ExportText(seal), c.left) << c.xml;
    }
}

TEST(Seal, SecurityLogIdReadFailures)
{
    // The code is injected into the second SecurityLogId read. The code -1 counts as a missing
    // attribute: nothing is thrown, Include is kept and SecurityLogId is dropped. Every other
    // negative code here resets the whole seal.
    for (const int32_t code : {-104, -108, -1})
    {
        DmPtr real = Parse("<Seal Include=\"1\" SecurityLogId=\"7\"/>");
        FailingDataMan dm(real.get());
        dm.FailOn(Op::kGetAttribute, "SecurityLogId", code, 1);  // the read after the size
        CSeal seal;
        const std::string message = MessageOf([&] { seal.ImportFromDm(&dm, DM_ROOT_HANDLE); });
        if (code == -1)
        {
            EXPECT_EQ(message, "<nothing thrown>");
            EXPECT_EQ(ExportText(seal), "<Seal Include=\"1\"/>");
        }
        else
        {
            EXPECT_EQ(message, "get <Seal> attribute SecLogEvtID failed due to bad value");
            EXPECT_EQ(ExportText(seal), "<Seal/>");
        }
    }
}

// The id list is stored exactly as written, with no sorting or merging. A list the integer set
// rejects leaves the old list in place, while an empty list or a bound over 65535 resets the whole
// seal.
TEST(Seal, SetSecurityLogId)
{
    CSeal seal;
    const int32_t on = 1;
    seal.SetEnable(&on);
    seal.SetSecurityLogId("0-65535");
    CInlineString ids("kept");
    // When a list is present, the getter overwrites the previous text "kept" and returns 0.
    EXPECT_EQ(seal.GetSecurityLogId(&ids), 0);
    EXPECT_EQ(Text(ids), "0-65535");
    seal.SetSecurityLogId("9-3,1");  // kept as written
    EXPECT_EQ(seal.GetSecurityLogId(&ids), 0);
    EXPECT_EQ(Text(ids), "9-3,1");

    // A list the integer set rejects changes nothing.
    EXPECT_EQ(MessageOf([&] { seal.SetSecurityLogId("5-x"); }), "CIntegerSet: Input is not a valid string");
    EXPECT_EQ(ExportText(seal), "<Seal Enable=\"1\" SecurityLogId=\"9-3,1\"/>");

    // NULL: every event.
    seal.SetSecurityLogId(nullptr);
    ids.Assign("kept");
    // With no list, the getter returns -2 and leaves the out string untouched. Dump reports this
    // state as ALL.
    EXPECT_EQ(seal.GetSecurityLogId(&ids), -2);
    EXPECT_EQ(Text(ids), "kept");

    // A bound above 65535 or an empty text resets the whole seal.
    for (const char* bad : {"65536", "1,70000-2", ""})
    {
        // Enable and the id list are set again on each pass because the previous failing call
        // reset the seal.
        seal.SetEnable(&on);
        seal.SetSecurityLogId("5");
        // "1,70000-2" shows that one bound above 65535 is enough to reset, even inside a reversed
        // range. The empty text gets a message of its own.
        const char* message =
            *bad == '\0' ? "security log evt ID can't be empty" : "invalid secLog event ID, it should be 0-65535";
        EXPECT_EQ(MessageOf([&] { seal.SetSecurityLogId(bad); }), message);
        EXPECT_EQ(ExportText(seal), "<Seal/>") << bad;
    }
}

// An absent value returns -1 and leaves the out value at 77. GetAbusePeriod with nullptr returns
// -1 even after a period is set, whereas GetSecurityLogId with nullptr throws.
TEST(Seal, GettersAndSetters)
{
    CSeal seal;
    int32_t value = 77;
    EXPECT_EQ(seal.GetEnable(&value), -1);
    EXPECT_EQ(seal.GetAbusePeriod(nullptr), -1);
    EXPECT_EQ(value, 77);
    const int32_t period = 45;
    seal.SetAbusePeriod(&period);
    EXPECT_EQ(seal.GetAbusePeriod(nullptr), -1);
    EXPECT_EQ(seal.GetAbusePeriod(&value), 0);
    EXPECT_EQ(value, 45);
    // Passing nullptr clears the period, so the export drops the attribute again.
    seal.SetAbusePeriod(nullptr);
    EXPECT_EQ(seal.GetAbusePeriod(&value), -1);
    EXPECT_EQ(ExportText(seal), "<Seal/>");
    EXPECT_EQ(MessageOf([&] { seal.GetSecurityLogId(nullptr); }), "SecurityLogId pointer is NULL!");
}

TEST(Seal, Dump)
{
    CSeal seal;
    // A new seal dumps the defaults TRUE, TRUE, "default" and ALL.
    EXPECT_EQ(Text(seal.Dump()),
              "\n=======Seal Dump======\n\nEnable: TRUE\nInclude: TRUE\nAbusePeriod: default\nSecurityLogID: ALL");
    // Include="2" dumps as TRUE, so any nonzero value reads as true. The period 4294967295 is
    // printed as an unsigned value.
    ImportText(seal, "<Seal Enable=\"0\" Include=\"2\" AbusePeriod=\"4294967295\" SecurityLogId=\"4,5\"/>");
    EXPECT_EQ(Text(seal.Dump()),
              "\n=======Seal Dump======\n\nEnable: FALSE\nInclude: TRUE\nAbusePeriod: 4294967295\nSecurityLogID: 4,5");
}

TEST(Seal, CopyAndExportFailures)
{
    CSeal seal;
    ImportText(seal, "<Seal Enable=\"0\" AbusePeriod=\"9\" SecurityLogId=\"3\"/>");
    // The copy goes through the ISeal interface and carries all three attributes that are present.
    EXPECT_EQ(ExportText(*CopyOf<CSeal>(static_cast<const ISeal&>(seal))),
              "<Seal Enable=\"0\" AbusePeriod=\"9\" SecurityLogId=\"3\"/>");
    CSeal other;
    ImportText(other, "<Seal Include=\"1\"/>");
    // A null source throws and also resets the target, clearing the Include it held.
    EXPECT_EQ(MessageOf([&] { other.ImportFromConfig(nullptr); }), "import seal failed due to bad point");
    EXPECT_EQ(ExportText(other), "<Seal/>");

    // All four attributes are present so that every attribute write happens, and each one can be
    // made to fail in turn.
    ImportText(seal, "<Seal Enable=\"1\" Include=\"1\" AbusePeriod=\"9\" SecurityLogId=\"3\"/>");
    ExpectExportFailures(seal, {
                                   FailingCall{Op::kCreateElement, "Seal", "create Seal element failed"},
                                   FailingCall{Op::kSetAttribute, "Enable", "set Seal atribute enable failed"},
                                   FailingCall{Op::kSetAttribute, "Include", "set Seal atribute Include failed"},
                                   FailingCall{Op::kSetAttribute, "AbusePeriod", "set Seal atribute abusePeriod failed"},
                                   FailingCall{Op::kSetAttribute, "SecurityLogId",
                                               "set security log id attribute failed"},
                               });
}

// Attacker seal

const char* const kTwoSeals =
    "<AttackerSeal DefaultAbusePeriod=\"120\"><Seal Enable=\"1\" SecurityLogId=\"1-9\"/><Seal Include=\"0\"/>"
    "</AttackerSeal>";

// A new list exports a bare element and has no default period (Has returns 0, Get returns -1).
// Dump still shows 600 seconds as the fallback.
TEST(AttackerSeal, NewObject)
{
    CAttackerSeal seal;
    EXPECT_EQ(ExportText(seal), "<AttackerSeal/>");
    EXPECT_EQ(Text(seal.Dump()), "=======Attacker Seal Dump======\n\nDefaultAbusePeriod(in seconds): 600");
    int32_t period = 0;
    EXPECT_EQ(seal.HasDefaultAbusePeriod(), 0);
    EXPECT_EQ(seal.GetDefaultAbusePeriod(&period), -1);
}

TEST(AttackerSeal, RoundTripsAndDump)
{
    ExpectRoundTrip<CAttackerSeal>(kTwoSeals);
    // A period of 0 is kept as present and exported, unlike an absent one.
    ExpectRoundTrip<CAttackerSeal>("<AttackerSeal DefaultAbusePeriod=\"0\"/>");
    CAttackerSeal seal;
    ImportText(seal, kTwoSeals);
    // Dump prints the list header and then each child seal's own dump in list order. The second
    // seal shows Include FALSE and ids ALL.
    EXPECT_EQ(Text(seal.Dump()),
              "=======Attacker Seal Dump======\n\nDefaultAbusePeriod(in seconds): 120\n======Seal Dump======\n"
              "\n=======Seal Dump======\n\nEnable: TRUE\nInclude: TRUE\nAbusePeriod: default\nSecurityLogID: 1-9"
              "\n=======Seal Dump======\n\nEnable: TRUE\nInclude: FALSE\nAbusePeriod: default\nSecurityLogID: ALL");
}

// Setting a period and then clearing it with nullptr restores the new-object state, including the
// 600 fallback in Dump. A null out pointer returns -1 even while a period is set.
TEST(AttackerSeal, DefaultAbusePeriodSetAndCleared)
{
    CAttackerSeal seal;
    const int32_t period = 300;
    seal.SetDefaultAbusePeriod(&period);
    int32_t out = 0;
    EXPECT_EQ(seal.HasDefaultAbusePeriod(), 1);
    EXPECT_EQ(seal.GetDefaultAbusePeriod(&out), 0);
    EXPECT_EQ(out, 300);
    EXPECT_EQ(seal.GetDefaultAbusePeriod(nullptr), -1);
    seal.SetDefaultAbusePeriod(nullptr);
    EXPECT_EQ(seal.HasDefaultAbusePeriod(), 0);
    EXPECT_EQ(seal.GetDefaultAbusePeriod(&out), -1);
    EXPECT_EQ(ExportText(seal), "<AttackerSeal/>");
    EXPECT_EQ(Text(seal.Dump()), "=======Attacker Seal Dump======\n\nDefaultAbusePeriod(in seconds): 600");
}

TEST(AttackerSeal, OnlySealElementsAreSeals)
{
    CAttackerSeal seal;
    // Only children named Seal are imported, in document order. Note and Other are skipped even
    // when they carry seal attributes.
    ImportText(seal, "<AttackerSeal><Note/><Seal Enable=\"0\"/><Other Enable=\"1\"/><Seal Include=\"1\"/>"
                     "</AttackerSeal>");
    EXPECT_EQ(ExportText(seal), "<AttackerSeal><Seal Enable=\"0\"/><Seal Include=\"1\"/></AttackerSeal>");
}

// Three kinds of import failure (a bad list attribute, a failing child seal, a failed child open)
// all leave an empty list. The first case also starts from a filled list, so it checks that the
// reset happens.
TEST(AttackerSeal, ImportFailuresResetIt)
{
    {
        CAttackerSeal seal;
        ImportText(seal, kTwoSeals);
        EXPECT_EQ(MessageOf([&] { ImportText(seal, "<AttackerSeal DefaultAbusePeriod=\"x\"><Seal/></AttackerSeal>"); }),
                  "get Attacker Seal attribute defaultAbusePeriod failed due to bad value");
        EXPECT_EQ(ExportText(seal), "<AttackerSeal/>");
    }
    {
        TraceCapture trace;
        CAttackerSeal seal;
        EXPECT_EQ(MessageOf([&] {
                      ImportText(seal, "<AttackerSeal DefaultAbusePeriod=\"5\"><Seal/><Seal Enable=\"\"/></AttackerSeal>");
                  }),
                  "Fail to import Seal from profile");
        EXPECT_EQ(ExportText(seal), "<AttackerSeal/>");
        // The child seal's own reason reaches only the trace, as exactly one line. The thrown
        // message is the list's generic one.
        ASSERT_EQ(trace.Lines().size(), 1u);
        EXPECT_NE(trace.Lines()[0].find("get Seal attribute enable failed due to bad value"), std::string::npos);
    }
    {
        DmPtr real = Parse(kTwoSeals);
        FailingDataMan dm(real.get());
        dm.FailOn(Op::kOpenChild, "AttackerSeal", -1, 1);
        CAttackerSeal seal;
        EXPECT_EQ(MessageOf([&] { seal.ImportFromDm(&dm, DM_ROOT_HANDLE); }), "get seal handle failed");
        EXPECT_EQ(ExportText(seal), "<AttackerSeal/>");
        // No handle may stay open after the failed open of the child element.
        EXPECT_EQ(dm.OpenHandles(), 0);
    }
}

// Trace of the list: empty → InsertAt(5,a) [1] → Add(b) [1,2] → InsertAt(0,c) [3,1,2] →
// InsertAt(3,c) appends [3,1,2,3]. RemoveAt(4) is out of range and does nothing, and RemoveAt(1)
// gives [3,2,3].
TEST(AttackerSeal, ListEdges)
{
    CAttackerSeal seal;
    CSeal a;
    CSeal b;
    CSeal c;
    ImportText(a, "<Seal AbusePeriod=\"1\"/>");
    ImportText(b, "<Seal AbusePeriod=\"2\"/>");
    ImportText(c, "<Seal AbusePeriod=\"3\"/>");

    EXPECT_EQ(seal.GetAt(0), nullptr);
    seal.RemoveAt(0);
    seal.InsertAt(5, &a);  // appends on an empty list
    seal.Add(&b);
    seal.InsertAt(0, &c);
    seal.InsertAt(3, &c);  // not below the count: appends
    EXPECT_EQ(ExportText(seal), "<AttackerSeal><Seal AbusePeriod=\"3\"/><Seal AbusePeriod=\"1\"/>"
                                "<Seal AbusePeriod=\"2\"/><Seal AbusePeriod=\"3\"/></AttackerSeal>");
    // The list holds its own copies, so c can be inserted twice and GetAt never returns the
    // pointer that was passed in.
    EXPECT_NE(seal.GetAt(0), &c);  // a copy is held
    EXPECT_EQ(seal.GetAt(4), nullptr);
    seal.RemoveAt(4);
    seal.RemoveAt(1);
    EXPECT_EQ(seal.GetCount(), 3u);
    EXPECT_EQ(ExportText(seal), "<AttackerSeal><Seal AbusePeriod=\"3\"/><Seal AbusePeriod=\"2\"/>"
                                "<Seal AbusePeriod=\"3\"/></AttackerSeal>");

    // A seal that cannot be copied leaves the list as it was.
    TraceCapture trace;
    // A null seal throws from both Add and InsertAt and leaves the count at 3. Each failure adds
    // one trace line.
    EXPECT_EQ(MessageOf([&] { seal.Add(nullptr); }), "Fail to import Seal from another config");
    EXPECT_EQ(MessageOf([&] { seal.InsertAt(0, nullptr); }), "Fail to import Seal from another config");
    EXPECT_EQ(seal.GetCount(), 3u);
    EXPECT_EQ(trace.Lines().size(), 2u);
    seal.RemoveAll();
    EXPECT_EQ(ExportText(seal), "<AttackerSeal/>");
}

TEST(AttackerSeal, Copy)
{
    CAttackerSeal seal;
    ImportText(seal, kTwoSeals);
    CAttackerSeal copy;
    // ImportFromConfig returns the number of seals copied. Copying from itself keeps the same two
    // seals.
    EXPECT_EQ(copy.ImportFromConfig(&seal), 2u);
    EXPECT_EQ(ExportText(copy), kTwoSeals);
    EXPECT_EQ(copy.ImportFromConfig(&copy), 2u);
    EXPECT_EQ(ExportText(copy), kTwoSeals);
    // A null source throws and empties the list.
    EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(nullptr); }), "import attacker_seal failed due to bad point");
    EXPECT_EQ(ExportText(copy), "<AttackerSeal/>");
}

TEST(AttackerSeal, ExportFailuresLeaveItUnchanged)
{
    CAttackerSeal seal;
    ImportText(seal, kTwoSeals);
    TraceCapture trace;
    // Writes inside a child seal are reported as "Fail to export to profile", and the child's own
    // message goes to the trace. Writes of the list element and its attribute raise their own
    // messages.
    ExpectExportFailures(seal, {
                                   FailingCall{Op::kCreateElement, "AttackerSeal", "create AttackerSeal element failed"},
                                   FailingCall{Op::kSetAttribute, "DefaultAbusePeriod",
                                               "set attackerSeal atribute defaultAbusePeriod failed"},
                                   FailingCall{Op::kCreateElement, "Seal", "Fail to export to profile"},
                                   FailingCall{Op::kSetAttribute, "SecurityLogId", "Fail to export to profile"},
                               });
    EXPECT_EQ(seal.GetCount(), 2u);
    ASSERT_EQ(trace.Lines().size(), 2u);
    // Of the two trace lines, the second comes from the failed SecurityLogId write inside a child
    // seal.
    EXPECT_NE(trace.Lines()[1].find("set security log id attribute failed"), std::string::npos);
}

}  // namespace
