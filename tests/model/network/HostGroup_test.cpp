/*
 * Tests CHostGroup, a named list of hosts, through text round trips, data-manager failure
 * injection and direct list calls. Import reads Name and Description, then turns each child
 * element into a host; export writes the element, its attributes and each host in order.
 * FailingDataMan wraps a parsed or new document and fails one chosen call, matched by op and name,
 * so each case checks the thrown message, that no handle stays open, and the state the group is
 * left in. Failed imports reset the group to an empty name, while failed exports leave it
 * unchanged.
 */
#include "HostGroup.h"

#include "TestKit.h"

#include <gtest/gtest.h>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// One IpAddress host and one excluded SubNet host, so round trips and failure cases pass through
// both an element-value host and an attribute-only host.
const char* const kTwoHosts =
    "<HostGroup Name=\"lan\" Description=\"office\"><IpAddress>10.0.0.1</IpAddress>"
    "<SubNet Include=\"0\" NetAddr=\"10.1.0.0\" NetMask=\"255.255.0.0\"/></HostGroup>";

TEST(HostGroup, RoundTrips)
{
    // With one argument the export must equal the input; the later calls pass the expected export
    // as a second argument.
    ExpectRoundTrip<CHostGroup>(kTwoHosts);
    // A group with a name and no hosts writes a self-closing element.
    ExpectRoundTrip<CHostGroup>("<HostGroup Name=\"n\"/>");
    // Every child element is a host, whatever its name.
    ExpectRoundTrip<CHostGroup>("<HostGroup Name=\"n\"><Printer>1.2.3.4</Printer></HostGroup>",
                                "<HostGroup Name=\"n\"><IpAddress>0.0.0.0</IpAddress></HostGroup>");
    // An empty description is not written.
    ExpectRoundTrip<CHostGroup>("<HostGroup Name=\"n\" Description=\"\"/>", "<HostGroup Name=\"n\"/>");
}

TEST(HostGroup, NewGroupWritesAnEmptyName)
{
    CHostGroup group;
    // Name is written even when empty, unlike Description; this same text is what a failed import
    // resets the group to.
    EXPECT_EQ(ExportText(group), "<HostGroup Name=\"\"/>");
}

TEST(HostGroup, NameMustNotBeEmpty)
{
    CHostGroup group;
    group.SetName("lan");
    // Both an empty and a null name throw and keep the earlier name "lan".
    EXPECT_EQ(MessageOf([&] { group.SetName(""); }), "set host group name failed");
    EXPECT_EQ(MessageOf([&] { group.SetName(nullptr); }), "set host group name failed");
    EXPECT_STREQ(group.GetName(), "lan");

    group.SetDescription("d");
    // A null description is ignored without throwing, while an empty one is stored, so the
    // description can be cleared but not nulled.
    group.SetDescription(nullptr);
    EXPECT_STREQ(group.GetDescription(), "d");
    group.SetDescription("");
    EXPECT_STREQ(group.GetDescription(), "");

    // Only the setter refuses an empty name: a group read without one copies as it is.
    CHostGroup nameless;
    ImportText(nameless, "<HostGroup Description=\"d\"><IpAddress>10.0.0.1</IpAddress></HostGroup>");
    group.ImportFromConfig(&nameless);
    EXPECT_EQ(ExportText(group), ExportText(nameless));
    // A null source throws the same message as the name setter.
    EXPECT_EQ(MessageOf([&] { group.ImportFromConfig(nullptr); }), "set host group name failed");
}

TEST(HostGroup, ImportFailuresResetTheGroup)
{
    // Each case fails one data-manager call, matched by op and element or attribute name, with the
    // given return code.
    struct Case
    {
        Op op;
        const char* name;
        int32_t code;
        const char* message;  // nullptr: no failure, the value is left empty
    } const cases[] = {
        {Op::kGetAttribute, "Name", -1, "get host group name failed"},
        {Op::kGetAttribute, "Description", -104, "get <HostGroup> description failed due to bad value."},
        {Op::kGetAttribute, "Description", -108, "get <HostGroup> description failed due to bad value."},
        {Op::kGetAttribute, "Description", -1, nullptr},
        {Op::kOpenChild, "HostGroup", 0, "get host handle failed"},
        {Op::kGetElementValue, "IpAddress", -1, "Fail to import from profile"},
    };
    // Codes -104 and -108 on Description are bad values and throw, while -1 is taken as an absent
    // description; on Name even -1 throws.
    for (const Case& c : cases)
    {
        // A fresh parse and wrapper for each case, so every case starts with no open handles and
        // only its own failure armed.
        DmPtr real = Parse(kTwoHosts);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, c.code);
        CHostGroup group;
        const auto thrown = Catch([&] { group.ImportFromDm(&dm, DM_ROOT_HANDLE); });
        // Even when import throws, every handle it opened must be closed again.
        EXPECT_EQ(dm.OpenHandles(), 0) << c.name;
        if (c.message == nullptr)
        {
            EXPECT_FALSE(thrown);
            // The failed Description read drops only the description; the name and both hosts
            // still import.
            EXPECT_EQ(ExportText(group),
                      "<HostGroup Name=\"lan\"><IpAddress>10.0.0.1</IpAddress>"
                      "<SubNet Include=\"0\" NetAddr=\"10.1.0.0\" NetMask=\"255.255.0.0\"/></HostGroup>");
            continue;
        }
        ASSERT_TRUE(thrown) << c.message;
        EXPECT_EQ(thrown->message, c.message);
        // A host failure is also reported from HostGroup.cpp, because the group throws its own
        // exception in place of the host's.
        EXPECT_EQ(thrown->file, "HostGroup.cpp");
        // Any thrown import resets the group to the default, empty-named state with no hosts.
        EXPECT_EQ(ExportText(group), "<HostGroup Name=\"\"/>") << c.message;
    }
}

TEST(HostGroup, FailingHostIsTracedAndWrapped)
{
    // TraceCapture collects the trace lines written while it lives.
    TraceCapture trace;
    CHostGroup group;
    const auto thrown = Catch(
        [&] { ImportText(group, "<HostGroup Name=\"g\"><MacAddress>00:11:22:33:44:55</MacAddress></HostGroup>"); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "Fail to import from profile");
    ASSERT_EQ(trace.Lines().size(), 1u);
    // The host's own message survives only in this single trace line, written before the group
    // throws its generic one.
    EXPECT_EQ(trace.Lines()[0], "=======EXCEPTION: WoxException ==== \nReason Code: 0, Reason:get host value failed\n");
    // No host from the failed import stays in the list.
    EXPECT_EQ(group.GetCount(), 0u);
}

TEST(HostGroup, FailedExportLeavesTheGroupAsItWas)
{
    struct Case
    {
        Op op;
        const char* name;
        // Passed to FailOn as its fourth argument; every case here uses 0.
        int skip;
        const char* message;
    } const cases[] = {
        {Op::kCreateElement, "HostGroup", 0, "create host group element failed"},
        {Op::kSetAttribute, "Name", 0, "set host group name failed"},
        {Op::kSetAttribute, "Description", 0, "set host group description failed"},
        {Op::kSetAttribute, "NetMask", 0, "Fail to export to profile"},
    };
    // A failure while a host exports, as on NetMask, surfaces with the group's generic message
    // rather than the host's.
    for (const Case& c : cases)
    {
        CHostGroup group;
        ImportText(group, kTwoHosts);
        DmPtr real = NewDocument();
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, -1, c.skip);
        EXPECT_EQ(MessageOf([&] { group.ExportToDm(&dm, DM_ROOT_HANDLE); }), c.message);
        EXPECT_EQ(dm.OpenHandles(), 0) << c.message;
        // Export only reads the group, so its text is unchanged even after a partial write.
        EXPECT_EQ(ExportText(group), kTwoHosts) << c.message;
    }
}

TEST(HostGroup, ListHoldsCopies)
{
    CHostGroup group;
    // A heap host is used so that destroying it later shows the group keeps no pointer to it.
    auto host = std::make_unique<CHost>();
    host->SetIpAddress(0x04030201);
    // Add stores a copy: the later SetDNSHost switches only the original to a DNS host, and the
    // stored one stays an IP address.
    group.Add(host.get());
    host->SetDNSHost("changed");
    EXPECT_EQ(group.GetAt(0)->GetType(), HOST_TYPE_IPADDRESS);
    // Destroying the original must not affect the stored copy.
    host.reset();

    CHost second;
    second.SetDNSDomain("b");
    group.InsertAt(7, &second);  // beyond the end: appended
    second.SetDNSDomain("a");
    // The same object is inserted again after changing its domain; each insert copies, so the list
    // holds both "b" and "a".
    group.InsertAt(0, &second);
    // Order after the inserts: "a" at 0, the first IP host at 1, "b" at 2.
    ASSERT_EQ(group.GetCount(), 3u);
    EXPECT_STREQ(group.GetAt(0)->GetDNSDomain(), "a");
    EXPECT_EQ(group.GetAt(1)->GetType(), HOST_TYPE_IPADDRESS);
    EXPECT_STREQ(group.GetAt(2)->GetDNSDomain(), "b");

    // An out-of-range index returns null from GetAt rather than throwing.
    EXPECT_EQ(group.GetAt(3), nullptr);
    group.RemoveAt(3);  // ignored
    group.RemoveAt(0);
    EXPECT_EQ(group.GetCount(), 2u);
    EXPECT_EQ(group.GetAt(0)->GetType(), HOST_TYPE_IPADDRESS);
    group.RemoveAll();
    EXPECT_EQ(group.GetCount(), 0u);
    EXPECT_EQ(group.GetAt(0), nullptr);
}

TEST(HostGroup, CopyIsDeep)
{
    CHostGroup source;
    ImportText(source, kTwoHosts);
    // CopyOf builds a new group through the interface; clearing the source afterwards shows the
    // hosts were copied, not shared.
    const auto copy = CopyOf<CHostGroup>(static_cast<const IHostGroup&>(source));
    source.RemoveAll();
    EXPECT_EQ(ExportText(*copy), kTwoHosts);
    // Importing from itself keeps the name and both hosts.
    copy->ImportFromConfig(copy.get());
    EXPECT_EQ(ExportText(*copy), kTwoHosts);
}

TEST(HostGroup, Dump)
{
    CHostGroup group;
    ImportText(group, "<HostGroup Name=\"lan\"><IpAddress>10.0.0.1</IpAddress></HostGroup>");
    // The group dump prints the name and an empty description line, then each host's own dump,
    // with the default Include shown as 1.
    EXPECT_EQ(Text(group.Dump()),
              "\n============host group dump========\nName: lan\nDescription: "
              "\n==============host element dump==========\nType: HOST_TYPE_IPADDRESS\nIP:\t10.0.0.1\nInclude :1");
}

}  // namespace
