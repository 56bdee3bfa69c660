// The whole open and save of a realistic profile of about 12 MB (the sample profile's shape with many
// rule groups and locations), each against its floor measured in the same run:
//   open  container Load + data-manager import + CHalberdConfig::ImportFromDm
//         against the bare Twofish decipher of the file and libxml2's parse of the same bytes;
//   save  CHalberdConfig::ExportToDm + data-manager text + container Save
//         against libxml2's serialisation of the same document and the bare encipher.
// Both must stay within twice their floor, and neither may grow faster than the profile (measured at a
// quarter of the size and at the whole). The runs are interleaved and the best of each kept, so that a
// busy machine slows both alike. With --check only that comparison runs; the test runs it at 4 MB.
#include "CryptFile.h"
#include "HalberdConfig.h"
#include "IDataMan.h"
#include "TwofishCipher.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char kPhrase[] = "bench pass phrase";
constexpr size_t kTargetSize = 12u << 20;
constexpr double kLimit = 2.0;
constexpr double kGrowthLimit = 1.3;

std::string SampleText()
{
    std::ifstream file(RULEBOARD_FIXTURES "/profile/sample-profile.xml", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The first element that starts with open, up to its end tag.
std::string ElementAt(const std::string& text, const std::string& open, const std::string& close)
{
    const size_t begin = text.find(open);
    const size_t end = text.find(close, begin);
    if (begin == std::string::npos || end == std::string::npos)
        std::abort();
    return text.substr(begin, end + close.size() - begin);
}

std::string Renamed(std::string element, const std::string& name, size_t n)
{
    const std::string from = "Name=\"" + name + "\"";
    element.replace(element.find(from), from.size(), "Name=\"" + name + " " + std::to_string(n) + "\"");
    return element;
}

// The sample with `copies` more rule groups of its first group and a location for every fourth group.
std::string ScaledProfile(size_t copies)
{
    std::string text = SampleText();
    const std::string group = ElementAt(text, "<SecurityRuleGroup Name=\"Base rules\"", "</SecurityRuleGroup>");
    const std::string location = ElementAt(text, "<Location Name=\"Office\"", "</Location>");
    std::string groups;
    std::string locations;
    for (size_t i = 0; i < copies; ++i)
    {
        groups += Renamed(group, "Base rules", i);
        if (i % 4 == 0)
            locations += Renamed(location, "Office", i);
    }
    text.insert(text.find("</SecurityRuleGroupZone>"), groups);
    text.insert(text.find("</Locations>"), locations);
    return text;
}

// How many copies make a profile of about `size` bytes.
size_t CopiesFor(size_t size)
{
    const std::string one = ScaledProfile(4);
    const std::string none = ScaledProfile(0);
    return std::max<size_t>(1, (size - none.size()) * 4 / (one.size() - none.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

double Seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- open

std::unique_ptr<CHalberdConfig> Open(const std::string& path)
{
    CInlineString text;
    if (CryptFile::Load(kPhrase, path.c_str(), text) != 0)
        std::abort();
    IDataMan* dm = CreateDataMan();
    auto root = std::make_unique<CHalberdConfig>();
    if (dm->ImportFromStream(text.GetText(), text.GetLength(), "PlainProfile.XML") != DM_OK)
        std::abort();
    try
    {
        root->ImportFromDm(dm, DM_ROOT_HANDLE);
    }
    catch (CWoxException* e)
    {
        std::printf("open failed: %s\n", e->GetMessage().GetText());
        std::abort();
    }
    DeleteDataMan(dm);
    return root;
}

// The floor: the file read and deciphered, libxml2 parsing the text.
void OpenFloor(const std::string& path)
{
    std::vector<uint8_t> bytes = ReadFile(path);
    CTwofishCipher cipher;
    cipher.SetKey(kPhrase);
    uint8_t* body = bytes.data() + CryptFile::kHeaderSize;
    const size_t size = (bytes.size() - CryptFile::kHeaderSize) / 16 * 16;
    cipher.DecryptBlocks(body, size, body);
    const char* text = reinterpret_cast<const char*>(body);
    xmlDoc* doc = xmlReadMemory(text, static_cast<int>(strnlen(text, size)), "PlainProfile.XML", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS);
    if (doc == nullptr)
        std::abort();
    xmlFreeDoc(doc);
}

// ---- save

// The data manager is released after the clock stops, as the floor's document is never freed; the
// file is new, so that the container makes no backup copy of an older one (a copy of bytes that the
// model never touches).
double Save(const CHalberdConfig& root, const std::string& path)
{
    ::unlink(path.c_str());
    IDataMan* dm = CreateDataMan();
    const double seconds = Seconds([&] {
        root.ExportToDm(dm, DM_NEW_DOCUMENT);
        CInlineString text;
        dm->ExportToStream(text);
        if (CryptFile::Save(kPhrase, path.c_str(), text) != 0)
            std::abort();
    });
    DeleteDataMan(dm);
    return seconds;
}

// The floor: libxml2 writing the same document, the text enciphered and written to the same file.
void SaveFloor(xmlDoc* doc, const std::string& path)
{
    xmlChar* text = nullptr;
    int length = 0;
    xmlDocDumpMemory(doc, &text, &length);
    std::vector<uint8_t> body((static_cast<size_t>(length) + 1 + 15) / 16 * 16, 0);
    std::memcpy(body.data(), text, static_cast<size_t>(length));
    xmlFree(text);
    CTwofishCipher cipher;
    cipher.SetKey(kPhrase);
    cipher.EncryptBlocks(body.data(), body.size(), body.data());
    CryptFileHeader header{};
    CryptFile::MakeHeader(&header, 1);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(&header), sizeof header);
    file.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
}

struct Times
{
    double openFloor = 1e30, open = 1e30, saveFloor = 1e30, save = 1e30;
};

// One profile of `copies` groups: its four times, the best of `rounds` interleaved rounds.
Times Measure(size_t copies, int rounds, size_t* bytes)
{
    char folder[] = "/dev/shm/profile_bench.XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        std::abort();
    const std::string path = std::string(folder) + "/profile.dat";
    const std::string floorPath = std::string(folder) + "/floor.dat";
    const std::string savePath = std::string(folder) + "/saved.dat";
    const std::string text = ScaledProfile(copies);
    *bytes = text.size();
    if (CryptFile::Save(kPhrase, path.c_str(), CInlineString(text.c_str())) != 0)
        std::abort();
    xmlDoc* doc = xmlReadMemory(text.c_str(), static_cast<int>(text.size()), "PlainProfile.XML", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    std::unique_ptr<CHalberdConfig> root = Open(path);

    Times best;
    for (int round = 0; round < rounds; ++round)
    {
        best.openFloor = std::min(best.openFloor, Seconds([&] { OpenFloor(path); }));
        best.open = std::min(best.open, Seconds([&] { Open(path); }));
        best.saveFloor = std::min(best.saveFloor, Seconds([&] { SaveFloor(doc, floorPath); }));
        best.save = std::min(best.save, Save(*root, savePath));
    }
    xmlFreeDoc(doc);
    for (const std::string& file : {path, floorPath, savePath})
        ::unlink(file.c_str());
    ::rmdir(folder);
    return best;
}

double Growth(double smallBytes, double smallTime, double bigBytes, double bigTime)
{
    return std::log(bigTime / smallTime) / std::log(bigBytes / smallBytes);
}

// 0 when the saved profile reads back the same, open and save stay within their limits and grow linearly.
int Check(size_t size)
{
    const size_t copies = CopiesFor(size);
    {
        char folder[] = "/dev/shm/profile_bench.XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            return 1;
        const std::string path = std::string(folder) + "/profile.dat";
        const std::string text = ScaledProfile(copies);
        CryptFile::Save(kPhrase, path.c_str(), CInlineString(text.c_str()));
        Save(*Open(path), path + ".saved");
        CInlineString again;
        CryptFile::Load(kPhrase, (path + ".saved").c_str(), again);
        ::unlink(path.c_str());
        ::unlink((path + ".saved").c_str());
        ::rmdir(folder);
        if (std::string(again.View()) != text)
        {
            std::printf("the saved profile differs from the one opened\n");
            return 1;
        }
    }
    size_t smallBytes = 0;
    size_t bigBytes = 0;
    // A busy machine can slow one measurement down: what failed is measured again (up to three times)
    // and each limit counts as held once one round held it, which a real slowdown never does.
    bool openWithin = false, saveWithin = false, openLinear = false, saveLinear = false;
    bool ok = false;
    for (int attempt = 0; attempt < 3 && !ok; ++attempt)
    {
        const Times small = Measure(copies / 4, 3, &smallBytes);
        const Times big = Measure(copies, 3, &bigBytes);
        const double openRatio = big.open / big.openFloor;
        const double saveRatio = big.save / big.saveFloor;
        // Growth beyond the floor's own: between these sizes the bare cipher and parser already grow
        // faster than linearly (the smaller profile stays in the processor's caches), and only what the
        // editor adds to them is its own.
        const double openGrowth = Growth(smallBytes, small.open, bigBytes, big.open) -
                                  Growth(smallBytes, small.openFloor, bigBytes, big.openFloor) + 1;
        const double saveGrowth = Growth(smallBytes, small.save, bigBytes, big.save) -
                                  Growth(smallBytes, small.saveFloor, bigBytes, big.saveFloor) + 1;
        std::printf("%.1f MB profile (%zu rule groups): open %.0f ms against floor %.0f ms: %.2f; "
                    "save %.0f ms against floor %.0f ms: %.2f (limit %.2f)\n",
                    bigBytes / 1048576.0, copies + 2, big.open * 1e3, big.openFloor * 1e3, openRatio,
                    big.save * 1e3, big.saveFloor * 1e3, saveRatio, kLimit);
        std::printf("growth from %.1f MB beyond the floor's: open %.2f, save %.2f (limit %.2f)\n",
                    smallBytes / 1048576.0, openGrowth, saveGrowth, kGrowthLimit);
        openWithin |= openRatio <= kLimit;
        saveWithin |= saveRatio <= kLimit;
        openLinear |= openGrowth <= kGrowthLimit;
        saveLinear |= saveGrowth <= kGrowthLimit;
        ok = openWithin && saveWithin && openLinear && saveLinear;
    }
    return ok ? 0 : 1;
}

// One profile of range(0) rule groups: the time of one step (open or save), its floor as a counter.
template <double Times::*kFull, double Times::*kFloor>
void BM_Step(benchmark::State& state)
{
    size_t bytes = 0;
    for (auto _ : state)
    {
        const Times times = Measure(static_cast<size_t>(state.range(0)), 1, &bytes);
        state.SetIterationTime(times.*kFull);
        state.counters["floor_ms"] = times.*kFloor * 1e3;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

BENCHMARK(BM_Step<&Times::open, &Times::openFloor>)->Name("Open")->Arg(100)->Arg(1000)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_Step<&Times::save, &Times::saveFloor>)->Name("Save")->Arg(100)->Arg(1000)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    xmlInitParser();
    // --check [MB]: the comparison alone, at 12 MB unless another size is given (the test uses a smaller one).
    if (argc >= 2 && std::strcmp(argv[1], "--check") == 0)
        return Check(argc == 3 ? static_cast<size_t>(std::atoi(argv[2])) << 20 : kTargetSize);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return Check(kTargetSize);
}
