/*
 * Tests CHost, one entry of a host group whose kind is chosen by its element name: IpAddress,
 * MacAddress, SubNet, DNSHost, DNSDomain or IpRange. Each kind keeps its own values, and an
 * Include flag defaults to 1 and is written back only when 0. Import reads the element name, then
 * that kind's value or attributes, normalising what it parses; export creates the element and
 * writes them back. Setters switch the kind while keeping the other kinds' values, and
 * FailingDataMan cases check each thrown message and that export closes its element.
 */
#include "Host.h"

#include "TestKit.h"

#include <gtest/gtest.h>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

struct TextCase
{
    const char* xml;
    const char* exported;  // nullptr: the same text
};

// A host element and the data-manager call that fails on it.
struct FailCase
{
    const char* xml;
    Op op;
    // Element or attribute name passed to FailOn along with op.
    const char* name;
    const char* message;
};

TEST(Host, EachKindRoundTrips)
{
    // Include appears only as 0, since other values are not written back.
    const TextCase cases[] = {
        {"<IpAddress>10.1.2.3</IpAddress>", nullptr},
        {"<IpAddress Include=\"0\">10.1.2.3</IpAddress>", nullptr},
        {"<MacAddress>00-0c-29-ab-cd-ef</MacAddress>", nullptr},
        {"<SubNet NetAddr=\"192.168.0.0\" NetMask=\"255.255.255.0\"/>", nullptr},
        {"<DNSHost Include=\"0\">www.example.org</DNSHost>", nullptr},
        {"<DNSDomain>example.org</DNSDomain>", nullptr},
        {"<IpRange Include=\"0\" Start=\"10.0.0.1\" End=\"10.0.0.9\"/>", nullptr},
    };
    for (const TextCase& c : cases)
        ExpectRoundTrip<CHost>(c.xml, c.exported ? c.exported : "");
}

TEST(Host, ImportNormalisesWhatItReads)
{
    const TextCase cases[] = {
        {"<IpAddress>10.1.2</IpAddress>", "<IpAddress>0.0.0.0</IpAddress>"},
        {"<IpAddress>300.1.2.3</IpAddress>", "<IpAddress>44.1.2.3</IpAddress>"},
        {"<IpAddress>1.65535.2.3</IpAddress>", "<IpAddress>0.0.0.0</IpAddress>"},
        {"<IpAddress>abc</IpAddress>", "<IpAddress>0.0.0.0</IpAddress>"},
        {"<MacAddress>00-0C-29-AB-CD-EF</MacAddress>", "<MacAddress>00-0c-29-ab-cd-ef</MacAddress>"},
        {"<MacAddress>0-c-29-ab-cd-ef:tail</MacAddress>", "<MacAddress>00-0c-29-ab-cd-ef</MacAddress>"},
        {"<IpAddress Include=\"1\">1.2.3.4</IpAddress>", "<IpAddress>1.2.3.4</IpAddress>"},
        {"<IpAddress Include=\"2\">1.2.3.4</IpAddress>", "<IpAddress>1.2.3.4</IpAddress>"},
        {"<IpAddress Include=\"x\">1.2.3.4</IpAddress>", "<IpAddress>1.2.3.4</IpAddress>"},
        {"<ipaddress>1.2.3.4</ipaddress>", "<IpAddress>1.2.3.4</IpAddress>"},
        {"<Printer Include=\"0\">1.2.3.4</Printer>", "<IpAddress>0.0.0.0</IpAddress>"},
        {"<SubNet NetMask=\"255.0.0.0\"/>", "<SubNet NetAddr=\"0.0.0.0\" NetMask=\"255.0.0.0\"/>"},
    };
    // A MAC is lower-cased and single hex digits padded, with text after the sixth byte dropped;
    // Include values other than 0 are not kept; element names match without case; an unknown
    // element gives the default host, losing even its Include of 0; a missing NetAddr reads as
    // 0.0.0.0.
    for (const TextCase& c : cases)
    {
        CHost host;
        ImportText(host, c.xml);
        EXPECT_EQ(ExportText(host), c.exported) << c.xml;
    }
}

TEST(Host, ImportFailuresThrowTheirMessages)
{
    // Colon separators or too few MAC bytes fail; an IpRange needs both Start and End; an
    // over-long element name fails when the keyword is read.
    const TextCase cases[] = {
        {"<MacAddress>00:0c:29:ab:cd:ef</MacAddress>", "get host value failed"},
        {"<MacAddress>00-0c-29</MacAddress>", "get host value failed"},
        {"<IpRange End=\"1.2.3.4\"/>", "get iprange value failed due to no startip"},
        {"<IpRange Start=\"1.2.3.4\"/>", "get iprange value failed due to no endip"},
        {"<A123456789012345678901234567890123456789012345678901234567890123/>", "get host keyword failed"},
    };
    for (const TextCase& c : cases)
    {
        CHost host;
        const auto thrown = Catch([&] { ImportText(host, c.xml); });
        ASSERT_TRUE(thrown) << c.xml;
        EXPECT_EQ(thrown->message, c.exported);
        EXPECT_EQ(thrown->file, "Host.cpp");
        EXPECT_EQ(thrown->reason, 0);
    }
}

TEST(Host, FailedReadsThrowTheirMessagesAndKeepTheKind)
{
    const FailCase cases[] = {
        {"<IpAddress>1.2.3.4</IpAddress>", Op::kGetElementValue, "IpAddress", "get host value failed"},
        {"<DNSHost>a</DNSHost>", Op::kGetElementValue, "DNSHost", "get host value failed"},
        {"<SubNet NetAddr=\"1.2.3.0\" NetMask=\"1.1.1.1\"/>", Op::kGetAttribute, "NetMask", "get host attribute failed"},
        {"<IpRange Start=\"1.2.3.4\" End=\"1.2.3.5\"/>", Op::kGetAttribute, "End", "get iprange value failed"},
        {"<IpAddress>1.2.3.4</IpAddress>", Op::kGetElementName, "IpAddress", "get host keyword failed"},
    };
    // Each case fails one read with -1; unlike a link attribute, a failed host read throws.
    for (const FailCase& c : cases)
    {
        DmPtr real = Parse(c.xml);
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, -1);
        CHost host;
        EXPECT_EQ(MessageOf([&] { host.ImportFromDm(&dm, DM_ROOT_HANDLE); }), c.message) << c.xml;
    }
    // The kind and what was read before the failure stay.
    DmPtr real = Parse("<SubNet NetAddr=\"1.2.3.0\" NetMask=\"1.1.1.1\"/>");
    FailingDataMan dm(real.get());
    dm.FailOn(Op::kGetAttribute, "NetMask", -1);
    CHost host;
    Catch([&] { host.ImportFromDm(&dm, DM_ROOT_HANDLE); });
    uint32_t address = 0;
    host.GetNetAddr(&address);
    EXPECT_EQ(host.GetType(), HOST_TYPE_SUBNET);
    EXPECT_EQ(address, 0x00030201u);
}

TEST(Host, ExportFailuresThrowAndCloseTheElement)
{
    const FailCase cases[] = {
        {"<IpAddress>1.2.3.4</IpAddress>", Op::kCreateElement, "IpAddress", "create host element failed"},
        {"<IpAddress Include=\"0\">1.2.3.4</IpAddress>", Op::kSetAttribute, "Include", "set host attribute failed"},
        {"<IpAddress>1.2.3.4</IpAddress>", Op::kSetElementValue, "IpAddress", "set host value failed"},
        {"<DNSDomain>a.b</DNSDomain>", Op::kSetElementValue, "DNSDomain", "set host value failed"},
        {"<SubNet NetAddr=\"1.2.3.0\" NetMask=\"1.1.1.1\"/>", Op::kSetAttribute, "NetMask", "set host attribute failed"},
        {"<IpRange Start=\"1.2.3.4\" End=\"1.2.3.5\"/>", Op::kSetAttribute, "End", "set iprange attribute failed"},
    };
    for (const FailCase& c : cases)
    {
        CHost host;
        ImportText(host, c.xml);
        DmPtr real = NewDocument();
        FailingDataMan dm(real.get());
        dm.FailOn(c.op, c.name, -1);
        EXPECT_EQ(MessageOf([&] { host.ExportToDm(&dm, DM_ROOT_HANDLE); }), c.message) << c.xml;
        // The element created before the failing write must be closed again.
        EXPECT_EQ(dm.OpenHandles(), 0) << c.xml;
        // Export does not change the host, which still exports its input text.
        EXPECT_EQ(ExportText(host), c.xml);
    }
}

TEST(Host, SettersSwitchTheKindAndKeepTheOtherValues)
{
    CHost host;
    EXPECT_EQ(ExportText(host), "<IpAddress>0.0.0.0</IpAddress>");
    host.SetIpAddress(0x0100000A);  // 10.0.0.1
    host.SetNetMask(0x00FFFFFF);
    EXPECT_EQ(host.GetType(), HOST_TYPE_SUBNET);
    EXPECT_EQ(ExportText(host), "<SubNet NetAddr=\"0.0.0.0\" NetMask=\"255.255.255.0\"/>");
    uint32_t address = 0;
    host.GetIpAddress(&address);
    EXPECT_EQ(address, 0x0100000Au);

    // Setting only the range end switches to IpRange with Start still zero; 0x0900000A exports as
    // 10.0.0.9.
    host.SetIpRangeEnd(0x0900000A);
    EXPECT_EQ(ExportText(host), "<IpRange Start=\"0.0.0.0\" End=\"10.0.0.9\"/>");
    // A null DNS name still switches the kind and reads back as an empty string.
    host.SetDNSHost(nullptr);
    EXPECT_EQ(host.GetType(), HOST_TYPE_DNSHOST);
    EXPECT_STREQ(host.GetDNSHost(), "");

    // Reset brings back kind, address and Include only.
    host.SetInclude(0);
    host.Reset();
    EXPECT_EQ(host.GetType(), HOST_TYPE_IPADDRESS);
    EXPECT_EQ(host.GetInclude(), 1);
    host.GetIpAddress(&address);
    EXPECT_EQ(address, 0u);
    host.GetNetMask(&address);
    // The mask set earlier survives Reset.
    EXPECT_EQ(address, 0x00FFFFFFu);
}

TEST(Host, CopyTakesTheKindsValuesAndInclude)
{
    CHost source;
    // Upper-case bytes export in lower case, as on import.
    const uint8_t mac[6] = {0x00, 0x0C, 0x29, 0xAB, 0xCD, 0xEF};
    source.SetMacAddress(mac);
    source.SetInclude(0);
    const auto copy = CopyOf<CHost>(static_cast<const IHost&>(source));
    EXPECT_EQ(ExportText(*copy), "<MacAddress Include=\"0\">00-0c-29-ab-cd-ef</MacAddress>");
    copy->ImportFromConfig(copy.get());  // copying itself changes nothing
    EXPECT_EQ(ExportText(*copy), "<MacAddress Include=\"0\">00-0c-29-ab-cd-ef</MacAddress>");
    // A null source resets the copy to the default host instead of throwing.
    copy->ImportFromConfig(nullptr);
    EXPECT_EQ(ExportText(*copy), "<IpAddress>0.0.0.0</IpAddress>");
}

TEST(Host, Dump)
{
    // Each kind dumps only its own fields; the MAC is lower-cased, and IpRange prints a line with
    // only two tabs before Start and End.
    const TextCase cases[] = {
        {"<DNSHost Include=\"0\">web</DNSHost>",
         "\n==============host element dump==========\nType: HOST_TYPE_DNSHOST\nDnsHost:\tweb\nInclude :0"},
        {"<IpAddress>10.0.0.1</IpAddress>",
         "\n==============host element dump==========\nType: HOST_TYPE_IPADDRESS\nIP:\t10.0.0.1\nInclude :1"},
        {"<MacAddress>00-0C-29-AB-CD-EF</MacAddress>",
         "\n==============host element dump==========\nType: HOST_TYPE_MACADDRESS\nMac:\t00-0c-29-ab-cd-ef\nInclude :1"},
        {"<SubNet NetAddr=\"10.0.0.0\" NetMask=\"255.0.0.0\"/>",
         "\n==============host element dump==========\nType: HOST_TYPE_SUBNET\nSubNet Addr:\t10.0.0.0\nSubNet "
         "Mask:\t255.0.0.0\nInclude :1"},
        {"<DNSDomain>a.b</DNSDomain>",
         "\n==============host element dump==========\nType: HOST_TYPE_DNSDOMAIN\nDnsDomain:\ta.b\nInclude :1"},
        {"<IpRange Start=\"1.2.3.4\" End=\"1.2.3.9\"/>",
         "\n==============host element dump==========\nType: HOST_TYPE_IPRANGE\nIpRange:\t\t\nStart IP: "
         "1.2.3.4\nEnd IP: 1.2.3.9\nInclude :1"},
    };
    for (const TextCase& c : cases)
    {
        CHost host;
        ImportText(host, c.xml);
        EXPECT_EQ(Text(host.Dump()), c.exported);
    }
}

}  // namespace
