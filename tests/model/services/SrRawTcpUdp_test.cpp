/*
 * Tests the raw TCP and UDP service elements, which hold four port sets as text and one direction
 * value. One template runs the same checks on each port of either class, using a table of
 * per-class messages kept in port order. Those checks are refused empty and out-of-range imports,
 * the two bad-text codes from the data manager, and the three kinds of refused set. Other tests
 * cover round trips, how an empty direction differs between the classes, getter return codes,
 * copies, dumps and export failures.
 */
#include "SrRawTcp.h"
#include "SrRawUdp.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// The integer set's message for text it cannot parse, passed on by both classes.
constexpr const char* kRefused = "CIntegerSet: Input is not a valid string";

// Covers a list with a range, a descending range 90-80, and the edge ports 0 and 65535.
const char* const kTcp =
    "<RawTcp SourcePort=\"80,1450,1024-1209\" DestinationPort=\"90-80\" LocalPort=\"0\" RemotePort=\"65535\" "
    "IncomingCall=\"1\"/>";
// The hex 0x35 and the space in "1-2, 4" are both accepted and written back as read.
const char* const kUdp =
    "<RawUdp SourcePort=\"53\" DestinationPort=\"0x35\" LocalPort=\"1-2, 4\" RemotePort=\"137-139\" Incoming=\"0\"/>";

// What one of the two classes says, in the order SourcePort, DestinationPort, LocalPort, RemotePort.
struct Messages
{
    // Each array is indexed like kPorts: importEmpty for an empty attribute in the text,
    // importRange for a value past 65535, importBad for a bad-text code from the data manager, and
    // setEmpty and setRange for the setters.
    const char* importEmpty[4];
    const char* importRange[4];
    const char* importBad[4];
    const char* setEmpty[4];
    const char* setRange[4];
};

// TCP uses the same range message for import and set; only its SourcePort empty message says
// "fail" instead of "failed".
const Messages kTcpMessages{
    {"get <RawTcp> attribute SourcePort fail due to it's a empty string",
     "get <RawTcp> attribute DestinationPort failed due to it's a empty string",
     "get <RawTcp> attribute LocalPort failed due to it's a empty string",
     "get <RawTcp> attribute RemotePort failed due to it's a empty string"},
    {"invalid rawTcp source port, it should be 0-65535", "invalid rawTcp dest port, it should be 0-65535",
     "invalid rawTcp local port, it should be 0-65535", "invalid rawTcp remote port, it should be 0-65535"},
    {"get <RawTcp> attribute SourcePort failed due to bad value",
     "get <RawTcp> attribute DestinationPort failed due to bad value",
     "get <RawTcp> attribute LocalPort failed due to bad value",
     "get <RawTcp> attribute RemotePort failed due to bad value"},
    {"rawtcp source port can't be empty", "rawtcp dest port can't be empty", "rawtcp local port can't be empty",
     "rawtcp remote port can't be empty"},
    {"invalid rawTcp source port, it should be 0-65535", "invalid rawTcp dest port, it should be 0-65535",
     "invalid rawTcp local port, it should be 0-65535", "invalid rawTcp remote port, it should be 0-65535"},
};

// The UDP import messages spell "rawudp" while the set messages spell "rawUdp".
const Messages kUdpMessages{
    {"invalid rawudp source port, can't be empty", "invalid rawudp dest port, can't be empty",
     "invalid rawudp local port, can't be empty", "invalid rawudp remote port, can't be empty"},
    {"invalid rawudp source port, it should be 0-65535", "invalid rawudp dest port, it should be 0-65535",
     "invalid rawudp local port, it should be 0-65535", "invalid rawudp remote port, it should be 0-65535"},
    {"get <RawUdp> attribute SourcePort failed due to bad value",
     "get <RawUdp> attribute DestinationPort failed due to bad value",
     "get <RawUdp> attribute LocalPort failed due to bad value",
     "get <RawUdp> attribute RemotePort failed due to bad value"},
    {"invalid rawUdp source port, can't be empty", "invalid rawUdp dest port, can't be empty",
     "invalid rawUdp local port, can't be empty", "invalid rawUdp remote port, can't be empty"},
    {"invalid rawUdp source port, it should be 0-65535", "invalid rawUdp dest port, it should be 0-65535",
     "invalid rawUdp local port, it should be 0-65535", "invalid rawUdp remote port, it should be 0-65535"},
};

const char* const kPorts[4] = {"SourcePort", "DestinationPort", "LocalPort", "RemotePort"};

template <class C>
void ExpectPortMessages(const char* full, const std::string& element, const Messages& m, const char* file)
{
    // The element with no attributes, which is what every refused import and every refused empty
    // or range set must leave.
    const std::string empty = "<" + element + "/>";
    for (int port = 0; port < 4; ++port)
    {
        SCOPED_TRACE(kPorts[port]);
        // A leading space and a trailing "=" let the name be spliced straight into an element's
        // text.
        const std::string attribute = std::string(" ") + kPorts[port] + "=";
        const struct
        {
            std::string xml;
            const char* message;
        } imports[] = {
            {"<" + element + attribute + "\"\"/>", m.importEmpty[port]},
            {"<" + element + attribute + "\"80,1-65536\"/>", m.importRange[port]},
        };
        for (const auto& c : imports)
        {
            C service;
            ImportText(service, full);
            const auto thrown = Catch([&] { ImportText(service, c.xml); });
            ASSERT_TRUE(thrown) << c.xml;
            EXPECT_EQ(thrown->message, c.message);
            EXPECT_EQ(thrown->file, file);
            EXPECT_EQ(ExportText(service), empty);
        }
        // Either code on the port's first read must give the bad-value message and leave the
        // element empty.
        for (const int32_t code : {DM_BAD_VALUE_FORMAT, DM_EMPTY_VALUE})
        {
            DmPtr real = Parse(full);
            FailingDataMan dm(real.get());
            dm.FailOn(Op::kGetAttribute, kPorts[port], code, 1);
            C service;
            EXPECT_EQ(MessageOf([&] { service.ImportFromDm(&dm, DM_ROOT_HANDLE); }), m.importBad[port]);
            EXPECT_EQ(ExportText(service), empty);
        }

        // The setters are listed in kPorts order, so setters[port] matches the port being tested.
        void (C::*const setters[4])(const char*) = {&C::SetSourcePort, &C::SetDestinationPort, &C::SetLocalPort,
                                                   &C::SetRemotePort};
        const auto set = setters[port];
        C service;
        ImportText(service, full);
        // Text the integer set refuses leaves the whole element unchanged, while an empty or
        // out-of-range set clears every attribute.
        EXPECT_EQ(MessageOf([&] { (service.*set)("1-x"); }), kRefused);
        EXPECT_EQ(ExportText(service), full);
        EXPECT_EQ(MessageOf([&] { (service.*set)(""); }), m.setEmpty[port]);
        EXPECT_EQ(ExportText(service), empty);
        // The element is filled again because the empty set just cleared it.
        ImportText(service, full);
        // The top of 65535-65536 goes one past the range, so the set is refused and the element is
        // emptied.
        EXPECT_EQ(MessageOf([&] { (service.*set)("7,65535-65536"); }), m.setRange[port]);
        EXPECT_EQ(ExportText(service), empty);
    }
}

TEST(SrRawTcpUdp, RoundTripPortsAsWrittenAndInTableOrder)
{
    ExpectRoundTrip<CSrRawTcp>(kTcp);
    ExpectRoundTrip<CSrRawUdp>(kUdp);
    // The table order is SourcePort, RemotePort, IncomingCall, so the input's reverse order is
    // rewritten.
    ExpectRoundTrip<CSrRawTcp>("<RawTcp IncomingCall=\"0\" RemotePort=\"1\" SourcePort=\"2\"/>",
                               "<RawTcp SourcePort=\"2\" RemotePort=\"1\" IncomingCall=\"0\"/>");
    ExpectRoundTrip<CSrRawUdp>("<RawUdp/>");
}

TEST(SrRawTcpUdp, EachPortRefusesEmptyAndOutOfRangeSets)
{
    ExpectPortMessages<CSrRawTcp>(kTcp, "RawTcp", kTcpMessages, "SrRawTcp.cpp");
    ExpectPortMessages<CSrRawUdp>(kUdp, "RawUdp", kUdpMessages, "SrRawUdp.cpp");
}

TEST(SrRawTcpUdp, DirectionOnImport)
{
    const char* const kTcpBad = "get <RawTcp> attribute IncomingCall failed due to bad value";
    const char* const kUdpBad = "get <RawUdp> attribute Incoming failed due to bad value";
    CSrRawTcp tcp;
    // An empty IncomingCall is a bad value for TCP and empties the element, LocalPort included.
    EXPECT_EQ(MessageOf([&] { ImportText(tcp, "<RawTcp LocalPort=\"1\" IncomingCall=\"\"/>"); }), kTcpBad);
    EXPECT_EQ(ExportText(tcp), "<RawTcp/>");
    EXPECT_EQ(MessageOf([&] { ImportText(tcp, "<RawTcp IncomingCall=\"in\"/>"); }), kTcpBad);

    // An empty Incoming is absent in UDP.
    CSrRawUdp udp;
    ImportText(udp, "<RawUdp LocalPort=\"1\" Incoming=\"\"/>");
    EXPECT_EQ(ExportText(udp), "<RawUdp LocalPort=\"1\"/>");
    // A non-numeric Incoming is still refused for UDP and empties the element.
    EXPECT_EQ(MessageOf([&] { ImportText(udp, "<RawUdp LocalPort=\"1\" Incoming=\"in\"/>"); }), kUdpBad);
    EXPECT_EQ(ExportText(udp), "<RawUdp/>");
}

TEST(SrRawTcpUdp, SettersAndGetters)
{
    CSrRawTcp tcp;
    ImportText(tcp, kTcp);
    // A null set removes only LocalPort, leaving the other attributes as imported.
    tcp.SetLocalPort(nullptr);
    EXPECT_EQ(ExportText(tcp),
              "<RawTcp SourcePort=\"80,1450,1024-1209\" DestinationPort=\"90-80\" RemotePort=\"65535\" "
              "IncomingCall=\"1\"/>");
    CInlineString ports("kept");
    // An unset port returns -2 and does not touch the output; a set one returns 0 and copies the
    // text.
    EXPECT_EQ(tcp.GetLocalPort(&ports), -2);
    EXPECT_EQ(Text(ports), "kept");
    EXPECT_EQ(tcp.GetDestinationPort(&ports), 0);
    EXPECT_EQ(Text(ports), "90-80");
    tcp.SetIncomingCall(nullptr);
    int32_t direction = 9;
    // With IncomingCall cleared, the getter returns -2, and a null out pointer gives -1 instead of
    // throwing, unlike UDP's GetIncoming.
    EXPECT_EQ(tcp.GetIncomingCall(&direction), -2);
    EXPECT_EQ(tcp.GetIncomingCall(nullptr), -1);

    CSrRawUdp udp;
    EXPECT_EQ(MessageOf([&] { udp.GetIncoming(nullptr); }), "Use NULL point when call get function");
    const int32_t in = 1;
    udp.SetIncoming(&in);
    EXPECT_EQ(udp.GetIncoming(&direction), 0);
    EXPECT_EQ(direction, 1);
    // Reset returns 0 and leaves Incoming unset, so the getter then returns -2.
    EXPECT_EQ(udp.Reset(), 0);
    EXPECT_EQ(udp.GetIncoming(&direction), -2);
}

TEST(SrRawTcpUdp, CopiesAndDumps)
{
    CSrRawUdp udp;
    ImportText(udp, kUdp);
    // Copying from itself keeps every attribute, while a null source resets the element without
    // throwing.
    udp.ImportFromConfig(&udp);
    EXPECT_EQ(ExportText(udp), kUdp);
    udp.ImportFromConfig(nullptr);
    EXPECT_EQ(ExportText(udp), "<RawUdp/>");

    const int32_t five = 5;
    udp.SetLocalPort("80");
    udp.SetIncoming(&five);
    // UDP dumps an Incoming of 5 as TRUE, LocalPort after a tab and unset ports as empty.
    EXPECT_EQ(Text(udp.Dump()),
              "\n==============RawUdp element dump==========\nSourcePort: \nDestinationPort: \nLocalPort:\t80"
              "\nRemotePort: \nIncoming: TRUE");
    udp.SetIncoming(nullptr);
    EXPECT_TRUE(Text(udp.Dump()).ends_with("\nIncoming: ANY"));

    CSrRawTcp tcp;
    ImportText(tcp, kTcp);
    tcp.SetIncomingCall(&five);
    // TCP dumps an IncomingCall of 5 as the number itself, not as TRUE.
    EXPECT_EQ(Text(tcp.Dump()),
              "\n==============RawTcp element dump==========\nSourcePort: 80,1450,1024-1209\nDestinationPort: 90-80"
              "\nLocalPort:\t0\nRemotePort: 65535\nIncomingCall:\t5");
    tcp.SetIncomingCall(nullptr);
    EXPECT_TRUE(Text(tcp.Dump()).ends_with("\nIncomingCall:\tANY"));
}

TEST(SrRawTcpUdp, FailedExportsThrowAndLeaveTheServices)
{
    CSrRawTcp tcp;
    ImportText(tcp, kTcp);
    // Each listed call is failed in turn during export; TCP uses one message for every attribute.
    const FailingCall tcpCalls[] = {
        {Op::kCreateElement, "RawTcp", "create rawtcp element failed"},
        {Op::kSetAttribute, "SourcePort", "set rawtcp attribute failed"},
        {Op::kSetAttribute, "RemotePort", "set rawtcp attribute failed"},
        {Op::kSetAttribute, "IncomingCall", "set rawtcp attribute failed"},
    };
    ExpectExportFailures(tcp, tcpCalls);

    CSrRawUdp udp;
    ImportText(udp, kUdp);
    // UDP likewise uses one message for each failed attribute write.
    const FailingCall udpCalls[] = {
        {Op::kCreateElement, "RawUdp", "create rawudp element failed"},
        {Op::kSetAttribute, "DestinationPort", "set rawudp attribute failed"},
        {Op::kSetAttribute, "Incoming", "set rawudp attribute failed"},
    };
    ExpectExportFailures(udp, udpCalls);
}

}  // namespace
