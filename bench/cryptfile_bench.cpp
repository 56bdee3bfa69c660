// Save and Load of a 12 MB text against the bare cipher on the same bytes, in one run. The container's
// work beyond the cipher (header, padding, checks, file handling, the backup copy) should stay under a
// quarter of the cipher's time; the program says so and fails when it does not.
#include "CryptFile.h"

#include <benchmark/benchmark.h>
#include <nettle/twofish.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The benchmark's own pass phrase; no real file is enciphered under it.
constexpr char kPhrase[] = "bench-pass";
constexpr size_t kTextSize = 12 * 1024 * 1024;

const std::string& Text()
{
    static const std::string text = [] {
        std::string t = "<?xml version='1.0' encoding='UTF-8' ?>\n<HalberdConfig>";
        for (int i = 0; t.size() < kTextSize; ++i)
            t += "<SecurityRule Name=\"rule " + std::to_string(i) + "\" Enabled=\"1\" ActionGroup=\"Block\"/>";
        t.resize(kTextSize - 16);
        return t + "</HalberdConfig>";
    }();
    return text;
}

const std::string& Folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/cryptfile_bench.XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            std::abort();
        return std::string(pattern);
    }();
    return folder;
}

std::string ProfilePath() { return Folder() + "/stddef.dat"; }

twofish_ctx Keyed()
{
    uint8_t key[16] = {};
    std::copy(kPhrase, kPhrase + sizeof kPhrase - 1, key);
    twofish_ctx context;
    twofish128_set_key(&context, key);
    return context;
}

void BM_BareEncrypt(benchmark::State& state)
{
    const std::string& text = Text();
    const size_t size = (text.size() + 1) / 16 * 16 + 16;
    std::vector<uint8_t> plain(text.begin(), text.end());
    plain.resize(size, 0xFF);
    std::vector<uint8_t> out(size);
    for (auto _ : state) {
        const twofish_ctx context = Keyed();
        twofish_encrypt(&context, size, out.data(), plain.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_BareDecrypt(benchmark::State& state)
{
    const size_t size = (Text().size() + 1) / 16 * 16 + 16;
    std::vector<uint8_t> cipher(size, 0x5A);
    std::vector<uint8_t> out(size);
    for (auto _ : state) {
        const twofish_ctx context = Keyed();
        twofish_decrypt(&context, size, out.data(), cipher.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_Save(benchmark::State& state)
{
    // Over a valid container, so every save also makes the backup copy.
    const CInlineString text(Text().c_str());
    const std::string path = ProfilePath();
    if (CryptFile::Save(kPhrase, path.c_str(), text) != 0)
        state.SkipWithError("save failed");
    for (auto _ : state) {
        if (CryptFile::Save(kPhrase, path.c_str(), text) != 0)
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}

void BM_Load(benchmark::State& state)
{
    const std::string path = ProfilePath();
    if (CryptFile::Save(kPhrase, path.c_str(), CInlineString(Text().c_str())) != 0)
        state.SkipWithError("save failed");
    for (auto _ : state) {
        CInlineString out;
        if (CryptFile::Load(kPhrase, path.c_str(), out) != 0 || out.GetLength() != Text().size())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(out.GetText());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}

// Medians of several runs: the disk's flush time varies from one save to the next.
BENCHMARK(BM_BareEncrypt)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareDecrypt)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the median time per iteration of every benchmark for the comparison at the end.
class Collector : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    int status = 0;
    const std::pair<const char*, const char*> pairs[] = {{"BM_Save", "BM_BareEncrypt"}, {"BM_Load", "BM_BareDecrypt"}};
    for (const auto& [container, bare] : pairs) {
        const auto c = collector.times.find(container);
        const auto b = collector.times.find(bare);
        if (c == collector.times.end() || b == collector.times.end())
            continue;
        const double overhead = c->second / b->second - 1.0;
        std::printf("%s: %.1f%% beyond the cipher (limit 25%%)\n", container, overhead * 100.0);
        if (overhead >= 0.25)
            status = 1;
    }
    const std::string path = ProfilePath();
    ::unlink(path.c_str());
    ::unlink((path + ".bak").c_str());
    ::rmdir(Folder().c_str());
    return status;
}
