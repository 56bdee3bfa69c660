/*
 * Checks CAppConfig, which writes AppConfigEntry items (application path, remote hosts, ports,
 * switches, schedule, action) into a GUI profile as tagged application, host, time and action
 * groups with security rules linked to a named location, and reads, looks up and deletes them
 * again. Each test loads the GUI profile, with optional edits applied to its text, writes entries
 * and then inspects the profile text, the entries read back, the count of links under the Normal
 * security setting, or the message thrown. Group names carry the tag
 * "GUI%GUICONFIG#...@APPCONFIG#" followed by the application path, which ties each group to one
 * application. Faults in a profile edited by hand surface as thrown messages, while a missing rule
 * is reported through return values.
 */
#include "AppConfig.h"
#include "SettingsProfile.h"

#include "ActionGroup.h"
#include "ApplicationGroup.h"
#include "HalberdConfig.h"
#include "SecurityRuleGroup.h"
#include "SecuritySetting.h"
#include "Trace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <sstream>

namespace {

using namespace settingstest;

const char kMail[] = "C:\\Apps\\mail.exe";
const char kChat[] = "C:\\Apps\\chat.exe";

// Only the path is set; every other field keeps AppConfigEntry's default unless the caller
// overrides it.
std::unique_ptr<AppConfigEntry> Entry(const char* path)
{
    auto entry = std::make_unique<AppConfigEntry>();
    entry->ApplicationPath = path;
    return entry;
}

// Every field of an entry as one text.
std::string Fields(const AppConfigEntry& e)
{
    std::ostringstream out;
    const TimeItemDateTime& t = e.Schedule.StartDateTime;
    // The integer switches are streamed with no separator between them, e.g. "1101", so any change
    // to one shows in the joined text.
    out << Str(e.ApplicationPath) << "|" << Str(e.RemoteHosts) << "|" << Str(e.TcpRemotePorts) << "|"
        << Str(e.UdpRemotePorts) << "|" << Str(e.TcpLocalPorts) << "|" << Str(e.UdpLocalPorts) << "|"
        << e.IgnoreScreenSaver << e.EnableIncoming << e.EnableOutgoing << e.EnableIcmp << "|" << t.year << "/"
        << t.month << "/" << t.day << " " << t.hour << ":" << t.minute << ":" << t.second << " " << e.Schedule.Enable
        << e.Schedule.Include << " " << e.Schedule.TimeLast << "|" << e.Action;
    return out.str();
}

AppConfigEntryList SampleEntries()
{
    // Mail sets every field, chat turns off the screen saver switch and ICMP, and the third path
    // is a driver file, which the writer skips, so only two entries are read back.
    AppConfigEntryList entries;
    auto mail = Entry(kMail);
    mail->RemoteHosts = "10.0.0.1,10.0.0.5-10.0.0.9";
    mail->TcpRemotePorts = "25,110";
    mail->UdpRemotePorts = "53";
    mail->TcpLocalPorts = "1024-1209";
    mail->UdpLocalPorts = "5353";
    // In the order Fields prints them: year, month, day, hour, minute, second, then Enable 1,
    // Include 0 and TimeLast 3600.
    mail->Schedule = {{2024, 5, 6, 7, 8, 9}, 1, 0, 3600};
    mail->Action = kAppActionDrop;
    entries.push_back(std::move(mail));
    auto chat = Entry(kChat);
    chat->IgnoreScreenSaver = 0;
    chat->EnableIcmp = 0;
    chat->TcpRemotePorts = "5222";
    chat->Action = kAppActionPass;
    entries.push_back(std::move(chat));
    entries.push_back(Entry("C:\\WINDOWS\\system32\\drivers\\NDIS.SYS"));
    return entries;
}

// The profile after SetAllAppConfig of the sample entries.
std::unique_ptr<adaptertest::LoadedProfile> WrittenProfile(const std::vector<Edit>& edits = {})
{
    // Edits are applied to the profile text before the entries are written.
    auto profile = LoadGui(edits);
    CAppConfig().SetAllAppConfig(SampleEntries(), "Normal", profile->Get());
    return profile;
}

uint32_t LinkCount(IHalberdProfile* profile)
{
    // The link count of the Normal setting: the loaded profile holds 3, and each written
    // application adds 3.
    return SettingNamed(profile, "GUI%GUICONFIG#SSETTING#NORMAL")->GetSecurityRuleGroupOnNICount();
}

TEST(AppConfig, DriverFiles)
{
    // A path containing ".SYS" or ".vxd" in any letter case counts as a driver file, even inside a
    // directory name as in "drivers.sys\\tool.exe"; "a.sy" and the empty path do not.
    const std::pair<const char*, int32_t> cases[] = {
        {"C:\\WINDOWS\\ndis.SYS", 1}, {"c:\\x\\vmm.vxd", 1}, {"c:\\drivers.sys\\tool.exe", 1},
        {"C:\\Apps\\mail.exe", 0},    {"", 0},               {"c:\\x\\a.sy", 0},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(CAppConfig::IsDriverFile(name), expected) << name;
}

TEST(AppConfig, WrittenEntriesReadBackAfterThoseAlreadyListed)
{
    auto profile = WrittenProfile();
    const AppConfigEntryList written = SampleEntries();
    AppConfigEntryList read;
    // Reading appends to the list, so the entry already in it stays first and the written ones
    // follow in the order they were written.
    read.push_back(Entry("already there"));
    EXPECT_EQ(CAppConfig().GetAllAppConfig(profile->Get(), "Normal", &read), 0);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(Str(read[0]->ApplicationPath), "already there");
    EXPECT_EQ(Fields(*read[1]), Fields(*written[0]));
    EXPECT_EQ(Fields(*read[2]), Fields(*written[1]));
    // No application group is written for the driver file.
    EXPECT_EQ(AppGroupNamed(profile->Get(), "GUI%GUICONFIG#APPGROUP@APPCONFIG#C:\\WINDOWS\\system32\\drivers\\NDIS.SYS"),
              nullptr);
    // The profile's own 3 links plus 3 for mail and 3 for chat.
    EXPECT_EQ(LinkCount(profile->Get()), 3u + 6u);

    // Written again, the rules replace themselves: no group or link is added.
    const std::string before = profile->Text();
    CAppConfig().SetAllAppConfig(SampleEntries(), "Normal", profile->Get());
    EXPECT_EQ(profile->Text(), before);
}

TEST(AppConfig, TheShapeOfOneRule)
{
    auto profile = WrittenProfile();
    const std::string text = profile->Text();
    for (const char* part : {
             "<ApplicationGroup Name=\"GUI%GUICONFIG#APPGROUP@APPCONFIG#C:\\Apps\\chat.exe\"><Executable>C:\\Apps\\chat.exe"
             "</Executable></ApplicationGroup>",
             "<HostGroup Name=\"GUI%GUICONFIG#HOSTGROUP@APPCONFIG#C:\\Apps\\mail.exe\"><IpRange Start=\"10.0.0.1\" "
             "End=\"10.0.0.1\"/><IpRange Start=\"10.0.0.5\" End=\"10.0.0.9\"/></HostGroup>",
             "<HostGroup Name=\"GUI%GUICONFIG#HOSTGROUP@APPCONFIG#C:\\Apps\\chat.exe\"/>",
             "<Time Enable=\"0\" Include=\"1\" StartDate=\"*/*/*\" StartTime=\"*:*:*\" TimeLast=\"60\"/>",
             "<SecurityRule Name=\"GUI%GUICONFIG#SRULE@APPCONFIG-BLOCK#C:\\Apps\\chat.exe\" Priority=\"23\" "
             "Severity=\"10\"><TriggerCondition><LocalApplication>GUI%GUICONFIG#APPGROUP@APPCONFIG#C:\\Apps\\chat.exe"
             "</LocalApplication></TriggerCondition><Actions>GUI%GUICONFIG#ACTIONGROUP#BLOCKALL</Actions></SecurityRule>",
             "<RawTcp RemotePort=\"25,110\" IncomingCall=\"0\"/>",
             "<RawUdp LocalPort=\"5353\" Incoming=\"1\"/>",
             "<TriggerCondition ScreenSaverOn=\"0\">",
             "<Times>GUI%GUICONFIG#TIMEGROUP@APPCONFIG#C:\\Apps\\mail.exe</Times>",
         })
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST(AppConfig, DirectionsOffCarryNoPorts)
{
    auto profile = LoadGui();
    auto entry = Entry(kChat);
    entry->EnableOutgoing = 0;
    entry->EnableIncoming = 0;
    entry->TcpRemotePorts = "80";
    entry->TcpLocalPorts = "81";
    CAppConfig adapter;
    // The location is given as "normal" here and read back as "Normal", so its letter case does
    // not matter.
    adapter.SetAppConfig(kChat, entry.get(), "normal", profile->Get());
    const std::string text = profile->Text();
    // With both directions off, each RawTcp carries only its IncomingCall flag and no ports, so
    // the ports read back are empty.
    EXPECT_NE(text.find("<RawTcp IncomingCall=\"1\"/>"), std::string::npos);
    EXPECT_NE(text.find("<RawTcp IncomingCall=\"0\"/>"), std::string::npos);
    EXPECT_EQ(text.find("RemotePort=\"80\""), std::string::npos);
    AppConfigEntry back;
    EXPECT_EQ(adapter.GetAppConfig(kChat, profile->Get(), "Normal", &back), 0);
    EXPECT_EQ(back.EnableOutgoing, 0);
    EXPECT_EQ(back.EnableIncoming, 0);
    EXPECT_EQ(Str(back.TcpRemotePorts), "");
}

TEST(AppConfig, ReadingAnswersAndPathLetterCase)
{
    auto profile = WrittenProfile();
    CAppConfig adapter;
    AppConfigEntry entry;
    // An application with no rule returns -2 and leaves the entry untouched; the lookup ignores
    // the letter case of the path.
    EXPECT_EQ(adapter.GetAppConfig("C:\\Apps\\none.exe", profile->Get(), "Normal", &entry), -2);
    EXPECT_EQ(Str(entry.ApplicationPath), "");
    EXPECT_EQ(adapter.GetAppConfig("c:\\apps\\MAIL.exe", profile->Get(), "Normal", &entry), 0);
    EXPECT_EQ(entry.Action, kAppActionDrop);
    int32_t action = -1;
    // Unlike GetAppConfig, GetAppAction accepts an empty location name, and it returns -1 rather
    // than -2 when the application has no rule.
    EXPECT_EQ(adapter.GetAppAction(kChat, profile->Get(), "", &action), 0);
    EXPECT_EQ(action, kAppActionPass);
    EXPECT_EQ(adapter.GetAppAction("C:\\Apps\\none.exe", profile->Get(), "", &action), -1);
    EXPECT_EQ(MessageOf([&] { adapter.GetAppConfig("", profile->Get(), "Normal", &entry); }),
              "The application name or location name is empty");
    EXPECT_EQ(MessageOf([&] { adapter.GetAppConfig(kChat, profile->Get(), "", &entry); }),
              "The application name or location name is empty");

    // With no application groups left, GetAppConfig returns -1 while GetAppAction throws.
    auto empty = LoadGui({{"//ApplicationGroup", Kind::kRemove, "", ""}});
    EXPECT_EQ(adapter.GetAppConfig(kChat, empty->Get(), "Normal", &entry), -1);
    EXPECT_EQ(MessageOf([&] { adapter.GetAppAction(kChat, empty->Get(), "", &action); }),
              "Profile error!!! The number of applicationgroup under applicationgroupzone is 0");
}

TEST(AppConfig, ReadingRefusesARuleOfAnotherShape)
{
    // Selectors for the parts of chat's rule that the edits below change.
    const std::string chatTcp = Named("SecurityRuleGroup", "GUI%GUICONFIG#SRULEGROUP@APPCONFIG-TCP#C:\\Apps\\chat.exe");
    const std::string chatUdp = "//SecurityRule[@Name='GUI%GUICONFIG#SRULE@APPCONFIG-UDP#C:\\Apps\\chat.exe']";
    const std::string chatIcmp = Named("SecurityRuleGroup", "GUI%GUICONFIG#SRULEGROUP@APPCONFIG-ICMP#C:\\Apps\\chat.exe");
    const std::string chatHosts = Named("HostGroup", "GUI%GUICONFIG#HOSTGROUP@APPCONFIG#C:\\Apps\\chat.exe");
    struct Case
    {
        Edit edit;
        std::string message;
    };
    // Each edit breaks one thing the reader expects of chat's rule, and the reader throws a
    // message naming it.
    const Case cases[] = {
        {{chatTcp + "/SecurityRule[1]", Kind::kDuplicate, "", ""},
         "Profile error!!! The number of SecurityRule under SecurityRuleGroup "
         "GUI%GUICONFIG#SRULEGROUP@APPCONFIG-TCP#C:\\Apps\\chat.exe should be 2, but it's 4"},
        {{chatUdp + "/TriggerCondition", Kind::kSetAttribute, "ScreenSaverOn", "1"},
         "Error!!! The screensaveron should not be true here!!! sombody touch the profile."},
        {{chatHosts, Kind::kAppendChild, "", "<IpAddress>10.0.0.1</IpAddress>"},
         "Profile error!!! The type of Host under HostGroup GUI%GUICONFIG#HOSTGROUP@APPCONFIG#C:\\Apps\\chat.exe "
         "should be IpRange"},
        {{chatIcmp + "/SecurityRule[1]", Kind::kDuplicate, "", ""}, "Error!!! Can't get ICMP from securityrulegroup"},
        {{"//Executable[.='C:\\Apps\\chat.exe']", Kind::kSetText, "", "C:\\Apps\\other.exe"},
         "Profile error!!! Here should be C:\\Apps\\chat.exe, but is C:\\Apps\\other.exe"},
        {{chatUdp + "/TriggerCondition", Kind::kAppendChild, "", "<Times>Always</Times>"},
         "Error!!! Time here should be GUI%GUICONFIG#TIMEGROUP@APPCONFIG#C:\\Apps\\chat.exe but it's Always"},
    };
    // The profile is written once, and each case edits its own copy of that text, so no case sees
    // another's edit.
    const std::string written = WrittenProfile()->Text();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto profile = adaptertest::LoadedProfile::Load(adaptertest::Edited(written, {c.edit}));
        ASSERT_TRUE(profile);
        AppConfigEntry entry;
        EXPECT_EQ(MessageOf([&] { CAppConfig().GetAppConfig(kChat, profile->Get(), "Normal", &entry); }), c.message);
        // Reading every application meets the same fault, unless the group holds another application.
        AppConfigEntryList all;
        // Only the executable swap leaves chat's group naming another application, which reading
        // every application passes over and returns 0; every other fault makes it return -1.
        const bool otherApplication = c.message.find("Here should be") != std::string::npos;
        EXPECT_EQ(CAppConfig().GetAllAppConfig(profile->Get(), "Normal", &all), otherApplication ? 0 : -1);
    }
}

TEST(AppConfig, RemoteHostsComeBackInOrder)
{
    auto profile = LoadGui();
    auto entry = Entry(kChat);
    // The reversed range is put in order and the one-address range collapses to that address when
    // read back.
    entry->RemoteHosts = "10.0.0.9-10.0.0.5,10.0.0.1-10.0.0.1";
    CAppConfig adapter;
    adapter.SetAppConfig(kChat, entry.get(), "Normal", profile->Get());
    AppConfigEntry back;
    ASSERT_EQ(adapter.GetAppConfig(kChat, profile->Get(), "Normal", &back), 0);
    EXPECT_EQ(Str(back.RemoteHosts), "10.0.0.5-10.0.0.9,10.0.0.1");
}

TEST(AppConfig, WritingFailures)
{
    auto profile = LoadGui();
    CAppConfig adapter;
    auto entry = Entry(kChat);
    // An empty application name throws before anything is written.
    EXPECT_EQ(MessageOf([&] { adapter.SetAppConfig("", entry.get(), "Normal", profile->Get()); }),
              "The application name or location name is empty");
    EXPECT_EQ(MessageOf([&] { adapter.SetAppConfig(kChat, entry.get(), "Attic", profile->Get()); }),
              "Profile error!!! Can't find Location who has name Attic");
    // New mode adds the groups before it looks for the location; they stay.
    EXPECT_NE(AppGroupNamed(profile->Get(), "GUI%GUICONFIG#APPGROUP@APPCONFIG#C:\\Apps\\chat.exe"), nullptr);
    entry->RemoteHosts = "10.0.0.300";
    // An invalid address throws before mail's application group is created, unlike the unknown
    // location above.
    EXPECT_EQ(MessageOf([&] { adapter.SetAppConfig(kMail, entry.get(), "Normal", profile->Get()); }), "Invalid Ip address");
    EXPECT_EQ(AppGroupNamed(profile->Get(), "GUI%GUICONFIG#APPGROUP@APPCONFIG#C:\\Apps\\mail.exe"), nullptr);

    // With the Normal setting's links removed, writing has no interface to attach to and throws.
    auto noLinks = LoadGui({{"//SecuritySetting[@Name='GUI%GUICONFIG#SSETTING#NORMAL']/SecurityRuleGroupOnNI",
                             Kind::kRemove, "", ""}});
    EXPECT_EQ(MessageOf([&] { adapter.SetAppConfig(kChat, Entry(kChat).get(), "Normal", noLinks->Get()); }),
              "Profile error!!! The number of NetworkInterface under SecuritySetting is 0");
}

TEST(AppConfig, NewActionsTakeTheLoggingSwitch)
{
    // The logging switch is turned on in BLOCKALL's action, and the action group written for mail
    // takes it over.
    auto profile = LoadGui({{Named("ActionGroup", "GUI%GUICONFIG#ACTIONGROUP#BLOCKALL") + "/Action",
                             Kind::kSetAttribute, "LogRawTraffic", "1"}});
    CAppConfig().SetAllAppConfig(SampleEntries(), "Normal", profile->Get());
    int32_t logs = 0;
    ActionGroupNamed(profile->Get(), "GUI%GUICONFIG#ACTIONGROUP@APPCONFIG#C:\\Apps\\mail.exe")->GetAt(0)->GetLogRawTraffic(&logs);
    EXPECT_EQ(logs, 1);
}

TEST(AppConfig, DeletingRules)
{
    auto profile = WrittenProfile();
    CAppConfig adapter;
    // Deleting an application that has no rule neither throws nor changes the profile; the
    // location "NORMAL" matches "Normal".
    adapter.DeleteAppConfig("C:\\Apps\\none.exe", profile->Get(), "Normal");
    adapter.DeleteAppConfig(kMail, profile->Get(), "NORMAL");
    // Removing mail's rule takes its 3 links away.
    EXPECT_EQ(LinkCount(profile->Get()), 3u + 3u);
    EXPECT_EQ(profile->Text().find("mail.exe"), std::string::npos);
    // Deleting all rules removes every tagged element and leaves only the profile's own 3 links.
    adapter.DeleteAllAppConfig(profile->Get(), "Normal");
    EXPECT_EQ(profile->Text().find("APPCONFIG"), std::string::npos);
    EXPECT_EQ(LinkCount(profile->Get()), 3u);

    auto noApps = LoadGui({{"//ApplicationGroup", Kind::kRemove, "", ""}});
    // The two calls throw different messages for the same empty zone; the misspellings are part of
    // the expected text.
    EXPECT_EQ(MessageOf([&] { adapter.DeleteAppConfig(kMail, noApps->Get(), "Normal"); }),
              "Profile error!!! The number of applicatongroup under applicationgroupzone is 0");
    EXPECT_EQ(MessageOf([&] { adapter.DeleteAllAppConfig(noApps->Get(), "Normal"); }), "The Application Group Zone is empty");
    EXPECT_EQ(MessageOf([&] { CAppConfig().SetAllAppConfig({}, "Normal", noApps->Get()); }),
              "The Application Group Zone is empty");

    // A rule without its host group loses its application group first.
    auto broken = adaptertest::LoadedProfile::Load(adaptertest::Edited(
        WrittenProfile()->Text(), {{Named("HostGroup", "GUI%GUICONFIG#HOSTGROUP@APPCONFIG#C:\\Apps\\chat.exe"),
                                    Kind::kRemove, "", ""}}));
    // The thrown message names the missing host group, and chat's application group is already
    // gone.
    EXPECT_EQ(MessageOf([&] { adapter.DeleteAppConfig(kChat, broken->Get(), "Normal"); }),
              "Profile error!!! Can't find hostgroup who has name GUI%GUICONFIG#HOSTGROUP@APPCONFIG#C:\\Apps\\chat.exe");
    EXPECT_EQ(AppGroupNamed(broken->Get(), "GUI%GUICONFIG#APPGROUP@APPCONFIG#C:\\Apps\\chat.exe"), nullptr);
}

// A tagged group that does not name its own application's rule is passed over: the call ends.
TEST(AppConfig, DeleteAllEndsOnAGroupItCannotRemove)
{
    // The stray group is tagged for old.exe but holds new.exe, and the edits place one copy first
    // and one last in the zone.
    const std::string stray = "<ApplicationGroup Name='GUI%GUICONFIG#APPGROUP@APPCONFIG#C:\\Apps\\old.exe'>"
                              "<Executable>C:\\Apps\\new.exe</Executable></ApplicationGroup>";
    auto profile = adaptertest::LoadedProfile::Load(
        adaptertest::Edited(WrittenProfile()->Text(), {{"//ApplicationGroupZone", Kind::kPrependChild, "", stray},
                                                       {"//ApplicationGroupZone", Kind::kAppendChild, "", stray}}));
    ASSERT_TRUE(profile);
    std::vector<std::string> traces;
    // A lambda with no captures cannot reach the local vector, so a static pointer passes it to
    // the trace function.
    static std::vector<std::string>* s_traces = &traces;
    SetTraceFunction([](const char* text) {
        s_traces->emplace_back(text);
        return 0;
    });
    // The call runs on another thread so that a loop that never ends fails the test after 20
    // seconds; _Exit ends the process because the stuck thread cannot be joined.
    auto done = std::async(std::launch::async, [&] { CAppConfig().DeleteAllAppConfig(profile->Get(), "Normal"); });
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "DeleteAllAppConfig does not end";
        std::_Exit(1);
    }
    // The trace function is restored before the results are read.
    SetTraceFunction(nullptr);
    done.get();
    // The two real rules are still removed despite the strays, and exactly two lines are traced,
    // as many as there are stray groups.
    EXPECT_EQ(AppGroupNamed(profile->Get(), "GUI%GUICONFIG#APPGROUP@APPCONFIG#C:\\Apps\\mail.exe"), nullptr);
    EXPECT_EQ(AppGroupNamed(profile->Get(), "GUI%GUICONFIG#APPGROUP@APPCONFIG#C:\\Apps\\chat.exe"), nullptr);
    EXPECT_EQ(LinkCount(profile->Get()), 3u);
    EXPECT_EQ(traces.size(), 2u);
}

TEST(AppConfig, DeleteAllRefusesATaggedGroupOfTwoApplications)
{
    // A tagged group holding two executables, which deleting all rules refuses.
    auto profile = LoadGui({{"//ApplicationGroupZone", Kind::kAppendChild, "",
                             "<ApplicationGroup Name='GUI%GUICONFIG#APPGROUP@APPCONFIG#a'><Executable>a</Executable>"
                             "<Executable>b</Executable></ApplicationGroup>"}});
    EXPECT_EQ(MessageOf([&] { CAppConfig().DeleteAllAppConfig(profile->Get(), "Normal"); }),
              "Profile error!!! The number of application under application group shoud be 1");
}

}  // namespace
