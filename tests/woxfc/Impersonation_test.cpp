/*
 * Tests LogonUserImpersonator and the administrator and token queries in osutils against
 * FakeIdentity. FakeIdentity is installed as the identity source in SetUp and removed in TearDown.
 * It reports a chosen interactive user, effective uid and group list, and can make switches to
 * non-root ids fail. Each impersonation runs on a thread of its own because the file-system uid
 * and gid belong to one thread, and the tests check them there with setfsuid(-1). The fixture
 * needs root, since only root may change those ids.
 */
#include "Impersonation.h"
#include "OsUtils.h"
#include "PlatformTestKit.h"

#include <gtest/gtest.h>

#include "Settings.h"

#include <algorithm>
#include <fcntl.h>
#include <grp.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platformtest;

namespace {

constexpr uint32_t kNobody = 65534;

// The system's credentials and switching, with a chosen interactive user and effective id.
class FakeIdentity : public CSystemIdentitySource
{
public:
    // When false, GetInteractiveUser reports -1, as when no one is logged on.
    bool hasUser = true;
    UserIdentity user{kNobody, kNobody, "nobody", "/nonexistent"};
    // Returned as the effective uid in place of the process's real one, so a test can act as a
    // non-root editor without dropping privileges.
    uint32_t euid = 0;
    int failSwitch = 0;  // an errno value the next switch to a non-root id reports
    // The groups IsInGroup treats the caller as holding; empty means none.
    std::vector<uint32_t> heldGroups;
    bool IsInGroup(uint32_t gid) override
    {
        return std::find(heldGroups.begin(), heldGroups.end(), gid) != heldGroups.end();
    }

    uint32_t GetEffectiveUid() override { return euid; }
    int GetInteractiveUser(UserIdentity& out) override
    {
        if (!hasUser)
            return -1;
        out = user;
        return 0;
    }
    int SetThreadFsIdentity(const ThreadFsIdentity& identity) override
    {
        // Only switches to a non-root id fail, so a revert to root still goes through the real
        // switch.
        if (failSwitch != 0 && identity.uid != 0)
            return failSwitch;
        return CSystemIdentitySource::SetThreadFsIdentity(identity);
    }
};

class Impersonation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Changing the thread's file-system ids needs root; without it every test of the fixture
        // is skipped.
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root";
        SetIdentitySource(&m_fake);
    }
    void TearDown() override { SetIdentitySource(nullptr); }

    // Runs fn on a thread of its own, so the test thread's identity is never touched.
    template <typename Fn>
    void OnOwnThread(Fn fn)
    {
        // Joined at once, so everything the thread did has finished before the test checks the
        // results; an ASSERT inside fn ends only that thread's lambda.
        std::thread(fn).join();
    }

    FakeIdentity m_fake;
};

TEST_F(Impersonation, ThreadActsAsTheUserUntilRevert)
{
    TempFolder folder;
    ::chmod(folder.Path().c_str(), 0700);  // root's alone
    OnOwnThread([&] {
        LogonUserImpersonator impersonator;
        ASSERT_EQ(impersonator.Impersonate(), 0);
        // setfsuid with -1 changes nothing and returns the current file-system uid, which makes it
        // a query.
        EXPECT_EQ(::setfsuid(static_cast<uid_t>(-1)), static_cast<int>(kNobody));
        EXPECT_EQ(::setfsgid(static_cast<gid_t>(-1)), static_cast<int>(kNobody));
        // The user may not write into root's folder.
        const std::string denied = folder.Path("as-user");
        // The folder is mode 0700 and owned by root, so nobody is refused.
        EXPECT_LT(::open(denied.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600), 0);
        EXPECT_EQ(errno, EACCES);
        impersonator.Revert();
        EXPECT_EQ(::setfsuid(static_cast<uid_t>(-1)), 0);
        const int fd = ::open(denied.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        ::close(fd);
        // Calling Revert a second time, with nothing left to undo, keeps the thread's ids at root.
        impersonator.Revert();  // a second Revert does nothing
        EXPECT_EQ(::setfsuid(static_cast<uid_t>(-1)), 0);
    });
    // The test thread was never switched, so its own file-system uid is still root.
    EXPECT_EQ(::setfsuid(static_cast<uid_t>(-1)), 0);
}

TEST_F(Impersonation, FilesCreatedWhileImpersonatingBelongToTheUser)
{
    TempFolder folder;
    ::chmod(folder.Path().c_str(), 0777);
    const std::string path = folder.Path("made");
    OnOwnThread([&] {
        LogonUserImpersonator impersonator;
        ASSERT_EQ(impersonator.Impersonate(), 0);
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    });  // the destructor reverts
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The owner of the new file is the file-system uid and gid in force when it was created.
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNobody);
}

TEST_F(Impersonation, NothingChangesWithoutSomeoneElseToActAs)
{
    struct Case { bool hasUser; uint32_t userId; uint32_t euid; };
    // The three cases are no interactive user, an interactive user who is root, and an editor that
    // is not root (effective uid 1000); in each, Impersonate succeeds without switching.
    for (const Case& c : {Case{false, kNobody, 0}, Case{true, 0, 0}, Case{true, kNobody, 1000}}) {
        m_fake.hasUser = c.hasUser;
        m_fake.user.uid = c.userId;
        m_fake.euid = c.euid;
        OnOwnThread([&] {
            LogonUserImpersonator impersonator;
            EXPECT_EQ(impersonator.Impersonate(), 0);
            EXPECT_EQ(::setfsuid(static_cast<uid_t>(-1)), 0);
        });
    }
}

TEST_F(Impersonation, FailedSwitchKeepsTheThreadsIdentity)
{
    // The switch to nobody is made to fail with EPERM.
    m_fake.failSwitch = EPERM;
    TraceCapture trace;
    OnOwnThread([&] {
        LogonUserImpersonator impersonator;
        EXPECT_EQ(impersonator.Impersonate(), -1);
        EXPECT_EQ(::setfsuid(static_cast<uid_t>(-1)), 0);
    });
    // The traced error number 1 is EPERM's value on Linux.
    EXPECT_TRUE(trace.Contains("LogonUserImpersonator: ImpersonateLoggedOnUser Failed, err: 1"));
}

TEST_F(Impersonation, AdministratorIsEffectiveRootAndFailedImpersonationIsNot)
{
    // An effective-root editor impersonating nobody counts as administrator until the switch
    // fails.
    EXPECT_EQ(osutils::IsLoggedOnUserAdmin(), 1);
    m_fake.failSwitch = EPERM;
    EXPECT_EQ(osutils::IsLoggedOnUserAdmin(), 0);
    m_fake.failSwitch = 0;
    m_fake.hasUser = false;
    EXPECT_EQ(osutils::IsLoggedOnUserAdmin(), 1);  // no one to impersonate: the editor's own answer
    // With no user to impersonate, a non-root editor is not administrator.
    m_fake.euid = 1000;
    EXPECT_EQ(osutils::IsLoggedOnUserAdmin(), 0);
    EXPECT_EQ(::setfsuid(static_cast<uid_t>(-1)), 0);
}

TEST_F(Impersonation, MembersOfTheAdminGroupAreAdministratorsWhenRootNamesIt)
{
    const auto gidOf = [](const char* name) {
        const group* g = ::getgrnam(name);
        // A missing group becomes -1, which the skip below checks.
        return g != nullptr ? int64_t(g->gr_gid) : int64_t(-1);
    };
    const int64_t sudoGid = gidOf("sudo");
    const int64_t daemonGid = gidOf("daemon");
    if (sudoGid < 0 || daemonGid < 0)
        GTEST_SKIP() << "needs the groups sudo and daemon";
    m_fake.euid = 1000;
    m_fake.heldGroups = {uint32_t(sudoGid)};  // the default
    EXPECT_EQ(osutils::IsLoggedOnUserAdmin(), 1);

    TempFolder folder;
    const std::string conf = folder.Path("ruleboard.conf");
    // The configuration file names daemon as the administrators' group.
    WriteFile(conf, "[Access]\nAdminGroup=daemon\n");
    ::chmod(conf.c_str(), 0600);
    // Points the settings at this file for the calls below.
    settings::SetConfigFile(conf.c_str());
    EXPECT_EQ(osutils::IsLoggedOnUserAdmin(), 0);  // the named group replaces the default
    m_fake.heldGroups = {uint32_t(daemonGid)};
    EXPECT_EQ(osutils::IsLoggedOnUserAdmin(), 1);
    // A file root does not own cannot name the group.
    ASSERT_EQ(::chown(conf.c_str(), 65534, 65534), 0);
    // After ownership passes to uid 65534 the file is no longer read, so the sudo default applies
    // again, and daemon alone does not qualify.
    EXPECT_EQ(osutils::IsLoggedOnUserAdmin(), 0);
    // Restores the default configuration so later tests do not read this file.
    settings::SetConfigFile(nullptr);
}

TEST_F(Impersonation, LoggedOnUserTokenIsTheInteractiveUser)
{
    UserIdentity token;
    // The token carries the fake's interactive user.
    ASSERT_EQ(osutils::GetLoggedOnUserToken(token), 0);
    EXPECT_EQ(token.uid, kNobody);
    EXPECT_EQ(token.name, "nobody");
    m_fake.hasUser = false;
    // Without an interactive user the token cannot be had.
    EXPECT_EQ(osutils::GetLoggedOnUserToken(token), -1);
}

TEST(SystemIdentity, LoginUidOfThisProcess)
{
    // Either unset (no session) or a user of the user database.
    std::string text = ReadFile("/proc/self/loginuid");
    UserIdentity user;
    // The real source, not the fake, is checked against this process's login uid.
    CSystemIdentitySource source;
    const int rc = source.GetInteractiveUser(user);
    // An unset login uid shows as empty text or as 4294967295, which is (uint32_t)-1.
    if (text.empty() || text == "4294967295") {
        EXPECT_EQ(rc, -1);
    } else if (rc == 0) {
        EXPECT_EQ(std::to_string(user.uid), text);
    }
    EXPECT_EQ(source.GetEffectiveUid(), ::geteuid());
}

}  // namespace
