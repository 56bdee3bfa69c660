/*
 * Tests the osutils process helpers: opening help files and links in a configured viewer, running
 * programs with exact arguments, removing folder trees without following links, finding processes
 * by name, and the error bits kept in the registry store. The Viewer fixture writes a viewer
 * script that records the uid it ran as and its arguments, names it in a configuration file, and
 * installs FakeUser so the viewer runs as the interactive user nobody.
 */
#include "OsUtils.h"
#include "PlatformTestKit.h"
#include "Registry.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platformtest;

namespace {

bool WaitForFile(const std::string& path)
{
    // Up to 500 tries 10 ms apart, about five seconds, for a file with content.
    for (int i = 0; i < 500; ++i) {
        if (std::filesystem::exists(path) && !ReadFile(path).empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Only the interactive user is faked; credentials and switching stay the system's.
class FakeUser : public CSystemIdentitySource
{
public:
    bool hasUser = true;
    int GetInteractiveUser(UserIdentity& out) override
    {
        if (!hasUser)
            return -1;
        out = UserIdentity{65534, 65534, "nobody", "/nonexistent"};
        return 0;
    }
};

class Viewer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The viewer, run as another user, writes here too: sticky, as a folder everyone may write
        // must be to hold the settings.
        ::chmod(m_folder.Path().c_str(), 01777);
        // The script writes to a temporary name and renames it, so "seen" appears only once it is
        // complete.
        const std::string script = m_folder.Path("viewer");
        // Records who ran it and the arguments it was given, one per line.
        WriteFile(script, "#!/bin/sh\n{ id -u; for a in \"$@\"; do echo \"$a\"; done; } > \"" + m_folder.Path("seen") +
                              ".tmp\"\nmv \"" + m_folder.Path("seen") + ".tmp\" \"" + m_folder.Path("seen") + "\"\n");
        ::chmod(script.c_str(), 0755);
        // The [Help] Viewer setting names the program used to open help files and links.
        WriteFile(m_folder.Path("ruleboard.conf"), "[Help]\nViewer=" + script + "\n");
        ::chmod(m_folder.Path("ruleboard.conf").c_str(), 0600);
        settings::SetConfigFile(m_folder.Path("ruleboard.conf").c_str());
        // Installed after the configuration so the viewer starts as nobody when the editor is
        // root.
        SetIdentitySource(&m_user);
    }
    void TearDown() override
    {
        SetIdentitySource(nullptr);
        settings::SetConfigFile(nullptr);
    }

    TempFolder m_folder;
    FakeUser m_user;
};

TEST_F(Viewer, HelpViewerRunsAsTheInteractiveUserWithTheFileAsOneArgument)
{
    // Spaces, a semicolon and $() in the name would split or run commands if passed through a
    // shell; the viewer must get it as one argument.
    const std::string help = m_folder.Path("Rule board; rm -rf x $(id).chm");
    const int pid = osutils::OpenHtmlHelper(nullptr, help.c_str());
    EXPECT_GT(pid, 0);
    ASSERT_TRUE(WaitForFile(m_folder.Path("seen")));
    // As root the viewer runs as nobody (65534); otherwise it keeps the editor's own uid.
    EXPECT_EQ(ReadFile(m_folder.Path("seen")), (::geteuid() == 0 ? "65534\n" : std::to_string(::geteuid()) + "\n") + help + "\n");
    // Detached: the editor has no child left to reap.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    // No child is left to wait for, so waitpid fails with ECHILD.
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(Viewer, WithoutAnInteractiveUserTheEditorsOwnIdentityIsUsed)
{
    m_user.hasUser = false;
    TraceCapture trace;
    // The link has ? and &, which must reach the viewer unchanged.
    EXPECT_GT(osutils::OpenUrl("https://example.com/help?a=1&b=2"), 0);
    ASSERT_TRUE(WaitForFile(m_folder.Path("seen")));
    EXPECT_EQ(ReadFile(m_folder.Path("seen")), std::to_string(::geteuid()) + "\nhttps://example.com/help?a=1&b=2\n");
    EXPECT_TRUE(trace.Contains("open d4 browser at D!!"));
}

TEST_F(Viewer, FailuresGiveZero)
{
    TraceCapture trace;
    // A name that starts with a dash is refused rather than passed on as an option.
    EXPECT_EQ(osutils::OpenHtmlHelper(nullptr, "--option-like"), 0);
    EXPECT_EQ(osutils::OpenHtmlHelper(nullptr, nullptr), 0);
    // The viewer named in the file now does not exist.
    WriteFile(m_folder.Path("ruleboard.conf"), "[Help]\nViewer=" + m_folder.Path("no-such-viewer") + "\n");
    EXPECT_EQ(osutils::OpenHtmlHelper(nullptr, m_folder.Path("Ruleboard.chm").c_str()), 0);
    EXPECT_TRUE(trace.Contains("Fail to use new method to open d4 htmlhelp at C!! use old one to open the d4 htmlhelp."));
    // No viewer ran in any of the three calls.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("seen")));
}

TEST(Exec, ArgumentsReachTheProgramUnchangedAndOutputGoesToTheFile)
{
    TempFolder folder;
    const std::string out = folder.Path("out.txt");
    WriteFile(out, "old text that is longer than the new output\n");
    // With sh -c the words after the script become $0 and $1; standard error goes to the same
    // file, and the old longer text is replaced.
    ASSERT_EQ(osutils::Exec("sh", {"-c", "echo \"$0|$1\"; echo err >&2", "a b; c", "$(x)"}, true, out.c_str()), 0);
    EXPECT_EQ(ReadFile(out), "a b; c|$(x)\nerr\n");

    // Without waiting the call returns at once and the program still runs to its end.
    const std::string later = folder.Path("later.txt");
    // The output path is $0 of the script; with false the call does not wait for it.
    ASSERT_EQ(osutils::Exec("/bin/sh", {"-c", "sleep 0.1; echo done > \"$0\"", later}, false, nullptr), 0);
    EXPECT_TRUE(WaitForFile(later));
}

TEST(Exec, ProgramThatCannotStartIsTraced)
{
    TempFolder folder;
    TraceCapture trace;
    // Error code 2 is ENOENT for the missing program; the trace also gives the output file and the
    // command line.
    EXPECT_EQ(osutils::Exec("/nonexistent/program", {"one", "two"}, true, nullptr), -1);
    EXPECT_TRUE(trace.Contains("Exec: cannot execute a process. Error Code:2"));
    EXPECT_TRUE(trace.Contains("file: <none>"));
    EXPECT_TRUE(trace.Contains("cmdline: /nonexistent/program one two"));
    // An output file behind a symbolic link is refused.
    std::filesystem::create_symlink(folder.Path("target"), folder.Path("link"));
    // The call fails and nothing is created at the link's target.
    EXPECT_EQ(osutils::Exec("true", {}, true, folder.Path("link").c_str()), -1);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("target")));
}

TEST(RemoveFiles, RemovesTheTreeWithoutFollowingLinks)
{
    TempFolder outside;
    WriteFile(outside.Path("keep"), "k");
    TempFolder folder;
    const std::string root = folder.Path("root");
    std::filesystem::create_directories(root + "/sub/deeper");
    WriteFile(root + "/a", "a");
    WriteFile(root + "/.hidden", "h");
    WriteFile(root + "/sub/b", "b");
    WriteFile(root + "/sub/deeper/c", "c");
    std::filesystem::create_directory_symlink(outside.Path(), root + "/sub/link-to-outside");
    TraceCapture trace;

    // Not recursive: files go, the sub-folder stays, so the folder cannot go.
    EXPECT_EQ(osutils::RemoveFiles(root.c_str(), false), ENOTEMPTY);
    // Hidden files are removed as well.
    EXPECT_FALSE(std::filesystem::exists(root + "/a"));
    EXPECT_FALSE(std::filesystem::exists(root + "/.hidden"));
    EXPECT_TRUE(std::filesystem::exists(root + "/sub/b"));
    EXPECT_TRUE(trace.Contains("Remove files from " + root));

    EXPECT_EQ(osutils::RemoveFiles(root.c_str(), true), 0);
    EXPECT_FALSE(std::filesystem::exists(root));
    // The link to the other folder was removed without entering it.
    EXPECT_EQ(ReadFile(outside.Path("keep")), "k");

    // A folder whose name is a link is not entered.
    std::filesystem::create_directory_symlink(outside.Path(), folder.Path("alias"));
    // The path itself is a link, so the call gives ENOTDIR and touches nothing behind it.
    EXPECT_EQ(osutils::RemoveFiles(folder.Path("alias").c_str(), true), ENOTDIR);
    EXPECT_EQ(ReadFile(outside.Path("keep")), "k");

    // Dot-folders are not descended into.
    std::filesystem::create_directories(root + "/.dot");
    // The dot-folder is left behind, so root cannot be removed.
    EXPECT_EQ(osutils::RemoveFiles(root.c_str(), true), ENOTEMPTY);
}

TEST(FindProcess, FindsThisProgramByNameWithoutRegardToCase)
{
    // The name of this test's own executable.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    std::string upper = exe;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    uint32_t pid = 0;
    // The uppercase name still matches, and pid gets the process found.
    ASSERT_EQ(osutils::FindProcess(upper.c_str(), &pid), 1);
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe").filename().string(), exe);
    EXPECT_EQ(osutils::FindProcess("no-such-program-here", &pid), 0);
    // A null name finds nothing.
    EXPECT_EQ(osutils::FindProcess(nullptr, &pid), 0);
}

TEST(ErrorValue, BitsAccumulateInTheStore)
{
    TempFolder folder;
    // The registry store lives in a file of this test's own.
    SetRegistryStoreFile(folder.Path("registry").c_str());
    uint32_t value = 1;
    // Before any bits are stored there is no value to read.
    EXPECT_EQ(osutils::GetErrorValue(&value), -1);
    EXPECT_EQ(osutils::SetErrorBits(0x4), 0);
    EXPECT_EQ(osutils::SetErrorBits(0x1), 0);
    ASSERT_EQ(osutils::GetErrorValue(&value), 0);
    // The bits are ORed together: 0x4 | 0x1 = 0x5.
    EXPECT_EQ(value, 0x5u);
    EXPECT_EQ(osutils::ClearErrorValue(), 0);
    // The stored value is read straight from the store after clearing.
    ASSERT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Corvanta", "Error", &value), 0);
    EXPECT_EQ(value, 0u);
    SetRegistryStoreFile(nullptr);
}

}  // namespace
