/*
 * Tests CSysServiceFilter against the GUI sample profile while a temporary settings file reports a
 * Windows version and system folder. Each test creates a WindowsSettings first, so the filter
 * reads that version. It then loads a fresh profile with LoadGui, sometimes mutated by Edits, and
 * checks what Install, IsInstalled, IsSystemService and AddSystemServiceItems leave behind. Rules
 * are read back through CAppConfig for the "Normal" location, which the GUI profile adds and makes
 * the default. Comparing profile->Text() before and after a call shows that the call wrote
 * nothing.
 */
#include "SysServiceFilter.h"
#include "LogGuiConfig.h"
#include "SettingsProfile.h"

#include "ActionGroup.h"
#include "ApplicationGroup.h"
#include "ApplicationItem.h"
#include "HalberdConfig.h"
#include "SecurityEngineState.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace settingstest;

// Exact name of the action group that the tests treat as the install mark. A profile already
// holding a group with this name is left unchanged by Install, while a group whose name differs
// only in letter case does not count.
const char kMarker[] = "GUI%GUICONFIG#ACTIONGROUP@SYSSERVICE#ASK";

// A ruleboard.conf naming the endpoints' Windows version and folder while it lives.
class WindowsSettings
{
public:
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable pattern.data()
    // buffer. The Directory default is why every expected path in the install test starts with
    // C:\WINDOWS.
    explicit WindowsSettings(const std::string& version, const std::string& directory = "C:\\WINDOWS")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rbsysservice.XXXXXX").string();
        m_folder = ::mkdtemp(pattern.data());
        const std::string file = m_folder + "/ruleboard.conf";
        std::ofstream(file) << "[Windows]\nVersion=" << version << "\nDirectory=" << directory << "\n";
        settings::SetConfigFile(file.c_str());
    }
    // Resets the settings to no file rather than to whatever an enclosing instance had set, then
    // removes the folder. The error_code overload of remove_all reports failures instead of
    // throwing from a destructor.
    ~WindowsSettings()
    {
        settings::SetConfigFile(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::string m_folder;
};

// Collects every application rule of the "Normal" location. A nonzero return is recorded as a
// failure with EXPECT, and whatever was gathered is still returned.
AppConfigEntryList RulesOf(IHalberdProfile* profile)
{
    AppConfigEntryList entries;
    EXPECT_EQ(CAppConfig().GetAllAppConfig(profile, "Normal", &entries), 0);
    return entries;
}

TEST(SysServiceFilter, InstallGivesEachServiceOfTheFamilyAnAskingRuleOnce)
{
    struct Case
    {
        const char* version;
        size_t count;
        const char* first;
    };
    // Counts match the family list sizes checked in SystemServices_test. The first path is the
    // configured folder plus the list's first entry. For example, "5.1.2600" gives "C:\WINDOWS" +
    // "\System32\tcpsvcs.exe".
    const Case cases[] = {
        {"5.1.2600", 22, "C:\\WINDOWS\\System32\\tcpsvcs.exe"},
        {"4.10.2222", 4, "C:\\WINDOWS\\SYSTEM\\RPCSS.EXE"},
        {"4.90.3000", 2, "C:\\WINDOWS\\SYSTEM\\SSDPSRV.EXE"},
        {"4.0.1381", 10, "C:\\WINDOWS\\System32\\RPCSS.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Built inside the loop so each case has its own folder and version, and the previous
        // case's file is gone before the next one loads.
        WindowsSettings windows(c.version);
        auto profile = LoadGui();
        CSysServiceFilter filter;
        filter.Install(profile->Get());
        EXPECT_EQ(filter.IsInstalled(profile->Get()), 1);
        const AppConfigEntryList rules = RulesOf(profile->Get());
        ASSERT_EQ(rules.size(), c.count);
        EXPECT_EQ(Str(rules[0]->ApplicationPath), c.first);
        EXPECT_EQ(rules[0]->Action, kAppActionAsk);
        EXPECT_EQ(Str(rules[0]->TcpRemotePorts), "");

        // A second Install through a new filter object must leave the text byte for byte the same.
        // The new object means only what the profile itself holds can make Install skip the work.
        const std::string installed = profile->Text();
        CSysServiceFilter().Install(profile->Get());
        EXPECT_EQ(profile->Text(), installed);
    }
}

TEST(SysServiceFilter, InstallKeepsTheLoggingSwitch)
{
    WindowsSettings windows("5.1.2600");
    for (const int32_t logging : {0, 1}) {
        // Sets LogRawTraffic on the BLOCKALL group's Action to 0 and then to 1. Install must leave
        // GetLog reporting the same value, so the added action group does not change the logging
        // switch.
        auto profile = LoadGui({{Named("ActionGroup", "GUI%GUICONFIG#ACTIONGROUP#BLOCKALL") + "/Action",
                                 Kind::kSetAttribute, "LogRawTraffic", std::to_string(logging)}});
        CSysServiceFilter().Install(profile->Get());
        // Starts at -1 so that a GetLog which writes nothing fails in both cases.
        int32_t after = -1;
        CLogGuiConfig().GetLog(profile->Get(), &after);
        EXPECT_EQ(after, logging);
    }
}

TEST(SysServiceFilter, AFailedInstallLeavesTheProfileUnmarked)
{
    WindowsSettings windows("5.1.2600");
    // Renaming the only "Normal" location makes Install throw the quoted message before it marks
    // the profile.
    auto profile = LoadGui({{"//Location[@Name='Normal']", Kind::kSetAttribute, "Name", "Elsewhere"}});
    CSysServiceFilter filter;
    EXPECT_EQ(MessageOf([&] { filter.Install(profile->Get()); }), "Profile error!!! Can't find Location who has name Normal");
    EXPECT_EQ(filter.IsInstalled(profile->Get()), 0);
    // So a second install tries again instead of passing over the profile.
    EXPECT_EQ(MessageOf([&] { filter.Install(profile->Get()); }), "Profile error!!! Can't find Location who has name Normal");
    // A failed install keeps none of its entries: the one that succeeds lists each service once.
    EXPECT_EQ(filter.Entries().size(), 0u);
    // A fresh profile now yields 22 entries, the XP list size. This shows the two failed attempts
    // left nothing behind in the same filter object.
    filter.Install(LoadGui()->Get());
    EXPECT_EQ(filter.Entries().size(), 22u);

    // With every ActionGroup removed, Install throws, and the unchanged text shows that it failed
    // before writing anything.
    auto noActions = LoadGui({{"//ActionGroup", Kind::kRemove, "", ""}});
    const std::string before = noActions->Text();
    EXPECT_EQ(MessageOf([&] { filter.Install(noActions->Get()); }), "Profile error!!! The number of actiongroup shouldn't be 0");
    EXPECT_EQ(noActions->Text(), before);
}

TEST(SysServiceFilter, MarkerNameCountsOnlyInItsOwnLetterCase)
{
    WindowsSettings windows("5.1.2600");
    // The appended group carries the exact marker name, so Install treats the profile as done and
    // changes nothing.
    auto marked = LoadGui({{"//ActionGroupZone", Kind::kAppendChild, "",
                            std::string("<ActionGroup Name='") + kMarker + "'><Action Enable='1' PacketProcess='ASK'/></ActionGroup>"}});
    const std::string before = marked->Text();
    CSysServiceFilter().Install(marked->Get());
    EXPECT_EQ(marked->Text(), before);

    // Same group with a lowercase name: IsInstalled reports 0 and Install adds the full rule set.
    auto lower = LoadGui({{"//ActionGroupZone", Kind::kAppendChild, "",
                           "<ActionGroup Name='gui%guiconfig#actiongroup@sysservice#ask'><Action Enable='1' "
                           "PacketProcess='ASK'/></ActionGroup>"}});
    CSysServiceFilter filter;
    EXPECT_EQ(filter.IsInstalled(lower->Get()), 0);
    filter.Install(lower->Get());
    EXPECT_EQ(RulesOf(lower->Get()).size(), 22u);
    // ActionGroupNamed compares names exactly, so this finds the group Install created, not the
    // lowercase one.
    const IActionGroup* marker = ActionGroupNamed(lower->Get(), kMarker);
    ASSERT_NE(marker, nullptr);
    int32_t process = -1;
    marker->GetAt(0)->GetPacketProcess(&process);
    EXPECT_EQ(process, 3);
}

TEST(SysServiceFilter, IsSystemService)
{
    // The folder is set to D:\WinNT to show that the check uses the configured folder rather than
    // C:\WINDOWS.
    WindowsSettings windows("5.1.2600", "D:\\WinNT");
    CSysServiceFilter filter;
    // Letter case differs from the configured folder in both the directory and the file name, yet
    // the match succeeds.
    EXPECT_EQ(filter.IsSystemService("d:\\winnt\\system32\\SVCHOST.EXE"), 1);
    EXPECT_EQ(filter.IsSystemService("C:\\WINDOWS\\System32\\svchost.exe"), 0);
    EXPECT_EQ(filter.IsSystemService("D:\\WinNT\\System32\\notepad.exe"), 0);
    // The inner instance replaces the config file, so this call sees an unparsable version and
    // throws the quoted message.
    WindowsSettings unknown("not a version");
    EXPECT_EQ(MessageOf([&] { CSysServiceFilter().IsSystemService("x"); }), "Unknown operating system");
}

TEST(SysServiceFilter, AddSystemServiceItemsByMode)
{
    // The 98 SE family has four services, so each AddSystemServiceItems call appends four items.
    WindowsSettings windows("4.10.2222");
    auto profile = LoadGui();
    struct Case
    {
        int32_t mode;
        bool present;
        int32_t enable;
    };
    // Per mode: mode 0 stores enable 1, modes 1 and 2 store enable 0, and mode 3 stores no enable
    // value at all, so GetEnable fails.
    for (const Case c : {Case{0, true, 1}, Case{1, true, 0}, Case{2, true, 0}, Case{3, false, 0}}) {
        SCOPED_TRACE(c.mode);
        CSecurityEngineState state;
        const uint32_t before = state.GetAllowApps()->GetCount();
        CSysServiceFilter filter;
        filter.AddSystemServiceItems(profile->Get(), &state, c.mode);
        // Calling twice appends twice: the count grows by 8, not 4, so repeated calls add items
        // again.
        filter.AddSystemServiceItems(profile->Get(), &state, c.mode);
        ASSERT_EQ(state.GetAllowApps()->GetCount(), before + 8);
        // Index before+7 is the fourth item of the second call: SPOOL32.EXE, the last entry of the
        // 98 list.
        const IApplicationItem* last = state.GetAllowApps()->GetAt(before + 7);
        CInlineString path;
        last->GetExecutable(&path);
        EXPECT_EQ(Str(path), "C:\\WINDOWS\\SYSTEM\\SPOOL32.EXE");
        int32_t enable = 0;
        EXPECT_EQ(last->GetEnable(&enable) == 0, c.present);
        if (c.present) {
            EXPECT_EQ(enable, c.enable);
        }
    }
    // Once the profile is installed, mode 0 adds nothing to a fresh engine state.
    CSysServiceFilter().Install(profile->Get());
    CSecurityEngineState state;
    const uint32_t before = state.GetAllowApps()->GetCount();
    CSysServiceFilter().AddSystemServiceItems(profile->Get(), &state, 0);
    EXPECT_EQ(state.GetAllowApps()->GetCount(), before);
}

}  // namespace
