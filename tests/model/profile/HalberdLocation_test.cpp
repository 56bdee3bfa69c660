/*
 * Tests CHalberdLocation and CHalberdLocationZone by driving them through XML text. ImportText
 * parses a string into an object, ExportText writes it back, and MessageOf turns a thrown error
 * into its message, so each case compares one string. Round trips check that the attributes and
 * children survive import, copy and export in writing order. Failure tables check that a bad
 * import resets the location and that a failing data-manager call during export leaves it as it
 * was. The zone tests check index bounds, where out-of-range inserts land, and that each child
 * element is imported as a location whatever its tag.
 */
#include "HalberdLocation.h"
#include "HalberdLocationZone.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// The local security setting link is the one child a location cannot import without, so every
// minimal location below carries it.
const std::string kLink = "<LocalSecuritySettingLink>Office Setting</LocalSecuritySettingLink>";
// A complete AlSignature, used both inside kFull and on its own as a CAlSignature that is added to
// a location.
const std::string kSignature =
    "<AlSignature Enable=\"1\"><GatewayAddress><IpAddress>10.0.0.1</IpAddress></GatewayAddress></AlSignature>";
// Sets each attribute and child that the export-failure table names, in that table's order, so the
// export must reproduce it exactly; the second, empty AlSignature makes the signature count two.
const std::string kFull =
    "<Location Name=\"Office\" Enable=\"0\" ExcludedFromAl=\"1\" Description=\"Head office\" "
    "AlGatewayMac=\"00-11-22-33-44-55,66-77-88-99-aa-bb\">" +
    kLink + "<SharingSettingLink>Shared</SharingSettingLink>" + kSignature +
    "<AlSignature/><ControlMode Mode=\"2\"/><KroCommunication Enable=\"1\" DisableKroCommunication=\"0\"/>"
    "<HostIntegrity Enable=\"1\" HostIntegrityTrigger=\"BY_KRO\" HostIntegrityTimer=\"30\"/>"
    "<EAPAuthentication Enable=\"1\" EnableTransparentMode=\"0\"/></Location>";

// Builds a location named Office; attributes must begin with a space, and inner defaults to the
// security link alone, so Location("") is the smallest location that imports.
std::string Location(const std::string& attributes, const std::string& inner = kLink)
{
    return "<Location Name=\"Office\"" + attributes + ">" + inner + "</Location>";
}

// What a location holds after reading xml: its export, or the message its import threw.
std::string ReadBack(const std::string& xml)
{
    CHalberdLocation location;
    const std::string message = MessageOf([&] { ImportText(location, xml); });
    // "<nothing thrown>" is what MessageOf returns when the call completes; any other text is the
    // message that was thrown.
    if (message != "<nothing thrown>")
    {
        // After a refused import the location must refuse to export as an unset object, which
        // shows the import reset it instead of keeping part of the parsed values.
        EXPECT_EQ(MessageOf([&] { ExportText(location); }), "can't export because this is not a voild object")
            << "not reset after: " << message;
        return message;
    }
    return ExportText(location);
}

TEST(HalberdLocation, EveryPartRoundTripsAndCopiesInWritingOrder)
{
    ExpectRoundTrip<CHalberdLocation>(kFull);
    ExpectRoundTrip<CHalberdLocation>(Location(" Description=\"\""));  // present and empty stays so

    CHalberdLocation minimal;
    ImportText(minimal, Location(""));
    int32_t enable = 0;
    // With Enable absent, GetEnable returns -1 yet still fills in 1 as the default; that default
    // is not written back on export.
    EXPECT_EQ(minimal.GetEnable(&enable), -1);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(minimal.GetSharingSettingLink(), nullptr);
    EXPECT_EQ(ExportText(minimal), Location(""));

    CHalberdLocation full;
    ImportText(full, kFull);
    // Both AlSignature children are kept, the empty one included, and the link text is read from
    // the element's value.
    EXPECT_EQ(full.GetAlSignatureCount(), 2u);
    EXPECT_STREQ(full.GetLocalSecuritySettingLink(), "Office Setting");
    full.SetControlMode(full.GetControlMode());  // its own child: an equal copy takes its place
    EXPECT_EQ(ExportText(full), kFull);
}

TEST(HalberdLocation, GatewayAddressText)
{
    // mac(n) writes n as the first two lowercase hex digits of an otherwise fixed address; 18
    // bytes hold the 17 characters and the NUL.
    const auto mac = [](int first) {
        char text[18];
        std::snprintf(text, sizeof text, "%02x-11-22-33-44-55", first);
        return std::string(text);
    };
    // sixteen joins mac(0) through mac(15) with commas and no trailing comma, the largest list
    // that is accepted.
    std::string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += (i ? "," : "") + mac(i);
    const char* notMac = "Thos in AIGateWayMac is not a mac address";
    // Uppercase hex is written back in lowercase and one trailing comma is dropped. A space, an
    // empty entry, a group one digit short or long, a partial second address and an empty value
    // are each refused with notMac, and a non-hex digit is refused with its own message.
    const struct
    {
        std::string text;
        std::string expected;  // the attribute written back, or the message
    } cases[] = {
        {"00-11-22-33-44-55,66-77-88-99-aa-bb", "00-11-22-33-44-55,66-77-88-99-aa-bb"},
        {"00-11-22-33-44-55,66-77-88-99-AA-BB", "00-11-22-33-44-55,66-77-88-99-aa-bb"},
        {"00-11-22-33-44-55,", "00-11-22-33-44-55"},
        {sixteen, sixteen},
        {sixteen + "," + mac(16), "There are more than 16 gatewat mac in AlGateWayMac which is incorrect by spec"},
        {"00-11-22-33-44-55, 66-77-88-99-aa-bb", notMac},
        {"00-11-22-33-44-55,,66-77-88-99-aa-bb", notMac},
        {"00-11-22-33-44-5", notMac},
        {"00-11-22-33-44-555", notMac},
        {"00-11-22-33-44-55,66", notMac},
        {"", notMac},
        {"zz-11-22-33-44-55", "Those in AIGateWayMac is not a mac address"},
    };
    for (const auto& c : cases)
    {
        const std::string read = ReadBack(Location(" AlGatewayMac=\"" + c.text + "\""));
        // A case counts as refused when its expected text contains a fragment that only the error
        // messages have; accepted cases compare the whole exported location, refused ones only the
        // message.
        const bool isText = c.expected.find("AIGate") == std::string::npos &&
                            c.expected.find("There are") == std::string::npos;
        EXPECT_EQ(read, isText ? Location(" AlGatewayMac=\"" + c.expected + "\"") : c.expected) << c.text;
    }
}

TEST(HalberdLocation, GatewayAddressAccessors)
{
    CHalberdLocation location;
    // Each macs[i] is zero except its last byte, which holds i, so a copied entry shows where it
    // came from.
    GatewayMac macs[17] = {};
    for (uint8_t i = 0; i < 17; ++i)
        macs[i][5] = i;
    uint32_t copied = 9;
    uint32_t total = 9;
    // An empty location reports -2 from the getter, and asking to set 17 addresses throws because
    // the limit is 16.
    EXPECT_EQ(location.GetAlGatewayMacs(macs, 16, &copied, &total), -2);
    EXPECT_EQ(MessageOf([&] { location.SetAlGatewayMacs(macs, 17); }),
              "Error!!! The max number of AlGatewayMac is 16 but you want to set 17");
    // Six are stored and four requested: four are copied, copied is 4, total is 6, and out[3]
    // carries 3 from macs[3].
    location.SetAlGatewayMacs(macs, 6);
    GatewayMac out[4] = {};
    EXPECT_EQ(location.GetAlGatewayMacs(out, 4, &copied, &total), 0);
    EXPECT_EQ(copied, 4u);
    EXPECT_EQ(total, 6u);
    EXPECT_EQ(out[3][5], 3);
    // A null copied pointer or a null buffer makes the getter return -1; with a null buffer it
    // still sets copied to 0.
    EXPECT_EQ(location.GetAlGatewayMacs(out, 4, nullptr, &total), -1);
    copied = 9;
    EXPECT_EQ(location.GetAlGatewayMacs(nullptr, 4, &copied, &total), -1);
    EXPECT_EQ(copied, 0u);
    location.SetAlGatewayMacs(macs, 16);

    // Present and empty: nothing to write, and the export says so.
    location.SetName("Office");
    location.SetLocalSecuritySettingLink("Office Setting");
    // Zero addresses from a non-null array mark the list present but empty, which the export
    // refuses; a null array with zero clears it, and the location then exports as if the list had
    // never been set.
    location.SetAlGatewayMacs(macs, 0);
    EXPECT_EQ(MessageOf([&] { ExportText(location); }),
              "BUGGGG!!! We have AIGateWayMac setting but the number of mac is 0");
    location.SetAlGatewayMacs(nullptr, 0);
    EXPECT_EQ(ExportText(location), Location(""));
}

TEST(HalberdLocation, ImportFailuresResetTheLocation)
{
    // A missing Name and a 256-character Name give the same message. An empty or non-numeric
    // Enable, a negative ExcludedFromAl, an empty link element and bad values inside
    // HostIntegrity, ControlMode or AlSignature are each refused by name.
    const struct
    {
        std::string xml;
        const char* message;
    } cases[] = {
        {"<Location>" + kLink + "</Location>", "import location failed because no name"},
        {"<Location Name=\"" + std::string(256, 'n') + "\">" + kLink + "</Location>",
         "import location failed because no name"},
        {Location("", ""), "import location failed because no local security setting"},
        {Location("", "<LocalSecuritySettingLink/>"), "import location failed because no local security setting value"},
        {Location(" Enable=\"x\""), "import laction faild due to bad enable value in the enable"},
        {Location(" Enable=\"\""), "import laction faild due to bad enable value in the enable"},
        {Location(" ExcludedFromAl=\"-1\""), "import laction faild due to bad excludedfromAl value in the enable"},
        {Location("", kLink + "<SharingSettingLink/>"), "import location failed because no sharing setting value"},
        {Location("", kLink + "<HostIntegrity HostIntegrityTimer=\"x\"/>"),
         "Fail to import HostIntegrity from profile"},
        {Location("", kLink + "<ControlMode Mode=\"x\"/>"), "Fail to import ControlMode from profile"},
        {Location("", kLink + "<AlSignature Enable=\"x\"/>"), "Fail to import AlSignature from profile"},
    };
    // ReadBack also checks after each refusal that the location was reset.
    for (const auto& c : cases)
        EXPECT_EQ(ReadBack(c.xml), c.message) << c.xml;

    // An empty Name is refused by its setter.
    CHalberdLocation location;
    EXPECT_EQ(MessageOf([&] { ImportText(location, "<Location Name=\"\">" + kLink + "</Location>"); }),
              "Fail to set name due to length parameter");
    // Only the first child of each name is read.
    EXPECT_EQ(ReadBack(Location("", kLink + "<HostIntegrity Enable=\"1\"/><HostIntegrity Enable=\"x\"/>")),
              Location("", kLink + "<HostIntegrity Enable=\"1\"/>"));
}

TEST(HalberdLocation, ExportFailuresLeaveTheLocationAsItWas)
{
    CHalberdLocation location;
    ImportText(location, kFull);
    // Each row makes one data-manager operation fail on the named element or attribute and gives
    // the message the export must throw; the rows follow kFull's writing order.
    const FailingCall calls[] = {
        {Op::kCreateElement, "Location", "create location element failed"},
        {Op::kSetAttribute, "Name", "set name attribute failed"},
        {Op::kSetAttribute, "Enable", "set location Enable attribute failed"},
        {Op::kSetAttribute, "ExcludedFromAl", "set location ExcludedFromAl attribute failed"},
        {Op::kSetAttribute, "Description", "set description attribute failed"},
        {Op::kSetAttribute, "AlGatewayMac", "set AlGatewayMac value failed"},
        {Op::kCreateElement, "LocalSecuritySettingLink", "create security setting link element failed"},
        {Op::kSetElementValue, "LocalSecuritySettingLink", "set security setting name attribute failed"},
        {Op::kCreateElement, "SharingSettingLink", "create security setting link element failed"},
        {Op::kSetElementValue, "SharingSettingLink", "set sharing setting name attribute failed"},
        {Op::kCreateElement, "AlSignature", "Fail to export alsignature to profile"},
        {Op::kCreateElement, "ControlMode", "Fail to export ControlMode to profile"},
        {Op::kCreateElement, "KroCommunication", "Fail to export KroCommunication to profile"},
        {Op::kCreateElement, "HostIntegrity", "Fail to export HostIntegrity to profile"},
        {Op::kCreateElement, "EAPAuthentication", "Fail to export EAP Authentication to profile"},
    };
    ExpectExportFailures(location, calls);

    CHalberdLocation empty;
    // A null data manager is reported even on an unset location, before its contents are looked
    // at.
    EXPECT_EQ(MessageOf([&] { empty.ExportToDm(nullptr, DM_ROOT_HANDLE); }),
              "export location failed due to bad parameters");
    // A name alone does not make the location exportable; the local security setting link is
    // needed as well.
    empty.SetName("Office");
    EXPECT_EQ(MessageOf([&] { ExportText(empty); }), "can't export because this is not a voild object");
}

TEST(HalberdLocation, TextLimitsAndPresence)
{
    CHalberdLocation location;
    // 255 characters is the longest name kept; 256 characters and the empty string are length
    // errors, and null is a bad parameter.
    EXPECT_EQ(location.SetName(std::string(255, 'n').c_str()), 0);
    EXPECT_EQ(MessageOf([&] { location.SetName(std::string(256, 'n').c_str()); }),
              "Fail to set name due to length parameter");
    EXPECT_EQ(MessageOf([&] { location.SetName(nullptr); }), "Fail to set name due to bad parameter");
    EXPECT_EQ(MessageOf([&] { location.SetName(""); }), "Fail to set name due to length parameter");
    // The link's limit is 1023 characters, and the description also refuses 1024.
    location.SetLocalSecuritySettingLink(std::string(1023, 'l').c_str());
    EXPECT_EQ(MessageOf([&] { location.SetLocalSecuritySettingLink(std::string(1024, 'l').c_str()); }),
              "Fail to set security setting name due to length parameter");
    EXPECT_EQ(MessageOf([&] { location.SetSharingSettingLink(nullptr); }),
              "Fail to set sharing setting name due to bad parameter");
    EXPECT_EQ(MessageOf([&] { location.SetDescription(std::string(1024, 'd').c_str()); }),
              "Fail to set description due to length parameter");
    EXPECT_EQ(MessageOf([&] { location.SetDescription(nullptr); }), "Fail to set description due to bad parameter");
    // The refused calls after it left the 255-character name in place.
    EXPECT_EQ(std::string(location.GetName()).size(), 255u);

    // The sharing link's setter alone never makes it present.
    location.SetSharingSettingLink("Shared");
    EXPECT_EQ(location.GetSharingSettingLink(), nullptr);
    // Both getters throw on a null out-pointer instead of returning a code.
    EXPECT_EQ(MessageOf([&] { location.GetEnable(nullptr); }), "Invalid paramter (NULL)in Enable (Location)");
    EXPECT_EQ(MessageOf([&] { location.GetExcludedFromAl(nullptr); }),
              "Invalid paramter (NULL) in EXCLUDEDFROMAL (Location)");
}

TEST(HalberdLocation, CopyDumpAndSignatureList)
{
    CHalberdLocation fresh;
    // A fresh location's dump shows both flags as not set, the description as None and a separate
    // line for the missing sharing link.
    EXPECT_EQ(Text(fresh.Dump()),
              "====== Halberd Location Dump ======\nEnable: net set\nExcludedFromAl: net set\nName: "
              "\nDescription: None\nLocalSecuritySetting: \nNo SharingSettingLink");
    // Copying from an object that was never imported is refused.
    EXPECT_EQ(MessageOf([&] { CopyOf<CHalberdLocation>(static_cast<const IHalberdLocation&>(fresh)); }),
              "import failed due to bad object");

    CHalberdLocation location;
    // With Enable set and an empty Description present, the dump shows the value and an empty
    // description instead of None.
    ImportText(location, Location(" Enable=\"1\" Description=\"\"", kLink + "<SharingSettingLink>S</SharingSettingLink>"));
    EXPECT_EQ(Text(location.Dump()),
              "====== Halberd Location Dump ======\nEnable:\t1\nExcludedFromAl: net set\nName: Office"
              "\nDescription: \nLocalSecuritySetting: Office Setting\nSharingSettingLink: S");
    EXPECT_EQ(ExportText(*CopyOf<CHalberdLocation>(static_cast<const IHalberdLocation&>(location))),
              ExportText(location));

    // On an empty signature list, index 0 reads as null and removing it does not throw.
    EXPECT_EQ(location.GetAlSignatureAt(0), nullptr);
    location.RemoveAlSignatureAt(0);
    CAlSignature signature;
    ImportText(signature, kSignature);
    // Index 7 is past the end, yet the signature is still added; AddLocalHostAddress adds a
    // second, so the count is two.
    location.AddAlSignatureAt(7, &signature);
    location.AddLocalHostAddress(&signature);
    EXPECT_EQ(location.HasAlSignatures(), 1);
    EXPECT_EQ(location.GetAlSignatureCount(), 2u);
    // The list holds a copy, not the caller's object.
    EXPECT_NE(location.GetAlSignatureAt(0), &signature);
    EXPECT_NE(Text(location.Dump()).find("AlSignatures: \n"), std::string::npos);
    EXPECT_EQ(MessageOf([&] { location.AddLocalHostAddress(nullptr); }),
              "CHalberdLocation::AddLocalHostAddress() parameter = NULL");
    EXPECT_EQ(MessageOf([&] { location.ImportFromConfig(nullptr); }), "import failed due to bad point");
}

// ---- the zone

std::string Named(const std::string& name)
{
    // A minimal location with the given name, so that zone entries can be told apart in an export.
    return "<Location Name=\"" + name + "\">" + kLink + "</Location>";
}

TEST(HalberdLocationZone, IndexRules)
{
    CHalberdLocationZone zone;
    EXPECT_EQ(zone.GetCount(), 0u);
    // An empty zone rejects index 0 for both reading and removal; each message carries the index
    // and the count.
    EXPECT_EQ(MessageOf([&] { zone.GetAt(0); }), "invalid index= 0, max=0");
    EXPECT_EQ(MessageOf([&] { zone.RemoveAt(0); }), "invalid index=0, max= 0");
    CHalberdLocation a, b, c;
    ImportText(a, Named("A"));
    ImportText(b, Named("B"));
    ImportText(c, Named("C"));
    // Out-of-range inserts append: InsertAt(5) on an empty zone gives [A], Add gives [A,B],
    // InsertAt(3) gives [A,B,C], InsertAt(0) gives [C,A,B,C], and InsertAt(9) gives [C,A,B,C,A].
    zone.InsertAt(5, &a);
    zone.Add(&b);
    zone.InsertAt(3, &c);
    zone.InsertAt(0, &c);
    zone.InsertAt(9, &a);
    EXPECT_EQ(ExportText(zone), "<Locations>" + Named("C") + Named("A") + Named("B") + Named("C") + Named("A") +
                                    "</Locations>");
    // With five entries, index 5 is one past the end.
    EXPECT_EQ(MessageOf([&] { zone.GetAt(5); }), "invalid index= 5, max=5");
    EXPECT_EQ(MessageOf([&] { zone.RemoveAt(5); }), "invalid index=5, max= 5");
    const CHalberdLocation unnamed;
    // A location without a name cannot be added, and the count stays at five.
    EXPECT_EQ(MessageOf([&] { zone.Add(&unnamed); }), "failed to add new one");
    EXPECT_EQ(zone.GetCount(), 5u);
}

TEST(HalberdLocationZone, ImportReadsEveryChildAsALocation)
{
    ExpectRoundTrip<CHalberdLocationZone>("<Locations>" + Named("A") + Named("B") + "</Locations>");
    CHalberdLocationZone zone;
    // The child's tag is not checked: a <Place> with a name and link imports as a location and is
    // written back as <Location>.
    ImportText(zone, "<Locations>" + Named("A") + "<Place Name=\"B\">" + kLink + "</Place></Locations>");
    EXPECT_EQ(ExportText(zone), "<Locations>" + Named("A") + Named("B") + "</Locations>");
    // The zone dump is a header followed by each location's dump, each ending in a newline.
    EXPECT_EQ(Text(zone.Dump()), "====== Halberd Location Zone Dump ======\n" + Text(zone.GetAt(0)->Dump()) + "\n" +
                                     Text(zone.GetAt(1)->Dump()) + "\n");

    // A failing child discards the whole zone, so the count drops to 0 from the two entries held
    // before.
    EXPECT_EQ(MessageOf([&] { ImportText(zone, "<Locations><Location>" + kLink + "</Location></Locations>"); }),
              "failed to import from DM");
    EXPECT_EQ(zone.GetCount(), 0u);
    // The first child imports, but <Other/> has no name, and the zone still ends up empty.
    EXPECT_EQ(MessageOf([&] { ImportText(zone, "<Locations>" + Named("A") + "<Other/></Locations>"); }),
              "failed to import from DM");
    EXPECT_EQ(ExportText(zone), "<Locations/>");
    // An empty <Locations/> is refused on import because it has no child to enumerate.
    EXPECT_EQ(MessageOf([&] { ImportText(zone, ExportText(zone)); }), "failed to enum element");
    EXPECT_EQ(MessageOf([&] { zone.ImportFromConfig(nullptr); }), "failed to import due to bad point");
}

}  // namespace
