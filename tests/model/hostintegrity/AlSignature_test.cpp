/*
 * Exercises CAlSignature through document import and export, copying between configs, its
 * criterion setters and getters, its five host lists and its dump. The XML fragments below are
 * combined into kFull. kFull is the signature most tests load before they change or break it.
 * kLists holds member pointers for the five host lists, so each list runs through one shared loop
 * body. Tests that make an import fail expect the signature reset to "<AlSignature/>". Tests that
 * make an export fail expect the signature unchanged. AlSignatureTest's TearDown runs after every
 * test and requires the live class-loader count to be back at zero.
 */
#include "AlSignature.h"

#include "NothrowFailure.h"
#include "QorClassLoader.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// These criterion fragments are already in their written form, so they round-trip unchanged.
// Expected outputs can therefore concatenate them directly, both inside kFull and in the single
// cases.
const std::string kHostIntegrity = "<AlHostIntegrity HostIntegrityStatus=\"HI_PASS,HI_FAILURE\"/>";
const std::string kRegistry = "<RegistryEntry><RegistryKey Name=\"HKLM\\Software\\Tallmast\" Exists=\"1\"/>"
                              "<RegistryValue Name=\"Version\" Type=\"REG_DWORD\">5</RegistryValue></RegistryEntry>";
const std::string kConnection =
    "<NetworkConnection ConnectionStatus=\"1\"><NetworkInterfaceGroupLink Enable=\"1\">Office LAN"
    "</NetworkInterfaceGroupLink></NetworkConnection>";
const std::string kTpm = "<TPMDevice Vendor=\"TPM_IBM\" Include=\"0\"/>";

// Every list and every criterion.
const std::string kFull =
    "<AlSignature Enable=\"1\" Include=\"0\">"
    "<GatewayAddress><IpAddress>10.0.0.1</IpAddress><MacAddress>00-11-22-aa-bb-cc</MacAddress></GatewayAddress>"
    "<DhcpServerAddress/>"
    "<LocalHostAddress Mode=\"MATCH_ANY_HOST_ADDR\"><SubNet NetAddr=\"192.168.1.0\" NetMask=\"255.255.255.0\"/>"
    "</LocalHostAddress>"
    "<DnsServerAddress Mode=\"MATCH_ALL_HOST_ADDR\"><DNSHost>ns.example.com</DNSHost></DnsServerAddress>"
    "<WinsServerAddress Mode=\"MATCH_ANY_HOST_ADDR\"><IpRange Include=\"0\" Start=\"10.0.0.1\" End=\"10.0.0.9\"/>"
    "<DNSDomain>example.com</DNSDomain></WinsServerAddress>"
    "<CmsConnection ConnectionStatus=\"2\"/>" +
    kConnection + kHostIntegrity + kRegistry + kTpm + "</AlSignature>";

// Builds the signature element around inner. Empty inner gives the self-closing form, which is how
// an empty signature is written. For example, Signature("", " Enable=\"3\"") gives <AlSignature
// Enable="3"/>. Any attributes text must begin with a space.
std::string Signature(const std::string& inner, const std::string& attributes = "")
{
    return inner.empty() ? "<AlSignature" + attributes + "/>"
                         : "<AlSignature" + attributes + ">" + inner + "</AlSignature>";
}

// Takes the interface type, so a signature held only as IAlSignature (such as the one from
// CreateNew) can be exported too.
std::string Export(const IAlSignature& signature)
{
    return ExportText(signature);
}

// Per list: its element, its Add and Insert, its accessors.
struct ListOps
{
    // Used both to build each list's XML element and as the SCOPED_TRACE label.
    const char* element;
    // The members from here on are pointers to members, called as (signature.*list.add)(&host), so
    // every list takes the same sequence of calls.
    void (IAlSignature::*add)(const IHost*);
    void (IAlSignature::*insert)(uint32_t, const IHost*);
    int32_t (IAlSignature::*has)() const;
    uint32_t (IAlSignature::*count)() const;
    IHost* (IAlSignature::*at)(uint32_t) const;
    void (IAlSignature::*removeAt)(uint32_t);
    void (IAlSignature::*removeAll)();
};
// The five entries stay in this order because the message arrays in the import-failure and
// Add/Insert tests are indexed by the same i.
const ListOps kLists[] = {
    {"GatewayAddress", &IAlSignature::AddGatewayAddress, &IAlSignature::InsertGatewayAddressAt,
     &IAlSignature::HasGatewayAddress, &IAlSignature::GetGatewayAddressCount, &IAlSignature::GetGatewayAddressAt,
     &IAlSignature::RemoveGatewayAddressAt, &IAlSignature::RemoveAllGatewayAddresses},
    {"DhcpServerAddress", &IAlSignature::AddDhcpServerAddress, &IAlSignature::InsertDhcpServerAddressAt,
     &IAlSignature::HasDhcpServerAddress, &IAlSignature::GetDhcpServerAddressCount,
     &IAlSignature::GetDhcpServerAddressAt, &IAlSignature::RemoveDhcpServerAddressAt,
     &IAlSignature::RemoveAllDhcpServerAddresses},
    {"LocalHostAddress", &IAlSignature::AddLocalHostAddress, &IAlSignature::InsertLocalHostAddressAt,
     &IAlSignature::HasLocalHostAddress, &IAlSignature::GetLocalHostAddressCount, &IAlSignature::GetLocalHostAddressAt,
     &IAlSignature::RemoveLocalHostAddressAt, &IAlSignature::RemoveAllLocalHostAddresses},
    {"DnsServerAddress", &IAlSignature::AddDnsServerAddress, &IAlSignature::InsertDnsServerAddressAt,
     &IAlSignature::HasDnsServerAddress, &IAlSignature::GetDnsServerAddressCount, &IAlSignature::GetDnsServerAddressAt,
     &IAlSignature::RemoveDnsServerAddressAt, &IAlSignature::RemoveAllDnsServerAddresses},
    {"WinsServerAddress", &IAlSignature::AddWinsServerAddress, &IAlSignature::InsertWinsServerAddressAt,
     &IAlSignature::HasWinsServerAddress, &IAlSignature::GetWinsServerAddressCount,
     &IAlSignature::GetWinsServerAddressAt, &IAlSignature::RemoveWinsServerAddressAt,
     &IAlSignature::RemoveAllWinsServerAddresses},
};

// Sets only the IP address. Tests use small numbers (1 to 4, 9) so a list's order can be read back
// as one short string.
CHost IpHost(uint32_t address)
{
    CHost host;
    host.SetIpAddress(address);
    return host;
}

// Returns the address as plain decimal text through std::to_string, so IpHost(1) gives "1". It
// gives "0" if the getter leaves the address unwritten.
std::string DottedOf(const IHost* host)
{
    uint32_t address = 0;
    host->GetIpAddress(&address);
    return std::to_string(address);
}

class AlSignatureTest : public ::testing::Test
{
protected:
    // Anything a test obtains through the class loader must be released before the test ends, or
    // this check fails.
    void TearDown() override { EXPECT_EQ(QorLiveClassLoaderCount(), 0); }
};

TEST_F(AlSignatureTest, EveryListAndCriterionRoundTripsByteForByte)
{
    // Both the fullest and the emptiest signature must be written back exactly as read.
    ExpectRoundTrip<CAlSignature>(kFull);
    ExpectRoundTrip<CAlSignature>("<AlSignature/>");

    CAlSignature signature;
    ImportText(signature, kFull);
    // kFull's GatewayAddress has one IpAddress and one MacAddress child, and each counts as its
    // own host, giving 2.
    EXPECT_EQ(signature.GetGatewayAddressCount(), 2u);
    EXPECT_EQ(signature.HasDhcpServerAddress(), 1);
    // The empty DhcpServerAddress element makes the list present while it holds no host.
    EXPECT_EQ(signature.GetDhcpServerAddressCount(), 0u);
    // The first WINS host is the IpRange, and its Include="0" is kept on the host itself.
    EXPECT_EQ(signature.GetWinsServerAddressAt(0)->GetInclude(), 0);
    int32_t value = -1;
    // A set mode or status is reported with 0 and written into value. The -1 preset shows the
    // write happened.
    EXPECT_EQ(signature.GetLocalHostAddressMode(&value), 0);
    EXPECT_EQ(value, MATCH_ANY_HOST_ADDR);
    EXPECT_EQ(signature.GetCmsConnectionStatus(&value), 0);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(signature.HasAlHostIntegrity(), 1);
    EXPECT_EQ(signature.HasRegistryEntry(), 1);
    EXPECT_EQ(signature.HasTpmDevice(), 1);
    EXPECT_EQ(signature.GetInclude(), 0);
}

// Each case is imported and exported again. The written text is compared with the input or, when
// written is non-empty, with that.
TEST_F(AlSignatureTest, DocumentFormEdgeCases)
{
    struct Case
    {
        std::string xml;
        std::string written;  // "" when the same
    } cases[] = {
        // Include: only 0 is written.
        {Signature("", " Include=\"5\""), "<AlSignature/>"},
        {Signature("", " Enable=\"0\" Include=\"0\""), ""},
        // Modes: the local one only when read, DNS and WINS always; any other text is MATCH_ALL_HOST_ADDR.
        {Signature("<LocalHostAddress/><DnsServerAddress/><WinsServerAddress Mode=\"match_any_host_addr\"/>"),
         Signature("<LocalHostAddress/><DnsServerAddress Mode=\"MATCH_ALL_HOST_ADDR\"/>"
                   "<WinsServerAddress Mode=\"MATCH_ALL_HOST_ADDR\"/>")},
        {Signature("<LocalHostAddress Mode=\"other\"/>"),
         Signature("<LocalHostAddress Mode=\"MATCH_ALL_HOST_ADDR\"/>")},
        // A Mode of 88 characters or more is unreadable.
        {Signature("<LocalHostAddress Mode=\"" + std::string(88, 'M') + "\"/><DnsServerAddress Mode=\"" +
                   std::string(88, 'M') + "\"/>"),
         Signature("<LocalHostAddress/><DnsServerAddress Mode=\"MATCH_ALL_HOST_ADDR\"/>")},
        {Signature("<LocalHostAddress Mode=\"" + std::string(87, 'M') + "\"/>"),
         Signature("<LocalHostAddress Mode=\"MATCH_ALL_HOST_ADDR\"/>")},
        // Only the first of each list; hosts of any element name, an unknown one read as a new host.
        {Signature("<GatewayAddress/><GatewayAddress><IpAddress>1.2.3.4</IpAddress></GatewayAddress>"),
         Signature("<GatewayAddress/>")},
        {Signature("<DhcpServerAddress><Unknown/></DhcpServerAddress>"),
         Signature("<DhcpServerAddress><IpAddress>0.0.0.0</IpAddress></DhcpServerAddress>")},
        // Criteria without content.
        {Signature("<AlHostIntegrity/><TPMDevice/>"), Signature("<TPMDevice Vendor=\"TPM_ANY\"/>")},
        {Signature("<AlHostIntegrity HostIntegrityStatus=\"\"/>"), "<AlSignature/>"},
        {Signature("<TPMDevice Include=\"0\"/>"), Signature("<TPMDevice Vendor=\"TPM_ANY\" Include=\"0\"/>")},
        // The children's document order does not matter; the writing order is fixed.
        {Signature(kTpm + kRegistry + "<CmsConnection ConnectionStatus=\"0\"/><GatewayAddress/>"),
         Signature("<GatewayAddress/><CmsConnection ConnectionStatus=\"0\"/>" + kRegistry + kTpm)},
        {Signature("<Other/>"), "<AlSignature/>"},
    };
    // ExpectRoundTrip takes the expected output as a second argument here. An empty string there
    // means the input itself is expected.
    for (const Case& c : cases)
        ExpectRoundTrip<CAlSignature>(c.xml, c.written);
}

// A failed import must clear whatever the signature held before, and the message must tell which
// part failed.
TEST_F(AlSignatureTest, ImportFailuresResetTheSignature)
{
    struct Case
    {
        std::string xml;
        std::string message;
    } cases[] = {
        {Signature("", " Enable=\"\""), "get Halberd AlSignature attribute enable failed due to bad value"},
        {Signature("", " Enable=\"yes\""), "get Halberd AlSignature attribute enable failed due to bad value"},
        {Signature("<CmsConnection/>"), "get Halberd CmsConnection attribute ConnectionStatus failed due to bad value"},
        {Signature("<CmsConnection ConnectionStatus=\"\"/>"),
         "get Halberd CmsConnection attribute ConnectionStatus failed due to bad value"},
        {Signature("<RegistryEntry/><RegistryEntry/>"),
         "get Halberd AlSignature attribute RegistryEntry failed due to bad value"},
        // The registry criterion's own exception goes on.
        {Signature("<RegistryEntry><RegistryKey Name=\"k\"/></RegistryEntry>"),
         "Fail to import registryentry because fail to import child element registrykey at 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        CAlSignature signature;
        // Starting from kFull makes the final "<AlSignature/>" check prove the failed import
        // cleared old content, and not merely that nothing new was read.
        ImportText(signature, kFull);
        // Collects the trace output of the failing import, so it stays out of the test's own
        // output.
        TraceCapture trace;
        EXPECT_EQ(MessageOf([&] { ImportText(signature, c.xml); }), c.message);
        EXPECT_EQ(Export(signature), "<AlSignature/>");
    }
    {
        TraceCapture trace;
        CAlSignature signature;
        // Two RegistryEntry children must trace the duplicate message first, before the thrown
        // message seen in the cases above.
        MessageOf([&] { ImportText(signature, Signature("<RegistryEntry/><RegistryEntry/>")); });
        // Asserted, not expected, so the indexing on the next line never reads an empty vector.
        ASSERT_FALSE(trace.Lines().empty());
        EXPECT_EQ(trace.Lines()[0], "ERROR, there are more than one RegistryEntry in profile\n");
    }

    // A host that cannot be read: the list's own message, every handle closed.
    const char* const messages[] = {
        "Fail to import GatewayAddress from profile", "Fail to import DhcpServerAddress from profile",
        "Fail to import LocalHostAddress from profile", "Fail to import DnsServerAddress from profile",
        "Fail to import WinsServerAddress from profile"};
    // In each list, an IpRange with only a Start cannot be read. The first host, the IpAddress, is
    // read before the IpRange fails.
    for (size_t i = 0; i < 5; ++i)
    {
        const std::string list = kLists[i].element;
        // The parsed document is wrapped by FailingDataMan so the test can count the handles the
        // import leaves open. The import is started at DM_ROOT_HANDLE, bypassing ImportText.
        DmPtr real =
            Parse(Signature("<" + list + "><IpAddress>1.1.1.1</IpAddress><IpRange Start=\"1.1.1.1\"/></" + list + ">"));
        FailingDataMan dm(real.get());
        CAlSignature signature;
        ImportText(signature, kFull);
        EXPECT_EQ(MessageOf([&] { signature.ImportFromDm(&dm, DM_ROOT_HANDLE); }), messages[i]);
        EXPECT_EQ(Export(signature), "<AlSignature/>");
        // Every child handle opened on the way to the bad host must be closed again, also on the
        // failing path.
        EXPECT_EQ(dm.OpenHandles(), 0);
    }

    // Failures of the data manager itself. The RegistryEntry search comes after eight looks for the
    // signature's other children.
    ExpectImportFailures<CAlSignature>(
        kFull,
        {
            {Op::kGetAttribute, "Mode", -104, "get Halberd AlSignature:: attribute Mode failed due to bad value"},
            {Op::kOpenChild, "GatewayAddress", -1, "get host handle failed"},
            {Op::kOpenChild, "AlSignature", -107,
             "get Halberd AlSignature attribute RegistryEntry failed due to bad value", 8},
        },
        "<AlSignature/>");
}

// A network-connection, host-integrity or TPM criterion that fails passes its exception on, and the
// signature keeps what it read before.
TEST_F(AlSignatureTest, FailingCriterionKeepsWhatWasRead)
{
    CAlSignature signature;
    // Catch returns the thrown information, empty if nothing was thrown, so both the message and
    // the source file can be checked.
    const auto thrown = Catch([&] {
        // 256 commas make the status text too long for AlHostIntegrity. The GatewayAddress before
        // it is already read, and the TPM after it is never reached.
        ImportText(signature, Signature("<GatewayAddress/><AlHostIntegrity HostIntegrityStatus=\"" +
                                        std::string(256, ',') + "\"/>" + kTpm));
    });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "get AlHostIntegrity attribute HostIntegrityStatus failed because it is too long");
    EXPECT_EQ(thrown->file, "AlHostIntegrity.cpp");
    EXPECT_EQ(Export(signature), Signature("<GatewayAddress/>"));

    // Enable="3" is read before the connection fails and so is kept. The GatewayAddress from the
    // previous import is gone, showing that each import starts from empty.
    EXPECT_EQ(MessageOf([&] {
                  ImportText(signature, Signature("<NetworkConnection ConnectionStatus=\"x\"/>", " Enable=\"3\""));
              }),
              "get Halberd CNetworkConnection attribute ConnectionStatus failed due to bad value");
    EXPECT_EQ(Export(signature), Signature("", " Enable=\"3\""));
}

TEST_F(AlSignatureTest, NewSignatureValuesAndGetters)
{
    CAlSignature signature;
    EXPECT_EQ(Export(signature), "<AlSignature/>");
    // A new signature dumps Enable as ANY and Include as 1, and exports as the bare element.
    EXPECT_EQ(Text(signature.Dump()), "=======Halberd AlSignature Dump======\n\nEnable: ANY\nInclude: 1");
    int32_t value = 7;
    // An unset Enable is reported as -2 and leaves value at its preset 7.
    EXPECT_EQ(signature.GetEnable(&value), -2);
    EXPECT_EQ(value, 7);
    // Unlike Enable, an unset local mode or CMS status is reported as -1, also when given NULL.
    EXPECT_EQ(signature.GetLocalHostAddressMode(&value), -1);
    EXPECT_EQ(signature.GetCmsConnectionStatus(&value), -1);
    EXPECT_EQ(signature.GetCmsConnectionStatus(nullptr), -1);
    EXPECT_EQ(value, 7);
    // DNS and WINS modes start at 0 and report success, while the local mode starts absent. This
    // matches the edge cases, where DNS and WINS modes are always written.
    EXPECT_EQ(signature.GetDnsServerAddressMode(&value), 0);
    EXPECT_EQ(value, 0);
    value = 7;
    EXPECT_EQ(signature.GetWinsServerAddressMode(&value), 0);
    EXPECT_EQ(value, 0);
    // Mode accessors given NULL do nothing.
    EXPECT_EQ(signature.GetDnsServerAddressMode(nullptr), -1);
    EXPECT_EQ(signature.GetLocalHostAddressMode(nullptr), -1);
    // Given NULL, the local mode setter leaves the mode absent, so the getter still reports -1.
    signature.SetLocalHostAddressMode(nullptr);
    EXPECT_EQ(signature.GetLocalHostAddressMode(&value), -1);

    // Criteria: the TPM getter reports 0 with none held, the others -2.
    ITpmDevice* tpm = reinterpret_cast<ITpmDevice*>(&signature);
    // tpm is preset to a non-null value, so the nullptr check proves GetTpmDevice itself writes
    // nullptr when no TPM is held.
    EXPECT_EQ(signature.GetTpmDevice(&tpm), 0);
    EXPECT_EQ(tpm, nullptr);
    INetworkConnection* connection = nullptr;
    IAlHostIntegrity* status = nullptr;
    IRegistryEntry* registry = nullptr;
    // The other three criterion getters report -2 when nothing is held, unlike the TPM getter.
    EXPECT_EQ(signature.GetNetworkConnection(&connection), -2);
    EXPECT_EQ(signature.GetAlHostIntegrity(&status), -2);
    EXPECT_EQ(signature.GetRegistryEntry(&registry), -2);

    // Each call is expected to throw. MessageOf returns the thrown message for comparison.
    struct NullOut
    {
        std::function<void()> call;
        const char* message;
    } nullOuts[] = {
        {[&] { signature.GetEnable(nullptr); }, "Use NULL point when call get function"},
        {[&] { signature.GetNetworkConnection(nullptr); }, "call of GetNetworkConnection failed due to bad pointer"},
        {[&] { signature.GetAlHostIntegrity(nullptr); }, "call of GetAlHostIntegrity failed due to bad pointer"},
        {[&] { signature.GetRegistryEntry(nullptr); }, "call of GetRegistryEntry failed due to bad pointer"},
        {[&] { signature.GetTpmDevice(nullptr); }, "call of GetTpmDevice failed due to bad pointer"},
    };
    for (const NullOut& n : nullOuts)
        EXPECT_EQ(MessageOf(n.call), n.message);

    // Modes: 1 is MATCH_ANY_HOST_ADDR, anything else MATCH_ALL_HOST_ADDR; the local mode becomes present.
    const int32_t five = 5;
    const int32_t one = 1;
    // 5 is not 1, so the local mode is stored as MATCH_ALL_HOST_ADDR (0), and the mode now counts
    // as present.
    signature.SetLocalHostAddressMode(&five);
    EXPECT_EQ(signature.GetLocalHostAddressMode(&value), 0);
    EXPECT_EQ(value, 0);
    // 1 stays 1, MATCH_ANY_HOST_ADDR, as the DNS getter then shows.
    signature.SetDnsServerAddressMode(&one);
    signature.SetWinsServerAddressMode(&five);
    EXPECT_EQ(signature.GetDnsServerAddressMode(&value), 0);
    EXPECT_EQ(value, 1);
    // Any non-zero Enable, here 5, is dumped as TRUE, and the number 5 is exported as it is.
    signature.SetEnable(&five);
    signature.SetCmsConnectionStatus(&five);
    // GetInclude returns -4 as set. The export leaves Include out because only 0 is written, and
    // the dump below still prints Include: 1.
    signature.SetInclude(-4);
    EXPECT_EQ(signature.GetInclude(), -4);
    EXPECT_EQ(Export(signature), Signature("<CmsConnection ConnectionStatus=\"5\"/>", " Enable=\"5\""));
    EXPECT_EQ(Text(signature.Dump()), "=======Halberd AlSignature Dump======\n\nEnable: TRUE\nInclude: 1"
                                      "\n======CmsConnection Dump======\n\nConnectionStatus: 5");
    // NULL clears both values, so their getters go back to -2 and -1 respectively.
    signature.SetEnable(nullptr);
    signature.SetCmsConnectionStatus(nullptr);
    EXPECT_EQ(signature.GetEnable(&value), -2);
    EXPECT_EQ(signature.GetCmsConnectionStatus(&value), -1);
}

TEST_F(AlSignatureTest, HostListsIndexRulesAndPresence)
{
    for (const ListOps& list : kLists)
    {
        SCOPED_TRACE(list.element);
        CAlSignature signature;
        const CHost a = IpHost(1), b = IpHost(2), c = IpHost(3), d = IpHost(4);
        // Hosts added to a list the document did not have stay out of the document and the dump.
        (signature.*list.add)(&a);
        (signature.*list.add)(&b);
        // Add does not make a list present, so it stays absent from both the export and the dump.
        EXPECT_EQ((signature.*list.has)(), 0);
        EXPECT_EQ(Export(signature), "<AlSignature/>");
        EXPECT_EQ(Text(signature.Dump()), "=======Halberd AlSignature Dump======\n\nEnable: ANY\nInclude: 1");

        (signature.*list.insert)(7, &c);  // beyond the end: appended
        (signature.*list.insert)(0, &d);
        ASSERT_EQ((signature.*list.count)(), 4u);
        // The list stores its own copy, never the caller's host.
        EXPECT_NE((signature.*list.at)(0), &d);
        // Trace: adding 1 and 2 gives [1,2]. Inserting 3 at 7 appends, giving [1,2,3]. Inserting 4
        // at 0 gives [4,1,2,3], hence "4123".
        EXPECT_EQ(DottedOf((signature.*list.at)(0)) + DottedOf((signature.*list.at)(1)) +
                      DottedOf((signature.*list.at)(2)) + DottedOf((signature.*list.at)(3)),
                  "4123");
        // An index at or past the count gives nullptr, not an exception.
        EXPECT_EQ((signature.*list.at)(4), nullptr);
        (signature.*list.removeAt)(5);
        (signature.*list.removeAt)(4);
        // Removing at an index at or past the count does nothing.
        EXPECT_EQ((signature.*list.count)(), 4u);
        (signature.*list.removeAt)(1);
        // Removing index 1 drops host 1 from [4,1,2,3], leaving host 2 at index 1.
        EXPECT_EQ(DottedOf((signature.*list.at)(1)), "2");
        (signature.*list.removeAll)();
        EXPECT_EQ((signature.*list.count)(), 0u);
        EXPECT_EQ((signature.*list.at)(0), nullptr);

        // Read from the document, the list stays present when emptied.
        ImportText(signature, Signature("<" + std::string(list.element) + "><IpAddress>1.2.3.4</IpAddress></" +
                                        list.element + ">"));
        (signature.*list.removeAll)();
        // Presence comes from the import and survives RemoveAll, so the empty element is still
        // written.
        EXPECT_EQ((signature.*list.has)(), 1);
        EXPECT_NE(Export(signature).find(std::string("<") + list.element), std::string::npos);
    }
}

// Each list refuses NULL with its own message. A copy that cannot be made fails with another
// message and leaves the list unchanged.
TEST_F(AlSignatureTest, AddAndInsertRefuseNullAndKeepTheListWhenACopyFails)
{
    const char* const nullMessages[] = {
        "Fail to import GatewayAddress due to bad pointer", "Fail to import DhcpServerAddress due to bad pointer",
        "Fail to import LocalHostAddress due to bad pointer", "Fail to import DnsServerAddress due to bad pointer",
        "Fail to import WinsServerAddress due to bad pointer"};
    const char* const copyMessages[] = {
        "Fail to import GatewayAddress from another config", "Fail to import DhcpServerAddress from another config",
        "Fail to import LocalHostAddress from another config", "Fail to import DnsServerAddress from another config",
        "Fail to import WinsServerAddress from another config"};
    for (size_t i = 0; i < 5; ++i)
    {
        const ListOps& list = kLists[i];
        CAlSignature signature;
        ImportText(signature, kFull);
        const std::string before = Export(signature);
        EXPECT_EQ(MessageOf([&] { (signature.*list.add)(nullptr); }), nullMessages[i]);
        EXPECT_EQ(MessageOf([&] { (signature.*list.insert)(0, nullptr); }), nullMessages[i]);
        const CHost host = IpHost(9);
        for (int skip : {0, 1})  // no loader; no host from the loader
        {
            // Makes a later allocation fail, chosen by skip, so that the host copy inside Add and
            // Insert cannot be made.
            NothrowFailure noMemory(skip);
            EXPECT_EQ(MessageOf([&] { (signature.*list.add)(&host); }), copyMessages[i]);
            EXPECT_EQ(MessageOf([&] { (signature.*list.insert)(0, &host); }), copyMessages[i]);
        }
        // None of the failing Add or Insert calls may have changed what the signature writes.
        EXPECT_EQ(Export(signature), before);
    }
}

TEST_F(AlSignatureTest, ExportFailuresLeaveTheSignatureAsItWas)
{
    CAlSignature signature;
    ImportText(signature, kFull);
    // Each entry makes the named data-manager operation fail. The export must then throw the given
    // message and leave the signature as it was.
    ExpectExportFailures(
        signature,
        {
            {Op::kCreateElement, "AlSignature", "create AlSignature element failed"},
            {Op::kSetAttribute, "Enable", "set halberd alsignature atribute enable failed"},
            {Op::kSetAttribute, "Include", "set halberd alsignature atribute include failed"},
            {Op::kCreateElement, "GatewayAddress", "create halberd GatewayAddress element failed"},
            {Op::kCreateElement, "DhcpServerAddress", "create halberd DhcpServerAddress element failed"},
            {Op::kCreateElement, "LocalHostAddress", "create halberd LocalHostAddress element failed"},
            {Op::kCreateElement, "DnsServerAddress", "Create halberd DnsServerAddress element failed"},
            {Op::kCreateElement, "WinsServerAddress", "create halberd WinsServerAddress element failed"},
            {Op::kCreateElement, "CmsConnection", "create halberd CmsConnection element failed"},
            {Op::kSetAttribute, "ConnectionStatus", "set halberd CmsConnection atribute ConnectionStatus failed"},
            {Op::kCreateElement, "IpRange", "Fail to export to profile"},
            {Op::kCreateElement, "NetworkConnection", "create NetworkConnection element failed"},
            {Op::kCreateElement, "AlHostIntegrity", "create AlHostIntegrity element failed"},
            {Op::kCreateElement, "RegistryEntry", "create registryentry element failed"},
            {Op::kCreateElement, "TPMDevice", "CTpmDevice::ExportToDm element failed"},
        });
    // Each list's Mode.
    for (const char* list : {"LocalHostAddress", "DnsServerAddress", "WinsServerAddress"})
    {
        // A signature holding just one list with a Mode makes the failing Mode write belong to
        // that list, so each list's own message gets checked.
        CAlSignature one;
        ImportText(one, Signature("<" + std::string(list) + " Mode=\"MATCH_ANY_HOST_ADDR\"/>"));
        const std::string message = std::string("set halberd ") + list + " atribute Mode failed";
        ExpectExportFailures(one, {{Op::kSetAttribute, "Mode", message.c_str()}});
    }
    // After every failing export, the signature still writes kFull exactly.
    EXPECT_EQ(Export(signature), kFull);
}

// Each setter keeps a copy of its argument, also when given the criterion it holds.
TEST_F(AlSignatureTest, CriterionSettersCopyFirst)
{
    CAlSignature signature;
    ImportText(signature, kFull);

    INetworkConnection* connection = nullptr;
    signature.GetNetworkConnection(&connection);
    // Giving each setter the very object it holds must keep the content, which the kFull export
    // below confirms.
    signature.SetNetworkConnection(connection);
    IAlHostIntegrity* status = nullptr;
    signature.GetAlHostIntegrity(&status);
    signature.SetAlHostIntegrity(status);
    IRegistryEntry* registry = nullptr;
    signature.GetRegistryEntry(&registry);
    signature.SetRegistryEntry(registry);
    ITpmDevice* tpm = nullptr;
    signature.GetTpmDevice(&tpm);
    signature.SetTpmDevice(tpm);
    EXPECT_EQ(Export(signature), kFull);

    CTpmDevice other;
    signature.SetTpmDevice(&other);
    ITpmDevice* held = nullptr;
    signature.GetTpmDevice(&held);
    // Setting a criterion stores a copy, never the caller's object.
    EXPECT_NE(held, &other);
    // An empty state set is held by the setter (and written as nothing).
    const CAlHostIntegrity empty;
    signature.SetAlHostIntegrity(&empty);
    EXPECT_EQ(signature.HasAlHostIntegrity(), 1);
    // NULL takes each away.
    signature.SetNetworkConnection(nullptr);
    signature.SetAlHostIntegrity(nullptr);
    signature.SetRegistryEntry(nullptr);
    signature.SetTpmDevice(nullptr);
    // After each setter gets NULL, every Has reports 0.
    EXPECT_EQ(signature.HasAlHostIntegrity() + signature.HasRegistryEntry() + signature.HasTpmDevice(), 0);
    EXPECT_EQ(Export(signature).find("Registry"), std::string::npos);
}

TEST_F(AlSignatureTest, Copies)
{
    CAlSignature source;
    ImportText(source, kFull);
    CAlSignature copy;
    ImportText(copy, Signature("<GatewayAddress/>", " Enable=\"0\""));
    // Importing from another config replaces everything, including this copy's own Enable="0" and
    // gateway list.
    copy.ImportFromConfig(&source);
    EXPECT_EQ(Export(copy), kFull);
    // The copy gets hosts of its own, not pointers shared with the source.
    EXPECT_NE(copy.GetGatewayAddressAt(0), source.GetGatewayAddressAt(0));
    // Importing a signature into itself leaves its content unchanged.
    copy.ImportFromConfig(&copy);
    EXPECT_EQ(Export(copy), kFull);

    // An empty state set is not copied; a source without a list leaves it absent.
    const CAlHostIntegrity empty;
    source.SetAlHostIntegrity(&empty);
    copy.ImportFromConfig(&source);
    // The empty state set held by the source is not carried over, so the copy has no
    // host-integrity criterion.
    EXPECT_EQ(copy.HasAlHostIntegrity(), 0);
    const CAlSignature blank;
    // A blank source removes every list and criterion from the copy, including the local mode
    // (which the getter then reports as -1).
    copy.ImportFromConfig(&blank);
    EXPECT_EQ(Export(copy), "<AlSignature/>");
    int32_t mode = 7;
    EXPECT_EQ(copy.GetLocalHostAddressMode(&mode), -1);

    copy.ImportFromConfig(&source);
    // A NULL source throws and also resets the copy.
    EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(Export(copy), "<AlSignature/>");

    // A host that cannot be copied leaves the copy reset.
    {
        // Making a host copy fail during the import leaves the copy reset, and the GatewayAddress
        // message shows the first list copied failed.
        NothrowFailure noMemory(1);
        EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(&source); }),
                  "Fail to import GatewayAddress from another config");
    }
    EXPECT_EQ(Export(copy), "<AlSignature/>");

    // CreateNew gives a new, empty signature. release() hands ownership back so that
    // DeleteInstance, not unique_ptr, frees it.
    std::unique_ptr<IAlSignature> made(source.CreateNew());
    EXPECT_EQ(Export(*made), "<AlSignature/>");
    source.DeleteInstance(made.release());
    // DeleteInstance accepts NULL without throwing.
    source.DeleteInstance(nullptr);
}

TEST_F(AlSignatureTest, Dump)
{
    CAlSignature signature;
    // LocalHostAddress appears twice. Only the first, which has no Mode, is read, so the dump
    // shows the list empty and without a mode.
    ImportText(signature,
               Signature("<GatewayAddress><IpAddress>10.0.0.1</IpAddress></GatewayAddress>"
                         "<DhcpServerAddress/><LocalHostAddress/>"
                         "<LocalHostAddress Mode=\"MATCH_ANY_HOST_ADDR\"/>"
                         "<DnsServerAddress Mode=\"MATCH_ANY_HOST_ADDR\"><IpAddress>10.0.0.2</IpAddress>"
                         "</DnsServerAddress><WinsServerAddress/><CmsConnection ConnectionStatus=\"4294967295\"/>" +
                             kConnection + kHostIntegrity + kRegistry + kTpm,
                         " Enable=\"0\" Include=\"0\""));
    // The dump below is taken after a trip through export and import.
    ImportText(signature, Export(signature));
    INetworkConnection* connection = nullptr;
    IAlHostIntegrity* status = nullptr;
    ITpmDevice* tpm = nullptr;
    signature.GetNetworkConnection(&connection);
    signature.GetAlHostIntegrity(&status);
    signature.GetTpmDevice(&tpm);
    // The expected text uses each part's own Dump, so only the signature's headers and its
    // empty-list texts are fixed here. 4294967295 shows the full uint32 range read and printed for
    // the CMS status.
    EXPECT_EQ(Text(signature.Dump()),
              "=======Halberd AlSignature Dump======\n\nEnable: FALSE\nInclude: 0"
              "\n======GatewayAddress Dump======\n" +
                  Text(signature.GetGatewayAddressAt(0)->Dump()) +
                  "\n======DhcpServerAddress Dump======\n\nDhcpServerAddress empty"
                  "\n======LocalHostAddress Dump======\n\nLocalHostAddress empty"
                  "\n======DnsServerAddress Dump======\n\n Attribute Mode: MATCH_ANY_HOST_ADDR" +
                  Text(signature.GetDnsServerAddressAt(0)->Dump()) +
                  "\n======WinsServerAddress Dump======\n\nWinsAddress is empty"
                  "\n======CmsConnection Dump======\n\nConnectionStatus: 4294967295" +
                  Text(connection->Dump()) + Text(status->Dump()) + Text(tpm->Dump()));

    // A local list with hosts shows its mode only while the mode is present.
    const CHost host = IpHost(0x01020304);
    // An empty suffix leaves the local mode absent. The second suffix makes it present.
    for (const char* mode : {"", " Mode=\"MATCH_ALL_HOST_ADDR\""})
    {
        ImportText(signature, Signature(std::string("<LocalHostAddress") + mode + "/>"));
        // The added host makes the list dump as its host rather than as "LocalHostAddress empty".
        signature.AddLocalHostAddress(&host);
        EXPECT_EQ(Text(signature.Dump()),
                  "=======Halberd AlSignature Dump======\n\nEnable: ANY\nInclude: 1"
                  "\n======LocalHostAddress Dump======\n" +
                      std::string(*mode != '\0' ? "\n Attribute Mode: MATCH_ALL_HOST_ADDR" : "") + Text(host.Dump()));
    }

    // An empty list shows its own text and no mode.
    ImportText(signature, Signature("<GatewayAddress/><DnsServerAddress Mode=\"MATCH_ANY_HOST_ADDR\"/>"));
    // An empty list prints only its empty text. The DNS Mode read just before is not shown.
    EXPECT_EQ(Text(signature.Dump()), "=======Halberd AlSignature Dump======\n\nEnable: ANY\nInclude: 1"
                                      "\n======GatewayAddress Dump======\n\nGatewayAddress empty"
                                      "\n======DnsServerAddress Dump======\n\nDnsServerAddress is empty");
}

}  // namespace
