/*
 * Tests CProfileSession, which finds the profile path through the policy config file, loads the
 * profile through a backend into a new root, and saves it back. The first half uses fake backends
 * whose documents and roots log each step into an Events record, so the tests see what ran, in
 * which order, and whether it ran under the wait. The second half uses the real container backend
 * over the sample profile in a temporary folder, covering backups, refused files, a file changed
 * by another editor, failed flushes and locks. A failed load must keep the previous root; a failed
 * save must leave the file on disk as it was.
 */
#include "../../model/kit/SampleProfile.h"
#include "../../woxfc/PlatformTestKit.h"
#include "AtomicFile.h"
#include "ContainerProfile.h"
#include "CryptFile.h"
#include "Fakes.h"
#include "HalberdProfile.h"
#include "Lock.h"
#include "ProfileSession.h"
#include "SetPasswordLogic.h"
#include "Settings.h"
#include "TempDir.h"
#include "UiText.h"
#include "WoxException.h"

#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

namespace {

// Log that fake documents and roots share: the paths opened and saved, how many of each were made,
// and each step in order.
struct Events
{
    std::vector<std::string> opened;
    std::vector<std::string> saved;
    int documents = 0;
    int roots = 0;
    // Each step of the document and the root, and whether it ran aside (where a worker would run it).
    std::vector<std::string> steps;
    // Points at the wait's flag; while it is set, each step is tagged " aside", so a test can tell
    // work done under the wait from work done directly.
    const bool* aside = nullptr;
    void Step(const char* what) { steps.push_back(std::string(what) + (aside != nullptr && *aside ? " aside" : "")); }
};

struct FakeDocument : IProfileDocument
{
    Events& events;
    int openResult;
    int saveResult;
    FakeDocument(Events& e, int open, int save) : events(e), openResult(open), saveResult(save) {}
    ~FakeDocument() override { events.Step("document freed"); }
    // Records the path, sets a reason as a refused open would, and returns the result fixed when
    // the document was made.
    int Open(const char* path, CryptLoadReport& report) override
    {
        events.opened.push_back(path);
        events.Step("open");
        report.reason = "refused";
        return openResult;
    }
    IDataMan* GetDataMan() override { return nullptr; }
    int Save(const char* path, CryptSaveGuard&) override
    {
        events.saved.push_back(path);
        events.Step("save");
        return saveResult;
    }
};

// Checks that imports come from the document root and exports make a new document, logs each, and
// throws a WoxException when told to; its destructor logs too, so freeing a root shows up as a
// step.
struct FakeRoot : IProfileRoot
{
    Events* events = nullptr;
    bool throwOnImport = false;
    bool throwOnExport = false;
    int id = 0;
    ~FakeRoot() override { events->Step("root freed"); }
    void ImportFromDm(IDataMan*, uint32_t handle) override
    {
        EXPECT_EQ(handle, DM_ROOT_HANDLE);
        events->Step("import");
        if (throwOnImport)
            ThrowWoxException("import failed");
    }
    void ExportToDm(IDataMan*, uint32_t parent) const override
    {
        EXPECT_EQ(parent, DM_NEW_DOCUMENT);
        events->Step("export");
        if (throwOnExport)
            ThrowWoxException("export failed");
    }
    IHalberdProfile* GetProfile() override { return nullptr; }
};

// Its switches are copied into each document or root when it is made, so changing one affects only
// those made afterwards; noDocument and noRoot make the factory return null.
struct FakeBackend : IProfileBackend
{
    Events events;
    bool noDocument = false;
    bool noRoot = false;
    int openResult = 0;
    int saveResult = 0;
    bool throwOnImport = false;
    bool throwOnExport = false;
    std::unique_ptr<IProfileDocument> CreateDocument() override
    {
        if (noDocument)
            return nullptr;
        ++events.documents;
        return std::make_unique<FakeDocument>(events, openResult, saveResult);
    }
    std::unique_ptr<IProfileRoot> CreateRoot() override
    {
        if (noRoot)
            return nullptr;
        auto root = std::make_unique<FakeRoot>();
        // Roots are numbered from 1 in the order they are made, which is how RootId tells them
        // apart.
        root->id = ++events.roots;
        root->events = &events;
        root->throwOnImport = throwOnImport;
        root->throwOnExport = throwOnExport;
        return root;
    }
};

// 0 when no root is held; the cast holds only with a FakeBackend.
int RootId(const CProfileSession& session)
{
    return session.GetRoot() ? static_cast<FakeRoot*>(session.GetRoot())->id : 0;
}

// A load's and a save's work is handed to the wait whole: the container with its parse and the import
// into the new root; the export with the serialising and the write. So is the freeing of what they
// leave, which takes a large profile a noticeable time: the document read or written, the root a load
// replaces, and what a refused load made.
TEST(ProfileSession, TheWorkOfALoadAndASaveIsHandedToTheWait)
{
    TempDir dir;
    FakeBackend backend;
    RecordingWait wait;
    // With the wait's flag wired in, a step that ran outside the wait would appear without "
    // aside".
    backend.events.aside = &wait.aside;
    CProfileSession session(backend, dir.Path());
    session.SetWait(&wait);
    session.SetProfilePath("/profiles/a.dat");
    ASSERT_EQ(session.Load(), 0);
    ASSERT_EQ(session.Load(), 0);
    ASSERT_EQ(session.Save(), 0);
    backend.throwOnImport = true;
    ASSERT_EQ(session.Load(), -1);
    // The failed load made root 3, whose import threw, and freed it, so root 2 stays.
    EXPECT_EQ(RootId(session), 2);
    // The first load makes root 1; the second makes root 2 and frees root 1 after its document;
    // the save exports, writes and frees its document; the failed load frees its document and then
    // its own root.
    EXPECT_EQ(backend.events.steps,
              (std::vector<std::string>{"open aside", "import aside", "document freed aside",                    //
                                        "open aside", "import aside", "document freed aside", "root freed aside",  //
                                        "export aside", "save aside", "document freed aside",                     //
                                        "open aside", "import aside", "document freed aside", "root freed aside"}));
}

TEST(ProfileSession, PolicyConfigWithoutAPathFailsBeforeAnyFileIsOpened)
{
    // Four ways of not naming a path: no file, the wrong section, the wrong key, an empty value.
    // Each must fail before any document is made, leaving the profile path empty while the help
    // path is still the one beside the program.
    const char* const inis[] = {
        nullptr,  // no file
        "[Other]\nProfilePath=/x.dat\n",
        "[PolicyConfig]\nOther=/x.dat\n",
        "[PolicyConfig]\nProfilePath=\n",
    };
    for (const char* ini : inis) {
        TempDir dir;
        if (ini != nullptr)
            dir.Write(kPolicyConfigFile, ini);
        FakeBackend backend;
        CProfileSession session(backend, dir.Path());
        EXPECT_EQ(session.Load(), -1) << (ini ? ini : "(none)");
        EXPECT_EQ(backend.events.documents, 0);
        EXPECT_TRUE(session.GetProfilePath().empty());
        EXPECT_EQ(session.GetHelpPath(), dir.File(kHelpFile));
    }
}

// Where the program folder cannot be told (/proc not the kernel's), no folder stands in for it: the
// working folder's policycfg.ini and help page are not used, and the load says why.
TEST(ProfileSession, WithoutAProgramFolderNothingIsTakenFromTheWorkingFolder)
{
    TempDir dir;
    dir.Write(kPolicyConfigFile, "[PolicyConfig]\nProfilePath=p.dat\n");
    // Moves into a folder holding a usable policy config, so a session falling back to the working
    // folder would load it; the old folder is restored before any check, so a failure cannot leave
    // the process elsewhere.
    std::vector<char> saved(4096);
    ASSERT_NE(::getcwd(saved.data(), saved.size()), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    FakeBackend backend;
    // An empty program folder with its reason: the load fails naming the config file, the failure
    // text carries the reason given here, and the help path is empty too.
    CProfileSession session(backend, "", "/proc is missing: the kernel's process file system is not mounted there");
    const int loaded = session.Load();
    ASSERT_EQ(::chdir(saved.data()), 0);
    EXPECT_EQ(loaded, -1);
    EXPECT_EQ(backend.events.documents, 0);
    EXPECT_EQ(session.GetFailedFile(), kPolicyConfigFile);
    EXPECT_EQ(session.GetFailure(), "it lies beside the program, whose folder cannot be told: /proc is missing: the kernel's "
                                    "process file system is not mounted there");
    EXPECT_EQ(session.GetHelpPath(), "");
}

// policycfg.ini names the file the editor opens and overwrites: it is trusted as ruleboard.conf is.
TEST(ProfileSession, PolicyConfigThatAnotherUserCouldHaveWrittenIsNotUsed)
{
    // Each case gives the file's mode, its owner and the failure expected, or null when it must be
    // used. Group- or world-writable modes are refused, and so is a file owned by an id that is
    // neither root nor the running user.
    const struct
    {
        mode_t mode;
        uid_t owner;
        const char* reason;  // nullptr: used
    } cases[] = {
        {0644, 0, nullptr},
        {0666, 0, "it is not used: users other than its owner may change it (mode 0666; only its owner may write it)"},
        {0664, 0, "it is not used: users other than its owner may change it (mode 0664; only its owner may write it)"},
        {0644, 65534, "it is not used: it belongs to user id 65534 (it must belong to root or to the user the editor runs as)"},
    };
    for (const auto& c : cases) {
        // Changing the owner needs root; without it the cases with another owner are skipped, and
        // the rest keep the running user as owner.
        if (c.owner != 0 && ::geteuid() != 0)
            continue;
        TempDir dir;
        const std::string ini = dir.Write(kPolicyConfigFile, "[PolicyConfig]\nProfilePath=/p.dat\n", c.mode);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(ini.c_str(), c.owner, c.owner), 0);
        }
        FakeBackend backend;
        CProfileSession session(backend, dir.Path());
        if (c.reason == nullptr) {
            EXPECT_EQ(session.Load(), 0) << c.mode;
            continue;
        }
        EXPECT_EQ(session.Load(), -1) << c.mode;
        EXPECT_EQ(session.GetFailedFile(), ini);
        EXPECT_EQ(session.GetFailure(), c.reason);
        EXPECT_TRUE(session.GetProfilePath().empty());
        EXPECT_EQ(backend.events.documents, 0);
    }
}

TEST(ProfileSession, RelativeProfilePathLiesBesidePolicyConfig)
{
    TempDir dir;
    dir.Write(kPolicyConfigFile, "[PolicyConfig]\nProfilePath=profiles/p.dat\n");
    FakeBackend backend;
    CProfileSession session(backend, dir.Path());
    ASSERT_EQ(session.Load(), 0);
    // A relative path is joined to the folder the config lies in, not to the working folder.
    EXPECT_EQ(backend.events.opened, std::vector<std::string>{dir.Path() + "/profiles/p.dat"});
    EXPECT_EQ(session.GetProfilePath(), dir.Path() + "/profiles/p.dat");
}

TEST(ProfileSession, PathIsReadOnceAndKeptWholeWhateverItsLength)
{
    TempDir dir;
    const std::string longPath = "/profiles/" + std::string(400, 'p') + ".dat";
    // Section and key match without regard to case, the spaces around the equals sign and the
    // quotes are dropped, and a 400-character path is kept whole.
    dir.Write(kPolicyConfigFile, "[policyconfig]\nprofilepath = \"" + longPath + "\"\n");
    FakeBackend backend;
    CProfileSession session(backend, dir.Path());
    ASSERT_EQ(session.Load(), 0);
    EXPECT_EQ(session.GetProfilePath(), longPath);
    // Rewriting the config after the first load changes nothing: the path is read once, so both
    // loads open the long path.
    dir.Write(kPolicyConfigFile, "[PolicyConfig]\nProfilePath=/other.dat\n");
    ASSERT_EQ(session.Load(), 0);
    EXPECT_EQ(backend.events.opened, (std::vector<std::string>{longPath, longPath}));
    EXPECT_EQ(RootId(session), 2);
}

TEST(ProfileSession, FailedLoadKeepsThePreviousRoot)
{
    struct Case
    {
        const char* name;
        void (*arrange)(FakeBackend&);
    };
    // Each case breaks one step of the second load: no document, no root, a refused open, a
    // throwing import. Root 1 from the first load must stay in every case.
    const Case cases[] = {
        {"no data manager", [](FakeBackend& b) { b.noDocument = true; }},
        {"no root", [](FakeBackend& b) { b.noRoot = true; }},
        {"container or text refused", [](FakeBackend& b) { b.openResult = -1; }},
        {"import throws", [](FakeBackend& b) { b.throwOnImport = true; }},
    };
    for (const Case& c : cases) {
        FakeBackend backend;
        CProfileSession session(backend, "/nonexistent");
        session.SetProfilePath("/p.dat");
        ASSERT_EQ(session.Load(), 0);
        c.arrange(backend);
        EXPECT_EQ(session.Load(), -1) << c.name;
        EXPECT_EQ(RootId(session), 1) << c.name;
    }
}

TEST(ProfileSession, SaveResults)
{
    FakeBackend backend;
    CProfileSession session(backend, "/nonexistent");
    // Without a loaded root the save fails before any document is made.
    EXPECT_EQ(session.Save(), -1);  // nothing loaded
    EXPECT_EQ(backend.events.documents, 0);

    session.SetProfilePath("/p.dat");
    ASSERT_EQ(session.Load(), 0);
    EXPECT_EQ(session.Save(), 0);
    EXPECT_EQ(backend.events.saved, std::vector<std::string>{"/p.dat"});
    // Codes from the document's Save other than 0 are passed through unchanged.
    for (const int code : {2, 3}) {
        backend.saveResult = code;
        EXPECT_EQ(session.Save(), code);
    }
    backend.saveResult = 0;
    // A throwing export and a missing document both give -1.
    static_cast<FakeRoot*>(session.GetRoot())->throwOnExport = true;
    EXPECT_EQ(session.Save(), -1);
    backend.noDocument = true;
    EXPECT_EQ(session.Save(), -1);
}

// The real container, data manager and model root, over the sample profile.
class ContainerProfile : public ::testing::Test
{
protected:
    // Writes ruleboard.conf with the sample pass phrase and points the settings at it, copies the
    // sample container to profile.dat, and names that file in the policy config by its absolute
    // path.
    void SetUp() override
    {
        const std::string conf = "[Container]\nPassPhrase=" + std::string(rbtest::kSamplePassPhrase) + "\n";
        settings::SetConfigFile(m_dir.Write("ruleboard.conf", conf).c_str());
        m_sample = ReadWholeFile(RULEBOARD_FIXTURES "/profile/sample-profile.dat");
        ASSERT_FALSE(m_sample.empty());
        m_profile = m_dir.Write("profile.dat", m_sample);
        m_dir.Write(kPolicyConfigFile, "[PolicyConfig]\nProfilePath=" + m_profile + "\n");
    }
    void TearDown() override
    {
        // Puts back the globals tests change: the config file, the folder-sync hook and the lock
        // wait, so one test's settings do not reach the next.
        settings::SetConfigFile(nullptr);
        SetAtomicFileSyncFunction(nullptr);
        SetFileLockWait(std::chrono::milliseconds(-1));
    }

    // A container of the given text, keyed as the profile is.
    std::string Seal(const std::string& name, const std::string& text)
    {
        // Encrypts the text with the sample pass phrase into a file in the test folder and returns
        // its path.
        const std::string path = m_dir.File(name);
        EXPECT_EQ(CryptFile::Save(rbtest::kSamplePassPhrase, path.c_str(), CInlineString(text.c_str())), 0);
        return path;
    }
    static std::string SampleText() { return ReadWholeFile(RULEBOARD_FIXTURES "/profile/sample-profile.xml"); }
    // True only when the profile holds an AdminPassword whose 16 bytes equal the MD5 digest of the
    // given password.
    static bool HasAdminPassword(IHalberdProfile* profile, const char* password)
    {
        uint8_t digest[16];
        return profile != nullptr && profile->GetAdminPassword() != nullptr && password::Md5Digest(password, digest) &&
               std::memcmp(profile->GetAdminPassword(), digest, 16) == 0;
    }

    TempDir m_dir;
    std::string m_profile;
    std::string m_sample;
};

TEST_F(ContainerProfile, SavesTheLoadedProfileBackByteForByteWithABackup)
{
    CContainerProfileBackend backend;
    CProfileSession session(backend, m_dir.Path());
    ASSERT_EQ(session.Load(), 0);
    EXPECT_TRUE(HasAdminPassword(session.GetProfile(), "password"));
    // Saving unchanged writes the same bytes that were read, and the previous file becomes the
    // .bak beside it.
    ASSERT_EQ(session.Save(), 0);
    EXPECT_EQ(ReadWholeFile(m_profile), m_sample);
    EXPECT_EQ(ReadWholeFile(m_profile + ".bak"), m_sample);
}

TEST_F(ContainerProfile, FailedLoadKeepsTheLoadedProfileWhole)
{
    std::string refused = SampleText();
    const std::string digest = "5f4dcc3b5aa765d61d8327deb882cf99";
    // Cutting the digest to ten hex digits gives a profile that the container opens and the XML
    // parser reads, but the model refuses.
    refused.replace(refused.find(digest), digest.size(), "5f4dcc3b5a");  // a digest of 5 bytes
    struct Case
    {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"not a container", m_dir.Write("garbage.dat", "garbage")},
        {"no profile element", Seal("empty.dat", "<?xml version='1.0' encoding='UTF-8' ?>\n<HalberdConfig/>")},
        {"a value the model refuses", Seal("refused.dat", refused)},
    };
    CContainerProfileBackend backend;
    CProfileSession session(backend, m_dir.Path());
    ASSERT_EQ(session.Load(), 0);
    IHalberdProfile* const loaded = session.GetProfile();
    // Each failed load must keep the same profile object, not a partly read one.
    for (const Case& c : cases) {
        session.SetProfilePath(c.path);
        EXPECT_EQ(session.Load(), -1) << c.name;
        EXPECT_EQ(session.GetProfile(), loaded) << c.name;
    }
    // Whole, not half-read: it writes the sample as it was.
    session.SetProfilePath(m_profile);
    // Saving after the failures writes the sample unchanged, showing that nothing of the refused
    // files reached the loaded profile.
    ASSERT_EQ(session.Save(), 0);
    EXPECT_EQ(ReadWholeFile(m_profile), m_sample);
}

TEST_F(ContainerProfile, FailedWriteLeavesTheFileAsItWas)
{
    CContainerProfileBackend backend;
    CProfileSession session(backend, m_dir.Path());
    ASSERT_EQ(session.Load(), 0);
    session.SetProfilePath(m_dir.File("gone/profile.dat"));
    // A folder that does not exist fails the write with 3.
    EXPECT_EQ(session.Save(), 3);
    // A profile file in the way of its own temporary copy: neither it nor a backup is touched.
    std::filesystem::remove(m_profile);
    std::filesystem::create_directory(m_profile);
    session.SetProfilePath(m_profile);
    // The path now differs from the file that was loaded, so the first save stops with
    // kSaveChanged; Save(true) writes anyway and fails with 3 because a directory stands there.
    // Neither the directory nor a backup is changed.
    EXPECT_EQ(session.Save(), kSaveChanged);  // not the file that was loaded
    EXPECT_EQ(session.Save(true), 3);
    EXPECT_TRUE(std::filesystem::is_directory(m_profile));
    EXPECT_FALSE(std::filesystem::exists(m_profile + ".bak"));
}

TEST_F(ContainerProfile, AdministratorPasswordSetInTheDialogReachesTheFile)
{
    CContainerProfileBackend backend;
    CProfileSession session(backend, m_dir.Path());
    ASSERT_EQ(session.Load(), 0);
    ScriptedMessages messages;
    CProfilePasswordTarget target(*session.GetProfile());
    // The wrong old password leaves the dialog open; the right one stores the digest of "secret"
    // in the profile, which the save and the reload carry through the file.
    EXPECT_EQ(SetPasswordOnOk(PasswordMode::kProfile, target, messages, "wrong", "secret", "secret").close,
              SetPasswordOutcome::Close::kStayOpen);
    EXPECT_EQ(SetPasswordOnOk(PasswordMode::kProfile, target, messages, "password", "secret", "secret").close,
              SetPasswordOutcome::Close::kOk);
    ASSERT_EQ(session.Save(), 0);
    EXPECT_EQ(ReadWholeFile(m_profile + ".bak"), m_sample);
    ASSERT_EQ(session.Load(), 0);
    EXPECT_TRUE(HasAdminPassword(session.GetProfile(), "secret"));

    // Both new fields empty: "no password" is the zero digest, still written for the agent.
    CProfilePasswordTarget reloaded(*session.GetProfile());
    // Clearing with both new fields empty still writes a 16-byte value, which IsSet reads as no
    // password.
    EXPECT_EQ(SetPasswordOnOk(PasswordMode::kProfile, reloaded, messages, "secret", "", "").close,
              SetPasswordOutcome::Close::kOk);
    ASSERT_EQ(session.Save(), 0);
    ASSERT_EQ(session.Load(), 0);
    const uint8_t zero[16] = {};
    ASSERT_NE(session.GetProfile()->GetAdminPassword(), nullptr);
    EXPECT_EQ(std::memcmp(session.GetProfile()->GetAdminPassword(), zero, 16), 0);
    EXPECT_FALSE(CProfilePasswordTarget(*session.GetProfile()).IsSet());

    // A profile without the element: nothing to compare with, nothing stored.
    session.GetProfile()->SetAdminPassword(nullptr);
    CProfilePasswordTarget none(*session.GetProfile());
    // Without an AdminPassword the dialog cancels and stores nothing. The two messages are string
    // 87 from the first wrong attempt and string 85 from this one.
    EXPECT_EQ(SetPasswordOnOk(PasswordMode::kProfile, none, messages, "", "x", "x").close,
              SetPasswordOutcome::Close::kCancel);
    EXPECT_EQ(session.GetProfile()->GetAdminPassword(), nullptr);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{uitext::LoadString(87), uitext::LoadString(85)}));
}

// Two editors load the same profile and both save: the second is told, and its change replaces the
// first one's only when it asks for that; the first one's file then becomes the backup.
TEST_F(ContainerProfile, TwoEditorsOnOneFileNeverOverwriteEachOtherUnasked)
{
    CContainerProfileBackend backend;
    CProfileSession first(backend, m_dir.Path());
    CProfileSession second(backend, m_dir.Path());
    ASSERT_EQ(first.Load(), 0);
    ASSERT_EQ(second.Load(), 0);
    // Sets the password straight in the loaded profile, giving each editor a change of its own to
    // save.
    const auto setPassword = [](CProfileSession& session, const char* password) {
        uint8_t digest[16];
        ASSERT_TRUE(password::Md5Digest(password, digest));
        session.GetProfile()->SetAdminPassword(digest);
    };
    setPassword(first, "one");
    ASSERT_EQ(first.Save(), 0);
    const std::string firstFile = ReadWholeFile(m_profile);

    setPassword(second, "two");
    // The second editor read the sample, but the file now holds the first one's save, so its save
    // is refused, the first one's file stays, and the backup is still the sample.
    EXPECT_EQ(second.Save(), kSaveChanged);
    EXPECT_EQ(second.GetFailedFile(), m_profile);
    EXPECT_EQ(second.GetFailure(), m_profile + " was changed since it was read");
    EXPECT_EQ(ReadWholeFile(m_profile), firstFile);
    EXPECT_EQ(ReadWholeFile(m_profile + ".bak"), m_sample);

    // The first editor's own file is no change to it.
    EXPECT_EQ(first.Save(), 0);
    const std::string firstAgain = ReadWholeFile(m_profile);
    // Forcing the save overwrites the first editor's file and makes that file the backup. From
    // then on the second editor's saves pass and the first one's are refused, until the first
    // loads again and sees "two".
    ASSERT_EQ(second.Save(true), 0);
    EXPECT_EQ(ReadWholeFile(m_profile + ".bak"), firstAgain);
    EXPECT_EQ(second.Save(), 0);
    EXPECT_EQ(first.Save(), kSaveChanged);
    ASSERT_EQ(first.Load(), 0);
    EXPECT_TRUE(HasAdminPassword(first.GetProfile(), "two"));

    // Removed meanwhile: asked too, and nothing is made.
    std::filesystem::remove(m_profile);
    // A removed file is refused like a changed one, and the save creates no new file.
    EXPECT_EQ(first.Save(), kSaveChanged);
    EXPECT_EQ(first.GetFailure(), m_profile + " was removed since it was read");
    EXPECT_FALSE(std::filesystem::exists(m_profile));
}

TEST_F(ContainerProfile, AFileReplacedButNotFlushedIsTheOneTheNextSaveExpects)
{
    CContainerProfileBackend backend;
    CProfileSession session(backend, m_dir.Path());
    ASSERT_EQ(session.Load(), 0);
    // The folder sync fails: the file is replaced, but the save returns kSaveNotDurable with a
    // message that still says the profile was saved.
    SetAtomicFileSyncFunction(platformtest::FailFolderSync);
    const int unflushed = session.Save();
    SetAtomicFileSyncFunction(nullptr);
    EXPECT_EQ(unflushed, kSaveNotDurable);
    EXPECT_EQ(session.GetFailure(), "the profile was saved: " + m_profile +
                                        " was replaced, but its folder could not be flushed to disk: the change "
                                        "may not survive a crash or a power failure");
    EXPECT_EQ(ReadWholeFile(m_profile + ".bak"), m_sample);
    // The session's record follows the file on disk: the next save is not taken for another program's.
    EXPECT_EQ(session.Save(), 0) << session.GetFailure();
    // The accepted save clears the failure text the earlier one left.
    EXPECT_TRUE(session.GetFailure().empty());
}

TEST_F(ContainerProfile, AReaderHoldingALockMakesTheSaveFailAndWritesNothing)
{
    // Needs root to run a lock holder as another user; the folder and file are made readable to
    // it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start a process of another user";
    ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(m_profile.c_str(), 0644), 0);
    CContainerProfileBackend backend;
    CProfileSession session(backend, m_dir.Path());
    ASSERT_EQ(session.Load(), 0);
    // A short lock wait, so the blocked save fails after 200 ms instead of waiting.
    SetFileLockWait(std::chrono::milliseconds(200));
    {
        platformtest::OtherUserLock reader(m_profile, true);
        ASSERT_TRUE(reader.Held());
        // The save fails with 3 and a message beginning with the in-use text, and neither the
        // profile nor a backup is written. Once the holder is gone and the wait restored, the same
        // session saves.
        EXPECT_EQ(session.Save(), 3);
        EXPECT_EQ(session.GetFailure().rfind("the profile is in use by another process", 0), 0u) << session.GetFailure();
        EXPECT_EQ(ReadWholeFile(m_profile), m_sample);
        EXPECT_FALSE(std::filesystem::exists(m_profile + ".bak"));
    }
    SetFileLockWait(std::chrono::milliseconds(-1));
    EXPECT_EQ(session.Save(), 0) << session.GetFailure();
}

TEST_F(ContainerProfile, ADamagedFileOpensItsBackupAndTheNextSaveKeepsThatBackup)
{
    std::string notXml = SampleText();
    // Halving the text keeps the container whole but leaves the XML unfinished.
    notXml.resize(notXml.size() / 2);  // a whole container around half a document
    const struct
    {
        const char* what;
        std::function<void()> damage;
        std::string reason;
    } cases[] = {
        {"cut short", [&] { m_dir.Write("profile.dat", m_sample.substr(0, m_sample.size() - 5)); },
         m_profile + " is cut short: its body is not whole 16-byte blocks"},
        {"missing", [&] { std::filesystem::remove(m_profile); }, m_profile + " does not exist"},
        {"not XML", [&] { Seal("profile.dat", notXml); }, m_profile + ": its text is not a well-formed XML document"},
    };
    for (const auto& c : cases) {
        // A good backup is written first, so each load falls back to it.
        m_dir.Write("profile.dat.bak", m_sample);
        c.damage();
        CContainerProfileBackend backend;
        CProfileSession session(backend, m_dir.Path());
        ASSERT_EQ(session.Load(), 0) << c.what;
        // The load report names the backup as the file read and keeps the reason the main file was
        // refused.
        const CryptLoadReport& load = session.GetLastLoad();
        EXPECT_TRUE(load.fromBackup) << c.what;
        EXPECT_EQ(load.readPath, m_profile + ".bak") << c.what;
        EXPECT_EQ(load.reason, c.reason) << c.what;
        // The damaged file is replaced; the good backup is not replaced by it.
        ASSERT_EQ(session.Save(), 0) << c.what << session.GetFailure();
        EXPECT_EQ(ReadWholeFile(m_profile), m_sample);
        EXPECT_EQ(ReadWholeFile(m_profile + ".bak"), m_sample);
        // The report's reason survives the save; the next load reads the main file again and is no
        // longer from the backup.
        EXPECT_FALSE(session.GetLastLoad().reason.empty());
        ASSERT_EQ(session.Load(), 0);
        EXPECT_FALSE(session.GetLastLoad().fromBackup);
    }
}

TEST_F(ContainerProfile, AFailedLoadNamesTheFileAndTheReason)
{
    std::string refused = SampleText();
    const std::string digest = "5f4dcc3b5aa765d61d8327deb882cf99";
    refused.replace(refused.find(digest), digest.size(), "5f4dcc3b5a");
    const struct
    {
        const char* name;
        std::string path;
        std::string reason;  // the start of it
    } cases[] = {
        {"missing", m_dir.File("missing.dat"),
         m_dir.File("missing.dat") + " does not exist; " + m_dir.File("missing.dat.bak") + " does not exist"},
        {"not a container", m_dir.Write("garbage.dat", "garbage"),
         m_dir.File("garbage.dat") + " is too short to be an encrypted file"},
        {"not XML", Seal("text.dat", "not xml at all"),
         m_dir.File("text.dat") + ": its text is not a well-formed XML document; " + m_dir.File("text.dat.bak") +
             " does not exist"},
        {"refused by the model", Seal("refused.dat", refused), "the profile was refused: "},
    };
    for (const auto& c : cases) {
        CContainerProfileBackend backend;
        CProfileSession session(backend, m_dir.Path());
        session.SetProfilePath(c.path);
        EXPECT_EQ(session.Load(), -1) << c.name;
        EXPECT_EQ(session.GetFailedFile(), c.path) << c.name;
        EXPECT_EQ(session.GetFailure().rfind(c.reason, 0), 0u) << c.name << ": " << session.GetFailure();
    }

    // A pass phrase others can read is not used, and the failure says why; the phrase itself never shows.
    ::chmod(m_dir.File("ruleboard.conf").c_str(), 0644);
    CContainerProfileBackend backend;
    CProfileSession session(backend, m_dir.Path());
    EXPECT_EQ(session.Load(), -1);
    EXPECT_EQ(session.GetFailure(), "the pass phrase of " + m_dir.File("ruleboard.conf") +
                                        " is not used: other users can read the file (mode 0644); it needs mode 0600, or 0640 to "
                                        "let the administrators' group read it");
    EXPECT_EQ(session.GetFailure().find(rbtest::kSamplePassPhrase), std::string::npos);
}

// A size limit that cannot be used leaves the default in force; a file that the default refuses then
// says so, as the administrator meant another limit. The files are sparse: refused by their size alone.
TEST_F(ContainerProfile, AFileRefusedForSizeNamesAnUnusableLimit)
{
    const std::string huge = m_dir.File("huge.dat");
    const auto refusal = [&](off_t size, const char* limit) {
        return huge + " is " + std::to_string(size) + " bytes, more than the " + limit +
               " bytes a container file may have";
    };
    // 512 MiB is 536870912 bytes; 16 more make the file too large for the default limit.
    const off_t overDefault = (off_t{512} << 20) + 16;
    // A limit outside 1 to 4095 MiB, or text that is no number, leaves the 512 MiB default in
    // force, and the refusal names the unusable setting; with no setting the refusal is followed
    // by "; " and nothing about a limit. A limit of 1 MiB is 1048576 bytes, which a 2 MiB file
    // exceeds.
    const struct
    {
        const char* line;  // [Container] line of ruleboard.conf
        off_t size;
        std::string reason;
    } cases[] = {
        {"MaxFileMiB=abc", overDefault,
         refusal(overDefault, "536870912") +
             " ([Container] MaxFileMiB \"abc\" is not a number of MiB from 1 to 4095, so the default 512 MiB applies)"},
        {"MaxFileMiB=0", overDefault, refusal(overDefault, "536870912") + " ([Container] MaxFileMiB \"0\" is not"},
        {"MaxFileMiB=-1", overDefault, refusal(overDefault, "536870912") + " ([Container] MaxFileMiB \"-1\" is not"},
        {"MaxFileMiB=4096", overDefault,
         refusal(overDefault, "536870912") + " ([Container] MaxFileMiB \"4096\" is not"},
        {"", overDefault, refusal(overDefault, "536870912") + "; "},
        {"MaxFileMiB=1", off_t{2} << 20, refusal(off_t{2} << 20, "1048576") + "; "},
    };
    for (const auto& c : cases) {
        const std::string conf =
            "[Container]\nPassPhrase=" + std::string(rbtest::kSamplePassPhrase) + "\n" + c.line + "\n";
        m_dir.Write("ruleboard.conf", conf);
        std::filesystem::remove(huge);
        m_dir.Write("huge.dat", "");
        // truncate makes a sparse file of the wanted size, so only the size check refuses it and
        // no bytes are written.
        ASSERT_EQ(::truncate(huge.c_str(), c.size), 0);
        CContainerProfileBackend backend;
        CProfileSession session(backend, m_dir.Path());
        session.SetProfilePath(huge);
        EXPECT_EQ(session.Load(), -1) << c.line;
        EXPECT_EQ(session.GetFailure().rfind(c.reason, 0), 0u) << c.line << ": " << session.GetFailure();
    }
}

TEST_F(ContainerProfile, WrongPassPhraseOrNoneRefusesTheFile)
{
    // A wrong pass phrase and a missing one both refuse the sample; the new config file replaces
    // the fixture's until teardown.
    for (const char* conf : {"[Container]\nPassPhrase=zzzzzzzzzzzzzz\n", "[Container]\n"}) {
        settings::SetConfigFile(m_dir.Write("other.conf", conf).c_str());
        CContainerProfileBackend backend;
        CProfileSession session(backend, m_dir.Path());
        EXPECT_EQ(session.Load(), -1) << conf;
    }
}

TEST_F(ContainerProfile, TextThatIsNotXmlIsRefused)
{
    Seal("profile.dat", "not xml at all");
    // Removing any backup leaves nothing to fall back on, so the load fails.
    std::filesystem::remove(m_profile + ".bak");
    CContainerProfileBackend backend;
    CProfileSession session(backend, m_dir.Path());
    EXPECT_EQ(session.Load(), -1);
}

}  // namespace
