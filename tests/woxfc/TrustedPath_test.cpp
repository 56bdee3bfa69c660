#include "Impersonation.h"
#include "PlatformTestKit.h"
#include "TrustedPath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using platformtest::TempFolder;
using platformtest::WriteFile;

constexpr uid_t kOther = 65534;

void Make(const std::string& path, mode_t mode, uid_t owner, gid_t group)
{
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

void Link(const std::string& to, const std::string& name, uid_t owner)
{
    ASSERT_EQ(::symlink(to.c_str(), name.c_str()), 0) << name;
    ASSERT_EQ(::lchown(name.c_str(), owner, owner), 0);
}

TEST(TrustedPath, AWalkResolvesLinksAsTheKernelWould)
{
    TempFolder base;
    const std::string real = base.Path("real");
    ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((real + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("real", base.Path("rel").c_str()), 0);
    ASSERT_EQ(::symlink((real + "/sub").c_str(), base.Path("abs").c_str()), 0);
    ASSERT_EQ(::symlink("../rel/sub/p.dat", (real + "/up").c_str()), 0);
    ASSERT_EQ(::symlink("loop-b", base.Path("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", base.Path("loop-b").c_str()), 0);
    WriteFile(real + "/file", "x");
    const struct
    {
        std::string path;
        int flags;
        int rc;
        std::string folder;  // where the place is, and its name
        std::string name;
        bool throughLink;
    } cases[] = {
        {base.Path("rel/p.dat"), 0, 0, real, "p.dat", false},
        {base.Path("abs/p.dat"), 0, 0, real + "/sub", "p.dat", false},
        {base.Path("rel/up"), trustedpath::kFollowLast, 0, real + "/sub", "p.dat", true},  // a link in a link's target
        {base.Path("rel/up"), 0, 0, real, "up", false},                                    // the last name kept
        {base.Path("abs/../p.dat"), 0, 0, real, "p.dat", false},  // ".." leaves the folder the link names
        {base.Path("./rel//sub/p.dat"), 0, 0, real + "/sub", "p.dat", false},
        {base.Path("missing/p.dat"), 0, ENOENT, "", "", false},
        {base.Path("rel/file/p.dat"), 0, ENOTDIR, "", "", false},
        {base.Path("rel/sub/"), 0, EISDIR, "", "", false},
        {base.Path("rel/.."), 0, EISDIR, "", "", false},
        {base.Path("loop-a"), trustedpath::kFollowLast, ELOOP, "", "", false},
    };
    for (const auto& c : cases) {
        CTrustedPlace place;
        std::string reason;
        ASSERT_EQ(trustedpath::Walk(c.path, c.flags, place, reason), c.rc) << c.path << ": " << reason;
        if (c.rc != 0) {
            EXPECT_FALSE(place.IsSet());
            EXPECT_FALSE(reason.empty());
            continue;
        }
        EXPECT_EQ(place.FolderPath(), c.folder) << c.path;
        EXPECT_EQ(place.Name(), c.name) << c.path;
        EXPECT_EQ(place.ThroughLink(), c.throughLink) << c.path;
        // The descriptor is the folder itself.
        struct stat byName, held;
        ASSERT_EQ(::stat(c.folder.c_str(), &byName), 0);
        ASSERT_EQ(::fstat(place.Folder(), &held), 0);
        EXPECT_EQ(byName.st_ino, held.st_ino) << c.path;
    }

    // A missing folder reached through a link is a link to nothing; Follow goes on from a place.
    ASSERT_EQ(::symlink("gone", base.Path("dangling").c_str()), 0);
    CTrustedPlace place;
    std::string reason;
    EXPECT_EQ(trustedpath::Walk(base.Path("dangling/p.dat"), 0, place, reason), ENOLINK);
    ASSERT_EQ(trustedpath::Walk(base.Path("rel/up"), 0, place, reason), 0);
    ASSERT_EQ(trustedpath::Follow(place, reason), 0) << reason;
    EXPECT_EQ(place.Path(), real + "/sub/p.dat");
}

TEST(TrustedPath, OnlyTrustedUsersFoldersAndLinksAreOnTheWay)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give folders and links to another user";
    TempFolder base;
    ASSERT_EQ(::chmod(base.Path().c_str(), 0755), 0);
    const std::string shared = base.Path("shared");  // like /tmp
    Make(shared, 01777, 0, 0);
    Make(shared + "/mine", 0755, 0, 0);
    Make(shared + "/evil", 0755, kOther, kOther);
    Make(base.Path("open"), 0777, 0, 0);
    Make(base.Path("group"), 0775, 0, kOther);    // a group that holds other users
    Make(base.Path("rootgroup"), 0775, 0, 0);     // root's group
    Make(base.Path("guarded"), 0700, 0, 0);
    Link(base.Path("guarded"), shared + "/theirs", kOther);
    Link(base.Path("guarded"), shared + "/ours", 0);
    WriteFile(shared + "/planted", "x");
    ASSERT_EQ(::chown((shared + "/planted").c_str(), kOther, kOther), 0);
    ASSERT_EQ(::chmod((shared + "/planted").c_str(), 0644), 0);
    const std::string whom = "belongs to none of root, the user at work and the login session's user";
    const struct
    {
        std::string path;
        std::string refusal;  // "" when the way is trusted
        uid_t login;          // the login session's user; 0 for none other than root
    } cases[] = {
        {shared + "/mine/p.dat", "", 0},
        {shared + "/evil/p.dat", "the folder " + shared + "/evil (owner 65534 nobody, mode 0755) " + whom, 0},
        {shared + "/evil/p.dat", "", kOther},
        {base.Path("open/p.dat"),
         "the folder " + base.Path("open") + " (owner 0 root, mode 0777) may be written by other users and is not sticky", 0},
        {base.Path("group/p.dat"),
         "the folder " + base.Path("group") + " (owner 0 root, mode 0775) may be written by other users and is not sticky", 0},
        {base.Path("rootgroup/p.dat"), "", 0},
        {shared + "/theirs/p.dat", "the link " + shared + "/theirs (owner 65534 nobody, mode 0777) " + whom, 0},
        {shared + "/ours/p.dat", "", 0},
        {shared + "/planted", "the file " + shared + "/planted (owner 65534 nobody, mode 0644) in the shared folder " + shared + " " + whom, 0},
    };
    for (const auto& c : cases) {
        platformtest::LoginSessionOf login(c.login);
        CTrustedPlace place;
        std::string reason;
        const int walked = trustedpath::Walk(c.path, trustedpath::kFollowLast, place, reason);
        int opened = walked;
        if (walked == 0) {
            const int fd = trustedpath::Open(place, O_RDONLY, reason);
            opened = fd >= 0 || errno == ENOENT ? 0 : errno;
            if (fd >= 0)
                ::close(fd);
        }
        EXPECT_EQ(opened, c.refusal.empty() ? 0 : EPERM) << c.path;
        EXPECT_EQ(reason, c.refusal.empty() ? reason : c.refusal) << c.path;
    }

    // Opened to be made when missing (as a lock is): another user's entry there is named with its owner
    // and mode, also where the open itself fails (a link under the last name).
    Link(base.Path("guarded/lock"), shared + "/lock-link", kOther);
    Link("nowhere", shared + "/lock-dangling", kOther);
    for (const char* name : {"lock-link", "lock-dangling", "planted"}) {
        CTrustedPlace place;
        std::string reason;
        ASSERT_EQ(trustedpath::Walk(shared + "/" + name, 0, place, reason), 0) << reason;
        const int fd = trustedpath::Open(place, O_RDWR | O_CREAT, reason);
        EXPECT_EQ(fd, -1) << name;
        EXPECT_EQ(errno, EPERM) << name;
        const std::string what = std::string(name) == "planted" ? "the file " : "the link ";
        EXPECT_EQ(reason.substr(0, reason.find(" (")), what + shared + "/" + name) << reason;
        EXPECT_NE(reason.find("(owner 65534 nobody, mode "), std::string::npos) << reason;
        EXPECT_NE(reason.find(") in the shared folder " + shared + " " + whom), std::string::npos) << reason;
    }
    EXPECT_FALSE(std::filesystem::exists(base.Path("guarded/lock")));

    // A relative path starts at the working folder, which is named by its path.
    {
        std::vector<char> saved(4096);
        ASSERT_NE(::getcwd(saved.data(), saved.size()), nullptr);
        ASSERT_EQ(::chdir((shared + "/evil").c_str()), 0);
        CTrustedPlace place;
        std::string reason;
        const int walked = trustedpath::Walk("p.dat", 0, place, reason);
        ASSERT_EQ(::chdir(saved.data()), 0);
        EXPECT_EQ(walked, EPERM);
        EXPECT_EQ(reason, "the folder " + shared + "/evil (owner 65534 nobody, mode 0755) " + whom);
    }

    // The user at work is the file-system user: another user's folder is theirs while they work.
    const uid_t saved = static_cast<uid_t>(::setfsuid(kOther));
    CTrustedPlace place;
    std::string reason;
    const int asOther = trustedpath::Walk(shared + "/evil/p.dat", 0, place, reason);
    ::setfsuid(saved);
    EXPECT_EQ(asOther, 0) << reason;
}

}  // namespace
