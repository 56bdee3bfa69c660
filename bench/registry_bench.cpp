// Reading the registry store: the time per megabyte must not grow with the store's size.
//   registry_bench           prints the time per megabyte of a load and a count of the values, at 8 and
//                            16 MB (the largest store read), in the shape a store of quadratic cost reads
//                            slowest
//   registry_bench --check   the same, and exits 1 when the time per megabyte grows more than 1.3 times
//   registry_bench x KB KB   the same at two other sizes, for a look by hand
// Both sizes are far beyond the processor's caches: from 256 KB to about 8 MB the time per megabyte
// rises in steps as the store's tables outgrow each cache level (about 1.7 times from 4 MB to 16 MB),
// while from 8 MB on it stays flat. A quadratic path would double it from 8 MB to 16 MB.
// The sizes take turns and each keeps the median of its rounds, so that a busy machine slows both alike.
#include "Registry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kLimit = 1.3;

// Many values under one key, then many sub-keys under one key in reverse order.
std::string StoreText(size_t bytes)
{
    std::string text = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Values]\n";
    for (int i = 0; text.size() < bytes * 9 / 16; ++i)
        text += "\"value number " + std::to_string(i) + "\"=dword:0000002a\n";
    for (int i = 999999; text.size() < bytes - 64; --i)
        text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keys\\key " + std::to_string(i) + "]\n";
    return text;
}

class Case
{
public:
    Case(const std::string& folder, size_t kilobytes) : m_path(folder + "/store" + std::to_string(kilobytes))
    {
        std::ofstream(m_path, std::ios::binary) << StoreText(kilobytes << 10);
        m_megabytes = static_cast<double>(kilobytes) / 1024;
    }
    ~Case() { std::remove(m_path.c_str()); }

    void Round()
    {
        const auto start = std::chrono::steady_clock::now();
        SetRegistryStoreFile(m_path.c_str());
        if (CountRegistryValues(HKEY_LOCAL_MACHINE, "SOFTWARE\\Values") < 1000)
            std::abort();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        SetRegistryStoreFile(nullptr);
        m_times.push_back(seconds * 1e3 / m_megabytes);
    }
    double Median()
    {
        std::sort(m_times.begin(), m_times.end());
        return m_times[m_times.size() / 2];
    }

private:
    std::string m_path;
    double m_megabytes = 1;
    std::vector<double> m_times;
};

}  // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 2 && std::strcmp(argv[1], "--check") == 0;
    if (argc > 1 && !check && argc != 4)
    {
        std::fprintf(stderr, "usage: registry_bench [--check]\n");
        return 2;
    }
    char folder[] = "/tmp/registry_bench.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    double growth = 0;
    {
        const size_t smallKb = argc >= 3 ? std::atol(argv[2]) : 8192;
        const size_t largeKb = argc >= 4 ? std::atol(argv[3]) : 16383;
        Case small(folder, smallKb);
        Case large(folder, largeKb);
        for (int round = 0; round < 5; ++round)
        {
            small.Round();
            large.Round();
        }
        const double a = small.Median();
        const double b = large.Median();
        growth = b / a;
        std::printf("registry store, load and count, time per MB (%.0f MB -> %.0f MB)\n", smallKb / 1024.0,
                    largeKb / 1024.0);
        std::printf("  %.1f ms -> %.1f ms, growth %.2f (limit %.2f)\n", a, b, growth, kLimit);
    }
    rmdir(folder);
    return check && growth > kLimit ? 1 : 0;
}
