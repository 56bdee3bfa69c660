/*
 * Tests for CArbitrationRuleGroup, a named list of rules, for CArbitrationRuleGroupZone, a list of
 * groups, and for CArbitrationRuleGroupLink, which holds a group name as character data. The tests
 * use the TestKit helpers: ExpectRoundTrip for text round trips, FailingDataMan to make one chosen
 * data-manager call fail, and TraceCapture to collect trace output. A failed import throws and
 * leaves the list empty, while a failed export throws and leaves the object as it was. The zone
 * passes a group's export exception on unchanged, and the link caps its name at 1023 bytes.
 */
#include "ArbitrationRuleGroup.h"
#include "ArbitrationRuleGroupLink.h"
#include "ArbitrationRuleGroupZone.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// The two rules differ in name, priority, feature and action, so their order and their copies can
// be told apart.
const char* const kRuleA = "<ArbitrationRule Name=\"a\" Priority=\"1\" Feature=\"0x1\" Action=\"CLIENT\"/>";
const char* const kRuleB = "<ArbitrationRule Name=\"b\" Priority=\"2\" Feature=\"0x2\" Action=\"BOTH\"/>";
const std::string kGroup =
    std::string("<ArbitrationRuleGroup Name=\"g\" Description=\"d\">") + kRuleA + kRuleB + "</ArbitrationRuleGroup>";

// Reads a rule's name into a CInlineString and returns it as std::string so tests can compare
// names directly.
std::string NameOf(const IArbitrationRule* rule)
{
    CInlineString name;
    rule->GetName(&name);
    return Text(name);
}

TEST(ArbitrationRuleGroup, RoundTrips)
{
    ExpectRoundTrip<CArbitrationRuleGroup>(kGroup);
    // An empty description is present and written.
    ExpectRoundTrip<CArbitrationRuleGroup>("<ArbitrationRuleGroup Name=\"g\" Description=\"\"/>");
    // A missing Description stays missing and is not written as an empty attribute.
    ExpectRoundTrip<CArbitrationRuleGroup>("<ArbitrationRuleGroup Name=\"g\"/>");
}

TEST(ArbitrationRuleGroup, ImportNeedsANameAndReadableRules)
{
    CArbitrationRuleGroup group;
    // A missing and an empty Name both throw. Each run reloads kGroup first, so a count of 0 shows
    // the rules were cleared while the old name "g" stays.
    for (const char* xml : {"<ArbitrationRuleGroup/>", "<ArbitrationRuleGroup Name=\"\"/>"})
    {
        ImportText(group, kGroup);
        EXPECT_EQ(MessageOf([&] { ImportText(group, xml); }),
                  "Import ArbitrationRuleGroup attribute Name failed, you mustn't let it be empty");
        EXPECT_EQ(group.GetCount(), 0u);
        // The name survives the reset.
        EXPECT_STREQ(group.GetName(), "g");
    }

    // Every child is a rule; the third has no Feature and fails the group.
    ImportText(group, kGroup);
    // The failing rule reports its own reason only to the trace, and the group then throws a
    // generic message.
    TraceCapture trace;
    EXPECT_EQ(MessageOf([&] {
                  ImportText(group, std::string("<ArbitrationRuleGroup Name=\"h\">") + kRuleA + kRuleB +
                                        "<Other/></ArbitrationRuleGroup>");
              }),
              "failed to import from DM");
    // After the failure the group has taken the new name "h" but has no rules, and with no
    // Description read, GetDescription returns -2.
    EXPECT_EQ(group.GetCount(), 0u);
    EXPECT_STREQ(group.GetName(), "h");
    CInlineString description;
    EXPECT_EQ(group.GetDescription(&description), -2);
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_NE(trace.Lines()[0].find("Get ArbitrationRule attribute Feature failed due to empty value."),
              std::string::npos);

    struct DmCase
    {
        Op op;
        const char* name;
        const char* message;
    } const dmCases[] = {
        {Op::kGetAttribute, "Name", "Import ArbitrationRuleGroup attribute Name failed"},
        {Op::kGetAttribute, "Description", "Import <ArbitrationRuleGroup> attribute description failed due to bad value"},
        {Op::kOpenChild, "ArbitrationRuleGroup", "failed to enum element"},
    };
    // Each case makes one data-manager call fail on a fresh parse of kGroup. Every case then
    // checks that the group is empty and that no handle is left open.
    for (const DmCase& c : dmCases)
    {
        DmPtr real = Parse(kGroup);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, DM_ERROR, c.op == Op::kGetAttribute ? 1 : 0);
        ImportText(group, kGroup);
        EXPECT_EQ(MessageOf([&] { group.ImportFromDm(&dm, DM_ROOT_HANDLE); }), c.message);
        EXPECT_EQ(group.GetCount(), 0u);
        EXPECT_EQ(dm.OpenHandles(), 0);
    }
}

TEST(ArbitrationRuleGroup, NameAndDescription)
{
    CArbitrationRuleGroup group;
    EXPECT_STREQ(group.GetName(), "");
    group.SetName("x");
    // A null name throws and keeps "x", while an empty string is accepted.
    EXPECT_EQ(MessageOf([&] { group.SetName(nullptr); }), " set ArbitrationRule group name failed");
    EXPECT_STREQ(group.GetName(), "x");
    group.SetName("");
    EXPECT_STREQ(group.GetName(), "");

    const CInlineString empty;
    group.SetName("g");
    // An empty description is written as Description="", while nullptr removes the attribute, and
    // the dump then shows None.
    group.SetDescription(&empty);
    EXPECT_EQ(ExportText(group), "<ArbitrationRuleGroup Name=\"g\" Description=\"\"/>");
    group.SetDescription(nullptr);
    EXPECT_EQ(ExportText(group), "<ArbitrationRuleGroup Name=\"g\"/>");
    EXPECT_EQ(Text(group.Dump()), "====== ArbitrationRuleGroup Dump ======\nName: g\nDescription: None\n");
    // A null output pointer throws, unlike the -2 return for an absent description.
    EXPECT_EQ(MessageOf([&] { group.GetDescription(nullptr); }),
              "Invalid paramter (NULL) in get Arbitration Rule Group Description");
}

TEST(ArbitrationRuleGroup, RuleListEdges)
{
    CArbitrationRuleGroup group;
    // GetAt and RemoveAt report the current count as max. Add(nullptr) throws, but InsertAt(0,
    // nullptr) is ignored without an error.
    const auto thrown = Catch([&] { group.GetAt(0); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "invalid index= 0, max=0");
    EXPECT_EQ(thrown->file, "ArbitrationRuleGroup.cpp");
    EXPECT_EQ(MessageOf([&] { group.RemoveAt(0); }), "invalid index=0, max= 0");
    EXPECT_EQ(MessageOf([&] { group.Add(nullptr); }), " add newArbitrationRule failed");
    group.InsertAt(0, nullptr);
    EXPECT_EQ(group.GetCount(), 0u);

    CArbitrationRule rule;
    CInlineString name("a");
    rule.SetName(&name);
    // Inserting past the end appends. The list then grows from a, to a b, and finally c a b once
    // "c" goes in at index 0. The rule is renamed and reset after each insert, yet the group keeps
    // a, b and c, so it holds its own copies.
    group.InsertAt(7, &rule);  // appends on an empty group
    name = "b";
    rule.SetName(&name);
    group.Add(&rule);
    name = "c";
    rule.SetName(&name);
    group.InsertAt(0, &rule);
    rule.Reset();
    ASSERT_EQ(group.GetCount(), 3u);
    EXPECT_EQ(NameOf(group.GetAt(0)), "c");
    EXPECT_EQ(NameOf(group.GetAt(1)), "a");
    EXPECT_EQ(NameOf(group.GetAt(2)), "b");
    EXPECT_EQ(MessageOf([&] { group.GetAt(3); }), "invalid index= 3, max=3");
    // Removing index 1 drops "a" and shifts "b" down to index 1.
    group.RemoveAt(1);
    ASSERT_EQ(group.GetCount(), 2u);
    EXPECT_EQ(NameOf(group.GetAt(1)), "b");
    group.Reset();
    EXPECT_EQ(group.GetCount(), 0u);
}

TEST(ArbitrationRuleGroup, CopiesAndDumps)
{
    CArbitrationRuleGroup group;
    ImportText(group, kGroup);
    // A null config throws. Importing from itself leaves the export identical to kGroup.
    EXPECT_EQ(MessageOf([&] { group.ImportFromConfig(nullptr); }), " Import config failed");
    group.ImportFromConfig(&group);
    EXPECT_EQ(ExportText(group), kGroup);

    CArbitrationRule rule;
    ImportText(rule, kRuleA);
    EXPECT_EQ(Text(group.Dump()), "====== ArbitrationRuleGroup Dump ======\nName: g\nDescription: d\n" +
                                      Text(group.GetAt(0)->Dump()) + "\n" + Text(group.GetAt(1)->Dump()) + "\n");
    EXPECT_EQ(Text(group.GetAt(0)->Dump()), Text(rule.Dump()));
}

TEST(ArbitrationRuleGroup, FailedExportThrowsAndLeavesTheGroup)
{
    const FailingCall calls[] = {
        {Op::kCreateElement, "ArbitrationRuleGroup", "create ArbitrationRuleGroup element failed"},
        {Op::kSetAttribute, "Name", "Export ArbitrationRuleGroup attribute Name failed"},
        {Op::kSetAttribute, "Description", "Export ArbitrationRuleGroup attribute Description failed"},
        {Op::kCreateElement, "ArbitrationRule", "Fail to export to profile"},
    };
    CArbitrationRuleGroup group;
    ImportText(group, kGroup);
    TraceCapture trace;
    ExpectExportFailures(group, calls);

    // A group without a name writes its bare element and refuses the rest.
    group.SetName("");
    // The export writes the bare element before checking the name and then throws, so the partial
    // element stays in the document while both rules remain in the group.
    DmPtr dm = NewDocument();
    EXPECT_EQ(MessageOf([&] { group.ExportToDm(dm.get(), DM_ROOT_HANDLE); }), "ArbitrationRuleGroup name is null");
    EXPECT_EQ(ChildrenText(dm.get()), "<ArbitrationRuleGroup/>");
    EXPECT_EQ(group.GetCount(), 2u);
}

// Holds the full group kGroup followed by a bare group named "h".
const std::string kZone = "<ArbitrationRuleGroupZone>" + kGroup +
                          "<ArbitrationRuleGroup Name=\"h\"/></ArbitrationRuleGroupZone>";

TEST(ArbitrationRuleGroupZone, RoundTripsAndDumps)
{
    ExpectRoundTrip<CArbitrationRuleGroupZone>(kZone);
    ExpectRoundTrip<CArbitrationRuleGroupZone>("<ArbitrationRuleGroupZone/>");
    // A child element of any name is read as a group and written back as ArbitrationRuleGroup.
    ExpectRoundTrip<CArbitrationRuleGroupZone>(
        "<ArbitrationRuleGroupZone><Other Name=\"x\"/></ArbitrationRuleGroupZone>",
        "<ArbitrationRuleGroupZone><ArbitrationRuleGroup Name=\"x\"/></ArbitrationRuleGroupZone>");

    CArbitrationRuleGroupZone zone;
    // An empty zone dumps only its header. Otherwise each group's dump follows, each with a
    // trailing newline.
    EXPECT_EQ(Text(zone.Dump()), "\nArbitrationRule group zone dump:");
    ImportText(zone, kZone);
    EXPECT_EQ(Text(zone.Dump()), "\nArbitrationRule group zone dump:" + Text(zone.GetAt(0)->Dump()) + "\n" +
                                     Text(zone.GetAt(1)->Dump()) + "\n");
}

TEST(ArbitrationRuleGroupZone, ListAndCopyFailures)
{
    CArbitrationRuleGroupZone zone;
    const auto thrown = Catch([&] { zone.GetAt(0); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "invalid index= 0, max=0");
    EXPECT_EQ(thrown->file, "ArbitrationRuleGroupZone.cpp");
    EXPECT_EQ(MessageOf([&] { zone.RemoveAt(0); }), "invalid index=0, max= 0");

    TraceCapture trace;
    // Unlike the group, the zone throws for both a null Add and a null InsertAt. Each leaves a
    // trace line, and the first matches the message a group throws for a null config.
    EXPECT_EQ(MessageOf([&] { zone.Add(nullptr); }), "failed to add new one");
    EXPECT_EQ(MessageOf([&] { zone.InsertAt(0, nullptr); }), "failed to import");
    ASSERT_EQ(trace.Lines().size(), 2u);
    EXPECT_NE(trace.Lines()[0].find(" Import config failed"), std::string::npos);
    EXPECT_EQ(zone.GetCount(), 0u);

    ImportText(zone, kZone);
    EXPECT_EQ(MessageOf([&] { zone.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(ExportText(zone), kZone);
    // One nameless group fails the whole import and leaves the zone empty.
    EXPECT_EQ(MessageOf([&] {
                  ImportText(zone, "<ArbitrationRuleGroupZone><ArbitrationRuleGroup/></ArbitrationRuleGroupZone>");
              }),
              "failed to import from DM");
    EXPECT_EQ(zone.GetCount(), 0u);
}

TEST(ArbitrationRuleGroupZone, ExportPassesAGroupsFailureOn)
{
    CArbitrationRuleGroupZone zone;
    ImportText(zone, kZone);
    // Appending a nameless group makes the zone's export rethrow the group's own exception, with
    // its source file, without tracing anything and without dropping the group.
    CArbitrationRuleGroup nameless;
    zone.Add(&nameless);
    TraceCapture trace;
    const auto thrown = Catch([&] { ExportText(zone); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "ArbitrationRuleGroup name is null");
    EXPECT_EQ(thrown->file, "ArbitrationRuleGroup.cpp");
    EXPECT_TRUE(trace.Lines().empty());
    EXPECT_EQ(zone.GetCount(), 3u);

    // Once the nameless group is removed, a failing Name attribute inside a group again surfaces
    // with the group's message.
    zone.RemoveAt(2);
    const FailingCall calls[] = {
        {Op::kCreateElement, "ArbitrationRuleGroupZone", "create ArbitrationRuleGroupZone element failed"},
        {Op::kSetAttribute, "Name", "Export ArbitrationRuleGroup attribute Name failed"},
    };
    ExpectExportFailures(zone, calls);
}

TEST(ArbitrationRuleGroupLink, NameLengths)
{
    // A 1023-byte name round-trips. A 1024-byte name or a missing one makes the import throw and
    // clears the stored name.
    const std::string longest(1023, 'n');
    ExpectRoundTrip<CArbitrationRuleGroupLink>("<ArbitrationRuleGroupLink>" + longest + "</ArbitrationRuleGroupLink>");
    CArbitrationRuleGroupLink link;
    for (const std::string& xml : {"<ArbitrationRuleGroupLink>" + longest + "n</ArbitrationRuleGroupLink>",
                                   std::string("<ArbitrationRuleGroupLink/>")})
    {
        link.SetCharacterData("old");
        EXPECT_EQ(MessageOf([&] { ImportText(link, xml); }),
                  "import ArbitrationRuleGroupLink failed because no character name");
        EXPECT_STREQ(link.GetCharacterData(), "");
    }

    // A longer name is cut to the field, never inside a character.
    link.SetCharacterData((longest + "tail").c_str());
    EXPECT_EQ(std::string(link.GetCharacterData()), longest);
    link.SetCharacterData((std::string(1022, 'a') + "\xc3\xa9").c_str());
    EXPECT_EQ(std::string(link.GetCharacterData()), std::string(1022, 'a'));
    link.SetCharacterData((std::string(1021, 'a') + "\xc3\xa9").c_str());
    EXPECT_EQ(std::string(link.GetCharacterData()), std::string(1021, 'a') + "\xc3\xa9");
    link.SetCharacterData("XY");
    EXPECT_STREQ(link.GetCharacterData(), "XY");
    link.SetCharacterData(nullptr);
    EXPECT_STREQ(link.GetCharacterData(), "");
}

TEST(ArbitrationRuleGroupLink, AnEmptyLinkIsNotWritten)
{
    const CArbitrationRuleGroupLink link;
    DmPtr dm = NewDocument();
    // An empty link throws before anything is written, unlike a nameless group, which leaves a
    // bare element.
    const auto thrown = Catch([&] { link.ExportToDm(dm.get(), DM_ROOT_HANDLE); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "ArbitrationRuleGroupLink name is null");
    EXPECT_EQ(thrown->file, "ArbitrationRuleGroupLink.cpp");
    EXPECT_EQ(ChildrenText(dm.get()), "");
}

TEST(ArbitrationRuleGroupLink, ImportCopyAndDump)
{
    CArbitrationRuleGroupLink link;
    link.SetCharacterData("g");
    DmPtr dm = Parse("<ArbitrationRuleGroupLink>x</ArbitrationRuleGroupLink>");
    // A null document or an invalid handle throws and clears the name set just before.
    EXPECT_EQ(MessageOf([&] { link.ImportFromDm(nullptr, DM_ROOT_HANDLE); }),
              "import ArbitrationRuleGroupLink failed due to bad parameters");
    link.SetCharacterData("g");
    EXPECT_EQ(MessageOf([&] { link.ImportFromDm(dm.get(), static_cast<rbkit::DmHandle>(DM_INVALID_HANDLE)); }),
              "import ArbitrationRuleGroupLink failed due to bad parameters");
    EXPECT_STREQ(link.GetCharacterData(), "");

    link.ImportFromDm(dm.get(), DM_ROOT_HANDLE);
    // Importing from itself keeps "x", and CopyOf through the interface copies it. A null config
    // throws and clears the name.
    link.ImportFromConfig(&link);
    EXPECT_STREQ(link.GetCharacterData(), "x");
    EXPECT_STREQ(CopyOf<CArbitrationRuleGroupLink>(static_cast<const IArbitrationRuleGroupLink&>(link))
                     ->GetCharacterData(),
                 "x");
    EXPECT_EQ(Text(link.Dump()), "\n====== ArbitrationRuleGroupLink Dump ======\nCharacterData: x");
    EXPECT_EQ(MessageOf([&] { link.ImportFromConfig(nullptr); }), "import failed due to bad point");
    EXPECT_STREQ(link.GetCharacterData(), "");
}

TEST(ArbitrationRuleGroupLink, FailedExportThrowsAndLeavesTheLink)
{
    // Failing either element creation or the write of the character data throws the listed
    // message.
    const FailingCall calls[] = {
        {Op::kCreateElement, "ArbitrationRuleGroupLink", "create ArbitrationRuleGroupLink element failed"},
        {Op::kSetElementValue, "ArbitrationRuleGroupLink", "set ArbitrationRuleGroupLink character data failed"},
    };
    CArbitrationRuleGroupLink link;
    link.SetCharacterData("g");
    ExpectExportFailures(link, calls);
}

}  // namespace
