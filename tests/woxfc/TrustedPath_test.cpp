/*
 * Exercises trustedpath, which walks a path one name at a time, resolving links itself, and judges
 * every folder, link and last entry on the way by who owns it and who may write it. It also
 * exercises nameservice, which tells from the name-service configuration whether one pass over the
 * user and group databases can list every account. Walk fills a CTrustedPlace with a descriptor
 * for the folder that holds the last name, and Open or Follow carry on from that place.
 * CTrustedUsers::Now collects who is trusted and answers Trusts, WhyNot and OtherHolder from a
 * FakeUsers database that each case builds anew. Tests that give folders and links to other users
 * need root and skip without it.
 */
#include "Impersonation.h"
#include "PlatformTestKit.h"
#include "Settings.h"
#include "TrustedPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using platformtest::FakeUsers;
using platformtest::TempFolder;
using platformtest::WriteFile;

// Another user's id, used for folders, links and files that only root can chown. The expected
// messages name it nobody.
constexpr uid_t kOther = 65534;

// The mode is set last, with chmod, because mkdir's mode passes through the umask and the cases
// need exact sticky and setgid bits.
void Make(const std::string& path, mode_t mode, uid_t owner, gid_t group)
{
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// lchown gives the link itself an owner, separate from its target's, and the walk judges the link
// by that owner.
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
    // rel is a relative link and abs an absolute one. up, inside real, climbs out and back in
    // through rel, so its own target passes through a link. loop-a and loop-b point at each other.
    ASSERT_EQ(::symlink("real", base.Path("rel").c_str()), 0);
    ASSERT_EQ(::symlink((real + "/sub").c_str(), base.Path("abs").c_str()), 0);
    ASSERT_EQ(::symlink("../rel/sub/p.dat", (real + "/up").c_str()), 0);
    ASSERT_EQ(::symlink("loop-b", base.Path("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", base.Path("loop-b").c_str()), 0);
    WriteFile(real + "/file", "x");
    // folder and name give where the last name is held after the walk. throughLink tells whether
    // that name was reached by following a link.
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
    // Tracing rel/up with kFollowLast: rel leads to real, and up's target ../rel/sub/p.dat is
    // taken from real, so .. returns to base and rel leads to real again. The walk ends in
    // real/sub holding p.dat. Without kFollowLast, up itself is the last name in real. p.dat never
    // exists, since a walk needs only the folders.
    for (const auto& c : cases) {
        CTrustedPlace place;
        std::string reason;
        // ASSERT stops at the first wrong return code, because the checks that follow would read a
        // place that was never set.
        ASSERT_EQ(trustedpath::Walk(c.path, c.flags, place, reason), c.rc) << c.path << ": " << reason;
        // A failed walk must leave the place unset and still give a reason.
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
    // A link to nothing on the way to the last name gives ENOLINK rather than ENOENT.
    EXPECT_EQ(trustedpath::Walk(base.Path("dangling/p.dat"), 0, place, reason), ENOLINK);
    ASSERT_EQ(trustedpath::Walk(base.Path("rel/up"), 0, place, reason), 0);
    // Follow resolves the last name, up, from the place the walk left, ending at real/sub/p.dat.
    ASSERT_EQ(trustedpath::Follow(place, reason), 0) << reason;
    EXPECT_EQ(place.Path(), real + "/sub/p.dat");
}

TEST(TrustedPath, OnlyTrustedUsersFoldersAndLinksAreOnTheWay)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give folders and links to another user";
    TempFolder base;
    // The base folder is root's and 0755, so it plays no part in any refusal.
    ASSERT_EQ(::chmod(base.Path().c_str(), 0755), 0);
    const std::string shared = base.Path("shared");  // like /tmp
    // Sticky and writable by all, as /tmp is: others' entries in it are judged by their owners.
    Make(shared, 01777, 0, 0);
    Make(shared + "/mine", 0755, 0, 0);
    Make(shared + "/evil", 0755, kOther, kOther);
    Make(base.Path("open"), 0777, 0, 0);
    Make(base.Path("group"), 0775, 0, kOther);    // nogroup: held by nobody at least
    Make(base.Path("guarded"), 0700, 0, 0);
    // Both links point at the same guarded folder; only their owners differ, kOther for theirs and
    // root for ours.
    Link(base.Path("guarded"), shared + "/theirs", kOther);
    Link(base.Path("guarded"), shared + "/ours", 0);
    // A file of another user in the shared folder, refused as the last name even though the
    // folders above it pass.
    WriteFile(shared + "/planted", "x");
    ASSERT_EQ(::chown((shared + "/planted").c_str(), kOther, kOther), 0);
    ASSERT_EQ(::chmod((shared + "/planted").c_str(), 0644), 0);
    // The three users a path may belong to when no administrators' rule is involved.
    const std::string whom = "belongs to none of root, the user at work and the login session's user";
    // Who holds gid 65534 (nogroup on Debian) is the machine's own: the refusal is matched up to the
    // group's name, and what follows (an account, a member, a directory service) is the machine's.
    const group* other = ::getgrgid(kOther);
    // The group's name is added only when the machine has an entry for gid 65534; otherwise the
    // refusal carries no name.
    const std::string otherGroup = other != nullptr && other->gr_name != nullptr ? std::string(other->gr_name) + " " : "";
    const struct
    {
        std::string path;
        std::string refusal;  // "" when the way is trusted
        // With 0, root alone is the login session's user, so no extra user is trusted.
        uid_t login;          // the login session's user; 0 for none other than root
    } cases[] = {
        {shared + "/mine/p.dat", "", 0},
        {shared + "/evil/p.dat", "the folder " + shared + "/evil (owner 65534 nobody, mode 0755) " + whom, 0},
        // The login session's user is trusted only as an administrator, which nobody is not.
        {shared + "/evil/p.dat",
         "the folder " + shared + "/evil (owner 65534 nobody, mode 0755) belongs to user id 65534, the login session's user, who is no administrator",
         kOther},
        {base.Path("open/p.dat"),
         "the folder " + base.Path("open") + " (owner 0 root, mode 0777) may be written by other users and is not sticky", 0},
        {base.Path("group/p.dat"),
         "the folder " + base.Path("group") + " (owner 0 root, mode 0775) may be written by other users and is not sticky: its group " + otherGroup + "(gid 65534) ", 0},
        {shared + "/theirs/p.dat", "the link " + shared + "/theirs (owner 65534 nobody, mode 0777) " + whom, 0},
        {shared + "/ours/p.dat", "", 0},
        {shared + "/planted", "the file " + shared + "/planted (owner 65534 nobody, mode 0644) in the shared folder " + shared + " " + whom, 0},
    };
    for (const auto& c : cases) {
        // The login session's user applies for this case's scope only.
        platformtest::LoginSessionOf login(c.login);
        CTrustedPlace place;
        std::string reason;
        const int walked = trustedpath::Walk(c.path, trustedpath::kFollowLast, place, reason);
        int opened = walked;
        if (walked == 0) {
            const int fd = trustedpath::Open(place, O_RDONLY, reason);
            // p.dat never exists, so Open failing with ENOENT means the way was accepted; any
            // other errno is the refusal.
            opened = fd >= 0 || errno == ENOENT ? 0 : errno;
            if (fd >= 0)
                ::close(fd);
        }
        EXPECT_EQ(opened, c.refusal.empty() ? 0 : EPERM) << c.path;
        // When the refusal ends in ") ", only that many leading characters of the reason are
        // compared, since what follows the gid depends on the machine. Otherwise the whole reason
        // must match, and an empty refusal compares the reason with itself.
        EXPECT_EQ(reason.substr(0, c.refusal.ends_with(") ") ? c.refusal.size() : std::string::npos),
                  c.refusal.empty() ? reason : c.refusal) << c.path;
    }

    // Opened to be made when missing (as a lock is): another user's entry there is named with its owner
    // and mode, also where the open itself fails (a link under the last name).
    Link(base.Path("guarded/lock"), shared + "/lock-link", kOther);
    // A link to nothing, so an open that would create would make a file under another user's name.
    Link("nowhere", shared + "/lock-dangling", kOther);
    // A fifo owned by another user is an entry that is neither a file nor a link, and its message
    // says so.
    ASSERT_EQ(::mkfifo((shared + "/fifo").c_str(), 0644), 0);
    ASSERT_EQ(::chown((shared + "/fifo").c_str(), kOther, kOther), 0);
    for (const char* name : {"lock-link", "lock-dangling", "planted", "fifo"}) {
        CTrustedPlace place;
        std::string reason;
        ASSERT_EQ(trustedpath::Walk(shared + "/" + name, 0, place, reason), 0) << reason;
        // Opening to create, as a lock is opened, refuses every one of the four entries that
        // belong to kOther in the shared folder.
        const int fd = trustedpath::Open(place, O_RDWR | O_CREAT, reason);
        EXPECT_EQ(fd, -1) << name;
        EXPECT_EQ(errno, EPERM) << name;
        // The word that opens the message depends on the kind of entry: file, entry or link.
        const std::string what = std::string(name) == "planted" ? "the file "
                                 : std::string(name) == "fifo"  ? "the entry "
                                                                : "the link ";
        // Everything before the first " (" is the kind of entry and its full path.
        EXPECT_EQ(reason.substr(0, reason.find(" (")), what + shared + "/" + name) << reason;
        EXPECT_NE(reason.find("(owner 65534 nobody, mode "), std::string::npos) << reason;
        EXPECT_NE(reason.find(") in the shared folder " + shared + " " + whom), std::string::npos) << reason;
    }
    // The link's target was never created, so the refusal came before any create through the link.
    EXPECT_FALSE(std::filesystem::exists(base.Path("guarded/lock")));

    // A relative path starts at the working folder, which is named by its path.
    {
        std::vector<char> saved(4096);
        ASSERT_NE(::getcwd(saved.data(), saved.size()), nullptr);
        // Moving into evil makes the relative p.dat start in another user's folder.
        ASSERT_EQ(::chdir((shared + "/evil").c_str()), 0);
        CTrustedPlace place;
        std::string reason;
        const int walked = trustedpath::Walk("p.dat", 0, place, reason);
        // The saved folder is restored right after the walk, before any check, so the rest of the
        // test runs where it began.
        ASSERT_EQ(::chdir(saved.data()), 0);
        EXPECT_EQ(walked, EPERM);
        // The reason names the working folder by its full path, though the path given was
        // relative.
        EXPECT_EQ(reason, "the folder " + shared + "/evil (owner 65534 nobody, mode 0755) " + whom);
    }

    // The user at work is the file-system user: another user's folder is theirs while they work.
    const uid_t saved = static_cast<uid_t>(::setfsuid(kOther));
    CTrustedPlace place;
    std::string reason;
    // As kOther, evil belongs to the user at work, so the walk passes. The old fsuid is put back
    // before the check, so a failure cannot leave the process acting as another user.
    const int asOther = trustedpath::Walk(shared + "/evil/p.dat", 0, place, reason);
    ::setfsuid(saved);
    EXPECT_EQ(asOther, 0) << reason;
}

// The user database of the rule's cases: alice is an administrator (listed in sudo) with her own
// private group, team lists alice and root.
constexpr uint32_t kSudo = 27, kAlice = 5000, kBob = 5001, kCarol = 5002, kDave = 5003, kToor = 5004, kTeam = 5100;

// Cases change this database after it is built and reach groups by position: groups[1] is sudo and
// groups.back() is team. Reordering the list would change what those cases test.
void BaseDatabase(FakeUsers& users)
{
    users.accounts = {{0, 0, "root"}, {kAlice, kAlice, "alice"}, {kCarol, kCarol, "carol"}};
    users.groups = {{0, "root", {}}, {kSudo, "sudo", {"alice"}}, {kAlice, "alice", {}}, {kCarol, "carol", {}},
                    {kTeam, "team", {"alice", "root"}}};
    // alice is the login session's user, and an administrator through sudo.
    users.login = UserIdentity{kAlice, kAlice, "alice", "/home/alice"};
}

// The administrators' group is the default one: no settings file names another.
class DefaultAdminGroup
{
public:
    // A path that does not exist leaves the default administrators' group in force. The destructor
    // puts the default settings file back.
    DefaultAdminGroup() { settings::SetConfigFile("/nonexistent/ruleboard.conf"); }
    ~DefaultAdminGroup() { settings::SetConfigFile(nullptr); }
};

TEST(TrustedPath, WhoHoldsAGroupAndWhetherTheLoginUserIsTrustedComeFromTheUserDatabase)
{
    DefaultAdminGroup admins;
    // nullopt stands for no holder of the group beyond the trusted users.
    const std::optional<std::string> alone;
    const struct
    {
        const char* what;
        std::function<void(FakeUsers&)> change;
        uint32_t gid;
        std::optional<std::string> otherHolder;
    } cases[] = {
        {"a private group no one else has", nullptr, kAlice, alone},
        {"a private group that is another account's primary group",
         [](FakeUsers& u) { u.accounts.push_back({kBob, kAlice, "bob"}); }, kAlice,
         "its group alice (gid 5000) is the primary group of bob (uid 5001)"},
        {"a team of trusted users", nullptr, kTeam, alone},
        {"a team that lists another user", [](FakeUsers& u) { u.groups.back().members.push_back("bob"); u.accounts.push_back({kBob, kBob, "bob"}); },
         kTeam, "its group team (gid 5100) lists bob (uid 5001)"},
        {"a team that lists a name two accounts share, one of them another user's",
         [](FakeUsers& u) { u.accounts.push_back({kBob, kBob, "alice"}); }, kTeam,
         "its group team (gid 5100) lists alice (uid 5001)"},
        {"a private group that a second account of the same name has as primary group",
         [](FakeUsers& u) { u.accounts.push_back({kBob, kAlice, "alice"}); }, kAlice,
         "its group alice (gid 5000) is the primary group of alice (uid 5001)"},
        {"a team that lists a name with no account", [](FakeUsers& u) { u.groups.back().members.push_back("ghost"); },
         kTeam, "its group team (gid 5100) lists ghost, who has no account"},
        {"root's group alone", nullptr, 0, alone},
        {"root's group as another account's primary group", [](FakeUsers& u) { u.accounts.push_back({kToor, 0, "toor"}); },
         0, "its group root (gid 0) is the primary group of toor (uid 5004)"},
        {"a private group when the accounts could not be read whole", [](FakeUsers& u) { u.brokenPass = true; }, kAlice,
         "its group alice (gid 5000) may be held by accounts the user database did not list: it could not be read whole"},
        {"a group with a password", [](FakeUsers& u) { u.groups.back().password = true; }, kTeam,
         "its group team (gid 5100) has a password, so whoever knows it may take the group"},
        {"a group the database does not know", nullptr, 7777,
         "its group (gid 7777) is in no group entry, so who holds it cannot be told"},
        {"the private group of a login user who is no administrator",
         [](FakeUsers& u) { u.login = UserIdentity{kCarol, kCarol, "carol", "/home/carol"}; }, kCarol,
         "its group carol (gid 5002) is the primary group of carol (uid 5002), the login session's user, who is no administrator"},
        {"a group whose entries could not be read whole", [](FakeUsers& u) { u.groups.back().whole = false; }, kTeam,
         "its group team (gid 5100) may be held by users the group database did not list: it could not be read whole"},
        {"the private group of a login user who is an administrator through the primary group",
         [](FakeUsers& u) {
             // dave's primary group is sudo, which makes him an administrator through that group
             // alone.
             u.accounts.push_back({kDave, kSudo, "dave"});
             u.groups[1].members.clear();  // alice, no longer at the login, would hold it too
             u.login = UserIdentity{kDave, kSudo, "dave", "/home/dave"};
         },
         kSudo, alone},
        {"the private group of an administrator without a login session", [](FakeUsers& u) { u.login.reset(); }, kAlice,
         "its group alice (gid 5000) is the primary group of alice (uid 5000)"},
        {"a private group where the accounts may also come from a directory service",
         [](FakeUsers& u) { u.nameService = "passwd: files ldap\ngroup: files\n"; }, kAlice,
         "its group alice (gid 5000) may be held by accounts of a source the editor cannot list whole: "
         "/etc/nsswitch.conf names ldap for passwd"},
        {"root's group where the groups may also come from a directory service",
         [](FakeUsers& u) { u.nameService = "passwd: files\ngroup: files sss\n"; }, 0,
         "its group root (gid 0) may be held by accounts of a source the editor cannot list whole: "
         "/etc/nsswitch.conf names sss for group"},
        {"a private group with the service manager's users beside the files",
         [](FakeUsers& u) { u.nameService = "passwd: files systemd\ngroup: files systemd\n"; }, kAlice, alone},
    };
    for (const auto& c : cases) {
        // A fresh database per case keeps one case's change from carrying into the next.
        FakeUsers users;
        BaseDatabase(users);
        if (c.change)
            c.change(users);
        // Now takes who is trusted at this moment from the database the case just built.
        const auto trusted = trustedpath::CTrustedUsers::Now();
        EXPECT_EQ(trusted->OtherHolder(c.gid), c.otherHolder) << c.what;
        // Asking again must give the same answer without another read.
        EXPECT_EQ(trusted->OtherHolder(c.gid), c.otherHolder) << c.what << ", asked again";
        // passes counts full reads of the accounts; two questions may cost at most one.
        EXPECT_LE(users.passes, 1) << c.what << ": the accounts are read once";
        // Root is trusted whatever the database holds.
        EXPECT_TRUE(trusted->Trusts(0)) << c.what;
    }

    // The login session's user is trusted as an administrator only: listed in, or with the primary
    // group of, the administrators' group.
    const struct
    {
        std::optional<UserIdentity> login;
        bool trusted;
        std::string whyNot;
    } logins[] = {
        {UserIdentity{kAlice, kAlice, "alice", ""}, true, ""},
        {UserIdentity{kDave, kSudo, "dave", ""}, true, ""},
        {UserIdentity{kCarol, kCarol, "carol", ""}, false, "belongs to carol, the login session's user, who is no administrator"},
        {UserIdentity{kCarol, kCarol, "", ""}, false, "belongs to user id 5002, the login session's user, who is no administrator"},
        {std::nullopt, false, "belongs to none of root, the user at work and the login session's user"},
    };
    for (const auto& l : logins) {
        FakeUsers users;
        BaseDatabase(users);
        users.login = l.login;
        const auto trusted = trustedpath::CTrustedUsers::Now();
        // With no login session, alice is asked about, and she is then no longer trusted through
        // the login.
        const uint32_t uid = l.login ? l.login->uid : kAlice;
        EXPECT_EQ(trusted->Trusts(uid), l.trusted) << uid;
        if (!l.trusted) {
            EXPECT_EQ(trusted->WhyNot(uid), l.whyNot);
        }
        // Trusts and WhyNot are answered from the login and the groups without reading all
        // accounts.
        EXPECT_EQ(users.passes, 0) << "whether a user is trusted needs no pass over the accounts";
    }

    // A settings file that is there but cannot be read on a way trusting root and the user at work
    // alone names a group no one can be sure of: the login user is then no administrator, not one of
    // the default group.
    TempFolder folder;
    // The folder may be written by all and is not sticky, so the way to the settings file is
    // refused even though the file itself is 0600.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    WriteFile(folder.Path("ruleboard.conf"), "[Access]\nAdminGroup=wheel\n");
    ASSERT_EQ(::chmod(folder.Path("ruleboard.conf").c_str(), 0600), 0);
    settings::SetConfigFile(folder.Path("ruleboard.conf").c_str());
    FakeUsers users;
    BaseDatabase(users);
    users.accounts.push_back({kBob, kTeam, "bob"});
    const auto trusted = trustedpath::CTrustedUsers::Now();
    // The unusable file names the group, so alice, though listed in sudo, is not taken for an
    // administrator.
    EXPECT_FALSE(trusted->Trusts(kAlice));
    // The settings getter still gives its default, sudo; only the trust decision treats the group
    // as unknown.
    EXPECT_EQ(settings::GetAdminGroup(), CInlineString("sudo")) << "the editor's start keeps its default";
    // The refusal names the file and why it was not used, not "no administrator" alone: alice is
    // listed in sudo.
    const std::string unused = ", the login session's user, who counts as no administrator: " +
                               folder.Path("ruleboard.conf") + ", which names the administrators' group, is not used: the folder " +
                               folder.Path() + " (owner ";
    // WhyNot names the file and the folder that made it unusable, with that folder's owner and
    // mode.
    EXPECT_TRUE(trusted->WhyNot(kAlice).starts_with("belongs to alice" + unused)) << trusted->WhyNot(kAlice);
    EXPECT_TRUE(trusted->WhyNot(kAlice).ends_with(", mode 0777) may be written by other users and is not sticky"))
        << trusted->WhyNot(kAlice);
    EXPECT_TRUE(trusted->OtherHolder(kAlice)->starts_with("its group alice (gid 5000) is the primary group of alice (uid 5000)" + unused))
        << *trusted->OtherHolder(kAlice);

    // The file itself: one that others may change, and one of another user.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    // 0620 lets the group write the file, which is refused the same way a world-writable file is.
    ASSERT_EQ(::chmod(folder.Path("ruleboard.conf").c_str(), 0620), 0);
    EXPECT_TRUE(trustedpath::CTrustedUsers::Now()->WhyNot(kAlice).ends_with(
        "ruleboard.conf, which names the administrators' group, is not used: users other than its owner may change it "
        "(mode 0620; only its owner may write it)"))
        << trustedpath::CTrustedUsers::Now()->WhyNot(kAlice);
    ASSERT_EQ(::chmod(folder.Path("ruleboard.conf").c_str(), 0600), 0);
    // The editor's own user's file, not root's, is read, but only root's may name the group: for carol,
    // of no administrators' group, the refusal says the file's group was not used.
    const auto ownFileNamed = [&folder] {
        FakeUsers users;
        BaseDatabase(users);
        users.login = UserIdentity{kCarol, kCarol, "carol", ""};
        const std::string why = trustedpath::CTrustedUsers::Now()->WhyNot(kCarol);
        return why == "belongs to carol, the login session's user, who counts as no administrator: " + folder.Path("ruleboard.conf") +
                          ", which names the administrators' group, is not used for it: it belongs to user id " +
                          std::to_string(::geteuid()) + ", and only root's file may name the group (the default sudo holds)";
    };
    if (::geteuid() != 0) {
        // Without root the file already belongs to the running user.
        EXPECT_TRUE(ownFileNamed());
    } else {
        // As root, the file is handed to kOther, and the check runs as that user, whose own file
        // it then is.
        ASSERT_EQ(::chown(folder.Path("ruleboard.conf").c_str(), kOther, kOther), 0);
        EXPECT_EQ(platformtest::RunAsUser(kOther, [&] { return ownFileNamed() ? 0 : 1; }), 0);
        // Root's editor does not read another user's file at all.
        EXPECT_TRUE(trustedpath::CTrustedUsers::Now()->WhyNot(kAlice).ends_with(
            "ruleboard.conf, which names the administrators' group, is not used: it belongs to user id 65534 (it must "
            "belong to root or to the user the editor runs as)"))
            << trustedpath::CTrustedUsers::Now()->WhyNot(kAlice);
    }
}

// Whether a pass over the user and group databases can be whole, from the name-service configuration:
// only the files, the service manager's users and the compatibility mode without directory lines are
// local; whatever else is named for the accounts or for who holds a group may list nothing when down.
TEST(NameService, APassIsWholeOnlyWhereEverySourceOfAccountsAndGroupsIsLocal)
{
    // kHashNote is added to a message whenever the service's name held a "#".
    const std::string names = "/etc/nsswitch.conf names ";
    const std::string kHashNote = ": a \"#\" within a line is no comment; the C library takes it as a service's name and draws on "
                                  "the services after it";
    // compatDirectoryLines lists the files whose compat read finds "+" or "-" lines. The two
    // configs built with a length of 33 keep their NUL byte and what follows it, which a plain
    // literal would cut off. After the NUL the rest of that line counts for nothing, so " ldap"
    // there is ignored while the next line's ldap counts.
    const struct
    {
        std::string config;
        std::vector<std::string> compatDirectoryLines;
        std::optional<std::string> whyNot;
    } cases[] = {
        {"passwd: files\ngroup: files\n", {}, std::nullopt},
        {"# Debian\npasswd:         files systemd\ngroup:          files systemd\nshadow:         files systemd\n"
         "gshadow:        files systemd\n\nhosts:          files dns\nnetgroup:       nis\n",
         {}, std::nullopt},
        {"", {}, std::nullopt},
        {"hosts: files ldap\n", {}, std::nullopt},
        {"passwd: files ldap\ngroup: files\n", {}, names + "ldap for passwd"},
        {"passwd: files\ngroup: files sss\n", {}, names + "sss for group"},
        {"passwd:files [NOTFOUND=return] winbind\n", {}, names + "winbind for passwd"},
        {"passwd: files [ NOTFOUND=return ] systemd\ngroup:\tfiles\n", {}, std::nullopt},
        // A comment is a whole line; a "#" within one is a service's name to the C library, which goes
        // on to the services after it.
        {"#group: nis\n  # passwd: ldap\n\t#passwd:sss\n", {}, std::nullopt},
        {"passwd: files systemd # sss\n", {}, names + "\"# sss\" for passwd" + kHashNote},
        {"passwd: files\ngroup: files # ldap [NOTFOUND=return] \r\n", {}, names + "\"# ldap [NOTFOUND=return]\" for group" + kHashNote},
        {"passwd: files #sss\n", {}, names + "\"#sss\" for passwd" + kHashNote},
        {"group: files systemd#\n", {}, names + "\"systemd#\" for group" + kHashNote},
        // The C library reads a line up to a NUL byte.
        {std::string("passwd: files\0 ldap\ngroup: files\n", 33), {}, std::nullopt},
        {std::string("passwd: files\0\ngroup: files ldap\n", 33), {}, names + "ldap for group"},
        {"PASSWD: nis\n", {}, names + "nis for passwd"},
        {"passwd: files\ngroup: files\ninitgroups: files sss\n", {}, names + "sss for initgroups"},
        {"passwd: files\ngroup: files\ngshadow: files nisplus\n", {}, names + "nisplus for gshadow"},
        {"passwd: compat\ngroup: compat\n", {}, std::nullopt},
        {"passwd: compat\ngroup: compat\n", {"/etc/passwd"},
         names + "compat for passwd, and /etc/passwd holds \"+\" or \"-\" lines, which draw on a directory service"},
        {"passwd: files\ngroup: compat\n", {"/etc/group"},
         names + "compat for group, and /etc/group holds \"+\" or \"-\" lines, which draw on a directory service"},
        {"passwd: files\ngroup: files\n", {"/etc/passwd", "/etc/group"}, std::nullopt},
        // Read as the C library reads them: a name ends at a blank or a colon.
        {"passwd ldap\n", {}, names + "ldap for passwd"},
        {"  group\tsss # directory\n", {}, names + "sss for group"},
        {"passwd files: ldap\n", {}, names + "files: for passwd"},  // no service of that name
        {"passwd:: files\n", {}, std::nullopt},
        {"passwd: files\npasswd: files ldap\n", {}, names + "ldap for passwd"},
        {"passwd: files [NOTFOUND=return ldap\n", {}, std::nullopt},
        {"passwdx: ldap\ngroups: ldap\n", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Stands in for reading a compat file: directory lines are found only in the files the
        // case lists.
        const auto compat = [&c](const std::string& file) {
            const bool directory =
                std::find(c.compatDirectoryLines.begin(), c.compatDirectoryLines.end(), file) != c.compatDirectoryLines.end();
            return directory ? CompatLines::kDirectory : CompatLines::kLocal;
        };
        EXPECT_EQ(nameservice::WhyNotWhole(c.config, compat), c.whyNot) << c.config;
    }

    // A compat file that cannot be read leaves open whether it draws on a directory service, so
    // the pass cannot be called whole.
    EXPECT_EQ(nameservice::WhyNotWhole("group: compat\n", [](const std::string&) { return CompatLines::kUnreadable; }),
              names + "compat for group, and /etc/group cannot be read to tell whether it draws on a directory service");

    // The files' own lines: the C library takes a "+" or "-" after blanks too.
    TempFolder folder;
    // A "+" or "-" counts when it starts a line, even after blanks; an empty line counts for
    // nothing.
    const struct
    {
        const char* text;
        CompatLines lines;
    } files[] = {
        {"root:x:0:0:root:/root:/bin/bash\nkim:x:1001:1001::/home/kim:/bin/sh\n", CompatLines::kLocal},
        {"root:x:0:0:root:/root:/bin/bash\n+\n", CompatLines::kDirectory},
        {"root:x:0:0:root:/root:/bin/bash\n +@staff\n", CompatLines::kDirectory},
        {"\t-kim\nroot:x:0:0:root:/root:/bin/bash\n", CompatLines::kDirectory},
        {"root:x:0:0:root:/root:/bin/bash\n\n", CompatLines::kLocal},
    };
    // The real source reads the file at the path given, so a temporary passwd file stands in for
    // /etc/passwd.
    CSystemIdentitySource system;
    for (const auto& f : files) {
        WriteFile(folder.Path("passwd"), f.text);
        EXPECT_EQ(system.CompatLinesOf(folder.Path("passwd")), f.lines) << f.text;
    }
    // A file that cannot be opened is reported as unreadable, not as local.
    EXPECT_EQ(system.CompatLinesOf(folder.Path("missing")), CompatLines::kUnreadable);

    // A configuration that cannot be read leaves the sources unknown; none at all is the files alone.
    class Unreadable : public FakeUsers
    {
    public:
        int rc = EACCES;
        // Returns rc without filling the text, as a failed read of the configuration would.
        int ReadNameServiceConfig(std::string&) override { return rc; }
    } users;
    // A failed read is reported with the error's text; EACCES reads as Permission denied.
    EXPECT_EQ(nameservice::WhyNotWhole(users),
              "/etc/nsswitch.conf, which names the sources of the user database, cannot be read: Permission denied");
    users.rc = ENOENT;
    // ENOENT means no configuration at all, which is the files alone, so the pass is whole.
    EXPECT_EQ(nameservice::WhyNotWhole(users), std::nullopt);
}

TEST(TrustedPath, AGroupWritableFolderIsUsedOnlyWhenEveryoneWhoHasItsGroupIsTrusted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give folders and links to other users";
    DefaultAdminGroup admins;
    TempFolder base;
    ASSERT_EQ(::chmod(base.Path().c_str(), 0755), 0);
    // The setgid bit is set along with group write for alice's own group.
    Make(base.Path("alice"), 02775, kAlice, kAlice);  // Debian's default for a new user with umask 002
    // Root's folder, writable by root's group.
    Make(base.Path("rootgroup"), 0775, 0, 0);
    // alice's folder whose group is team, which lists alice and root.
    Make(base.Path("team"), 0775, kAlice, kTeam);
    // A second group-writable folder inside the first, so two such folders are judged on one path.
    Make(base.Path("alice/team"), 0775, kAlice, kTeam);
    Make(base.Path("carol"), 0755, kCarol, kCarol);
    // Sticky and open to all, for the shared-folder cases.
    Make(base.Path("shared"), 01777, 0, 0);
    WriteFile(base.Path("shared/carols"), "x");
    ASSERT_EQ(::chown(base.Path("shared/carols").c_str(), kCarol, kCarol), 0);
    // carol's link to alice's folder, placed in the shared folder.
    Link(base.Path("alice"), base.Path("shared/carols-link"), kCarol);
    const std::string others = " may be written by other users and is not sticky: ";
    const std::string noAdmin = "belongs to carol, the login session's user, who is no administrator";
    // A folder its group may write is used only when OtherHolder finds no one outside the trusted
    // users holding that group. A sticky folder is judged as shared instead, so the case naming a
    // directory service on shared still passes.
    const struct
    {
        const char* what;
        std::function<void(FakeUsers&)> change;
        std::string path;
        std::string refusal;
    } cases[] = {
        {"an administrator's private group", nullptr, base.Path("alice/p.dat"), ""},
        {"an administrator's private group that is another account's primary group",
         [](FakeUsers& u) { u.accounts.push_back({kBob, kAlice, "bob"}); }, base.Path("alice/p.dat"),
         "the folder " + base.Path("alice") + " (owner 5000, mode 2775)" + others +
             "its group alice (gid 5000) is the primary group of bob (uid 5001)"},
        {"root's group alone", nullptr, base.Path("rootgroup/p.dat"), ""},
        {"root's group as another account's primary group", [](FakeUsers& u) { u.accounts.push_back({kToor, 0, "toor"}); },
         base.Path("rootgroup/p.dat"),
         "the folder " + base.Path("rootgroup") + " (owner 0 root, mode 0775)" + others +
             "its group root (gid 0) is the primary group of toor (uid 5004)"},
        {"a team of trusted users", nullptr, base.Path("team/p.dat"), ""},
        {"a team of trusted users where a directory service is named for the groups",
         [](FakeUsers& u) { u.nameService = "passwd: files\ngroup: files ldap\n"; }, base.Path("team/p.dat"),
         "the folder " + base.Path("team") + " (owner 5000, mode 0775)" + others +
             "its group team (gid 5100) may be held by accounts of a source the editor cannot list whole: "
             "/etc/nsswitch.conf names ldap for group"},
        {"a sticky folder its group may write, where a directory service is named",
         [](FakeUsers& u) { u.nameService = "passwd: files sss\n"; }, base.Path("shared/p.dat"), ""},
        {"two group-writable folders on one path, the inner one's group held by another user",
         [](FakeUsers& u) { u.accounts.push_back({kBob, kTeam, "bob"}); }, base.Path("alice/team/p.dat"),
         "the folder " + base.Path("alice/team") + " (owner 5000, mode 0775)" + others +
             "its group team (gid 5100) is the primary group of bob (uid 5001)"},
        {"a team that lists another user", [](FakeUsers& u) { u.groups.back().members.push_back("carol"); },
         base.Path("team/p.dat"),
         "the folder " + base.Path("team") + " (owner 5000, mode 0775)" + others + "its group team (gid 5100) lists carol (uid 5002)"},
        {"the folder of a login user who is no administrator",
         [](FakeUsers& u) { u.login = UserIdentity{kCarol, kCarol, "carol", ""}; }, base.Path("carol/p.dat"),
         "the folder " + base.Path("carol") + " (owner 5002, mode 0755) " + noAdmin},
        {"the file of a login user who is no administrator, in a shared folder",
         [](FakeUsers& u) { u.login = UserIdentity{kCarol, kCarol, "carol", ""}; }, base.Path("shared/carols"),
         "the file " + base.Path("shared/carols") + " (owner 5002, mode 0644) in the shared folder " + base.Path("shared") + " " + noAdmin},
        {"the link of a login user who is no administrator",
         [](FakeUsers& u) { u.login = UserIdentity{kCarol, kCarol, "carol", ""}; }, base.Path("shared/carols-link/p.dat"),
         "the link " + base.Path("shared/carols-link") + " (owner 5002, mode 0777) " + noAdmin},
        {"the folder of a login user who is an administrator",
         [](FakeUsers& u) {
             u.login = UserIdentity{kCarol, kCarol, "carol", ""};
             u.groups[1].members.push_back("carol");
         },
         base.Path("carol/p.dat"), ""},
    };
    // A root-owned settings file that names another administrators' group decides: alice, of sudo
    // only, is then no administrator, and her folder no longer trusted.
    {
        TempFolder folder;
        WriteFile(folder.Path("ruleboard.conf"), "[Access]\nAdminGroup=team\n");
        // The test runs as root, so this 0600 file is root's and may name the administrators'
        // group.
        ASSERT_EQ(::chmod(folder.Path("ruleboard.conf").c_str(), 0600), 0);
        settings::SetConfigFile(folder.Path("ruleboard.conf").c_str());
        FakeUsers users;
        BaseDatabase(users);
        users.groups.back().members = {"root"};
        // With team listing only root, alice, who is only in sudo, is no administrator.
        EXPECT_FALSE(trustedpath::CTrustedUsers::Now()->Trusts(kAlice));
        users.groups.back().members = {"alice"};
        // Once team lists alice she is trusted again.
        EXPECT_TRUE(trustedpath::CTrustedUsers::Now()->Trusts(kAlice));
        // The nonexistent path brings back the default group for the cases that follow.
        settings::SetConfigFile("/nonexistent/ruleboard.conf");
    }
    for (const auto& c : cases) {
        FakeUsers users;
        BaseDatabase(users);
        if (c.change)
            c.change(users);
        CTrustedPlace place;
        std::string reason;
        // Each case walks with kFollowLast, so links as the last name are judged by where they
        // lead.
        int rc = trustedpath::Walk(c.path, trustedpath::kFollowLast, place, reason);
        if (rc == 0) {
            const int fd = trustedpath::Open(place, O_RDONLY, reason);
            // The last name never exists, so ENOENT after Open still means the way was accepted.
            rc = fd >= 0 || errno == ENOENT ? 0 : errno;
            if (fd >= 0)
                ::close(fd);
        }
        EXPECT_EQ(rc, c.refusal.empty() ? 0 : EPERM) << c.what << ": " << reason;
        if (!c.refusal.empty()) {
            EXPECT_EQ(reason, c.refusal) << c.what;
        }
        // Even a path through two group-writable folders must cost at most one read of the
        // accounts.
        EXPECT_LE(users.passes, 1) << c.what << ": the accounts are read once a walk";
    }
}

}  // namespace
