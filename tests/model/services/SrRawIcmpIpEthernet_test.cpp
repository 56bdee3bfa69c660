/*
 * Tests the raw ICMP, IP and Ethernet service elements, which hold number sets as text and one
 * direction value each. Round trips write the attributes in a fixed order, whatever order they
 * were read in. For each refused import, the checks compare the message, the source file and what
 * the object still writes afterwards. They also cover setters, getters, dumps, copies from null
 * and failed exports. Set texts the number parser cannot read are refused by the integer set
 * class, whose own message passes through unchanged.
 */
#include "SrRawEthernet.h"
#include "SrRawIcmp.h"
#include "SrRawIp.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// The integer set's message for text it cannot parse; the raw services pass it on unchanged.
constexpr const char* kRefused = "CIntegerSet: Input is not a valid string";

// A full ICMP element with a list and ranges in its type set.
const char* const kIcmp = "<RawIcmp IcmpType=\"0,3,8-11\" IcmpCode=\"0-255\" Incoming=\"1\"/>";
const char* const kIp = "<RawIp ProtocolNumber=\"6, 17,255\" Incoming=\"0\" FollowingFragment=\"0\"/>";
// An IncomingCall of 4294967295 is written back as read but dumps as -1, and Length is free text.
const char* const kEthernet = "<RawEthernet ProtocolNumber=\"0x800,65535\" IncomingCall=\"4294967295\" Length=\"any size\"/>";

TEST(SrRawServices, RoundTripTheirAttributesInTableOrder)
{
    ExpectRoundTrip<CSrRawIcmp>(kIcmp);
    // IcmpCode is written before Incoming whatever order the input had.
    ExpectRoundTrip<CSrRawIcmp>("<RawIcmp Incoming=\"0\" IcmpCode=\"3\"/>", "<RawIcmp IcmpCode=\"3\" Incoming=\"0\"/>");
    ExpectRoundTrip<CSrRawIcmp>("<RawIcmp/>");
    ExpectRoundTrip<CSrRawIp>(kIp);
    ExpectRoundTrip<CSrRawIp>("<RawIp FollowingFragment=\"1\"/>");
    ExpectRoundTrip<CSrRawEthernet>(kEthernet);
    // ProtocolNumber is written before Length, again in the class's own order.
    ExpectRoundTrip<CSrRawEthernet>("<RawEthernet Length=\"64\" ProtocolNumber=\"2054\"/>",
                                    "<RawEthernet ProtocolNumber=\"2054\" Length=\"64\"/>");
}

// Imports xml over a full object: the message, the source file, and what the object then writes.
template <class C>
void ExpectImportFailure(const char* full, const std::string& xml, const char* message, const char* file,
                         const std::string& after)
{
    SCOPED_TRACE(xml);
    C service;
    // Every attribute is filled first so the export afterwards shows what the refused import kept.
    ImportText(service, full);
    const auto thrown = Catch([&] { ImportText(service, xml); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, message);
    EXPECT_EQ(thrown->file, file);
    EXPECT_EQ(ExportText(service), after);
}

TEST(SrRawServices, ImportRefusesEmptyAndOutOfRangeSetsAndBadNumbers)
{
    struct Case
    {
        const char* xml;
        const char* message;
    };
    // Ranges fail on their top end, so 250-256 is refused although 1 and 250 are valid; 0x100 is
    // 256, one past the range. An empty Incoming is a bad value here, not an absent one.
    const Case icmp[] = {
        {"<RawIcmp IcmpType=\"\"/>", "icmp type is empty"},
        {"<RawIcmp IcmpType=\"1,250-256\"/>", "icmp type value out of range, it should be 0-255"},
        {"<RawIcmp IcmpCode=\"\"/>", "icmp code is empty"},
        {"<RawIcmp IcmpType=\"8\" IcmpCode=\"0x100\"/>", "icmp code value out of range, it should be 0-255"},
        {"<RawIcmp Incoming=\"in\"/>", "get <RawIcmp> attribute incoming failed due to bad value"},
        {"<RawIcmp Incoming=\"\"/>", "get <RawIcmp> attribute incoming failed due to bad value"},
    };
    for (const Case& c : icmp)
        ExpectImportFailure<CSrRawIcmp>(kIcmp, c.xml, c.message, "SrRawIcmp.cpp", "<RawIcmp/>");

    // The import says "it's empty" for an empty protocol number, while the setter later says "it
    // empty".
    const Case ip[] = {
        {"<RawIp ProtocolNumber=\"\"/>", "invalid rawip protocol number, it's empty"},
        {"<RawIp ProtocolNumber=\"0-256\"/>", "invalid rawip protocol number, it should be 0-255"},
        {"<RawIp Incoming=\"x\"/>", "get <RawIp> attribute incoming failed due to bad value in profile"},
        {"<RawIp FollowingFragment=\"\"/>", "get <RawIp> attribute FollowingFragment failed due to bad value in profile"},
    };
    for (const Case& c : ip)
        ExpectImportFailure<CSrRawIp>(kIp, c.xml, c.message, "SrRawIp.cpp", "<RawIp/>");

    // 1-65536 goes one past 65535 at its top end; the Ethernet messages spell the element in lower
    // case.
    const Case ethernet[] = {
        {"<RawEthernet ProtocolNumber=\"\"/>", "get <rawethernet> attribute ProtocolNumber fail due to it's a empty string"},
        {"<RawEthernet ProtocolNumber=\"1-65536\"/>", "invalid rawethernet protocol, it should be 0-65535"},
        {"<RawEthernet IncomingCall=\"-\"/>", "get <rawethernet> attribute IncomingCall failed due to bad value"},
        {"<RawEthernet ProtocolNumber=\"1\" Length=\"\"/>", "get <rawethernet> attribute Length failed due to it's a empty string"},
    };
    for (const Case& c : ethernet)
        ExpectImportFailure<CSrRawEthernet>(kEthernet, c.xml, c.message, "SrRawEthernet.cpp", "<RawEthernet/>");

    // A text the integer set refuses goes on with the set's own message; values read before it stay.
    ExpectImportFailure<CSrRawIcmp>(kIcmp, "<RawIcmp IcmpType=\"8\" IcmpCode=\"echo\" Incoming=\"1\"/>", kRefused,
                                    "IntegerSet.cpp", "<RawIcmp IcmpType=\"8\"/>");
}

// The data manager answers -104 and -108 for a text attribute: the object resets and throws message.
template <class C>
void ExpectBadText(const char* xml, const char* attribute, const char* message, const char* reset)
{
    // Both codes must give the same message and leave the object reset.
    for (const int32_t code : {DM_BAD_VALUE_FORMAT, DM_EMPTY_VALUE})
    {
        SCOPED_TRACE(std::string(attribute) + " " + std::to_string(code));
        DmPtr real = Parse(xml);
        FailingDataMan dm(real.get());
        // Only the first read of the attribute fails, and it fails with the given code instead of
        // -1.
        dm.FailOn(Op::kGetAttribute, attribute, code, 1);
        C service;
        EXPECT_EQ(MessageOf([&] { service.ImportFromDm(&dm, DM_ROOT_HANDLE); }), message);
        EXPECT_EQ(ExportText(service), reset);
    }
}

TEST(SrRawServices, BadTextValuesFromTheDataManager)
{
    // Unlike the empty-text import messages, the ICMP bad-value messages name the attribute in
    // lower case.
    ExpectBadText<CSrRawIcmp>(kIcmp, "IcmpType", "get <RawIcmp> attribute icmptype failed due to bad value", "<RawIcmp/>");
    ExpectBadText<CSrRawIcmp>(kIcmp, "IcmpCode", "get <RawIcmp> attribute icmpcode failed due to bad value", "<RawIcmp/>");
    ExpectBadText<CSrRawIp>(kIp, "ProtocolNumber", "get <RawIp> attribute protocol failed due to bad value in profile",
                            "<RawIp/>");
    ExpectBadText<CSrRawEthernet>(kEthernet, "ProtocolNumber",
                                  "get <rawethernet> attribute ProtocolNumber failed due to bad value", "<RawEthernet/>");
    ExpectBadText<CSrRawEthernet>(kEthernet, "Length", "get <rawethernet> attribute Length failed due to bad value",
                                  "<RawEthernet/>");

    // Other failed reads leave the value absent.
    DmPtr real = Parse(kIp);
    FailingDataMan dm(real.get());
    // DM_ERROR is neither of the two bad-text codes, so ProtocolNumber is just left out while
    // Incoming and FollowingFragment still import.
    dm.FailOn(Op::kGetAttribute, "ProtocolNumber", DM_ERROR, 1);
    CSrRawIp ip;
    ip.ImportFromDm(&dm, DM_ROOT_HANDLE);
    EXPECT_EQ(ExportText(ip), "<RawIp Incoming=\"0\" FollowingFragment=\"0\"/>");
}

TEST(SrRawServices, VeryLongSetsAreReadWholeAndTested)
{
    std::string list = "1";
    for (int i = 0; i < 700; ++i)
        list += ",1";  // 1,401 characters
    CSrRawIcmp icmp;
    // Both 1,401-character sets are read whole and written back unchanged, repeated values
    // included.
    ImportText(icmp, "<RawIcmp IcmpType=\"" + list + "\" IcmpCode=\"" + list + "\"/>");
    EXPECT_EQ(ExportText(icmp), "<RawIcmp IcmpType=\"" + list + "\" IcmpCode=\"" + list + "\"/>");
    // A copy of the object holding the long sets must export exactly the same text.
    EXPECT_EQ(ExportText(*CopyOf<CSrRawIcmp>(icmp)), ExportText(icmp));
    // A trailing 256 after 1,401 valid characters is still found, so the whole text is
    // range-checked; the element is then emptied.
    EXPECT_EQ(MessageOf([&] { ImportText(icmp, "<RawIcmp IcmpType=\"" + list + ",256\"/>"); }),
              "icmp type value out of range, it should be 0-255");
    EXPECT_EQ(ExportText(icmp), "<RawIcmp/>");

    CSrRawIp ip;
    ImportText(ip, "<RawIp ProtocolNumber=\"" + list + "\"/>");
    EXPECT_EQ(ExportText(ip), "<RawIp ProtocolNumber=\"" + list + "\"/>");
    EXPECT_EQ(MessageOf([&] { ImportText(ip, "<RawIp ProtocolNumber=\"" + list + ",256\"/>"); }),
              "invalid rawip protocol number, it should be 0-255");
}

TEST(SrRawServices, IcmpSettersRefuseWithoutChangingAnything)
{
    struct Case
    {
        // Pointer to the setter under test, so one loop can cover both ICMP setters.
        void (ISrRawIcmp::*set)(const char*);
        const char* text;
        const char* message;
    };
    // The setter messages say "out of range" without "value", unlike the import; "8-" is refused
    // by the integer set itself.
    const Case cases[] = {
        {&ISrRawIcmp::SetIcmpType, nullptr, "icmp type is a NULL point"},
        {&ISrRawIcmp::SetIcmpType, "", "icmp type is empty"},
        {&ISrRawIcmp::SetIcmpType, "0-256", "icmp type out of range, it should be 0-255"},
        {&ISrRawIcmp::SetIcmpType, "8-", kRefused},
        {&ISrRawIcmp::SetIcmpCode, nullptr, "icmp code is a NULL point"},
        {&ISrRawIcmp::SetIcmpCode, "", "icmp code is empty"},
        {&ISrRawIcmp::SetIcmpCode, "300", "icmp code out of range, it should be 0-255"},
    };
    for (const Case& c : cases)
    {
        CSrRawIcmp icmp;
        ImportText(icmp, kIcmp);
        EXPECT_EQ(MessageOf([&] { (icmp.*c.set)(c.text); }), c.message);
        // Every refused setter call leaves the full element exactly as imported.
        EXPECT_EQ(ExportText(icmp), kIcmp);
    }
    CSrRawIcmp icmp;
    icmp.SetIcmpType("255, 0");
    CInlineString text("old");
    // An unset IcmpCode returns -2 and does not touch the output string; a set IcmpType returns 0
    // and copies the text as written, space included.
    EXPECT_EQ(icmp.GetIcmpCode(&text), -2);
    EXPECT_EQ(Text(text), "old");
    EXPECT_EQ(icmp.GetIcmpType(&text), 0);
    EXPECT_EQ(Text(text), "255, 0");
    // A null out pointer for the direction throws instead of returning a code.
    EXPECT_EQ(MessageOf([&] { icmp.GetIncoming(nullptr); }), "Use NULL point to call function");
}

TEST(SrRawServices, IpAndEthernetSettersResetOnARefusedSet)
{
    struct Case
    {
        const char* text;
        // A null message means the set is accepted, and MessageOf's text for no exception is
        // expected instead.
        const char* message;  // nullptr: accepted
        const char* after;
    };
    // Null clears only ProtocolNumber; empty or out-of-range text empties the whole element; text
    // the integer set refuses keeps everything; 90-80 is accepted as written.
    const Case ip[] = {
        {nullptr, nullptr, "<RawIp Incoming=\"0\" FollowingFragment=\"0\"/>"},
        {"", "invalid rawip protocol number, it empty", "<RawIp/>"},
        {"255,256", "invalid rawip protocol number, it should be 0-255", "<RawIp/>"},
        {"x", kRefused, kIp},
        {"90-80", nullptr, "<RawIp ProtocolNumber=\"90-80\" Incoming=\"0\" FollowingFragment=\"0\"/>"},
    };
    for (const Case& c : ip)
    {
        CSrRawIp service;
        ImportText(service, kIp);
        EXPECT_EQ(MessageOf([&] { service.SetProtocolNumber(c.text); }), c.message ? c.message : "<nothing thrown>");
        EXPECT_EQ(ExportText(service), c.after);
    }

    // The full Ethernet element without its ProtocolNumber, which is what a null set leaves.
    const char* const kKept = "<RawEthernet IncomingCall=\"4294967295\" Length=\"any size\"/>";
    const Case ethernet[] = {
        {nullptr, nullptr, kKept},
        {"", "CSrRawEthernet ProtocolNumber can't be empty", "<RawEthernet/>"},
        {"65536", "invalid rawethernet protocol, it should be 0-65535", "<RawEthernet/>"},
    };
    for (const Case& c : ethernet)
    {
        CSrRawEthernet service;
        ImportText(service, kEthernet);
        EXPECT_EQ(MessageOf([&] { service.SetProtocolNumber(c.text); }), c.message ? c.message : "<nothing thrown>");
        EXPECT_EQ(ExportText(service), c.after);
    }
    CSrRawEthernet service;
    ImportText(service, kEthernet);
    // A null Length removes only Length, while an empty one throws and empties the whole element.
    service.SetLength(nullptr);
    EXPECT_EQ(ExportText(service), "<RawEthernet ProtocolNumber=\"0x800,65535\" IncomingCall=\"4294967295\"/>");
    EXPECT_EQ(MessageOf([&] { service.SetLength(""); }), "CSrRawEthernet Length can't be empty");
    EXPECT_EQ(ExportText(service), "<RawEthernet/>");

    CSrRawIp rawIp;
    // Both IP getters throw on a null out pointer rather than returning a code.
    EXPECT_EQ(MessageOf([&] { rawIp.GetFollowingFragment(nullptr); }), "Use NULL point when call get function");
    EXPECT_EQ(MessageOf([&] { rawIp.GetIncoming(nullptr); }), "Use NULL point when call get function");
}

TEST(SrRawServices, Dumps)
{
    CSrRawIcmp icmp;
    // Unset values dump as ANY, and the ICMP dump ends with a newline, unlike the IP and Ethernet
    // dumps.
    EXPECT_EQ(Text(icmp.Dump()), "\nRawIcmp attribute dump:\nIcmpType: ANY\nIcmpCode: ANY\nIcmp Incoming: ANY\n");
    ImportText(icmp, kIcmp);
    EXPECT_EQ(Text(icmp.Dump()),
              "\nRawIcmp attribute dump:\nIcmpType: 0,3,8-11\nIcmpCode: 0-255\nIcmp Incoming: TRUE\n");

    CSrRawIp ip;
    ImportText(ip, kIp);
    // The protocol text dumps exactly as written, spaces included, and a direction of 0 dumps as
    // FALSE.
    EXPECT_EQ(Text(ip.Dump()),
              "\n==============RawIp element dump==========\nProtocol Number: 6, 17,255\nIncoming: FALSE"
              "\nFollowingFragment: FALSE");
    ip.Reset();
    // After Reset the protocol line is empty and both flags dump as ANY.
    EXPECT_EQ(Text(ip.Dump()),
              "\n==============RawIp element dump==========\nProtocol Number: \nIncoming: ANY\nFollowingFragment: ANY");

    CSrRawEthernet ethernet;
    ImportText(ethernet, kEthernet);
    // IncomingCall 4294967295 dumps as -1 after a tab, and Length dumps as its free text.
    EXPECT_EQ(Text(ethernet.Dump()),
              "\n==============RawEthernet element dump==========\nProtocol: 0x800,65535\nIncomingCall:\t-1"
              "\npkt Length :any size");
    ethernet.Reset();
    EXPECT_EQ(Text(ethernet.Dump()),
              "\n==============RawEthernet element dump==========\nProtocol: \nIncomingCall:\tANY\npkt Length :ANY");
}

TEST(SrRawServices, CopiesFromNull)
{
    CSrRawIcmp icmp;
    ImportText(icmp, kIcmp);
    // A null source makes ICMP throw and keep every attribute, while IP and Ethernet below reset
    // without throwing.
    EXPECT_EQ(MessageOf([&] { icmp.ImportFromConfig(nullptr); }), "import failed");
    EXPECT_EQ(ExportText(icmp), kIcmp);
    // Copying from itself leaves the ICMP element unchanged.
    icmp.ImportFromConfig(&icmp);
    EXPECT_EQ(ExportText(icmp), kIcmp);

    CSrRawIp ip;
    ImportText(ip, kIp);
    ip.ImportFromConfig(nullptr);
    EXPECT_EQ(ExportText(ip), "<RawIp/>");
    CSrRawEthernet ethernet;
    ImportText(ethernet, kEthernet);
    ethernet.ImportFromConfig(nullptr);
    EXPECT_EQ(ExportText(ethernet), "<RawEthernet/>");
}

TEST(SrRawServices, FailedExportsThrowAndLeaveTheServices)
{
    CSrRawIcmp icmp;
    ImportText(icmp, kIcmp);
    // Each listed call is failed in turn during export and must give its message.
    const FailingCall icmpCalls[] = {
        {Op::kCreateElement, "RawIcmp", "create rawicmp element failed"},
        {Op::kSetAttribute, "IcmpType", "set rawicmp type attribute failed"},
        {Op::kSetAttribute, "IcmpCode", "set rawicmp code attribute failed"},
        {Op::kSetAttribute, "Incoming", "set rawicmp incoming attribute failed"},
    };
    ExpectExportFailures(icmp, icmpCalls);

    CSrRawIp ip;
    ImportText(ip, kIp);
    const FailingCall ipCalls[] = {
        {Op::kCreateElement, "RawIp", "create rawip element failed"},
        {Op::kSetAttribute, "ProtocolNumber", "set rawip attribute failed"},
        {Op::kSetAttribute, "Incoming", "set incoming attribute failed"},
        {Op::kSetAttribute, "FollowingFragment", "set FollowingFragment attribute failed"},
    };
    ExpectExportFailures(ip, ipCalls);

    CSrRawEthernet ethernet;
    ImportText(ethernet, kEthernet);
    const FailingCall ethernetCalls[] = {
        {Op::kCreateElement, "RawEthernet", "create rawethernet element failed"},
        {Op::kSetAttribute, "ProtocolNumber", "set rawethernet attribute failed"},
        {Op::kSetAttribute, "IncomingCall", "set rawethernet attribute failed"},
        {Op::kSetAttribute, "Length", "set rawethernet attribute failed"},
    };
    ExpectExportFailures(ethernet, ethernetCalls);
}

}  // namespace
