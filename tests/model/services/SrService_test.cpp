/*
 * Checks how CSrService holds at most one service kind, either a raw IP, TCP, UDP, ICMP or
 * Ethernet service or a port-scan flag, and reads and writes it as the child of a Services
 * element. Round-trip cases pair input text with the kind GetServiceType reports, and import cases
 * show that only the first child counts. Failure cases wrap a parsed document in FailingDataMan so
 * that one call fails. They then check the thrown message, the file named in the exception, that
 * the service ends empty and that no handle is left open. Setter cases show that the service
 * stores its own copy.
 */
#include "SrService.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Both texts serve as inputs and also as the exact text an export must produce, so their attribute
// order and spelling must match what the service writes.
const char* const kTcpService = "<Services><RawTcp LocalPort=\"80\" IncomingCall=\"0\"/></Services>";
const char* const kUdpService = "<Services><RawUdp RemotePort=\"53\"/></Services>";

// Each call imports into a fresh service, so the kind it returns depends only on the given text.
int32_t TypeOf(const std::string& xml)
{
    CSrService service;
    ImportText(service, xml);
    return service.GetServiceType();
}

TEST(SrService, RoundTripsEveryKind)
{
    const struct
    {
        const char* xml;
        int32_t type;
    } cases[] = {
        {"<Services><RawIp ProtocolNumber=\"47\"/></Services>", SR_SERVICE_RAW_IP},
        {kTcpService, SR_SERVICE_RAW_TCP},
        {kUdpService, SR_SERVICE_RAW_UDP},
        {"<Services><RawIcmp IcmpType=\"8\"/></Services>", SR_SERVICE_RAW_ICMP},
        {"<Services><PortScan/></Services>", SR_SERVICE_PORT_SCAN},
        {"<Services><RawEthernet ProtocolNumber=\"0x806\"/></Services>", SR_SERVICE_RAW_ETHERNET},
        {"<Services/>", SR_SERVICE_NONE},  // what an empty service writes, read back
    };
    // Each case is checked two ways: the exported text must equal the input, and the reported kind
    // must match the table.
    for (const auto& c : cases)
    {
        ExpectRoundTrip<CSrService>(c.xml);
        EXPECT_EQ(TypeOf(c.xml), c.type) << c.xml;
    }
    // A service that was never imported reports none, the same as one read from an empty Services
    // element.
    EXPECT_EQ(CSrService().GetServiceType(), SR_SERVICE_NONE);
}

TEST(SrService, ImportReadsOnlyTheFirstChildByNameWithoutCase)
{
    CSrService service;
    ImportText(service, "<Services><RawUdp RemotePort=\"53\"/><RawTcp LocalPort=\"80\"/></Services>");
    // Only the UDP child, which comes first, survives; the TCP child after it is not read.
    EXPECT_EQ(ExportText(service), kUdpService);
    EXPECT_EQ(TypeOf("<Services><rawtcp LocalPort=\"80\"/></Services>"), SR_SERVICE_RAW_TCP);
    EXPECT_EQ(TypeOf("<Services><PORTSCAN/></Services>"), SR_SERVICE_PORT_SCAN);
    // The first child's name matches no kind, so the service is none and the RawTcp after it is
    // still ignored.
    EXPECT_EQ(TypeOf("<Services><Raw LocalPort=\"80\"/><RawTcp/></Services>"), SR_SERVICE_NONE);
}

TEST(SrService, ImportFailures)
{
    // A raw service's own failure passes on and leaves the service empty.
    CSrService service;
    // The service starts as TCP, so the none checked below shows the failed import cleared it
    // rather than keeping the old kind.
    ImportText(service, kTcpService);
    const auto thrown = Catch([&] { ImportText(service, "<Services><RawUdp LocalPort=\"\"/></Services>"); });
    ASSERT_TRUE(thrown);
    // The raw UDP reader's own message and source file pass through the service unchanged.
    EXPECT_EQ(thrown->message, "invalid rawudp local port, can't be empty");
    EXPECT_EQ(thrown->file, "SrRawUdp.cpp");
    EXPECT_EQ(service.GetServiceType(), SR_SERVICE_NONE);

    const struct
    {
        Op op;
        const char* name;
        const char* message;
    } cases[] = {
        {Op::kOpenChild, "Services", "get service child handle failed"},
        {Op::kGetElementName, "RawTcp", "get service child name failed"},
    };
    for (const auto& c : cases)
    {
        DmPtr real = Parse(kTcpService);
        FailingDataMan dm(real.get());
        // Only the named call on the named element fails, so every earlier step of the import runs
        // for real.
        dm.FailOn(c.op, c.name, DM_ERROR);
        // Loading UDP first makes the none at the end prove that the failure emptied a full
        // service.
        ImportText(service, kUdpService);
        const auto failed = Catch([&] { service.ImportFromDm(&dm, DM_ROOT_HANDLE); });
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->message, c.message);
        EXPECT_EQ(failed->file, "SrService.cpp");
        EXPECT_EQ(service.GetServiceType(), SR_SERVICE_NONE);
        // Each handle opened before the failure must have been closed on the way out.
        EXPECT_EQ(dm.OpenHandles(), 0);
    }

    // A handle that is no element is not an empty service.
    DmPtr dm = Parse(kTcpService);
    ImportText(service, kUdpService);
    // 9999 is a handle the parsed document does not hold; the import throws the child-handle
    // message instead of treating it as an empty service.
    EXPECT_EQ(MessageOf([&] { service.ImportFromDm(dm.get(), 9999); }), "get service child handle failed");
    EXPECT_EQ(service.GetServiceType(), SR_SERVICE_NONE);
}

// An ICMP service whose type set no copy accepts.
class BadIcmp final : public ISrRawIcmp
{
public:
    int32_t Reset() override { return 0; }
    void ExportToDm(IDataMan*, rbkit::DmHandle) const override {}
    void ImportFromDm(IDataMan*, rbkit::DmHandle) override {}
    ISrRawIcmp* CreateNew() const override { return nullptr; }
    void ImportFromConfig(const ISrRawIcmp*) override {}
    CInlineString Dump() const override { return {}; }
    // The reported type, 300, lies outside 0-255, so any copy of this object into a service throws
    // the range message checked below.
    int32_t GetIcmpType(CInlineString* types) const override
    {
        types->Assign("300");
        return 0;
    }
    void SetIcmpType(const char*) override {}
    int32_t GetIcmpCode(CInlineString*) const override { return -2; }
    void SetIcmpCode(const char*) override {}
    int32_t GetIncoming(int32_t*) const override { return -2; }
    void SetIncoming(const int32_t*) override {}
};

TEST(SrService, SettersHoldOneCopyAtATime)
{
    CSrService udp;
    ImportText(udp, kUdpService);
    CSrService service;
    ImportText(service, kTcpService);
    service.SetRawUdp(udp.GetRawUdp());
    EXPECT_EQ(ExportText(service), kUdpService);
    // The service stores its own copy, not the pointer it was given.
    EXPECT_NE(service.GetRawUdp(), udp.GetRawUdp());

    // Its own raw service is copied before it goes.
    service.SetRawUdp(service.GetRawUdp());
    EXPECT_EQ(ExportText(service), kUdpService);

    // A failing copy leaves the service as it was.
    const BadIcmp bad;
    // The copy fails before anything is replaced, so the export still shows the earlier UDP
    // service.
    EXPECT_EQ(MessageOf([&] { service.SetRawIcmp(&bad); }), "icmp type out of range, it should be 0-255");
    EXPECT_EQ(ExportText(service), kUdpService);

    // A nonzero flag makes the service a port scan and drops the raw UDP copy, as the null getter
    // shows.
    service.SetPortScan(1);
    EXPECT_EQ(ExportText(service), "<Services><PortScan/></Services>");
    EXPECT_EQ(service.GetRawUdp(), nullptr);
    service.SetPortScan(0);
    EXPECT_EQ(service.GetServiceType(), SR_SERVICE_NONE);
    // Setting a null raw service clears the service, just as a zero port-scan flag does.
    service.SetRawTcp(nullptr);
    EXPECT_EQ(service.GetServiceType(), SR_SERVICE_NONE);

    CSrService copy;
    // ImportFromConfig copies another service whole, and a null source empties it.
    copy.ImportFromConfig(&udp);
    EXPECT_EQ(ExportText(copy), kUdpService);
    copy.ImportFromConfig(nullptr);
    EXPECT_EQ(copy.GetServiceType(), SR_SERVICE_NONE);
}

TEST(SrService, Dumps)
{
    CSrService service;
    EXPECT_EQ(Text(service.Dump()), "===============SrService Dump=============\nno service\n");
    // Any nonzero value counts as true; 7 prints the same as 1.
    service.SetPortScan(7);
    EXPECT_EQ(Text(service.Dump()), "===============SrService Dump=============\nPortScan service is TRUE\n");
    ImportText(service, "<Services><RawIcmp/></Services>");
    // A raw service's dump is its own dump placed after the header line.
    EXPECT_EQ(Text(service.Dump()), "===============SrService Dump=============\n" + Text(service.GetRawIcmp()->Dump()));
}

TEST(SrService, FailedExportsThrowAndLeaveTheService)
{
    CSrService tcp;
    ImportText(tcp, kTcpService);
    // ExpectExportFailures makes each listed call fail in turn and expects the paired message.
    const FailingCall tcpCalls[] = {
        {Op::kCreateElement, "Services", "create services element failed"},
        {Op::kCreateElement, "RawTcp", "create rawtcp element failed"},
        {Op::kSetAttribute, "IncomingCall", "set rawtcp attribute failed"},
    };
    ExpectExportFailures(tcp, tcpCalls);

    CSrService scan;
    scan.SetPortScan(1);
    // A port scan writes an element with no attributes, so creating that element is the only call
    // of its own that can fail.
    const FailingCall scanCalls[] = {{Op::kCreateElement, "PortScan", "create portscan element failed"}};
    ExpectExportFailures(scan, scanCalls);
}

}  // namespace
