/*
 * Tests CNetBiosGuiConfig, which keeps NetBIOS browse and share permissions as
 * SecurityRuleGroupOnNI links of a security setting. Default sharing sits in two links of the
 * NORMAL setting, one per default tag, and their Enable values carry AllowBrowse and AllowShare.
 * Per-adapter sharing sits in four links per adapter in the setting a location points to, each
 * tied to an interface by its NpNiName. Reading walks from location to setting and pairs each
 * adapter's browse link with its share link. GetSharing also merges in the adapters of a live
 * adapter list. Each test loads a fresh GUI profile through LoadGui and checks records, the links
 * left behind, or exact error texts.
 */
#include "NetBiosGuiConfig.h"
#include "NetworkAdapterList.h"
#include "SettingsProfile.h"

#include "HalberdConfig.h"
#include "NetworkInterface.h"
#include "SecurityRuleGroupOnNI.h"
#include "SecuritySetting.h"

#include <gtest/gtest.h>

namespace {

using namespace settingstest;

// This is the setting that holds the two default links.
const std::string kNormal = "//SecuritySetting[@Name='GUI%GUICONFIG#SSETTING#NORMAL']";
// This is the setting the Home location links to in the loaded profile.
const std::string kHome = "//SecuritySetting[@Name='Home Setting']";
const char kBrowseDefault[] = "GUI%GUICONFIG#SRULEGROUP@NBENABLEYOU_DEFAULT#";
const char kShareDefault[] = "GUI%GUICONFIG#SRULEGROUP@NBENABLEOTHER_DEFAULT#";

// For example, LinkTo(kHome, "X") gives "//SecuritySetting[@Name='Home
// Setting']/SecurityRuleGroupOnNI[SecurityRuleGroupLink='X']".
std::string LinkTo(const std::string& setting, const char* group)
{
    return setting + "/SecurityRuleGroupOnNI[SecurityRuleGroupLink='" + group + "']";
}

// "link enable name" for every link of a setting.
std::vector<std::string> Links(IHalberdProfile* profile, const char* setting)
{
    std::vector<std::string> links;
    const ISecuritySetting* s = SettingNamed(profile, setting);
    for (uint32_t i = 0; i < s->GetSecurityRuleGroupOnNICount(); ++i) {
        const ISecurityRuleGroupOnNI* link = s->GetSecurityRuleGroupOnNIAt(i);
        int32_t enable = 0;
        link->GetEnable(&enable);
        // "-" marks a link with no interface at all. Default links carry an interface without an
        // NpNiName, so their text ends in an empty name, as in "<tag> 1 ".
        CInlineString name("-");
        if (link->GetNetworkInterface() != nullptr)
            link->GetNetworkInterface()->GetNpNiName(&name);
        links.push_back(std::string(link->GetSecurityRuleGroupLink()) + " " + std::to_string(enable) + " " + Str(name));
    }
    return links;
}

// Only the name and the two flags are set; every other field keeps its default.
NetBiosSharingRecord Adapter(const char* name, int32_t browse, int32_t share)
{
    NetBiosSharingRecord record;
    record.AdapterName = name;
    record.AllowBrowse = browse;
    record.AllowShare = share;
    return record;
}

// The loaded defaults read browse 0 and share 1. After writing browse 1 and share 0, they read
// back that way, and the browse default link is serialized enabled with an included interface.
TEST(NetBiosGuiConfig, DefaultSharingReadsAndWrites)
{
    auto profile = LoadGui();
    CNetBiosGuiConfig adapter;
    NetBiosSharingRecord record;
    EXPECT_EQ(adapter.GetDefaultSharing(profile->Get(), &record), 0);
    EXPECT_EQ(record.AllowBrowse, 0);
    EXPECT_EQ(record.AllowShare, 1);
    record.AllowBrowse = 1;
    record.AllowShare = 0;
    adapter.SetDefaultSharing(profile->Get(), &record);
    NetBiosSharingRecord back;
    adapter.GetDefaultSharing(profile->Get(), &back);
    EXPECT_EQ(back.AllowBrowse, 1);
    EXPECT_EQ(back.AllowShare, 0);
    const std::string text = profile->Text();
    EXPECT_NE(text.find(std::string("<SecurityRuleGroupOnNI Enable=\"1\"><SecurityRuleGroupLink>") + kBrowseDefault +
                        "</SecurityRuleGroupLink><NetworkInterface Include=\"1\"/>"),
              std::string::npos);
}

TEST(NetBiosGuiConfig, DefaultLinksFoundInAnyLetterCaseAndEnableAbsentReadsOne)
{
    // The browse link's text is lowered to show that the lookup ignores case. The share link loses
    // Enable, and share still reads 1.
    auto profile = LoadGui({{LinkTo(kNormal, kBrowseDefault) + "/SecurityRuleGroupLink", Kind::kSetText, "",
                             "gui%guiconfig#srulegroup@nbenableyou_default#"},
                            {LinkTo(kNormal, kShareDefault), Kind::kRemoveAttribute, "Enable", ""}});
    NetBiosSharingRecord record;
    CNetBiosGuiConfig().GetDefaultSharing(profile->Get(), &record);
    EXPECT_EQ(record.AllowBrowse, 0);
    EXPECT_EQ(record.AllowShare, 1);
}

TEST(NetBiosGuiConfig, DefaultSharingWithoutItsLinks)
{
    // No browse link: reading leaves the record, writing fails naming the browse tag.
    auto noBrowse = LoadGui({{LinkTo(kNormal, kBrowseDefault), Kind::kRemove, "", ""}});
    // The values 5 and 6 show that GetDefaultSharing returns 0 and leaves the record untouched
    // when the browse link is missing.
    NetBiosSharingRecord record = Adapter("", 5, 6);
    CNetBiosGuiConfig adapter;
    EXPECT_EQ(adapter.GetDefaultSharing(noBrowse->Get(), &record), 0);
    EXPECT_EQ(record.AllowBrowse, 5);
    EXPECT_EQ(record.AllowShare, 6);
    EXPECT_EQ(MessageOf([&] { adapter.SetDefaultSharing(noBrowse->Get(), &record); }),
              std::string("Profile error!!! I can't find the SRuleGroupLink ") + kBrowseDefault +
                  " in the profile. But the location Normalyou ask you to change has a link to the securitysetting.");

    // No share link: reading fails; writing sets the browse link, then fails naming the share tag.
    auto noShare = LoadGui({{LinkTo(kNormal, kShareDefault), Kind::kRemove, "", ""}});
    EXPECT_EQ(MessageOf([&] { adapter.GetDefaultSharing(noShare->Get(), &record); }),
              "Profile error!!! I find SecurityRuleGroupLink for enable browsing but I can't find it for enable sharing");
    record = Adapter("", 1, 1);
    EXPECT_EQ(MessageOf([&] { adapter.SetDefaultSharing(noShare->Get(), &record); }),
              std::string("Profile error!!! I can't find the SRuleGroupLink ") + kShareDefault +
                  " in the profile. But the location Normalyou ask you to change has a link to the securitysetting.");
    // The write failed on the share tag, yet NORMAL's browse default link is already enabled, so
    // SetDefaultSharing writes browse before it looks up share.
    EXPECT_EQ(Links(noShare->Get(), "GUI%GUICONFIG#SSETTING#NORMAL")[1], std::string(kBrowseDefault) + " 1 ");

    // With every link removed, reading reports the count of 0 and does not report a missing tag.
    auto noLinks = LoadGui({{kNormal + "/SecurityRuleGroupOnNI", Kind::kRemove, "", ""}});
    EXPECT_EQ(MessageOf([&] { adapter.GetDefaultSharing(noLinks->Get(), &record); }),
              "Profile error!!! The number of SecurityRuleGroupOnNi of SecuritySetting GUI%GUICONFIG#SSETTING#NORMAL is 0.");
}

TEST(NetBiosGuiConfig, WalkMessages)
{
    // Home's link now points at "gone". "Attic" matches no location. "HOME" finds Home ignoring
    // case, but the setting lookup then fails, and the message echoes the name as it was asked.
    auto profile = LoadGui({{"//Location[@Name='Home']/LocalSecuritySettingLink", Kind::kSetText, "", "gone"}});
    CNetBiosGuiConfig adapter;
    NetBiosSharingRecord records[4];
    int32_t count = 0;
    EXPECT_EQ(MessageOf([&] { adapter.ReadSharing(profile->Get(), "Attic", records, 4, &count); }),
              "Profile error!!! I can't find the location Attic in the profile.");
    EXPECT_EQ(MessageOf([&] { adapter.ReadSharing(profile->Get(), "HOME", records, 4, &count); }),
              "Profile error!!! I can't find the securitysetting gone in the profile. But the location HOMEyou ask you "
              "to change has a link to the securitysetting.");
    const NetBiosSharingRecord none[1];
    // A buffer size of 0 fails with a parameter message, not a profile one.
    EXPECT_EQ(MessageOf([&] { adapter.SetSharing(profile->Get(), "Home", none, 0); }),
              "Bad parameters!!! You pass 0 as the buffer size");
}

TEST(NetBiosGuiConfig, PerAdapterLinksWrittenReadAndRemoved)
{
    // Home's links are cleared first, so only written links remain.
    auto profile = LoadGui({{kHome + "/SecurityRuleGroupOnNI", Kind::kRemove, "", ""}});
    CNetBiosGuiConfig adapter;
    const NetBiosSharingRecord eth0 = Adapter("eth0", 0, 1);
    // For one adapter, four links are added in this order: NBENABLEYOU with AllowBrowse as Enable,
    // NBBLOCK enabled, NBENABLEOTHER with AllowShare, NBBLOCK enabled, all tied to eth0.
    adapter.WriteSharing(profile->Get(), "Home", &eth0);
    const std::vector<std::string> four = {
        "GUI%GUICONFIG#SRULEGROUP@NBENABLEYOU# 0 eth0", "GUI%GUICONFIG#SRULEGROUP@NBBLOCK# 1 eth0",
        "GUI%GUICONFIG#SRULEGROUP@NBENABLEOTHER# 1 eth0", "GUI%GUICONFIG#SRULEGROUP@NBBLOCK# 1 eth0"};
    EXPECT_EQ(Links(profile->Get(), "Home Setting"), four);

    // A second adapter is added; the first is changed in place (found in any letter case).
    const NetBiosSharingRecord both[] = {Adapter("ETH0", 1, 0), Adapter("wlan0", 1, 1)};
    // "ETH0" matches eth0 ignoring case, so its links are updated in place and now name ETH0.
    // wlan0's four links are appended, which makes eight.
    adapter.SetSharing(profile->Get(), "Home", both, 2);
    std::vector<std::string> links = Links(profile->Get(), "Home Setting");
    ASSERT_EQ(links.size(), 8u);
    EXPECT_EQ(links[0], "GUI%GUICONFIG#SRULEGROUP@NBENABLEYOU# 1 ETH0");
    EXPECT_EQ(links[2], "GUI%GUICONFIG#SRULEGROUP@NBENABLEOTHER# 0 ETH0");
    EXPECT_EQ(links[4], "GUI%GUICONFIG#SRULEGROUP@NBENABLEYOU# 1 wlan0");

    NetBiosSharingRecord records[2];
    int32_t count = 0;
    // One slot cannot hold two adapters, so the call returns -1 and still reports the needed count
    // of 2.
    EXPECT_EQ(adapter.ReadSharing(profile->Get(), "Home", records, 1, &count), -1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(adapter.ReadSharing(profile->Get(), "Home", records, 2, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(Str(records[0].AdapterName), "ETH0");
    EXPECT_EQ(records[0].AllowBrowse, 1);
    EXPECT_EQ(records[0].AllowShare, 0);
    // Adapters written without a type or an address read back with type 3 and ip 0.
    EXPECT_EQ(records[0].AdapterType, 3);
    EXPECT_EQ(records[0].AdapterIp, 0u);
    EXPECT_EQ(Str(records[1].AdapterName), "wlan0");
    EXPECT_EQ(records[1].AllowShare, 1);

    // Only ETH0's four links go, and wlan0's four move to the front.
    RemoveSharingLinks(profile->Get(), "Home", &both[0]);
    links = Links(profile->Get(), "Home Setting");
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(links[0], "GUI%GUICONFIG#SRULEGROUP@NBENABLEYOU# 1 wlan0");
}

TEST(NetBiosGuiConfig, ReadSharingChecksTheShareLinkOfTheSameAdapter)
{
    const std::string link = "<SecurityRuleGroupOnNI Enable='1'><NetworkInterface Include='1' "
                             "NetworkInterfaceType='ETHERNET'>%s<IpAddress>10.0.0.1</IpAddress><NpNiName>eth0</NpNiName>"
                             "</NetworkInterface><SecurityRuleGroupLink>%g</SecurityRuleGroupLink></SecurityRuleGroupOnNI>";
    // Each call fills the group tag, empties the %s slot, and swaps in the interface type and IP.
    const auto make = [&](const std::string& group, const std::string& type, const std::string& ip) {
        std::string text = link;
        text.replace(text.find("%g"), 2, group);
        text.replace(text.find("%s"), 2, "");
        text.replace(text.find("ETHERNET"), 8, type);
        text.replace(text.find("10.0.0.1"), 8, ip);
        return text;
    };
    const std::string browse = make("GUI%GUICONFIG#SRULEGROUP@NBENABLEYOU#", "ETHERNET", "10.0.0.1");
    struct Case
    {
        std::string share;
        std::string message;
    };
    // The browse link is for eth0 with ETHERNET and 10.0.0.1. A missing share link, a different
    // type, or a different address each throws, and a share link that agrees reads cleanly.
    const Case cases[] = {
        {"", "Profile error!!! I find SecurityRuleGroupLink for enable browsing but I can't find it for enable sharing"},
        {make("GUI%GUICONFIG#SRULEGROUP@NBENABLEOTHER#", "VPN", "10.0.0.1"),
         "Profile error!!! The adapter type is different but the name is the same."},
        {make("GUI%GUICONFIG#SRULEGROUP@NBENABLEOTHER#", "ETHERNET", "10.0.0.2"),
         "Profile error!!! The adapter ip is different for the same adaptor eth0"},
        {make("GUI%GUICONFIG#SRULEGROUP@NBENABLEOTHER#", "ETHERNET", "10.0.0.1"), "<nothing thrown>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The browse link and the case's share link are appended as children of the Home setting.
        auto profile = LoadGui({{kHome, Kind::kAppendChild, "", browse + c.share}});
        NetBiosSharingRecord records[2];
        int32_t count = 0;
        EXPECT_EQ(MessageOf([&] { CNetBiosGuiConfig().ReadSharing(profile->Get(), "Home", records, 2, &count); }),
                  c.message);
    }
}

TEST(NetBiosGuiConfig, GetSharingAddsTheLiveAdaptersTheProfileDoesNotName)
{
    // After the write, the profile names only eth0.
    auto profile = LoadGui({{kHome + "/SecurityRuleGroupOnNI", Kind::kRemove, "", ""}});
    CNetBiosGuiConfig adapter;
    const NetBiosSharingRecord eth0 = Adapter("eth0", 0, 1);
    adapter.WriteSharing(profile->Get(), "Home", &eth0);

    // ppp0 is dial-up, wlan0's description has trailing spaces, ETH0 has an address and showName
    // set, and tun0's description is a single space.
    std::vector<NetworkAdapterEntry> live(4);
    live[0].name = "ppp0", live[0].type = kAdapterTypeDialUp;
    live[1].name = "wlan0", live[1].description = "Wireless  ", live[1].ipAddress = 0x0100a8c0;
    live[2].name = "ETH0", live[2].description = "Intel", live[2].ipAddress = 0x0200000a, live[2].showName = 1;
    live[3].name = "tun0", live[3].description = " ";
    CFixedNetworkAdapterList list(live);

    NetBiosSharingRecord records[8];
    int32_t count = 0;
    // With room for 4 the call returns -1 and reports 5, which is more than the 3 records a big
    // enough buffer finally gets.
    EXPECT_EQ(adapter.GetSharing(profile->Get(), &list, "Home", records, 4, &count), -1);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(adapter.GetSharing(profile->Get(), &list, "Home", records, 8, &count), 0);
    ASSERT_EQ(count, 3);
    // The profile's eth0 takes live ETH0's address, and with showName set it takes that name as
    // its description. ppp0 does not appear. wlan0's description loses its trailing spaces, and it
    // reads type 3, browse 1 and share 0.
    EXPECT_EQ(Str(records[0].AdapterName), "eth0");
    EXPECT_EQ(Str(records[0].AdapterDescription), "ETH0");
    EXPECT_EQ(records[0].AdapterIp, 0x0200000au);
    EXPECT_EQ(records[0].AllowShare, 1);
    EXPECT_EQ(Str(records[1].AdapterName), "wlan0");
    EXPECT_EQ(Str(records[1].AdapterDescription), "Wireless");
    EXPECT_EQ(records[1].AdapterType, 3);
    EXPECT_EQ(records[1].AllowBrowse, 1);
    EXPECT_EQ(records[1].AllowShare, 0);
    EXPECT_EQ(Str(records[2].AdapterDescription), " ");  // the first character always stays
}

}  // namespace
