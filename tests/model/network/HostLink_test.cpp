/*
 * Tests CHostLink, which holds four optional names in two exclusive pairs: Source with
 * Destination, and Local with Remote. Setters and import refuse a name from one pair while the
 * other pair is set, and the message names the refused attribute. Import reads each attribute
 * through the data manager, where codes -104 and -108 count as bad values that reset the link and
 * throw, while other failures leave that name absent. Export writes only the names that are set,
 * Source before Destination and Local before Remote.
 */
#include "HostLink.h"

#include "TestKit.h"

#include <gtest/gtest.h>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Message for refusing Remote while Source or Destination is set; the next constant is the same
// refusal for Local.
const char* const kRemoteRefused =
    "set <HOST> attribute Remote failed because you have source or destination setting. Remote can just work with "
    "Local";
const char* const kLocalRefused =
    "set <HOST> attribute Local failed because you have source or destination setting. Local can just work with "
    "Remote";

TEST(HostLink, RoundTrips)
{
    ExpectRoundTrip<CHostLink>("<Hosts Source=\"a\" Destination=\"b\"/>");
    // Attribute order in the input does not matter; export puts Source first.
    ExpectRoundTrip<CHostLink>("<Hosts Destination=\"b\" Source=\"a\"/>", "<Hosts Source=\"a\" Destination=\"b\"/>");
    ExpectRoundTrip<CHostLink>("<Hosts Local=\"lan\" Remote=\"web\"/>");
    // No names at all is valid and exports a bare element, as a new link does.
    ExpectRoundTrip<CHostLink>("<Hosts/>");
    CHostLink link;
    EXPECT_EQ(ExportText(link), "<Hosts/>");
}

TEST(HostLink, NamesOfBothPairsAreRefusedOnImport)
{
    struct Case
    {
        const char* xml;
        const char* message;
    } const cases[] = {
        {"<Hosts Destination=\"b\" Remote=\"r\"/>", kRemoteRefused},
        {"<Hosts Source=\"a\" Local=\"l\"/>", kLocalRefused},
        {"<Hosts Source=\"a\" Local=\"\"/>", kLocalRefused},
    };
    // Even an empty Local is refused once Source is set.
    for (const Case& c : cases)
    {
        CHostLink link;
        const auto thrown = Catch([&] { ImportText(link, c.xml); });
        ASSERT_TRUE(thrown) << c.xml;
        EXPECT_EQ(thrown->message, c.message);
        EXPECT_EQ(thrown->file, "HostLink.cpp");
        // A refused import resets the link to no names.
        EXPECT_EQ(ExportText(link), "<Hosts/>") << c.xml;
    }
}

TEST(HostLink, BadValuesResetAndThrow)
{
    struct Case
    {
        const char* attribute;
        const char* message;
    } const cases[] = {
        {"Source", "set <HOST> attribute Source failed due to bad value"},
        {"Destination", "set <HOST> attribute Destination failed due to bad value"},
        {"Local", "set hostlink attribute local failed due to bad value"},
        {"Remote", "set hostlink attribute remote failed due to bad value"},
    };
    for (const Case& c : cases)
    {
        // Each attribute is failed with both bad-value codes; the failure fires even for
        // attributes the document lacks, such as Source here, so every attribute read is
        // attempted.
        for (int32_t code : {-104, -108})
        {
            DmPtr real = Parse("<Hosts Local=\"l\"/>");
            FailingDataMan dm(real.get());
            dm.FailOn(Op::kGetAttribute, c.attribute, code);
            CHostLink link;
            EXPECT_EQ(MessageOf([&] { link.ImportFromDm(&dm, DM_ROOT_HANDLE); }), c.message);
            // A bad value drops every name, including the Local that was present.
            EXPECT_EQ(ExportText(link), "<Hosts/>");
        }
    }
    // Any other failure leaves the name empty.
    DmPtr real = Parse("<Hosts Local=\"l\" Remote=\"r\"/>");
    FailingDataMan dm(real.get());
    dm.FailOn(Op::kGetAttribute, "Local", -1);
    CHostLink link;
    link.ImportFromDm(&dm, DM_ROOT_HANDLE);
    // Only Local is lost; Remote still imports, so one failed read does not stop the others.
    EXPECT_EQ(ExportText(link), "<Hosts Remote=\"r\"/>");
}

TEST(HostLink, SettersKeepThePairsApart)
{
    CHostLink link;
    const CInlineString source("src");
    const CInlineString local("lan");
    // With Source set, both Local and Remote are refused and the link keeps only Source.
    link.SetSource(&source);
    EXPECT_EQ(MessageOf([&] { link.SetLocal(&local); }), kLocalRefused);
    EXPECT_EQ(MessageOf([&] { link.SetRemote(&local); }), kRemoteRefused);
    EXPECT_EQ(ExportText(link), "<Hosts Source=\"src\"/>");
    // A null pointer clears Source, which frees the Local and Remote pair.
    link.SetSource(nullptr);
    link.SetLocal(&local);
    // The reverse: Local now blocks both Source and Destination, each with its own message.
    EXPECT_EQ(MessageOf([&] { link.SetSource(&source); }),
              "set hostlink attribute source failed because you have local or remote setting. source can just work "
              "with destination");
    EXPECT_EQ(MessageOf([&] { link.SetDestination(&source); }),
              "set <HOST> attribute Destination failed because you have local or remote setting. Destination can "
              "just work with Source");
    EXPECT_EQ(ExportText(link), "<Hosts Local=\"lan\"/>");
}

TEST(HostLink, GettersOfAbsentNamesLeaveTheString)
{
    CHostLink link;
    CInlineString out("kept");
    // An unset name returns -2 and leaves the output string untouched; a set one returns 0 and
    // overwrites it.
    EXPECT_EQ(link.GetRemote(&out), -2);
    EXPECT_EQ(Text(out), "kept");
    const CInlineString remote("web");
    link.SetRemote(&remote);
    EXPECT_EQ(link.GetRemote(&out), 0);
    EXPECT_EQ(Text(out), "web");
}

TEST(HostLink, FailedExportThrowsAndLeavesTheLink)
{
    CHostLink link;
    ImportText(link, "<Hosts Source=\"a\" Destination=\"b\"/>");
    // Creating the link element fails with -113, and the link throws its own message for it.
    for (const char* element : {"Hosts"})
    {
        DmPtr real = NewDocument();
        FailingDataMan dm(real.get());
        dm.FailOn(Op::kCreateElement, element, -113);
        EXPECT_EQ(MessageOf([&] { link.ExportToDm(&dm, DM_ROOT_HANDLE); }), "create hostlink element failed");
    }
    DmPtr real = NewDocument();
    FailingDataMan dm(real.get());
    dm.FailOn(Op::kSetAttribute, "Destination", -1);
    // A failed attribute write after the element exists gets a generic message, and the created
    // element's handle must still be closed.
    EXPECT_EQ(MessageOf([&] { link.ExportToDm(&dm, DM_ROOT_HANDLE); }), "set hostlink attribute failed");
    EXPECT_EQ(dm.OpenHandles(), 0);
    // Export does not change the link.
    EXPECT_EQ(ExportText(link), "<Hosts Source=\"a\" Destination=\"b\"/>");
}

TEST(HostLink, CopyAndDump)
{
    CHostLink link;
    ImportText(link, "<Hosts Local=\"lan\" Remote=\"web\"/>");
    // CopyOf builds a new link through the read-only interface.
    const auto copy = CopyOf<CHostLink>(static_cast<const IHostLink&>(link));
    EXPECT_EQ(ExportText(*copy), "<Hosts Local=\"lan\" Remote=\"web\"/>");
    // The dump lists all four names, empty ones included, each after a tab.
    EXPECT_EQ(Text(link.Dump()),
              "============HostLink Dump==========\nSource:\t\nDestination:\t\nLocal:\tlan\nRemote:\tweb\n");
    // A null source does not throw here but clears all four names.
    copy->ImportFromConfig(nullptr);
    EXPECT_EQ(ExportText(*copy), "<Hosts/>");
}

}  // namespace
