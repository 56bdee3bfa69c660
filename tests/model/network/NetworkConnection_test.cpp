/*
 * Tests CNetworkConnection, which holds an optional ConnectionStatus and an optional owned
 * NetworkInterfaceGroupLink child. Import reads the status, then opens the first link child and
 * hands it to the link's own import; export writes the status and then the link. The link setter
 * stores a copy rather than the caller's object, and the status setter stores values other than 1
 * as 0. Failed imports reset both parts, and FailingDataMan checks thrown messages and that
 * handles are closed.
 */
#include "NetworkConnection.h"

#include "TestKit.h"

#include <gtest/gtest.h>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Status 1 with an enabled link; most cases start from this state.
const char* const kFull =
    "<NetworkConnection ConnectionStatus=\"1\"><NetworkInterfaceGroupLink Enable=\"1\">Office LAN"
    "</NetworkInterfaceGroupLink></NetworkConnection>";

TEST(NetworkConnection, RoundTripsAndDumps)
{
    ExpectRoundTrip<CNetworkConnection>(kFull);
    ExpectRoundTrip<CNetworkConnection>("<NetworkConnection ConnectionStatus=\"2\"/>");
    // Only the first link counts; other children are ignored.
    ExpectRoundTrip<CNetworkConnection>(
        "<NetworkConnection><Other/><NetworkInterfaceGroupLink>a</NetworkInterfaceGroupLink>"
        "<NetworkInterfaceGroupLink>b</NetworkInterfaceGroupLink></NetworkConnection>",
        "<NetworkConnection><NetworkInterfaceGroupLink>a</NetworkInterfaceGroupLink></NetworkConnection>");

    CNetworkConnection connection;
    EXPECT_EQ(ExportText(connection), "<NetworkConnection/>");
    // A new connection's dump reports both status and link as absent.
    EXPECT_EQ(Text(connection.Dump()),
              "\n====== NetworkConnection Dump ======\nConnection status is not defined"
              "\n Does not contain NetworkInterfaceGroupLink subelement");
    ImportText(connection, kFull);
    // Status 1 prints as ONLINE, followed by the link's own dump, whose Include shows as not set.
    EXPECT_EQ(Text(connection.Dump()),
              "\n====== NetworkConnection Dump ======\n Connection status: ONLINE"
              "====== QOR NetworkInterfaceGroupLink Dump ======\nCharacter Data:    Office LAN\nEnable:\t1"
              "\nInclude:\tnot set");
    ImportText(connection, "<NetworkConnection ConnectionStatus=\"2\"/>");
    // Status 2 prints OFFLINE, and import keeps 2 as read even though the setter would store it as
    // 0.
    EXPECT_EQ(Text(connection.Dump()),
              "\n====== NetworkConnection Dump ======\n Connection status: OFFLINE"
              "\n Does not contain NetworkInterfaceGroupLink subelement");
}

TEST(NetworkConnection, StatusSetterAndGetter)
{
    CNetworkConnection connection;
    int32_t status = 9;
    // With no status the getter returns -2 and leaves the output as it was.
    EXPECT_EQ(connection.GetConnectionStatus(&status), -2);
    EXPECT_EQ(status, 9);
    // Only 1 is stored as given; 2, 0 and -1 all become 0.
    for (const auto& [given, stored] : {std::pair{1, 1}, std::pair{2, 0}, std::pair{0, 0}, std::pair{-1, 0}})
    {
        connection.SetConnectionStatus(&given);
        EXPECT_EQ(connection.GetConnectionStatus(&status), 0);
        EXPECT_EQ(status, stored);
    }
    EXPECT_EQ(MessageOf([&] { connection.SetConnectionStatus(nullptr); }),
              "Failed to SetConnectionStatus due to bad pointer");
    EXPECT_EQ(MessageOf([&] { connection.GetConnectionStatus(nullptr); }),
              "Failed to GetConnectionStatus due to bad pointer");
    EXPECT_EQ(MessageOf([&] { connection.GetNetworkInterfaceGroupLink(nullptr); }),
              "Failed to GetNetworkInterfaceGroupLink due to bad pointer");
    // The pointer starts non-null so the test can see the getter write null when no link is held.
    INetworkInterfaceGroupLink* link = reinterpret_cast<INetworkInterfaceGroupLink*>(&connection);
    EXPECT_EQ(connection.GetNetworkInterfaceGroupLink(&link), -2);
    EXPECT_EQ(link, nullptr);
}

TEST(NetworkConnection, ImportFailures)
{
    // An empty status is absent; one that is no number fails.
    CNetworkConnection connection;
    ImportText(connection, "<NetworkConnection ConnectionStatus=\"\"/>");
    EXPECT_EQ(ExportText(connection), "<NetworkConnection/>");
    // Importing the full text first shows that a failed status parse clears the link as well.
    ImportText(connection, kFull);
    EXPECT_EQ(MessageOf([&] { ImportText(connection, "<NetworkConnection ConnectionStatus=\"on\"/>"); }),
              "get Halberd CNetworkConnection attribute ConnectionStatus failed due to bad value");
    EXPECT_EQ(ExportText(connection), "<NetworkConnection/>");

    // Codes -104 and -102 on opening the link child throw and reset; the case after the loop shows
    // -1 just means no link.
    for (int32_t code : {-104, -102})
    {
        DmPtr real = Parse(kFull);
        FailingDataMan dm(real.get());
        dm.FailOn(Op::kOpenChild, "NetworkConnection", code);
        EXPECT_EQ(MessageOf([&] { connection.ImportFromDm(&dm, DM_ROOT_HANDLE); }),
                  "import action fail due to bad NetworkInterfaceGroupLink value in the profile");
        EXPECT_EQ(ExportText(connection), "<NetworkConnection/>");
    }
    // Any other result: no link.
    DmPtr real = Parse(kFull);
    FailingDataMan dm(real.get());
    dm.FailOn(Op::kOpenChild, "NetworkConnection", -1);
    connection.ImportFromDm(&dm, DM_ROOT_HANDLE);
    // The status still imports, since only the link lookup failed.
    EXPECT_EQ(ExportText(connection), "<NetworkConnection ConnectionStatus=\"1\"/>");
}

TEST(NetworkConnection, FailingLinkImportPassesOnAndClosesItsHandle)
{
    DmPtr real = Parse("<NetworkConnection ConnectionStatus=\"0\"><NetworkInterfaceGroupLink Include=\"x\">g"
                       "</NetworkInterfaceGroupLink></NetworkConnection>");
    FailingDataMan dm(real.get());
    CNetworkConnection connection;
    // An Include of "x" fails in the link's own import, whose exception passes through with its
    // own message and file.
    const auto thrown = Catch([&] { connection.ImportFromDm(&dm, DM_ROOT_HANDLE); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "get NetworkInterfaceGroupLink attribute Include failed due to bad value");
    EXPECT_EQ(thrown->file, "NetworkInterfaceGroupLink.cpp");
    // The child handle opened for the link is closed even though the link threw.
    EXPECT_EQ(dm.OpenHandles(), 0);
}

TEST(NetworkConnection, LinkSetterCopiesBeforeReplacing)
{
    CNetworkConnection connection;
    ImportText(connection, kFull);
    CNetworkInterfaceGroupLink link;
    link.SetCharacterData("Dial-up");
    // The connection keeps its own copy, so changing the caller's link afterwards has no effect.
    connection.SetNetworkInterfaceGroupLink(&link);
    link.SetCharacterData("changed");
    INetworkInterfaceGroupLink* held = nullptr;
    ASSERT_EQ(connection.GetNetworkInterfaceGroupLink(&held), 0);
    EXPECT_NE(held, &link);
    EXPECT_STREQ(held->GetCharacterData(), "Dial-up");
    // A link that cannot be copied leaves the one held.
    const CNetworkInterfaceGroupLink unnamed;
    EXPECT_EQ(MessageOf([&] { connection.SetNetworkInterfaceGroupLink(&unnamed); }),
              "import failed due to bad Character Data");
    EXPECT_EQ(ExportText(connection),
              "<NetworkConnection ConnectionStatus=\"1\"><NetworkInterfaceGroupLink>Dial-up"
              "</NetworkInterfaceGroupLink></NetworkConnection>");
    // Passing in the held link itself keeps its data.
    connection.SetNetworkInterfaceGroupLink(held);  // its own link
    ASSERT_EQ(connection.GetNetworkInterfaceGroupLink(&held), 0);
    EXPECT_STREQ(held->GetCharacterData(), "Dial-up");
    // Null removes the link but keeps the status.
    connection.SetNetworkInterfaceGroupLink(nullptr);
    EXPECT_EQ(ExportText(connection), "<NetworkConnection ConnectionStatus=\"1\"/>");
}

TEST(NetworkConnection, CopiesStatusAndLink)
{
    CNetworkConnection source;
    ImportText(source, kFull);
    CNetworkConnection target;
    ImportText(target, "<NetworkConnection ConnectionStatus=\"2\"/>");
    target.ImportFromConfig(&source);
    EXPECT_EQ(ExportText(target), kFull);
    INetworkInterfaceGroupLink* mine = nullptr;
    INetworkInterfaceGroupLink* theirs = nullptr;
    target.GetNetworkInterfaceGroupLink(&mine);
    source.GetNetworkInterfaceGroupLink(&theirs);
    // The target owns a separate copy of the link.
    EXPECT_NE(mine, theirs);
    // A source without status or link takes both away.
    const CNetworkConnection empty;
    // Importing from a source without status or link clears both.
    target.ImportFromConfig(&empty);
    EXPECT_EQ(ExportText(target), "<NetworkConnection/>");
    // A null source throws, unlike CHostLink, and the target is left as it was.
    EXPECT_EQ(MessageOf([&] { source.ImportFromConfig(nullptr); }), "Failed to Import(config) due to bad pointer");
    EXPECT_EQ(ExportText(source), kFull);
}

TEST(NetworkConnection, FailedExportThrowsAndLeavesTheObject)
{
    // Each row pairs an op and name with the message expected; ExpectExportFailures runs them all
    // against the same imported connection.
    const FailingCall calls[] = {
        {Op::kCreateElement, "NetworkConnection", "create NetworkConnection element failed"},
        {Op::kSetAttribute, "ConnectionStatus", "set ConnectionStatus attribute failed"},
        {Op::kCreateElement, "NetworkInterfaceGroupLink", "create NetworkInterfaceGroupLink element failed"},
        {Op::kSetAttribute, "Enable", "set NetworkInterfaceGroupLink attribute Enable failed"},
    };
    CNetworkConnection connection;
    ImportText(connection, kFull);
    ExpectExportFailures(connection, calls);
}

}  // namespace
