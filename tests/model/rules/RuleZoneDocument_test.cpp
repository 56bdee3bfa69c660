// A whole document of advanced rules: a rule-group zone whose rules use every kind of service, read
// and written back through the data manager's text.
#include "SecurityRuleGroupZone.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;

namespace {

// Builds one SecurityRule element around the given services text. Every other attribute and child
// is fixed, including the escaped ampersands in Remote and Actions, so the byte-for-byte check
// below also covers escapes being written back exactly as read.
std::string RuleWith(const std::string& name, const std::string& services)
{
    return "<SecurityRule Name=\"" + name +
           "\" Enable=\"1\" Id=\"00112233445566778899aabbccddeeff\" Priority=\"10\" Severity=\"3\">"
           "<TriggerCondition ScreenSaverOn=\"0\"><TrafficCondition><Hosts Local=\"Local hosts\" Remote=\"R&amp;D\"/>" +
           services +
           "<ServiceGroupLink>Web</ServiceGroupLink></TrafficCondition><LocalApplication>Browsers</LocalApplication>"
           "<Times>Office hours</Times></TriggerCondition><Actions>Block &amp; log</Actions></SecurityRule>";
}

TEST(RuleZoneDocument, RoundTripsByteForByte)
{
    // The document holds one group of seven rules, one per RuleWith call, then a second group with
    // an empty Name. The counts checked below, 2 groups and 7 rules in the first, follow from this
    // layout. The reversed range RemotePort="90-80" is expected back unchanged.
    const std::string text =
        "<?xml version='1.0' encoding='UTF-8' ?>\n<SecurityRuleGroupZone><SecurityRuleGroup Name=\"Advanced\" "
        "Description=\"Caf&#233; rules\">" +
        RuleWith("ip", "<Services><RawIp ProtocolNumber=\"47,50-51\" Incoming=\"1\" FollowingFragment=\"0\"/></Services>") +
        RuleWith("tcp", "<Services><RawTcp SourcePort=\"1024-65535\" DestinationPort=\"80,443\" LocalPort=\"8080\" "
                        "RemotePort=\"90-80\" IncomingCall=\"0\"/></Services>") +
        RuleWith("udp", "<Services><RawUdp LocalPort=\"53\" Incoming=\"1\"/></Services>") +
        RuleWith("icmp", "<Services><RawIcmp IcmpType=\"0,8\" IcmpCode=\"0\" Incoming=\"1\"/></Services>") +
        RuleWith("scan", "<Services><PortScan/></Services>") +
        RuleWith("ethernet", "<Services><RawEthernet ProtocolNumber=\"0x806\" IncomingCall=\"1\" Length=\"64\"/></Services>") +
        RuleWith("any", "<Services/>") +
        "</SecurityRuleGroup><SecurityRuleGroup Name=\"\"/></SecurityRuleGroupZone>";

    DmPtr in = Parse(text);
    ASSERT_NE(in, nullptr);
    CSecurityRuleGroupZone zone;
    zone.ImportFromDm(in.get(), DM_ROOT_HANDLE);
    ASSERT_EQ(zone.GetCount(), 2u);
    EXPECT_EQ(zone.GetAt(0)->GetCount(), 7u);

    DmPtr out(CreateDataMan());
    ASSERT_NE(out, nullptr);
    // Writing into a fresh DM_NEW_DOCUMENT and streaming it must reproduce the input exactly,
    // including the single-quoted XML declaration and the numeric reference &#233;.
    zone.ExportToDm(out.get(), DM_NEW_DOCUMENT);
    CInlineString written;
    ASSERT_EQ(out->ExportToStream(written), DM_OK);
    EXPECT_EQ(Text(written), text);
}

}  // namespace
