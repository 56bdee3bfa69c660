// Steps through /proc are taken only where it is the kernel's process file system. Each case runs in
// a child, in a private mount namespace where /proc is a tmpfs in which another user planted the
// links and files a step would read, or where nothing is mounted on /proc.
#include "AtomicFile.h"
#include "Impersonation.h"
#include "PlatformTestKit.h"
#include "Settings.h"
#include "TrustedPath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using platformtest::TempFolder;
using platformtest::WriteFile;

constexpr uid_t kOther = 65534;
using Findings = std::map<std::string, std::string>;

enum class Proc
{
    kPlanted,    // a tmpfs, 1777 as tmpfs is, in which another user made /proc/self with links to a decoy
    kUnmounted,  // the empty folder under the process file system
    kBound,      // the kernel's, with another process's folder bound over this one's
};

// An access list that lets the user write, with the mask in the group bits as the kernel keeps it.
void GiveAccess(const std::string& path, uid_t user)
{
    std::string list;
    const auto put = [&list](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            list.push_back(static_cast<char>(value >> (8 * i) & 0xff));
    };
    put(2, 4);  // version
    const struct
    {
        uint16_t tag, allowed;
        uint32_t id;
    } entries[] = {{0x01, 7, ~0u}, {0x02, 7, user}, {0x04, 5, ~0u}, {0x10, 7, ~0u}, {0x20, 5, ~0u}};
    for (const auto& e : entries) {
        put(e.tag, 2);
        put(e.allowed, 2);
        put(e.id, 4);
    }
    ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0), 0) << std::strerror(errno);
}

// Runs body in a child with /proc replaced as how says, and gives what it found; nothing, with why in
// skip, where this process may not make a mount namespace of its own.
std::optional<Findings> WithProc(Proc how, const std::string& decoy, const std::function<Findings()>& body, std::string& skip)
{
    int channel[2];
    if (::pipe(channel) != 0) {
        skip = "no pipe";
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        const auto report = [&](const std::string& text, int code) {
            for (size_t done = 0; done < text.size();) {
                const ssize_t n = ::write(channel[1], text.data() + done, text.size() - done);
                if (n <= 0)
                    break;
                done += static_cast<size_t>(n);
            }
            ::_exit(code);
        };
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            report(std::string("no private mount namespace: ") + std::strerror(errno), 77);
        if (how == Proc::kUnmounted) {
            if (::umount2("/proc", MNT_DETACH) != 0)
                report(std::string("/proc cannot be unmounted: ") + std::strerror(errno), 77);
        } else if (how == Proc::kBound) {
            const std::string parent = "/proc/" + std::to_string(::getppid()), self = "/proc/" + std::to_string(::getpid());
            if (::mount(parent.c_str(), self.c_str(), nullptr, MS_BIND, nullptr) != 0)
                report(std::string("no folder can be bound over /proc/self: ") + std::strerror(errno), 77);
        } else {
            if (::mount("tmpfs", "/proc", "tmpfs", 0, "mode=1777") != 0)
                report(std::string("no tmpfs can be mounted on /proc: ") + std::strerror(errno), 77);
            // Another user plants what a step through /proc would read.
            ::setfsuid(kOther);
            bool planted = ::mkdir("/proc/self", 0755) == 0 && ::mkdir("/proc/self/fd", 0755) == 0 &&
                           ::symlink(decoy.c_str(), "/proc/self/exe") == 0;
            for (int fd = 0; fd < 256 && planted; ++fd)
                planted = ::symlink(decoy.c_str(), ("/proc/self/fd/" + std::to_string(fd)).c_str()) == 0;
            WriteFile("/proc/self/loginuid", std::to_string(kOther));
            ::setfsuid(0);
            if (!planted)
                report(std::string("nothing can be planted in /proc: ") + std::strerror(errno), 1);
        }
        std::string text;
        for (const auto& [key, value] : body())
            text += key + '\t' + value + '\n';
        report(text, 0);
    }
    ::close(channel[1]);
    std::string text;
    char block[4096];
    for (ssize_t n; (n = ::read(channel[0], block, sizeof block)) > 0;)
        text.append(block, static_cast<size_t>(n));
    ::close(channel[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 77) {
        skip = text.empty() ? "the child did not end normally" : text;
        return std::nullopt;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    Findings found;
    for (size_t at = 0; at < text.size();) {
        const size_t tab = text.find('\t', at), end = text.find('\n', at);
        if (tab == std::string::npos || end == std::string::npos || tab > end)
            break;
        found[text.substr(at, tab - at)] = text.substr(tab + 1, end - tab - 1);
        at = end + 1;
    }
    return found;
}

// Walks to path and opens the file there: "0" and its text, or the errno value and the reason.
std::string WalkAndRead(const std::string& path)
{
    CTrustedPlace place;
    std::string reason;
    if (const int rc = trustedpath::Walk(path, trustedpath::kFollowLast, place, reason); rc != 0)
        return std::to_string(rc) + " " + reason;
    const CUniqueFd fd(trustedpath::Open(place, O_RDONLY, reason));
    if (fd.Get() < 0)
        return std::to_string(errno) + " " + reason;
    char text[64] = {};
    return "0 " + std::string(text, static_cast<size_t>(std::max<ssize_t>(0, ::read(fd.Get(), text, sizeof text - 1))));
}

const char kOpenedOnlyThrough[] = ", and a file is opened only through /proc/self/fd, so that the file opened is the one checked";

TEST(ProcFs, NothingIsReadOrLinkedThroughAProcThatIsNotTheKernels)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can mount over /proc";
    TempFolder base;
    ASSERT_EQ(::chmod(base.Path().c_str(), 0755), 0);
    WriteFile(base.Path("mine.txt"), "mine");
    WriteFile(base.Path("decoy.txt"), "decoy");
    ASSERT_EQ(::chown(base.Path("decoy.txt").c_str(), kOther, kOther), 0);
    ASSERT_EQ(::mkdir(base.Path("acl").c_str(), 0755), 0);
    GiveAccess(base.Path("acl"), kOther);
    WriteFile(base.Path("acl/p.dat"), "p");
    WriteFile(base.Path("ruleboard.conf"), "[Container]\nPassPhrase=secret\n");
    ASSERT_EQ(::chmod(base.Path("ruleboard.conf").c_str(), 0600), 0);

    const auto body = [&base]() {
        Findings found;
        found["read"] = WalkAndRead(base.Path("mine.txt"));
        found["acl"] = WalkAndRead(base.Path("acl/p.dat"));
        // The backup's second name.
        CTrustedPlace place;
        std::string reason;
        trustedpath::Walk(base.Path("mine.txt.bak"), 0, place, reason);
        const CUniqueFd kept(::open(base.Path("mine.txt").c_str(), O_RDONLY | O_CLOEXEC));
        CAtomicFile backup(std::move(place));
        const bool linked = backup.Link(kept.Get()) == CAtomicFile::kOk && backup.Commit(false) == CAtomicFile::kOk;
        found["link"] = (linked ? "linked " : "not linked ") + backup.Reason();
        found["backup"] = platformtest::ReadFile(base.Path("mine.txt.bak"));
        // A save that replaces a file without a guard, keeping its mode and access list.
        CTrustedPlace replaced;
        trustedpath::Walk(base.Path("mine.txt"), 0, replaced, reason);
        CAtomicFile file(std::move(replaced));
        found["replace"] = (file.Write("new", 3) == CAtomicFile::kOk && file.Commit(false) == CAtomicFile::kOk ? "replaced " : "not replaced ") +
                           file.Reason();
        found["mine"] = platformtest::ReadFile(base.Path("mine.txt"));
        UserIdentity login;
        found["login"] = std::to_string(CSystemIdentitySource().GetInteractiveUser(login));
        found["program folder"] = settings::GetProgramFolder().GetText();
        // The settings file beside the program, and one named.
        CInlineString phrase;
        settings::SetConfigFile(nullptr);
        settings::GetContainerPassPhrase(phrase, &found["beside"]);
        settings::SetConfigFile(base.Path("ruleboard.conf").c_str());
        settings::GetContainerPassPhrase(phrase, &found["named"]);
        return found;
    };

    std::string skip;
    const std::optional<Findings> planted = WithProc(Proc::kPlanted, base.Path("decoy.txt"), body, skip);
    if (!planted)
        GTEST_SKIP() << skip;
    const std::string tmpfs = "/proc is not the kernel's process file system: tmpfs is mounted there";
    EXPECT_EQ(planted->at("read"), std::to_string(EPERM) + " " + tmpfs + kOpenedOnlyThrough);
    EXPECT_EQ(planted->at("acl"), std::to_string(EPERM) + " the folder " + base.Path("acl") +
                                      " (owner 0 root, mode 0775) may be written by other users and is not sticky: "
                                      "its access list may let them");
    EXPECT_EQ(planted->at("link"), "not linked " + tmpfs);
    EXPECT_EQ(planted->at("backup"), "");
    EXPECT_EQ(planted->at("login"), "-1");
    EXPECT_EQ(planted->at("replace"), "not replaced " + tmpfs + kOpenedOnlyThrough);
    EXPECT_EQ(planted->at("mine"), "mine");
    EXPECT_EQ(planted->at("program folder"), "");
    EXPECT_EQ(planted->at("beside"), "ruleboard.conf, beside the program, cannot be found: " + tmpfs);
    EXPECT_EQ(planted->at("named"), base.Path("ruleboard.conf") + " is not used: " + tmpfs + kOpenedOnlyThrough);

    const std::optional<Findings> unmounted = WithProc(Proc::kUnmounted, base.Path("decoy.txt"), body, skip);
    ASSERT_TRUE(unmounted) << skip;
    const std::string missing = "/proc is missing: the kernel's process file system is not mounted there";
    EXPECT_EQ(unmounted->at("read"), std::to_string(EPERM) + " " + missing + kOpenedOnlyThrough);
    EXPECT_EQ(unmounted->at("named"), base.Path("ruleboard.conf") + " is not used: " + missing + kOpenedOnlyThrough);
    EXPECT_EQ(unmounted->at("beside"), "ruleboard.conf, beside the program, cannot be found: " + missing);
    EXPECT_EQ(unmounted->at("link"), "not linked " + missing);

    // Another process's folder bound over this one's: its descriptors and program are not this one's.
    const std::optional<Findings> bound = WithProc(Proc::kBound, base.Path("decoy.txt"), body, skip);
    ASSERT_TRUE(bound) << skip;
    const std::string other = "/proc/self is not the kernel's: another folder is mounted over it";
    EXPECT_EQ(bound->at("read"), std::to_string(EPERM) + " " + other + kOpenedOnlyThrough);
    EXPECT_EQ(bound->at("link"), "not linked " + other);
    EXPECT_EQ(bound->at("program folder"), "");
    EXPECT_EQ(bound->at("login"), "-1");

    // With the kernel's /proc, the same steps are taken.
    EXPECT_EQ(WalkAndRead(base.Path("mine.txt")), "0 mine");
    const Findings real = body();
    EXPECT_EQ(real.at("link"), "linked ");
    EXPECT_EQ(real.at("backup"), "mine");
    EXPECT_EQ(real.at("replace"), "replaced ");
    EXPECT_EQ(real.at("mine"), "new");
    EXPECT_EQ(real.at("named"), "");
    settings::SetConfigFile("/nonexistent/ruleboard.conf");
}

// A user who may only pass through a folder its group may write has its access list read through
// /proc/self/fd; where that cannot be done, the folder is refused, not taken for one without a list.
TEST(ProcFs, AnAccessListThatCannotBeReadRefusesTheFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can act as another user on the file system";
    TempFolder base;
    ASSERT_EQ(::chmod(base.Path().c_str(), 0755), 0);
    for (const char* name : {"listed", "plain"}) {
        const std::string folder = base.Path(name);
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        WriteFile(folder + "/p.dat", "p");
        ASSERT_EQ(::chown((folder + "/p.dat").c_str(), kOther, kOther), 0);
        ASSERT_EQ(::chown(folder.c_str(), kOther, 0), 0);
    }
    GiveAccess(base.Path("listed"), 4242);
    // Its owner may write and pass, but not read it; its group (root's, held by root alone) may write.
    ASSERT_EQ(::chmod(base.Path("listed").c_str(), 0371), 0);
    ASSERT_EQ(::chmod(base.Path("plain").c_str(), 0371), 0);

    const auto body = [&base]() {
        Findings found;
        const uid_t saved = static_cast<uid_t>(::setfsuid(kOther));
        found["listed"] = WalkAndRead(base.Path("listed/p.dat"));
        found["plain"] = WalkAndRead(base.Path("plain/p.dat"));
        ::setfsuid(saved);
        return found;
    };
    const Findings real = body();
    EXPECT_EQ(real.at("listed"), std::to_string(EPERM) + " the folder " + base.Path("listed") +
                                     " (owner 65534 nobody, mode 0371) may be written by other users and is not sticky: "
                                     "its access list may let them");
    // Who holds root's group is the machine's own: the plain folder is used where root alone does.
    if (trustedpath::CTrustedUsers::Now()->OtherHolder(0) == std::nullopt) {
        EXPECT_EQ(real.at("plain"), "0 p");
    }

    std::string skip;
    const std::optional<Findings> planted = WithProc(Proc::kPlanted, base.Path("plain/p.dat"), body, skip);
    if (!planted)
        GTEST_SKIP() << skip;
    for (const char* name : {"listed", "plain"})
        EXPECT_EQ(planted->at(name), std::to_string(EPERM) + " the folder " + base.Path(name) +
                                         " (owner 65534 nobody, mode 0371) may be written by other users and is not sticky: "
                                         "its access list cannot be read: /proc is not the kernel's process file system: "
                                         "tmpfs is mounted there");
}

}  // namespace
