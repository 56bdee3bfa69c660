/*
 * Tests for CNetworkInterface, an element with a required Include attribute, optional Enable and
 * NetworkInterfaceType attributes, its own text as the NIC description, and optional IpAddress,
 * SubNet and NpNiName children. Every optional value can be absent, and export writes only the
 * values that are present. Most getters return 0 when a value is set and -2 when it is absent, and
 * throw on a null out pointer; Enable instead gives -1 and writes 1. The interface type is held as
 * an integer code mapped to and from a fixed text table, and codes without text are kept but never
 * written. Any failed data-manager call during import must reset the object and close every
 * handle.
 */
#include "NetworkInterface.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Every value is present, including the text Intel PRO/1000, which becomes the NIC description.
const char* const kFull =
    "<NetworkInterface Include=\"1\" Enable=\"0\" NetworkInterfaceType=\"VPN\">Intel PRO/1000"
    "<IpAddress>10.1.2.3</IpAddress><SubNet NetAddr=\"192.168.0.0\" NetMask=\"255.255.255.0\"/>"
    "<NpNiName>eth0</NpNiName></NetworkInterface>";

const char* const kUnsupportedKind =
    "get <SecuritySetting><NetworkInterface> attribute NetworkInterfaceType failed due to unsupported value";
const char* const kBadKind =
    "get <SecuritySetting><NetworkInterface> attribute NetworkInterfaceType failed due to bad value";

// Include is fixed at 0 so that the type attribute is the only part that varies.
std::string WithKind(const std::string& kind)
{
    return "<NetworkInterface Include=\"0\" NetworkInterfaceType=\"" + kind + "\"/>";
}

TEST(NetworkInterface, NewObjectWritesIncludeAloneAndDumpsNone)
{
    CNetworkInterface ni;
    // Include is always written, even on a new object where it is 0.
    EXPECT_EQ(ExportText(ni), "<NetworkInterface Include=\"0\"/>");
    EXPECT_EQ(Text(ni.Dump()),
              "\n==============NetworkInterface========== \nInclude:0\nEnable:\tnone\nNetworkInterfaceType:   none"
              "\nIpAddress:   none\nSubNet:   none\nNpNiName:   none\nNicDescription:   none");
    int32_t value = 7;
    // Absent Enable gives -1 and writes 1. An absent type gives -2 and writes 3, and an absent
    // mask or name gives -2 and writes 0 or empty text.
    EXPECT_EQ(ni.GetEnable(&value), -1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(ni.GetNetworkInterfaceType(&value), -2);
    EXPECT_EQ(value, 3);
    uint32_t address = 9;
    EXPECT_EQ(ni.GetNetMask(&address), -2);
    EXPECT_EQ(address, 0u);
    CInlineString name("kept");
    EXPECT_EQ(ni.GetNpNiName(&name), -2);
    EXPECT_EQ(Text(name), "");
}

TEST(NetworkInterface, RoundTripsAndDumps)
{
    ExpectRoundTrip<CNetworkInterface>(kFull);
    // Children are found by name wherever they stand; others are ignored.
    ExpectRoundTrip<CNetworkInterface>(
        "<NetworkInterface Include=\"2\"><Other/><NpNiName>n</NpNiName><IpAddress>1.2.3.4</IpAddress>"
        "</NetworkInterface>",
        "<NetworkInterface Include=\"2\"><IpAddress>1.2.3.4</IpAddress><NpNiName>n</NpNiName></NetworkInterface>");
    CNetworkInterface ni;
    ImportText(ni, kFull);
    // The type dumps as its code: VPN is 1.
    EXPECT_EQ(Text(ni.Dump()),
              "\n==============NetworkInterface========== \nInclude:1\nEnable:\t0\nNetworkInterfaceType:   1"
              "\nIpAddress:   10.1.2.3\nSubNet:   NetAddr:192.168.0.0\nSubNet:   NetMask:255.255.255.0"
              "\nNpNiName:   eth0\nNicDescription:   Intel PRO/1000");
}

TEST(NetworkInterface, EveryKindTextRoundTripsAndOthersAreRefused)
{
    // The array index is the type code. Code 3 has no text and is skipped.
    const char* const texts[] = {"PPTP",         "VPN",          "ALL",          nullptr,
                                 "ETHERNET",     "DUN",          "VP_CISCO3000", "VP_SAFENET",
                                 "VP_CHECKPOINT", "VP_NETSCREEN", "VP_AVENTAIL",  "VP_ALCATEL"};
    // Each text imports to its own index and exports back as the same text.
    for (int32_t code = 0; code < 12; ++code)
    {
        if (texts[code] == nullptr)
            continue;
        ExpectRoundTrip<CNetworkInterface>(WithKind(texts[code]));
        CNetworkInterface ni;
        ImportText(ni, WithKind(texts[code]));
        int32_t type = -1;
        EXPECT_EQ(ni.GetNetworkInterfaceType(&type), 0);
        EXPECT_EQ(type, code);
    }
    // Matching is exact and case sensitive, so lower case, a trailing space, empty text, part of a
    // name and a number are all refused.
    for (const char* text : {"pptp", "ETHERNET ", "", "CHECKPOINT", "3"})
    {
        CNetworkInterface ni;
        ImportText(ni, "<NetworkInterface Include=\"1\" Enable=\"0\"/>");
        const auto thrown = Catch([&] { ImportText(ni, WithKind(text)); });
        ASSERT_TRUE(thrown) << text;
        EXPECT_EQ(thrown->message, kUnsupportedKind);
        EXPECT_EQ(thrown->file, "NetworkInterface.cpp");
        // After the refusal the earlier Include 1 and Enable 0 are gone, leaving only Include 0.
        EXPECT_EQ(ExportText(ni), "<NetworkInterface Include=\"0\"/>") << text;
    }
}

TEST(NetworkInterface, KindsWithoutTextAreHeldButNotWritten)
{
    // 3, -1 and 12 have no table text: the getter returns them as set, but export leaves the
    // attribute out.
    for (int32_t code : {3, -1, 12})
    {
        CNetworkInterface ni;
        ni.SetNetworkInterfaceType(&code);
        int32_t type = 0;
        EXPECT_EQ(ni.GetNetworkInterfaceType(&type), 0);
        EXPECT_EQ(type, code);
        EXPECT_EQ(ExportText(ni), "<NetworkInterface Include=\"0\"/>");
    }
}

TEST(NetworkInterface, KindReadFailures)
{
    // With these two return codes a failed type read throws kBadKind. The -1 below does not throw.
    for (int32_t code : {-104, -108})
    {
        DmPtr real = Parse(WithKind("VPN"));
        FailingDataMan dm(real.get());
        dm.FailOn(Op::kGetAttribute, "NetworkInterfaceType", code);
        CNetworkInterface ni;
        EXPECT_EQ(MessageOf([&] { ni.ImportFromDm(&dm, DM_ROOT_HANDLE); }), kBadKind);
    }
    // Any other failure: present, "not set".
    DmPtr real = Parse(WithKind("VPN"));
    FailingDataMan dm(real.get());
    dm.FailOn(Op::kGetAttribute, "NetworkInterfaceType", -1);
    CNetworkInterface ni;
    // The type then reads back as present, with code 3.
    ni.ImportFromDm(&dm, DM_ROOT_HANDLE);
    int32_t type = 0;
    EXPECT_EQ(ni.GetNetworkInterfaceType(&type), 0);
    EXPECT_EQ(type, 3);
}

TEST(NetworkInterface, ImportGivesTheResultOfClosingTheName)
{
    CNetworkInterface ni;
    DmPtr bare = Parse("<NetworkInterface Include=\"1\"/>");
    // With nothing to close, import gives 0. When closing NpNiName fails, import returns that -6
    // without throwing and still closes every handle.
    EXPECT_EQ(ni.ImportFromDm(bare.get(), DM_ROOT_HANDLE), 0);

    DmPtr real = Parse("<NetworkInterface Include=\"1\"><NpNiName>lan</NpNiName></NetworkInterface>");
    FailingDataMan dm(real.get());
    dm.FailOn(Op::kCloseElement, "NpNiName", -6);
    EXPECT_EQ(ni.ImportFromDm(&dm, DM_ROOT_HANDLE), -6);
    EXPECT_EQ(dm.OpenHandles(), 0);
}

TEST(NetworkInterface, DottedAddressesAreReadAsStored)
{
    struct Case
    {
        const char* text;
        uint32_t address;
    } const cases[] = {
        {"<IpAddress>10.1.2.3</IpAddress>", 0x0302010Au}, {"<IpAddress>10.1.2</IpAddress>", 0},
        {"<IpAddress>300.1.1.1</IpAddress>", 0x0101012Cu}, {"<IpAddress>1.2.3.65535</IpAddress>", 0},
        {"<IpAddress/>", 0},
    };
    for (const Case& c : cases)
    {
        CNetworkInterface ni;
        ImportText(ni, std::string("<NetworkInterface Include=\"0\">") + c.text + "</NetworkInterface>");
        uint32_t address = 7;
        EXPECT_EQ(ni.GetIpAddress(&address), 0) << c.text;
        EXPECT_EQ(address, c.address) << c.text;
    }
    // A missing subnet attribute leaves its value 0; the subnet is present.
    CNetworkInterface ni;
    ImportText(ni, "<NetworkInterface Include=\"0\"><SubNet NetMask=\"255.0.0.0\"/></NetworkInterface>");
    uint32_t address = 7;
    EXPECT_EQ(ni.GetNetAddr(&address), 0);
    EXPECT_EQ(address, 0u);
    // The missing NetAddr is then written as 0.0.0.0.
    EXPECT_EQ(ExportText(ni),
              "<NetworkInterface Include=\"0\"><SubNet NetAddr=\"0.0.0.0\" NetMask=\"255.0.0.0\"/></NetworkInterface>");
}

TEST(NetworkInterface, ValuesReadAsTheElementSays)
{
    struct Case
    {
        const char* xml;
        const char* exported;  // nullptr: the same text
    } const cases[] = {
        // Layout text is no description; any other text is kept as it is.
        {"<NetworkInterface Include=\"0\">\n  x</NetworkInterface>", "<NetworkInterface Include=\"0\"/>"},
        {"<NetworkInterface Include=\"0\"> x\n</NetworkInterface>", nullptr},
        // An NpNiName without text leaves the name absent.
        {"<NetworkInterface Include=\"0\"><NpNiName/></NetworkInterface>", "<NetworkInterface Include=\"0\"/>"},
        // Enable that cannot be read for another reason than its text is absent.
        {"<NetworkInterface Include=\"0\" Other=\"1\"/>", "<NetworkInterface Include=\"0\"/>"},
    };
    for (const Case& c : cases)
    {
        CNetworkInterface ni;
        ImportText(ni, c.xml);
        EXPECT_EQ(ExportText(ni), c.exported ? c.exported : c.xml);
    }
    // An Enable that is bad or empty throws and resets the object to Include 0 alone.
    for (const char* enable : {"x", ""})
    {
        CNetworkInterface ni;
        EXPECT_EQ(MessageOf([&] {
                      ImportText(ni, std::string("<NetworkInterface Include=\"1\" Enable=\"") + enable + "\"/>");
                  }),
                  "import networkinterface faild due to bad value in the enable");
        EXPECT_EQ(ExportText(ni), "<NetworkInterface Include=\"0\"/>");
    }
}

TEST(NetworkInterface, ImportFailuresResetAndCloseEveryHandle)
{
    // Each row fails one named read with -1. The first row names nothing the XML holds and fails
    // only because Include is missing.
    struct Case
    {
        const char* xml;
        Op op;
        const char* name;
        const char* message;
    } const cases[] = {
        {"<NetworkInterface Enable=\"0\"><IpAddress>1.2.3.4</IpAddress></NetworkInterface>", Op::kGetAttribute,
         "none", "get networkinterface_attribute_include failed"},
        {kFull, Op::kGetAttribute, "Include", "get networkinterface_attribute_include failed"},
        {kFull, Op::kGetElementValue, "IpAddress", "Get IpAddress element failed"},
        {kFull, Op::kGetAttribute, "NetMask", "Get SubNet attribute failed"},
        {kFull, Op::kGetAttribute, "NetAddr", "Get SubNet attribute failed"},
        {kFull, Op::kGetElementValue, "NpNiName", "Get NpNiName element failed"},
    };
    for (const Case& c : cases)
    {
        DmPtr real = Parse(c.xml);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, -1);
        CNetworkInterface ni;
        ImportText(ni, kFull);
        const auto thrown = Catch([&] { ni.ImportFromDm(&dm, DM_ROOT_HANDLE); });
        ASSERT_TRUE(thrown) << c.message;
        EXPECT_EQ(thrown->message, c.message);
        // The thrown reason is 0 in every case, not the -1 that the failing call returned.
        EXPECT_EQ(thrown->reason, 0);
        EXPECT_EQ(dm.OpenHandles(), 0) << c.message;
        EXPECT_EQ(ExportText(ni), "<NetworkInterface Include=\"0\"/>") << c.message;
    }
    // A description that cannot be read is left out.
    DmPtr real = Parse(kFull);
    FailingDataMan dm(real.get());
    // Failing the read of the root's own value drops only the description; import does not throw.
    dm.FailOn(Op::kGetElementValue, "NetworkInterface", -1);
    CNetworkInterface ni;
    ni.ImportFromDm(&dm, DM_ROOT_HANDLE);
    CInlineString description;
    EXPECT_EQ(ni.GetNicDescription(&description), -2);
}

TEST(NetworkInterface, FailedExportThrowsAndLeavesTheObject)
{
    // The rows follow export order: the element, its three attributes, its text, then each child
    // element with its value or attributes.
    const FailingCall calls[] = {
        {Op::kCreateElement, "NetworkInterface", "create network interface element failed"},
        {Op::kSetAttribute, "Include", "set networkinterface_attribute_include failed"},
        {Op::kSetAttribute, "Enable", "set networkinterface Enable attribute failed"},
        {Op::kSetAttribute, "NetworkInterfaceType", "set networkinterface_attribute_type VPN failed"},
        {Op::kSetElementValue, "NetworkInterface", "set networkinterface value failed"},
        {Op::kCreateElement, "IpAddress", "create network interface IpAddress element failed"},
        {Op::kSetElementValue, "IpAddress", "set IpAddress element failed"},
        {Op::kCreateElement, "SubNet", "create network interface SubNet element failed"},
        {Op::kSetAttribute, "NetAddr", "set Network Interface SubNet attribute failed"},
        {Op::kSetAttribute, "NetMask", "set Network Interface SubNet attribute failed"},
        {Op::kCreateElement, "NpNiName", "create network interface NpNiName element failed"},
        {Op::kSetElementValue, "NpNiName", "set NpNiName attribute failed"},
    };
    CNetworkInterface ni;
    ImportText(ni, kFull);
    ExpectExportFailures(ni, calls);
    // The message of each kind names it as the table does.
    const int32_t checkpoint = 8;
    ni.SetNetworkInterfaceType(&checkpoint);
    DmPtr real = NewDocument();
    FailingDataMan dm(real.get());
    dm.FailOn(Op::kSetAttribute, "NetworkInterfaceType", -1);
    EXPECT_EQ(MessageOf([&] { ni.ExportToDm(&dm, DM_ROOT_HANDLE); }),
              "set networkinterface_attribute_type CHECKPOINT failed");
}

TEST(NetworkInterface, GettersRefuseNullWithTheirMessages)
{
    const CNetworkInterface ni;
    // Each getter refuses a null out pointer by throwing its own message.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { ni.GetEnable(nullptr); }, "Invalid enable paramter (NULL) in networkinterface "},
        {[&] { ni.GetNetworkInterfaceType(nullptr); }, "Invalid parameter NIAttribute(NULL)"},
        {[&] { ni.GetIpAddress(nullptr); }, "IpAddress pointer is NULL!"},
        {[&] { ni.GetNetAddr(nullptr); }, "Subnet pointer is NULL!"},
        {[&] { ni.GetNetMask(nullptr); }, "Subnet pointer is NULL!"},
        {[&] { ni.GetNpNiName(nullptr); }, "NpNiName pointer is NULL!"},
        {[&] { ni.GetNicDescription(nullptr); }, "NIcDescription pointer is NULL!"},
    };
    for (const auto& [step, message] : cases)
        EXPECT_EQ(MessageOf(step), message);
}

TEST(NetworkInterface, SettersAndTheSharedSubnetPresence)
{
    CNetworkInterface ni;
    const uint32_t addr = 0x0000A8C0u;
    const uint32_t mask = 0x00FFFFFFu;
    ni.SetNetAddr(&addr);
    ni.SetNetMask(&mask);
    // NetAddr and NetMask share one presence flag, so clearing the address hides the mask: its
    // getter gives -2 and writes 0, and no SubNet is exported.
    ni.SetNetAddr(nullptr);
    uint32_t out = 7;
    EXPECT_EQ(ni.GetNetMask(&out), -2);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(ExportText(ni), "<NetworkInterface Include=\"0\"/>");
    // The mask kept its value until the next setter.
    ni.SetNetAddr(&addr);
    EXPECT_EQ(ni.GetNetMask(&out), 0);
    EXPECT_EQ(out, mask);

    // An empty NpNiName is still present and exports as an empty element, while an empty
    // description writes no text.
    const CInlineString empty;
    ni.SetNpNiName(&empty);
    ni.SetNicDescription(&empty);
    EXPECT_EQ(ExportText(ni),
              "<NetworkInterface Include=\"0\"><SubNet NetAddr=\"192.168.0.0\" NetMask=\"255.255.255.0\"/>"
              "<NpNiName/></NetworkInterface>");
    ni.SetNpNiName(nullptr);
    const int32_t enable = 0;
    ni.SetEnable(&enable);
    // A null Enable makes it absent again, so it is back to -1 and 1.
    ni.SetEnable(nullptr);
    int32_t value = 0;
    EXPECT_EQ(ni.GetEnable(&value), -1);
    EXPECT_EQ(value, 1);
}

TEST(NetworkInterface, CopiesEveryValueAndRefusesNull)
{
    CNetworkInterface ni;
    ImportText(ni, kFull);
    // A copy made through the interface type matches the source both in export and in dump.
    const auto copy = CopyOf<CNetworkInterface>(static_cast<const INetworkInterface&>(ni));
    EXPECT_EQ(ExportText(*copy), kFull);
    EXPECT_EQ(Text(copy->Dump()), Text(ni.Dump()));
    // Absent values of the source leave the copy's absent, also over values it held.
    const CNetworkInterface empty;
    copy->ImportFromConfig(&empty);
    EXPECT_EQ(Text(copy->Dump()), Text(empty.Dump()));
    // A null source throws and keeps the values, and copying the object onto itself changes
    // nothing.
    EXPECT_EQ(MessageOf([&] { ni.ImportFromConfig(nullptr); }), "import failed due to bad point");
    EXPECT_EQ(ExportText(ni), kFull);
    ni.ImportFromConfig(&ni);
    EXPECT_EQ(ExportText(ni), kFull);
}

}  // namespace
