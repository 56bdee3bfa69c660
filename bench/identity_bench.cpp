// How judging a folder's group grows with the members the group lists: who holds a group of 1,000 to
// 100,000 members (each an account), against the floor of reading the same entries from the C library
// (the group by id, a pass over the groups, one over the shadow groups and one over the accounts, each
// entry only received), and the time to the refusal of a group whose last member is another user.
//   identity_bench           the figures
//   identity_bench --check   the same, and exits 1 when a goal is missed
//   identity_bench --once N  one judgement of N members, for counting its instructions
// The databases are staged in a private mount namespace over copies of /etc/passwd, /etc/group and
// /etc/gshadow, so the machine's own are never changed: it needs root, and says so otherwise.
#include "Impersonation.h"
#include "TrustedPath.h"
#include "Verdicts.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gshadow.h>
#include <iterator>
#include <optional>
#include <pwd.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kGroup = 4242000;  // the staged group's id, far from any real one
constexpr uint32_t kFirstUid = 4242001;
constexpr int kRounds = 5;

std::string ReadAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Copies of the three files with a group of members accounts m0, m1, ...: root's when trusted (uid 0
// under another name), else the last member is another user's.
bool Stage(const std::filesystem::path& folder, size_t members, bool lastIsOther)
{
    std::string passwd = ReadAll("/etc/passwd");
    std::string group = ReadAll("/etc/group");
    std::string gshadow = ReadAll("/etc/gshadow");
    std::string list;
    for (size_t i = 0; i < members; ++i) {
        const bool other = lastIsOther && i + 1 == members;
        const std::string name = "m" + std::to_string(i);
        passwd += name + ":x:" + std::to_string(other ? kFirstUid + i : 0) + ":" + std::to_string(kGroup + 1) +
                  "::/nonexistent:/usr/sbin/nologin\n";
        list += (i == 0 ? "" : ",") + name;
    }
    group += "rbbig:x:" + std::to_string(kGroup) + ":" + list + "\n";
    gshadow += "rbbig:!::" + list + "\n";
    const struct
    {
        const char* name;
        const std::string& text;
    } files[] = {{"passwd", passwd}, {"group", group}, {"gshadow", gshadow}};
    for (const auto& f : files) {
        const std::filesystem::path copy = folder / f.name;
        std::ofstream(copy, std::ios::binary | std::ios::trunc) << f.text;
        const std::string target = std::string("/etc/") + f.name;
        ::umount2(target.c_str(), MNT_DETACH);  // the previous size's copy
        if (::mount(copy.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            std::fprintf(stderr, "identity_bench: cannot put %s in place of %s: %s\n", copy.c_str(), target.c_str(),
                         std::strerror(errno));
            return false;
        }
    }
    return true;
}

double Seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Calls next(entry, buffer, size, &result) until the pass ends, growing the buffer for a large entry.
template <typename Entry, typename Next>
size_t Pass(void (*open)(), void (*close)(), Next next)
{
    size_t entries = 0;
    std::vector<char> buffer(1 << 16);
    open();
    for (;;) {
        Entry entry {};
        Entry* result = nullptr;
        const int rc = next(&entry, buffer.data(), buffer.size(), &result);
        if (rc == ERANGE) {
            buffer.resize(buffer.size() * 4);
            continue;
        }
        if (rc != 0 || result == nullptr)
            break;
        ++entries;
    }
    close();
    return entries;
}

// What no judgement of the group can skip: its entries as the C library hands them over.
size_t Floor()
{
    std::vector<char> buffer(1 << 16);
    group entry {};
    group* found = nullptr;
    while (::getgrgid_r(kGroup, &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 4);
    return Pass<group>(::setgrent, ::endgrent, ::getgrent_r) + Pass<sgrp>(::setsgent, ::endsgent, ::getsgent_r) +
           Pass<passwd>(::setpwent, ::endpwent, ::getpwent_r) + (found != nullptr);
}

std::optional<std::string> Judge()
{
    return trustedpath::CTrustedUsers::Now()->OtherHolder(kGroup);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 2 && std::strcmp(argv[1], "--check") == 0;
    // --once N: one judgement of a group of N members alone, for an instruction count
    // (valgrind --tool=callgrind --toggle-collect='*Judge*').
    const size_t once = argc == 3 && std::strcmp(argv[1], "--once") == 0 ? std::strtoul(argv[2], nullptr, 10) : 0;
    if ((argc > 2 && once == 0) || (argc == 2 && !check)) {
        std::fprintf(stderr, "usage: identity_bench [--check | --once MEMBERS]\n");
        return 2;
    }
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        std::printf("identity_bench: skipped: it needs root and a private mount namespace to stage a group database\n");
        return 0;
    }
    // Whatever the machine names beside the files, the staged databases are read from the files.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("identity_bench." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "nsswitch.conf") << "passwd: files\ngroup: files\ngshadow: files\n";
    if (::mount((folder / "nsswitch.conf").c_str(), "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr) != 0) {
        std::printf("identity_bench: skipped: /etc/nsswitch.conf cannot be replaced here\n");
        return 0;
    }

    if (once != 0) {
        const bool staged = Stage(folder, once, false);
        const bool judged = staged && !Judge().has_value();
        for (const char* name : {"passwd", "group", "gshadow", "nsswitch.conf"})
            ::umount2((std::string("/etc/") + name).c_str(), MNT_DETACH);
        std::filesystem::remove_all(folder);
        return judged ? 0 : 1;
    }
    const std::vector<size_t> sizes = {1000, 10000, 100000};
    std::vector<bench::Ratio> ratios;
    std::printf("who holds a group, against reading its entries (median of %d rounds)\n", kRounds);
    for (const size_t members : sizes) {
        if (!Stage(folder, members, false))
            return 1;
        if (Judge().has_value()) {
            std::fprintf(stderr, "identity_bench: the staged group of trusted members was refused: %s\n", Judge()->c_str());
            return 1;
        }
        std::vector<double> times, floors;
        for (int round = 0; round < kRounds; ++round) {
            floors.push_back(Seconds([] { (void)Floor(); }));
            times.push_back(Seconds([] { (void)Judge(); }));
        }
        ratios.push_back(bench::RatioOf(times, floors));
        std::printf("  %6zu members: %.3f s, floor %.3f s, ratio %.2f (rounds %.2f-%.2f)\n", members,
                    bench::Median(times), bench::Median(floors), ratios.back().median, ratios.back().low,
                    ratios.back().high);
    }

    // The refusal of a group whose last member is another user's: every member is looked at.
    if (!Stage(folder, sizes.back(), true))
        return 1;
    std::vector<double> refusals;
    for (int round = 0; round < kRounds; ++round)
        refusals.push_back(Seconds([] {
            if (!Judge().has_value())
                std::abort();
        }));
    std::printf("  refusal at %zu members: %.3f s\n", sizes.back(), bench::Median(refusals));

    for (const char* name : {"passwd", "group", "gshadow", "nsswitch.conf"})
        ::umount2((std::string("/etc/") + name).c_str(), MNT_DETACH);
    std::filesystem::remove_all(folder);

    if (check) {
        // Linear: its instructions grow as the members do (about 3,150 a member, callgrind with
        // --once); its time grows a little faster, as its tables of 100,000 names and accounts outgrow
        // the processor's caches where the floor only streams the files. A search of the names gathered
        // for each new one grew with the square (exponent 2). The table of the accounts by name, and
        // each member looked up in it, are work the floor does not do: four to five times its time at
        // 100,000.
        bench::Goal("growth beyond the floor's, 1,000 to 100,000 members",
                    bench::Growth(ratios.front(), ratios.back(), double(sizes.front()), double(sizes.back())), 1.25);
        bench::Goal("who holds a group of 100,000, against its floor", ratios.back(), 6.0);
        return bench::AllMet() ? 0 : 1;
    }
    return 0;
}
