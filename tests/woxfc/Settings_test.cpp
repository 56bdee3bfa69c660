/*
 * Exercises the settings reader from outside. The tests cover a profile-string parser run on an
 * INI text in memory and on files, and getters that read the file chosen by SetConfigFile. They
 * also cover ReadTrustedFile, which refuses a file, or a way to it, that other users could change.
 * The ConfigFile fixture writes a text with a chosen mode, points SetConfigFile at it, and sets
 * the choice back to nullptr after each test, because every getter reads that one shared setting.
 * TraceCapture lets a test check both that a refusal was traced and that no secret value was.
 */
#include "PlatformTestKit.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace platformtest;

namespace {

// One text covers the parser's edge cases: bytes before the first comment, CRLF endings, blanks
// around names and values, single and double quotes, a mismatched quote pair, a commented key, a
// line without an equals sign, a padded section name, and a second section whose name differs from
// the first only in case.
const char kIni[] =
    "\xEF\xBB\xBF; a comment line\r\n"
    "[PolicyConfig]\r\n"
    "  ProfilePath =  \"C:\\Profiles\\stddef.dat\"  \r\n"
    "Quoted='single'\n"
    "Mismatched=\"open'\n"
    ";Commented=1\n"
    "NoEquals\n"
    "[ Other ]\n"
    "ProfilePath=other\n"
    "[policyconfig]\n"
    "Later=second section of the same name\n";

TEST(Settings, FindProfileValueFollowsProfileStringRules)
{
    // A null expected value means FindProfileValue must return no value at all. That differs from
    // the empty value that a line without "=" gives. The Later case is found in the second section
    // of the same name, so every matching section is searched, not only the first.
    struct Case { const char* section; const char* key; const char* expected; };
    const Case cases[] = {
        {"PolicyConfig", "ProfilePath", "C:\\Profiles\\stddef.dat"},  // trimmed, quotes removed
        {"POLICYCONFIG", "profilepath", "C:\\Profiles\\stddef.dat"},  // names without regard to case
        {"PolicyConfig", "Quoted", "single"},
        {"PolicyConfig", "Mismatched", "\"open'"},                    // only a matching pair goes
        {"PolicyConfig", "NoEquals", ""},
        {"other", "ProfilePath", "other"},                            // section name trimmed
        {"PolicyConfig", "Later", "second section of the same name"},
        {"PolicyConfig", "Commented", nullptr},
        {"Missing", "ProfilePath", nullptr},
    };
    for (const Case& c : cases) {
        const auto value = settings::FindProfileValue(kIni, c.section, c.key);
        if (c.expected == nullptr)
            EXPECT_FALSE(value.has_value()) << c.key;
        else
            EXPECT_EQ(value.value_or("<none>"), c.expected) << c.section << "/" << c.key;
    }
}

TEST(Settings, GetProfileStringTruncatesAndFallsBackToTheDefault)
{
    TempFolder folder;
    const std::string ini = folder.Path("policycfg.ini");
    // The same text is written to a file so that GetProfileString reads it from disk.
    WriteFile(ini, kIni);
    // Eight bytes hold seven characters and the terminator.
    char buffer[8];
    // ProfilePath's value is 22 characters long. With an 8-byte buffer only seven are copied,
    // "C:\Prof", and 7 is returned, so the count leaves out the terminator.
    EXPECT_EQ(settings::GetProfileString("PolicyConfig", "ProfilePath", "x", buffer, sizeof buffer, ini.c_str()), 7u);
    EXPECT_STREQ(buffer, "C:\\Prof");
    // A missing key gives the default with its trailing blanks dropped: "dflt  " comes back as
    // "dflt", length 4.
    EXPECT_EQ(settings::GetProfileString("PolicyConfig", "Absent", "dflt  ", buffer, sizeof buffer, ini.c_str()), 4u);
    EXPECT_STREQ(buffer, "dflt");
    // A null default counts as empty: the buffer gets only the terminator and 0 is returned.
    EXPECT_EQ(settings::GetProfileString("PolicyConfig", "Absent", nullptr, buffer, sizeof buffer, ini.c_str()), 0u);
    EXPECT_STREQ(buffer, "");
    // A file that does not exist is not an error; the default "gone" is copied and its length 4
    // returned.
    EXPECT_EQ(settings::GetProfileString("PolicyConfig", "ProfilePath", "gone", buffer, sizeof buffer,
                                         folder.Path("missing.ini").c_str()), 4u);
    EXPECT_STREQ(buffer, "gone");
    // A folder in place of the file is unreadable: the default and a trace.
    TraceCapture trace;
    // A folder passed as the file gives the default "d" (length 1), and the failure is traced
    // rather than returned.
    EXPECT_EQ(settings::GetProfileString("a", "b", "d", buffer, sizeof buffer, folder.Path().c_str()), 1u);
    EXPECT_TRUE(trace.Contains("cannot read"));
    // A size of 0 leaves no room for even the terminator, and 0 is returned.
    EXPECT_EQ(settings::GetProfileString("a", "b", "d", buffer, 0, ini.c_str()), 0u);
}

class ConfigFile : public ::testing::Test
{
protected:
    // The mode defaults to 0600 because the getters ignore a file that users other than its owner
    // may write. chmod after the write sets the exact mode whatever the umask left on the new
    // file.
    void Use(const std::string& text, mode_t mode = 0600)
    {
        WriteFile(m_path, text);
        ::chmod(m_path.c_str(), mode);
        settings::SetConfigFile(m_path.c_str());
    }
    // Putting nullptr back makes later tests see the default settings file beside the executable,
    // not this fixture's file.
    void TearDown() override { settings::SetConfigFile(nullptr); }

    // m_folder is declared before m_path so that it is already built when m_path's initializer
    // asks it for a path. Swapping the two would call Path on an unconstructed member.
    TempFolder m_folder;
    std::string m_path = m_folder.Path("ruleboard.conf");
};

TEST_F(ConfigFile, DefaultsApplyWhenTheFileOrTheKeyIsMissing)
{
    // A settings file that does not exist is no error: each getter falls back to its built-in
    // value.
    settings::SetConfigFile(m_folder.Path("absent.conf").c_str());
    CInlineString phrase("unchanged");
    // -1 means the phrase is not set, and the string passed in is left as it was.
    EXPECT_EQ(settings::GetContainerPassPhrase(phrase), -1);
    EXPECT_STREQ(phrase.GetText(), "unchanged");
    uint8_t key[16];
    EXPECT_EQ(settings::GetContainerDefaultKey(key), -1);
    EXPECT_STREQ(settings::GetRegistryFile().GetText(), "/var/lib/ruleboard/registry");
    EXPECT_STREQ(settings::GetHelpViewer().GetText(), "xdg-open");
    EXPECT_STREQ(settings::GetWindowsVersion().GetText(), "5.1.2600");
    EXPECT_STREQ(settings::GetWindowsDirectory().GetText(), "C:\\WINDOWS");

    // An empty PassPhrase counts the same as a missing one.
    Use("[Container]\nPassPhrase=\n");
    EXPECT_EQ(settings::GetContainerPassPhrase(phrase), -1);  // empty counts as not set
}

TEST_F(ConfigFile, EverySettingIsRead)
{
    // Section and key names match without regard to case, and values lose their outer blanks.
    // DefaultKey is 32 hex digits of either case, which give 16 bytes.
    Use("[container]\npassphrase = pass phrase 1 \nDefaultKey=000102030405060708090A0B0C0D0E0f\n"
        "[Registry]\nFile=/tmp/store\n[Help]\nViewer=/usr/bin/viewer\n"
        "[Windows]\nVersion=4.10.2222\nDirectory=D:\\WIN\n");
    CInlineString phrase;
    ASSERT_EQ(settings::GetContainerPassPhrase(phrase), 0);
    EXPECT_STREQ(phrase.GetText(), "pass phrase 1");
    uint8_t key[16] = {};
    ASSERT_EQ(settings::GetContainerDefaultKey(key), 0);
    // The digits decode in pairs, 00 through 0f, so byte i holds the value i.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(key[i], i);
    EXPECT_STREQ(settings::GetRegistryFile().GetText(), "/tmp/store");
    EXPECT_STREQ(settings::GetHelpViewer().GetText(), "/usr/bin/viewer");
    EXPECT_STREQ(settings::GetWindowsVersion().GetText(), "4.10.2222");
    EXPECT_STREQ(settings::GetWindowsDirectory().GetText(), "D:\\WIN");
}

TEST_F(ConfigFile, TheContainerSizeLimitIsANumberOfMiB)
{
    // A null value means the key is left out. A limit of nullopt means no limit is set.
    const struct
    {
        const char* value;
        std::optional<uint64_t> limit;
    } cases[] = {
        {nullptr, std::nullopt}, {"1", uint64_t{1} << 20}, {"4095", uint64_t{4095} << 20},
        {"0", std::nullopt},     {"4096", std::nullopt},   {"-1", std::nullopt},
        {"1.5", std::nullopt},   {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        // When the value is absent, only the section header is written, so the key itself is
        // missing.
        Use(c.value != nullptr ? std::string("[Container]\nMaxFileMiB=") + c.value + "\n" : "[Container]\n");
        // The value counts MiB: "4095" gives 4095 << 20 = 4293918720 bytes. The values 0, 4096, a
        // negative number, a fraction and a number too large for 64 bits all give no limit.
        EXPECT_EQ(settings::GetContainerMaxFileSize(), c.limit) << (c.value != nullptr ? c.value : "absent");
        // A value set but unusable is named, so that the default's refusals can say why it holds.
        std::string unusable = "stale";
        // The out-string is overwritten on every call. It is cleared when the value is usable or
        // absent, and otherwise set to a message quoting the value, so the "stale" text never
        // survives.
        EXPECT_EQ(settings::GetContainerMaxFileSize(&unusable), c.limit);
        EXPECT_EQ(unusable, c.limit || c.value == nullptr ? std::string()
                                                         : std::string("[Container] MaxFileMiB \"") + c.value +
                                                               "\" is not a number of MiB from 1 to 4095");
    }
}

TEST_F(ConfigFile, MalformedDefaultKeyIsNotSet)
{
    TraceCapture trace;
    // A key that is too short, one with a non-hex digit, and one a byte too long each leave the
    // key unset.
    for (const char* text : {"0001", "000102030405060708090A0B0C0D0E0G", "000102030405060708090A0B0C0D0E0F00"}) {
        Use(std::string("[Container]\nDefaultKey=") + text + "\n");
        uint8_t key[16] = {};
        EXPECT_EQ(settings::GetContainerDefaultKey(key), -1) << text;
    }
    // The trace names the key that was refused.
    EXPECT_TRUE(trace.Contains("DefaultKey"));
}

TEST_F(ConfigFile, FileThatOthersMayWriteIsIgnored)
{
    TraceCapture trace;
    // With mode 0666 others may write the file, so the whole file is ignored, the viewer included,
    // not just the secret.
    Use("[Container]\nPassPhrase=secret\n[Help]\nViewer=/tmp/evil\n", 0666);
    CInlineString phrase;
    EXPECT_EQ(settings::GetContainerPassPhrase(phrase), -1);
    EXPECT_STREQ(settings::GetHelpViewer().GetText(), "xdg-open");
    EXPECT_TRUE(trace.Contains(m_path + " is not used: users other than its owner may change it (mode 0666;"));
    // The refusal trace never repeats the file's content.
    EXPECT_FALSE(trace.Contains("secret"));
}

// The rule every file the editor trusts follows: owner root or the running user, writable by its owner
// only; a link is judged by the file it leads to, as opening it reads that file.
TEST(Settings, ReadTrustedFileJudgesTheFileThatIsRead)
{
    TempFolder folder;
    const std::string file = folder.Path("file");
    const std::string link = folder.Path("link");
    // Only root can hand the file to another owner, so the cases with a non-zero owner depend on
    // this.
    const bool root = ::geteuid() == 0;
    const struct
    {
        mode_t mode;
        uid_t owner;
        int rc;
        const char* reason;
    } cases[] = {
        {0600, 0, 0, ""},
        {0640, 0, 0, ""},
        {0644, 0, 0, ""},  // whether others may read a secret is the reader's question
        {04600, 0, 0, ""},
        {0660, 0, EPERM, "users other than its owner may change it (mode 0660; only its owner may write it)"},
        {0602, 0, EPERM, "users other than its owner may change it (mode 0602; only its owner may write it)"},
        {0600, 65534, EPERM, "it belongs to user id 65534 (it must belong to root or to the user the editor runs as)"},
    };
    // The link is made once; each case rewrites the file it points to.
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    for (const auto& c : cases) {
        // Without root the file stays the running user's, which the rule trusts like root, so only
        // the cases needing another owner are skipped.
        if (c.owner != 0 && !root)
            continue;
        // Rewriting the file each time keeps a case from inheriting the text or mode of the
        // previous one.
        WriteFile(file, "text");
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        if (root) {
            ASSERT_EQ(::chown(file.c_str(), c.owner, c.owner), 0);
        }
        // The file and the link to it must get the same answer, since the link is judged by the
        // file it leads to.
        for (const std::string& path : {file, link}) {
            std::string text;
            std::string reason;
            EXPECT_EQ(settings::ReadTrustedFile(path.c_str(), text, 100, nullptr, &reason), c.rc) << c.mode << path;
            EXPECT_EQ(reason, c.reason) << c.mode;
            // A refused file leaves the text empty.
            EXPECT_EQ(text, c.rc == 0 ? "text" : "");
        }
    }
    std::string text;
    std::string reason;
    // With its target gone the link dangles, which gives ENOLINK. The missing file itself gives
    // ENOENT, and a folder gives EINVAL.
    ASSERT_EQ(::unlink(file.c_str()), 0);
    EXPECT_EQ(settings::ReadTrustedFile(link.c_str(), text, 100, nullptr, &reason), ENOLINK);
    EXPECT_EQ(reason, "it is a link to a file that does not exist");
    EXPECT_EQ(settings::ReadTrustedFile(file.c_str(), text, 100, nullptr, &reason), ENOENT);
    EXPECT_EQ(settings::ReadTrustedFile(folder.Path().c_str(), text, 100, nullptr, &reason), EINVAL);
    EXPECT_EQ(reason, "cannot read it: it is a folder, not a regular file");
}

// The way to a trusted file follows the same rule as every file the editor reads for a user: no
// folder of another user on it, and none that others may write unless it is sticky.
TEST(Settings, ReadTrustedFileRefusesAWayOthersCouldChange)
{
    TempFolder folder;
    // The temporary folder is set to 0755 so that only the inner folder is one that others may
    // write.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    const std::string open = folder.Path("open");
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    // mkdir's mode passes through the umask, so chmod is needed to be sure of 0777.
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    WriteFile(open + "/ruleboard.conf", "[Container]\nPassPhrase=x\n");
    // The file itself passes the rule; only the folder on its way should cause the refusal.
    ASSERT_EQ(::chmod((open + "/ruleboard.conf").c_str(), 0600), 0);
    struct Case
    {
        std::string path;
        std::string reason;  // how it begins
    };
    // Only the start of the reason is matched: the folder, then its owner, which is the running
    // user.
    std::vector<Case> all = {{open + "/ruleboard.conf", "the folder " + open + " (owner " + std::to_string(::geteuid())}};
    if (::geteuid() == 0) {
        // Another user's folder one level down, holding that user's link to root's file.
        const std::string evil = folder.Path("evil");
        ASSERT_EQ(::mkdir(evil.c_str(), 0755), 0);
        // The link belongs to user 65534 and sits in that user's folder, while it points to root's
        // 0600 file. So the file passes and only the way to it fails.
        ASSERT_EQ(::symlink((folder.Path("root.conf")).c_str(), (evil + "/ruleboard.conf").c_str()), 0);
        ASSERT_EQ(::lchown((evil + "/ruleboard.conf").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(evil.c_str(), 65534, 65534), 0);
        WriteFile(folder.Path("root.conf"), "[Container]\nPassPhrase=x\n");
        ASSERT_EQ(::chmod(folder.Path("root.conf").c_str(), 0600), 0);
        all.push_back({evil + "/ruleboard.conf", "the folder " + evil + " (owner 65534 nobody, mode 0755) belongs to none of"});
    }
    for (const auto& c : all) {
        std::string text;
        std::string reason;
        EXPECT_EQ(settings::ReadTrustedFile(c.path.c_str(), text, 100, nullptr, &reason), EPERM) << c.path;
        // rfind with a start position of 0 returns 0 only when the reason begins with the expected
        // text.
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
        EXPECT_EQ(text, "");
    }
}

TEST_F(ConfigFile, PassPhraseThatOthersCanReadIsNotUsed)
{
    const struct
    {
        mode_t mode;
        bool used;
    } cases[] = {{0600, true}, {0640, true}, {04600, true}, {0644, false}, {0604, false}};
    for (const auto& c : cases) {
        TraceCapture trace;
        // The viewer is written too, to show that a readable file loses only its pass phrase.
        Use("[Container]\nPassPhrase=secret\n[Help]\nViewer=/usr/bin/viewer\n", c.mode);
        CInlineString phrase("unchanged");
        std::string reason;
        EXPECT_EQ(settings::GetContainerPassPhrase(phrase, &reason), c.used ? 0 : -1) << c.mode;
        EXPECT_STREQ(phrase.GetText(), c.used ? "secret" : "unchanged");
        // The rest of the file holds no secret and stays in use.
        EXPECT_STREQ(settings::GetHelpViewer().GetText(), "/usr/bin/viewer");
        if (c.used)
            continue;
        // The reason names the file and says why the phrase was not used; the trace carries the
        // same words.
        const std::string expected = "the pass phrase of " + m_path + " is not used: other users can read the file";
        EXPECT_EQ(reason.rfind(expected, 0), 0u) << reason;
        EXPECT_NE(reason.find("it needs mode 0600, or 0640 to let the administrators' group read it"),
                  std::string::npos)
            << reason;
        EXPECT_TRUE(trace.Contains(expected));
        EXPECT_FALSE(trace.Contains("secret"));
    }
    // With no PassPhrase at all, the reason says so and names the file that was read.
    Use("[Container]\n");
    std::string reason;
    CInlineString phrase;
    EXPECT_EQ(settings::GetContainerPassPhrase(phrase, &reason), -1);
    EXPECT_EQ(reason, "no [Container] PassPhrase in " + m_path);
}

TEST(Settings, ProgramFolderIsTheExecutablesFolder)
{
    const CInlineString folder = settings::GetProgramFolder();
    // /proc/self/exe is a link to the running executable, and its folder is everything before the
    // last slash.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(std::string(folder.GetText()), exe.substr(0, exe.rfind('/')));
    // Setting nullptr makes the settings file fall back to ruleboard.conf in that folder.
    settings::SetConfigFile(nullptr);
    EXPECT_EQ(std::string(settings::GetConfigFile().GetText()), std::string(folder.GetText()) + "/ruleboard.conf");
}

}  // namespace
