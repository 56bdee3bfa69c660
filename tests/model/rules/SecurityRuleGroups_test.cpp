/*
 * Tests the rule group, the zone of groups and the group-to-interface binding by importing XML
 * through the data manager and checking what export, Dump and the list methods give back. Rule,
 * Group and MakeRule build the inputs. FailingDataMan wraps a parsed document so that one named
 * call fails, and each test checks the thrown message, the source file, the object's state
 * afterwards and that no handles stay open. A group that fails to import is reset and a zone is
 * emptied. The binding keeps or loses earlier values depending on which step fails.
 */
#include "SecurityRuleGroup.h"
#include "SecurityRuleGroupOnNI.h"
#include "SecurityRuleGroupZone.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// The smallest rule that imports: SecurityRule tests show Name, Priority and a non-empty Actions
// text are all required.
std::string Rule(const std::string& name)
{
    return "<SecurityRule Name=\"" + name + "\" Priority=\"10\"><Actions>Pass</Actions></SecurityRule>";
}

std::string Group(const std::string& name, const std::string& rules)
{
    const std::string start = "<SecurityRuleGroup Name=\"" + name + "\"";
    // With no rules the element is self-closing, the same form export writes for an empty group,
    // e.g. Group("g2", "") gives <SecurityRuleGroup Name="g2"/>.
    return rules.empty() ? start + "/>" : start + ">" + rules + "</SecurityRuleGroup>";
}

// Two readable rules plus a name and description; tests load this first so that a later reset or
// failure shows in the exported text.
const std::string kGroup =
    "<SecurityRuleGroup Name=\"Advanced\" Description=\"d\">" + Rule("a") + Rule("b") + "</SecurityRuleGroup>";

// The names of the group's rules, in order.
std::string Names(const ISecurityRuleGroup& group)
{
    std::string names;
    for (uint32_t i = 0; i < group.GetCount(); ++i)
    {
        CInlineString name;
        group.GetAt(i)->GetName(&name);
        // Each name is followed by ";", so an empty group gives "" and rules a, b give "a;b;".
        names += Text(name) + ";";
    }
    return names;
}

// The rule has only a name, with no Actions, which SecurityRule tests show export refuses; the
// list tests below never export it while it is in the group.
std::unique_ptr<CSecurityRule> MakeRule(const char* name)
{
    auto rule = std::make_unique<CSecurityRule>();
    const CInlineString text(name);
    rule->SetName(&text);
    return rule;
}

TEST(SecurityRuleGroup, RoundTripsAndDumps)
{
    ExpectRoundTrip<CSecurityRuleGroup>(kGroup);
    // A new group writes an empty Name and nothing else, and reads back empty.
    ExpectRoundTrip<CSecurityRuleGroup>("<SecurityRuleGroup Name=\"\"/>");
    EXPECT_EQ(ExportText(CSecurityRuleGroup()), "<SecurityRuleGroup Name=\"\"/>");
    // The two-argument form compares the export with the second text: a group read without Name
    // writes Name="".
    ExpectRoundTrip<CSecurityRuleGroup>("<SecurityRuleGroup/>", "<SecurityRuleGroup Name=\"\"/>");

    CSecurityRuleGroup group;
    const CInlineString name("G");
    group.SetName(&name);
    // With no rules the dump ends at the "Security Rule:" line; after an import each rule's own
    // Dump is appended in list order.
    EXPECT_EQ(Text(group.Dump()), "\n============security rule group dump========\nName: G\nDescription: \nSecurity Rule:\n");
    ImportText(group, kGroup);
    EXPECT_EQ(Text(group.Dump()), "\n============security rule group dump========\nName: Advanced\nDescription: d"
                                  "\nSecurity Rule:\n" +
                                      Text(group.GetAt(0)->Dump()) + Text(group.GetAt(1)->Dump()));
}

TEST(SecurityRuleGroup, ImportFailuresResetTheGroup)
{
    const struct
    {
        std::string xml;
        const char* message;
    } cases[] = {
        {Group("g", Rule("a") + "<Other/>"), "get security rule attribute failed, you must let it empty"},
        {Group("g", "<SecurityRule Name=\"x\"><Actions>A</Actions></SecurityRule>"),
         "get <SecurityRule> attribute Priority failed because no value or bad value"},
    };
    for (const auto& c : cases)
    {
        CSecurityRuleGroup group;
        // Starting from kGroup makes the reset visible: after the throw the export has an empty
        // Name, no Description and no rules.
        ImportText(group, kGroup);
        EXPECT_EQ(MessageOf([&] { ImportText(group, c.xml); }), c.message);
        EXPECT_EQ(ExportText(group), "<SecurityRuleGroup Name=\"\"/>");
    }
    const struct
    {
        Op op;
        const char* name;
        const char* message;
    } failing[] = {
        {Op::kGetAttribute, "Name", "get security rule group name failed"},
        {Op::kGetAttribute, "Description", "get security rule group description failed"},
        {Op::kOpenChild, "SecurityRuleGroup", "get security rule handle failed"},
    };
    for (const auto& c : failing)
    {
        DmPtr real = Parse(kGroup);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, DM_ERROR);
        CSecurityRuleGroup group;
        ImportText(group, kGroup);
        const auto thrown = Catch([&] { group.ImportFromDm(&dm, DM_ROOT_HANDLE); });
        ASSERT_TRUE(thrown);
        EXPECT_EQ(thrown->message, c.message);
        // The file name shows the group threw the exception itself rather than passing on one from
        // a rule.
        EXPECT_EQ(thrown->file, "SecurityRuleGroup.cpp");
        EXPECT_EQ(ExportText(group), "<SecurityRuleGroup Name=\"\"/>");
        // Every handle the import opened is closed even though it threw.
        EXPECT_EQ(dm.OpenHandles(), 0);
    }
}

TEST(SecurityRuleGroup, ListEdges)
{
    CSecurityRuleGroup group;
    ImportText(group, kGroup);
    // Index 2 is past the end of a two-rule list: GetAt returns nullptr and RemoveAt leaves the
    // list unchanged.
    EXPECT_EQ(group.GetAt(2), nullptr);
    group.RemoveAt(2);
    EXPECT_EQ(Names(group), "a;b;");
    const auto c = MakeRule("c");
    // The group's InsertAt takes the rule first and the index second, the reverse of the zone's.
    // Index 7 on a list of 2 appends (a;b;c), index 0 prepends, and the same rule can be inserted
    // twice.
    group.InsertAt(c.get(), 7);
    group.InsertAt(c.get(), 0);
    EXPECT_EQ(Names(group), "c;a;b;c;");
    group.RemoveAt(0);
    // Add accepts one of the group's own rules: after removing the front c the list is a;b;c, and
    // adding element 0 gives a;b;c;a.
    group.Add(group.GetAt(0));
    EXPECT_EQ(Names(group), "a;b;c;a;");

    // SetEnableAt sets only that rule's Enable; GetEnable returns 0 once it is set.
    group.SetEnableAt(0, 0);
    int32_t enable = 1;
    EXPECT_EQ(group.GetAt(0)->GetEnable(&enable), 0);
    EXPECT_EQ(enable, 0);
    // Index 4 equals the count and is ignored. Rule 1 (b) was read without Enable, so its
    // GetEnable returns -2, meaning absent.
    group.SetEnableAt(4, 0);
    EXPECT_EQ(group.GetAt(1)->GetEnable(&enable), -2);
    group.RemoveAll();
    EXPECT_EQ(group.GetCount(), 0u);
    // RemoveAll clears only the rules; the group's Name and Description stay and are still
    // written.
    EXPECT_EQ(ExportText(group), "<SecurityRuleGroup Name=\"Advanced\" Description=\"d\"/>");
}

TEST(SecurityRuleGroup, CopiesAndFailedExports)
{
    CSecurityRuleGroup group;
    ImportText(group, kGroup);
    // A copy made through the interface exports exactly as kGroup.
    EXPECT_EQ(ExportText(*CopyOf<CSecurityRuleGroup>(static_cast<const ISecurityRuleGroup&>(group))), kGroup);
    // A null config throws, yet the group is already emptied.
    EXPECT_EQ(MessageOf([&] { group.ImportFromConfig(nullptr); }), "Import failed because bad point");
    EXPECT_EQ(group.GetCount(), 0u);

    ImportText(group, kGroup);
    // Each row names the call made to fail, its node and the expected message; the Actions row
    // comes from a rule inside the group, whose message passes through unchanged.
    const FailingCall calls[] = {
        {Op::kCreateElement, "SecurityRuleGroup", "create security rule group element failed"},
        {Op::kSetAttribute, "Name", "set security rule group name failed"},
        {Op::kSetAttribute, "Description", "set security rule group description failed"},
        {Op::kCreateElement, "Actions", "create action link element failed"},
    };
    ExpectExportFailures(group, calls);

    // A rule that cannot be written leaves the rules before it and an empty element in the document.
    group.Add(MakeRule("").get());
    DmPtr dm = NewDocument();
    EXPECT_EQ(MessageOf([&] { group.ExportToDm(dm.get(), DM_ROOT_HANDLE); }), "security rule name is null");
    // The rules written before the failure stay, and the failing rule leaves an empty SecurityRule
    // element behind.
    EXPECT_EQ(ChildrenText(dm.get()),
              "<SecurityRuleGroup Name=\"Advanced\" Description=\"d\">" + Rule("a") + Rule("b") +
                  "<SecurityRule/></SecurityRuleGroup>");
    // The failed export does not remove the bad rule from the group.
    EXPECT_EQ(group.GetCount(), 3u);
}

// One group holding rule a and one empty group, so round trips cover both element forms.
const std::string kZone = "<SecurityRuleGroupZone>" + Group("g1", Rule("a")) + Group("g2", "") + "</SecurityRuleGroupZone>";

TEST(SecurityRuleGroupZone, RoundTripsListsAndDumps)
{
    ExpectRoundTrip<CSecurityRuleGroupZone>(kZone);
    ExpectRoundTrip<CSecurityRuleGroupZone>("<SecurityRuleGroupZone/>");

    CSecurityRuleGroupZone zone;
    // An empty zone dumps only its header; with groups each group's Dump follows in order.
    EXPECT_EQ(Text(zone.Dump()), "\n============security rule zone dump========\n");
    ImportText(zone, kZone);
    EXPECT_EQ(Text(zone.Dump()), "\n============security rule zone dump========\n" + Text(zone.GetAt(0)->Dump()) +
                                     Text(zone.GetAt(1)->Dump()));
    // As with groups, index 2 past the end gives nullptr and RemoveAt ignores it.
    EXPECT_EQ(zone.GetAt(2), nullptr);
    zone.RemoveAt(2);
    CSecurityRuleGroup g3;
    ImportText(g3, Group("g3", ""));
    // The zone's InsertAt takes the index first: 0 prepends and 9, past the end, appends, giving
    // g3, g1, g2, g3.
    zone.InsertAt(0, &g3);
    zone.InsertAt(9, &g3);
    EXPECT_EQ(ExportText(zone), "<SecurityRuleGroupZone>" + Group("g3", "") + Group("g1", Rule("a")) +
                                    Group("g2", "") + Group("g3", "") + "</SecurityRuleGroupZone>");
    // Unlike the group's, the zone's ImportFromConfig(nullptr) is not expected to throw, yet it
    // still empties the zone.
    zone.ImportFromConfig(nullptr);
    EXPECT_EQ(zone.GetCount(), 0u);
}

TEST(SecurityRuleGroupZone, FailuresOfAGroup)
{
    // Import: the group's own exception, the zone emptied.
    CSecurityRuleGroupZone zone;
    ImportText(zone, kZone);
    // The <Rule/> child fails as a nameless rule; the zone passes that message on unchanged and is
    // left empty.
    EXPECT_EQ(MessageOf([&] { ImportText(zone, "<SecurityRuleGroupZone>" + Group("g", "<Rule/>") + "</SecurityRuleGroupZone>"); }),
              "get security rule attribute failed, you must let it empty");
    EXPECT_EQ(zone.GetCount(), 0u);

    DmPtr real = Parse(kZone);
    FailingDataMan dm(real.get());
    // Failing the lookup of the zone's children gives the zone's own handle message.
    dm.FailOn(Op::kOpenChild, "SecurityRuleGroupZone", DM_ERROR);
    ImportText(zone, kZone);
    EXPECT_EQ(MessageOf([&] { zone.ImportFromDm(&dm, DM_ROOT_HANDLE); }), "get security rule group handle failed");
    EXPECT_EQ(zone.GetCount(), 0u);

    // A failing copy or export leaves the zone as it was.
    ImportText(zone, kZone);
    // Null to Add or InsertAt gives the same message as the group's ImportFromConfig(nullptr), and
    // the export check below shows the zone is unchanged.
    EXPECT_EQ(MessageOf([&] { zone.Add(nullptr); }), "Import failed because bad point");
    EXPECT_EQ(MessageOf([&] { zone.InsertAt(0, nullptr); }), "Import failed because bad point");
    EXPECT_EQ(ExportText(zone), kZone);
    const FailingCall calls[] = {
        {Op::kCreateElement, "SecurityRuleGroupZone", "create security rule group zone element failed"},
        {Op::kSetAttribute, "Name", "set security rule group name failed"},
    };
    ExpectExportFailures(zone, calls);
}

// A network interface element whose attributes appear in the binding exports below.
const char* const kNi = "<NetworkInterface Include=\"0\" NetworkInterfaceType=\"VPN\"/>";

TEST(SecurityRuleGroupOnNI, RoundTripsAndDumps)
{
    // Every part is present: Enable 0, group link G, the interface and an interface group link
    // with Include 1.
    const std::string full = std::string("<SecurityRuleGroupOnNI Enable=\"0\"><SecurityRuleGroupLink>G</SecurityRuleGroupLink>") +
                             kNi + "<NetworkInterfaceGroupLink Include=\"1\">LAN</NetworkInterfaceGroupLink>"
                                   "</SecurityRuleGroupOnNI>";
    ExpectRoundTrip<CSecurityRuleGroupOnNI>(full);
    // A new binding writes the empty group link as an open and close pair; a self-closing link is
    // read and written back in that form too.
    EXPECT_EQ(ExportText(CSecurityRuleGroupOnNI()),
              "<SecurityRuleGroupOnNI><SecurityRuleGroupLink></SecurityRuleGroupLink></SecurityRuleGroupOnNI>");
    ExpectRoundTrip<CSecurityRuleGroupOnNI>(
        "<SecurityRuleGroupOnNI><SecurityRuleGroupLink/></SecurityRuleGroupOnNI>",
        "<SecurityRuleGroupOnNI><SecurityRuleGroupLink></SecurityRuleGroupLink></SecurityRuleGroupOnNI>");

    CSecurityRuleGroupOnNI binding;
    // Enable that was never set dumps as NONE.
    EXPECT_EQ(Text(binding.Dump()), "\n===========SecurityRuleGroupOnNI=============\nEnable : NONE\nSecurityRuleGroupLink: \n\n");
    ImportText(binding, full);
    INetworkInterfaceGroupLink* link = nullptr;
    // Returns 0 and fills the pointer when a link is held, and -1 when none is held, as checked
    // further down.
    ASSERT_EQ(binding.GetNetworkInterfaceGroupLink(&link), 0);
    // After the link name comes the interface's Dump, a newline, the link's Dump and a final
    // newline.
    EXPECT_EQ(Text(binding.Dump()), "\n===========SecurityRuleGroupOnNI=============\nEnable : 0\nSecurityRuleGroupLink: G" +
                                        Text(binding.GetNetworkInterface()->Dump()) + "\n" + Text(link->Dump()) + "\n");
}

TEST(SecurityRuleGroupOnNI, EnableIsOneUnlessSet)
{
    int32_t enable = 7;
    CSecurityRuleGroupOnNI binding;
    // Unset Enable returns -1 but still writes the default 1 to the output, unlike a rule's
    // GetEnable, which returns -2 and leaves the output alone.
    EXPECT_EQ(binding.GetEnable(&enable), -1);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(MessageOf([&] { binding.GetEnable(nullptr); }), "Invalid paramter (NULL)");

    const int32_t zero = 0;
    binding.SetEnable(&zero);
    EXPECT_EQ(binding.GetEnable(&enable), 0);
    EXPECT_EQ(enable, 0);
    binding.Reset();
    EXPECT_EQ(binding.GetEnable(&enable), -1);
    EXPECT_EQ(enable, 1);
    binding.SetEnable(&zero);
    // Null clears Enable back to unset, the same as Reset does.
    binding.SetEnable(nullptr);
    EXPECT_EQ(binding.GetEnable(&enable), -1);
    EXPECT_EQ(enable, 1);

    // A document without an Enable attribute leaves it unset, and a copy keeps it unset.
    ImportText(binding, "<SecurityRuleGroupOnNI><SecurityRuleGroupLink>G</SecurityRuleGroupLink></SecurityRuleGroupOnNI>");
    EXPECT_EQ(binding.GetEnable(&enable), -1);
    EXPECT_EQ(enable, 1);
    const auto copy = CopyOf<CSecurityRuleGroupOnNI>(static_cast<const ISecurityRuleGroupOnNI&>(binding));
    EXPECT_EQ(copy->GetEnable(&enable), -1);
    EXPECT_EQ(enable, 1);
    EXPECT_STREQ(copy->GetSecurityRuleGroupLink(), "G");
}

TEST(SecurityRuleGroupOnNI, ImportFailures)
{
    const std::string full = std::string("<SecurityRuleGroupOnNI Enable=\"1\"><SecurityRuleGroupLink>G</SecurityRuleGroupLink>") +
                             kNi + "</SecurityRuleGroupOnNI>";
    CSecurityRuleGroupOnNI binding;
    ImportText(binding, full);
    // Enable="" is a bad value and throws; the interface from the earlier import is gone
    // afterwards.
    EXPECT_EQ(MessageOf([&] { ImportText(binding, "<SecurityRuleGroupOnNI Enable=\"\"><SecurityRuleGroupLink>G</SecurityRuleGroupLink></SecurityRuleGroupOnNI>"); }),
              "get <SecurityGroupOnNI> attribute failed due to bad value");
    EXPECT_EQ(binding.GetNetworkInterface(), nullptr);

    // Without the group link Enable stays as read.
    EXPECT_EQ(MessageOf([&] { ImportText(binding, "<SecurityRuleGroupOnNI Enable=\"0\"/>"); }),
              "Get securityrulegrouplink element handle failed");
    int32_t enable = 1;
    EXPECT_EQ(binding.GetEnable(&enable), 0);
    EXPECT_EQ(enable, 0);

    DmPtr real = Parse(full);
    FailingDataMan dm(real.get());
    // A failing link value leaves the link empty and Enable unset, although the document has
    // Enable="1".
    dm.FailOn(Op::kGetElementValue, "SecurityRuleGroupLink", DM_ERROR);
    ImportText(binding, full);
    EXPECT_EQ(MessageOf([&] { binding.ImportFromDm(&dm, DM_ROOT_HANDLE); }), "Get securityrulegrouplink value failed");
    EXPECT_STREQ(binding.GetSecurityRuleGroupLink(), "");
    EXPECT_EQ(binding.GetEnable(&enable), -1);
    EXPECT_EQ(dm.OpenHandles(), 0);

    // A failing interface passes on and leaves what was read before it.
    EXPECT_EQ(MessageOf([&] {
                  // The interface's own message passes on. The export below keeps Enable and the
                  // link but has no interface.
                  ImportText(binding, "<SecurityRuleGroupOnNI Enable=\"0\"><SecurityRuleGroupLink>G</SecurityRuleGroupLink>"
                                      "<NetworkInterface Include=\"0\" NetworkInterfaceType=\"x\"/></SecurityRuleGroupOnNI>");
              }),
              "get <SecuritySetting><NetworkInterface> attribute NetworkInterfaceType failed due to unsupported value");
    EXPECT_EQ(ExportText(binding),
              "<SecurityRuleGroupOnNI Enable=\"0\"><SecurityRuleGroupLink>G</SecurityRuleGroupLink></SecurityRuleGroupOnNI>");
}

TEST(SecurityRuleGroupOnNI, ChildSettersHoldCopies)
{
    CSecurityRuleGroupOnNI binding;
    binding.SetSecurityRuleGroupLink("G");
    CNetworkInterfaceGroupLink link;
    link.SetCharacterData("LAN");
    binding.SetNetworkInterfaceGroupLink(&link);
    INetworkInterfaceGroupLink* held = nullptr;
    ASSERT_EQ(binding.GetNetworkInterfaceGroupLink(&held), 0);
    // The binding holds its own copy of the link, not the caller's object.
    EXPECT_NE(held, &link);
    // Passing back the binding's own link must keep its text, "LAN".
    binding.SetNetworkInterfaceGroupLink(held);  // its own link
    ASSERT_EQ(binding.GetNetworkInterfaceGroupLink(&held), 0);
    EXPECT_STREQ(held->GetCharacterData(), "LAN");

    // A link without a name cannot be copied: the binding stays as it was.
    const CNetworkInterfaceGroupLink unnamed;
    // A link with no text fails to copy and throws; the earlier link and group link stay.
    EXPECT_EQ(MessageOf([&] { binding.SetNetworkInterfaceGroupLink(&unnamed); }), "import failed due to bad Character Data");
    ASSERT_EQ(binding.GetNetworkInterfaceGroupLink(&held), 0);
    EXPECT_STREQ(held->GetCharacterData(), "LAN");
    EXPECT_STREQ(binding.GetSecurityRuleGroupLink(), "G");

    // Null removes the link, so the getter returns -1; a null group link reads back as "".
    binding.SetNetworkInterfaceGroupLink(nullptr);
    EXPECT_EQ(binding.GetNetworkInterfaceGroupLink(&held), -1);
    binding.SetSecurityRuleGroupLink(nullptr);
    EXPECT_STREQ(binding.GetSecurityRuleGroupLink(), "");
    // A null config does not throw here and clears the interface.
    binding.ImportFromConfig(nullptr);
    EXPECT_EQ(binding.GetNetworkInterface(), nullptr);
}

TEST(SecurityRuleGroupOnNI, FailedExportsThrowAndLeaveTheBinding)
{
    CSecurityRuleGroupOnNI binding;
    ImportText(binding, std::string("<SecurityRuleGroupOnNI Enable=\"1\"><SecurityRuleGroupLink>G</SecurityRuleGroupLink>") +
                            kNi + "<NetworkInterfaceGroupLink>L</NetworkInterfaceGroupLink></SecurityRuleGroupOnNI>");
    // Every row fails a call on a part present in the imported binding, including the interface
    // group link.
    const FailingCall calls[] = {
        {Op::kCreateElement, "SecurityRuleGroupOnNI", "create securityrulegroupOnNI element failed"},
        {Op::kSetAttribute, "Enable", "set securityrulegroupOnNI Enable attribute failed"},
        {Op::kCreateElement, "SecurityRuleGroupLink", "create securityrulegrouplink element failed"},
        {Op::kSetElementValue, "SecurityRuleGroupLink", "set securityrulegrouplink value failed"},
        {Op::kCreateElement, "NetworkInterfaceGroupLink", "create NetworkInterfaceGroupLink element failed"},
    };
    ExpectExportFailures(binding, calls);
}

}  // namespace
