// Reading the registry store: the time per megabyte must not grow with the store's size.
//   registry_bench           prints the time per megabyte of a load and a count of the values, at 4 and
//                            16 MB, in the shape a store of quadratic cost reads slowest
//   registry_bench --check   the same, and exits 1 when the time per megabyte grows more than 1.5 times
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
    Case(const std::string& folder, size_t megabytes) : m_path(folder + "/store" + std::to_string(megabytes))
    {
        std::ofstream(m_path, std::ios::binary) << StoreText(megabytes << 20);
        m_megabytes = static_cast<double>(megabytes);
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
    if (argc > 1 && !check)
    {
        std::fprintf(stderr, "usage: registry_bench [--check]\n");
        return 2;
    }
    char folder[] = "/tmp/registry_bench.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    double growth = 0;
    {
        Case small(folder, 4);
        Case large(folder, 16);
        for (int round = 0; round < 5; ++round)
        {
            small.Round();
            large.Round();
        }
        const double a = small.Median();
        const double b = large.Median();
        growth = b / a;
        std::printf("registry store, load and count, time per MB (4 MB -> 16 MB)\n");
        std::printf("  %.1f ms -> %.1f ms, growth %.2f (limit 1.50)\n", a, b, growth);
    }
    rmdir(folder);
    return check && growth > 1.5 ? 1 : 0;
}
