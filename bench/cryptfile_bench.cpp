// Save and Load of a 12 MB profile against their floors, measured in the same run: the floor of a save
// is the bare cipher plus the file work any durable save with a backup must do (read the old file,
// write and flush the backup and the new file); the floor of a load is reading the file plus the bare
// cipher. The runs are interleaved and the minimum of each kept, so that a noisy machine slows floor
// and container alike. The container's own work (header, padding, checks, temporary files, renames)
// should stay under a quarter of its floor; the program says so and fails when it does not.
#include "CryptFile.h"

#include <nettle/twofish.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The benchmark's own pass phrase; no real file is enciphered under it.
constexpr char kPhrase[] = "bench-pass";
constexpr size_t kTextSize = 12 * 1024 * 1024;
constexpr int kRounds = 7;
constexpr double kLimit = 0.25;

std::string MakeText()
{
    std::string t = "<?xml version='1.0' encoding='UTF-8' ?>\n<HalberdConfig>";
    for (int i = 0; t.size() < kTextSize; ++i)
        t += "<SecurityRule Name=\"rule " + std::to_string(i) + "\" Enabled=\"1\" ActionGroup=\"Block\"/>";
    t.resize(kTextSize - 16);
    return t + "</HalberdConfig>";
}

twofish_ctx Keyed()
{
    uint8_t key[16] = {};
    std::memcpy(key, kPhrase, sizeof kPhrase - 1);
    twofish_ctx context;
    twofish128_set_key(&context, key);
    return context;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    uint8_t block[1 << 16];
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;)
        bytes.insert(bytes.end(), block, block + n);
    ::close(fd);
    return bytes;
}

void WriteDurably(const std::string& path, const uint8_t* data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size) || ::fsync(fd) != 0)
        std::abort();
    ::close(fd);
}

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main()
{
    char pattern[] = "/tmp/cryptfile_bench.XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return 2;
    const std::string folder = pattern;
    const std::string profile = folder + "/stddef.dat";
    const std::string floorFile = folder + "/floor.dat";
    const std::string text = MakeText();
    const CInlineString inlineText(text.c_str());
    if (CryptFile::Save(kPhrase, profile.c_str(), inlineText) != 0)
        return 2;
    const std::vector<uint8_t> container = ReadAll(profile);
    WriteDurably(floorFile, container.data(), container.size());

    const size_t bodySize = (text.size() + 1) / 16 * 16 + 16;
    std::vector<uint8_t> plain(text.begin(), text.end());
    plain.resize(bodySize, 0xFF);
    std::vector<uint8_t> body(bodySize);

    double best[4] = {1e9, 1e9, 1e9, 1e9};  // save floor, Save, load floor, Load
    for (int round = 0; round < kRounds; ++round) {
        best[0] = std::min(best[0], Seconds([&] {
            const std::vector<uint8_t> old = ReadAll(floorFile);
            WriteDurably(floorFile + ".bak", old.data(), old.size());
            const twofish_ctx context = Keyed();
            std::vector<uint8_t> out(144 + bodySize);
            twofish_encrypt(&context, bodySize, out.data() + 144, plain.data());
            WriteDurably(floorFile, out.data(), out.size());
        }));
        best[1] = std::min(best[1], Seconds([&] {
            if (CryptFile::Save(kPhrase, profile.c_str(), inlineText) != 0)
                std::abort();
        }));
        best[2] = std::min(best[2], Seconds([&] {
            const std::vector<uint8_t> file = ReadAll(floorFile);
            const twofish_ctx context = Keyed();
            twofish_decrypt(&context, bodySize, body.data(), file.data() + 144);
        }));
        best[3] = std::min(best[3], Seconds([&] {
            CInlineString out;
            if (CryptFile::Load(kPhrase, profile.c_str(), out) != 0 || out.GetLength() != text.size())
                std::abort();
        }));
    }

    int status = 0;
    const struct
    {
        const char* name;
        double container;
        double floor;
    } pairs[] = {{"Save", best[1], best[0]}, {"Load", best[3], best[2]}};
    std::printf("%zu MB, minimum of %d interleaved rounds\n", text.size() >> 20, kRounds);
    for (const auto& p : pairs) {
        const double overhead = p.container / p.floor - 1.0;
        std::printf("%s: %.1f ms, floor %.1f ms: %+.1f%% (limit %+.0f%%)\n", p.name, p.container * 1e3, p.floor * 1e3,
                    overhead * 100.0, kLimit * 100.0);
        if (overhead >= kLimit)
            status = 1;
    }
    for (const std::string& path : {profile, profile + ".bak", floorFile, floorFile + ".bak"})
        ::unlink(path.c_str());
    ::rmdir(folder.c_str());
    return status;
}
