// A profile fragment holding one host-integrity script with the largest body (16,777,215 bytes): read
// into the object model, copied and written back, against the bare data-manager import and export of
// the same text, measured in the same run. The model's work must stay linear in the body: the whole
// round stays within twice the bare one. The runs are interleaved and the minimum of each kept, so
// that a busy machine slows both alike. With --check only that comparison runs (it is a test).
#include "AntiVirusCheck.h"
#include "ZelScript.h"
#include "IDataMan.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kRounds = 3;
constexpr double kLimit = 2.0;

// A script body of the largest size: script-like lines, each holding "]]>", which is written as two
// CDATA sections. Line feeds only: a parser reads a CR LF as LF.
std::string LargestBody()
{
    std::string body;
    body.reserve(CZelScript::kMaxBodyLength);
    for (int i = 0; body.size() < CZelScript::kMaxBodyLength; ++i)
        body += "If a(b(" + std::to_string(i) + ")) > 1 Then x = \"]]>\" & y : WScript.Echo x\n";
    body.resize(CZelScript::kMaxBodyLength);
    return body;
}

// The text of a new document whose "Profile" root holds what check writes.
std::string WrittenInProfile(const CAntiVirusCheck& check)
{
    IDataMan* dm = CreateDataMan();
    int32_t root = 0;
    dm->CreateElement(DM_NEW_DOCUMENT, "Profile", &root);
    check.ExportToDm(dm, DM_ROOT_HANDLE);
    CInlineString text;
    dm->ExportToStream(text);
    DeleteDataMan(dm);
    return std::string(text.View());
}

// The fragment as the data manager writes it: "Profile" > "AntiVirusCheck" > group > script.
std::string FragmentText()
{
    CAntiVirusCheck check;
    CAntiVirusGroup group;
    CHostIntegrityScript script;
    script.SetName("patch level");
    const std::string body = LargestBody();
    script.GetZelScript()->SetScriptBody(body.c_str());
    group.AddHostIntegrityScript(&script);
    check.AddAntiVirusGroup(&group);
    return WrittenInProfile(check);
}

// The floor: the data manager reads the text and writes it again.
size_t BareRound(const std::string& text)
{
    IDataMan* dm = CreateDataMan();
    dm->ImportFromStream(text.c_str(), static_cast<uint32_t>(text.size()), "bench.xml");
    CInlineString out;
    dm->ExportToStream(out);
    DeleteDataMan(dm);
    return out.GetLength();
}

// The same through the model: import, copy, export of the copy into a new document, written out.
std::string ModelRound(const std::string& text)
{
    IDataMan* in = CreateDataMan();
    in->ImportFromStream(text.c_str(), static_cast<uint32_t>(text.size()), "bench.xml");
    CAntiVirusCheck check;
    const int32_t h = in->OpenElement("Profile/AntiVirusCheck");
    check.ImportFromDm(in, static_cast<uint32_t>(h));
    in->CloseElement(static_cast<uint32_t>(h));
    DeleteDataMan(in);

    CAntiVirusCheck copy;
    copy.ImportFromConfig(&check);
    return WrittenInProfile(copy);
}

void BM_BareRound(benchmark::State& state)
{
    const std::string text = FragmentText();
    for (auto _ : state)
        benchmark::DoNotOptimize(BareRound(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ModelRound(benchmark::State& state)
{
    const std::string text = FragmentText();
    for (auto _ : state)
        benchmark::DoNotOptimize(ModelRound(text).size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_BareRound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelRound)->Unit(benchmark::kMillisecond);

template <typename F>
double Seconds(F&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 0 when the model's round writes the text back unchanged within the limit.
int Check()
{
    const std::string text = FragmentText();
    if (ModelRound(text) != text)
    {
        std::printf("the model's round does not write the fragment back unchanged\n");
        return 1;
    }
    double floor = 1e9, full = 1e9;
    for (int round = 0; round < kRounds; ++round)
    {
        floor = std::min(floor, Seconds([&] { benchmark::DoNotOptimize(BareRound(text)); }));
        full = std::min(full, Seconds([&] { benchmark::DoNotOptimize(ModelRound(text).size()); }));
    }
    const double ratio = full / floor;
    std::printf("%zu MB fragment: model round %.1f ms, bare data manager %.1f ms: %.2f (limit %.2f)\n",
                text.size() >> 20, full * 1e3, floor * 1e3, ratio, kLimit);
    return ratio <= kLimit ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--check") == 0)
        return Check();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return Check();
}
