/*
 * Tests for CNetworkInterfaceGroupLink, one element whose text is a name and whose optional Enable
 * and Include attributes are integers. Each test drives the link through the TestKit helpers:
 * ImportText parses XML and imports it, ExportText writes it back, and ExpectExportFailures takes
 * a table of data-manager calls to fail one at a time. The checks cover round trips with a fixed
 * attribute order, the messages for refused imports and copies, the 1023-byte name limit with
 * cutting that respects UTF-8, and that a refused import leaves the name empty and Enable unset.
 */
#include "NetworkInterfaceGroupLink.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Fully set link. Later tests import it first so that a failure can be seen to clear values that
// were already there.
const char* const kFull = "<NetworkInterfaceGroupLink Enable=\"1\" Include=\"0\">Office LAN</NetworkInterfaceGroupLink>";

TEST(NetworkInterfaceGroupLink, RoundTripsAndDumps)
{
    ExpectRoundTrip<CNetworkInterfaceGroupLink>(kFull);
    // Attributes are written in a fixed order, Enable before Include, whatever order the input
    // used.
    ExpectRoundTrip<CNetworkInterfaceGroupLink>(
        "<NetworkInterfaceGroupLink Include=\"1\" Enable=\"0\">g</NetworkInterfaceGroupLink>",
        "<NetworkInterfaceGroupLink Enable=\"0\" Include=\"1\">g</NetworkInterfaceGroupLink>");
    CNetworkInterfaceGroupLink link;
    ImportText(link, "<NetworkInterfaceGroupLink Enable=\"1\">g</NetworkInterfaceGroupLink>");
    // An absent Include dumps as "not set" rather than as a number.
    EXPECT_EQ(Text(link.Dump()),
              "====== QOR NetworkInterfaceGroupLink Dump ======\nCharacter Data:    g\nEnable:\t1\nInclude:\tnot set");
}

TEST(NetworkInterfaceGroupLink, ImportReadsWhatIsThereAndRefusesBadValues)
{
    struct Case
    {
        const char* xml;
        const char* message;  // nullptr: read
    } const cases[] = {
        {"<NetworkInterfaceGroupLink/>", "import NetworkInterfaceGroupLink failed because no CharacterData"},
        {"<NetworkInterfaceGroupLink Enable=\"x\">g</NetworkInterfaceGroupLink>",
         "get NetworkInterfaceGroupLink attribute Enable failed due to bad value"},
        {"<NetworkInterfaceGroupLink Include=\"\">g</NetworkInterfaceGroupLink>",
         "get NetworkInterfaceGroupLink attribute Include failed due to bad value"},
        {"<NetworkInterfaceGroupLink>g</NetworkInterfaceGroupLink>", nullptr},
    };
    // Each case starts from kFull. A refused import must clear the earlier name and Enable, and a
    // read one must replace set attributes with absent ones.
    for (const Case& c : cases)
    {
        CNetworkInterfaceGroupLink link;
        ImportText(link, kFull);
        const auto thrown = Catch([&] { ImportText(link, c.xml); });
        if (c.message == nullptr)
        {
            EXPECT_FALSE(thrown);
            // Importing the bare element drops both attributes, so the export equals the input
            // exactly.
            EXPECT_EQ(ExportText(link), c.xml);
            continue;
        }
        ASSERT_TRUE(thrown) << c.xml;
        EXPECT_EQ(thrown->message, c.message);
        EXPECT_EQ(thrown->file, "NetworkInterfaceGroupLink.cpp");
        // After a refused import the name is empty and Enable reports -2, the result these tests
        // get for an unset value.
        EXPECT_STREQ(link.GetCharacterData(), "");
        int32_t value = 0;
        EXPECT_EQ(link.GetEnable(&value), -2);
    }
    // A name that does not fit the field cannot be read.
    CNetworkInterfaceGroupLink link;
    // 1024 bytes is one past the 1023 the field holds (see NameAndFlags), so import treats the
    // text as missing. 1023 bytes is read in full.
    const std::string name(1024, 'n');
    EXPECT_EQ(MessageOf([&] { ImportText(link, "<NetworkInterfaceGroupLink>" + name + "</NetworkInterfaceGroupLink>"); }),
              "import NetworkInterfaceGroupLink failed because no CharacterData");
    ImportText(link, "<NetworkInterfaceGroupLink>" + name.substr(1) + "</NetworkInterfaceGroupLink>");
    EXPECT_EQ(std::string(link.GetCharacterData()), name.substr(1));
}

TEST(NetworkInterfaceGroupLink, ImportGivesTheResultOfReadingInclude)
{
    CNetworkInterfaceGroupLink link;
    DmPtr dm = Parse("<NetworkInterfaceGroupLink Include=\"1\">g</NetworkInterfaceGroupLink>");
    // Import returns the result of reading Include: 0 when it is there, and DM_ERROR when it is
    // absent, without throwing.
    EXPECT_EQ(link.ImportFromDm(dm.get(), DM_ROOT_HANDLE), 0);
    dm = Parse("<NetworkInterfaceGroupLink>g</NetworkInterfaceGroupLink>");
    EXPECT_EQ(link.ImportFromDm(dm.get(), DM_ROOT_HANDLE), DM_ERROR);
}

TEST(NetworkInterfaceGroupLink, NameAndFlags)
{
    CNetworkInterfaceGroupLink link;
    link.SetCharacterData("ABCDEF");
    // A shorter second name replaces the first completely, with no tail of the old one left.
    link.SetCharacterData("XY");
    EXPECT_STREQ(link.GetCharacterData(), "XY");
    // A longer name is cut to the field.
    link.SetCharacterData(std::string(2000, 'a').c_str());
    EXPECT_EQ(std::string(link.GetCharacterData()), std::string(1023, 'a'));
    // ... never inside a character, so the name can still be written.
    link.SetCharacterData((std::string(1022, 'a') + "\xc3\xa9").c_str());
    EXPECT_EQ(std::string(link.GetCharacterData()), std::string(1022, 'a'));
    EXPECT_EQ(ExportText(link), "<NetworkInterfaceGroupLink>" + std::string(1022, 'a') + "</NetworkInterfaceGroupLink>");
    // A null name is stored as empty, and an empty name still exports an open and close tag pair.
    link.SetCharacterData(nullptr);
    EXPECT_STREQ(link.GetCharacterData(), "");
    EXPECT_EQ(ExportText(link), "<NetworkInterfaceGroupLink></NetworkInterfaceGroupLink>");

    int32_t value = 5;
    // A null out pointer gives -1. An unset value gives -2 and leaves the out value alone, so 5
    // stays 5.
    EXPECT_EQ(link.GetEnable(nullptr), -1);
    EXPECT_EQ(link.GetInclude(&value), -2);
    EXPECT_EQ(value, 5);
    const int32_t zero = 0;
    // Zero is a real value: set through a pointer, Include reads back 0 with result 0.
    link.SetInclude(&zero);
    EXPECT_EQ(link.GetInclude(&value), 0);
    EXPECT_EQ(value, 0);
    // Passing null to the setter makes Include unset again.
    link.SetInclude(nullptr);
    EXPECT_EQ(link.GetInclude(&value), -2);
    EXPECT_EQ(link.Reset(), 0);
}

TEST(NetworkInterfaceGroupLink, CopiesNeedANameThatFits)
{
    CNetworkInterfaceGroupLink link;
    ImportText(link, kFull);
    // A copy made through the interface type carries the name and both attributes.
    EXPECT_EQ(ExportText(*CopyOf<CNetworkInterfaceGroupLink>(static_cast<const INetworkInterfaceGroupLink&>(link))),
              kFull);

    CNetworkInterfaceGroupLink target;
    ImportText(target, kFull);
    const CNetworkInterfaceGroupLink empty;
    // A source with an empty name is refused, and the target's name is cleared all the same.
    EXPECT_EQ(MessageOf([&] { target.ImportFromConfig(&empty); }), "import failed due to bad Character Data");
    EXPECT_STREQ(target.GetCharacterData(), "");
    ImportText(target, kFull);
    // A null source is refused too, and Enable is unset afterwards.
    EXPECT_EQ(MessageOf([&] { target.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    int32_t value = 0;
    EXPECT_EQ(target.GetEnable(&value), -2);
}

TEST(NetworkInterfaceGroupLink, FailedExportThrowsAndLeavesTheLink)
{
    // Each row names one data-manager call to fail, by operation and by element or attribute name,
    // and the message the export must throw for it.
    const FailingCall calls[] = {
        {Op::kCreateElement, "NetworkInterfaceGroupLink", "create NetworkInterfaceGroupLink element failed"},
        {Op::kSetElementValue, "NetworkInterfaceGroupLink", "set NetworkInterfaceGroupLink character data failed"},
        {Op::kSetAttribute, "Enable", "set NetworkInterfaceGroupLink attribute Enable failed"},
        {Op::kSetAttribute, "Include", "set NetworkInterfaceGroupLink attribute include failed"},
    };
    CNetworkInterfaceGroupLink link;
    ImportText(link, kFull);
    ExpectExportFailures(link, calls);
}

}  // namespace
