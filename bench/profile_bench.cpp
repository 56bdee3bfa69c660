// What a user meets when opening and saving a profile, each against its floor (bench/Floors.h) measured
// side by side in the same run, as the median of interleaved rounds (every round counts):
//   open   the editor's profile session loading the container file (read, decipher, data-manager import,
//          model import, data manager released), against the open floor: the file read, deciphered and
//          parsed by libxml2 into a tree that is kept, as the session keeps its model. Cold: the first open
//          of a fresh process. Warm: the second open of a fresh process, after the first was released and
//          the heap trimmed; the floor is measured the same way in a process of its own, so that neither
//          inherits the other's heap;
//   save   the session saving over the existing profile (model export, data-manager text, container
//          written atomically with its backup copy), against the save floor: the tree that open made,
//          serialised by libxml2, enciphered, written beside the file and synced, the old file kept as the
//          backup by a hard link and the new one renamed into place; each the second save of the warm
//          process of its open;
//   memory the peak resident growth of a cold open against that of libxml2's tree of the same text;
//   rule files  advanced rules written to and read from a rule file, against the same floors: the
//          export in this process from a trimmed heap, the import as the warm open is measured;
// on two shapes: the sample profile's rule group repeated, and the shape the editor itself writes
// (advanced rules with their bindings), at 1,000 and 25,000 rules, and 100,000 with --large.
// Growth: the exponent of a path's time over the rule count, log(t1 / t0) / log(n1 / n0), less its
// floor's own exponent, plus one; 1 when the path grows exactly as its floor does, 1.05 when its ratio
// to the floor grows by 25^0.05 = 1.17 from 1,000 to 25,000 rules (100^0.05 = 1.26 to 100,000). The
// ratio at each size is the median of the rounds' ratios, each of a path and its floor measured side by
// side; the goals at 25,000 rules show the lowest and highest round too.
//   profile_bench           the report
//   profile_bench --check   the same; exits 1 when a goal is missed
//   profile_bench --large   also 100,000 rules, growth measured to there (with or without --check)
//   profile_bench --write SHAPE RULES PATH, then PROFILE_BENCH_CONF=CONF profile_bench --child open PATH
//                           one open by hand, for a profiler (CONF: a ruleboard.conf with the pass phrase
//                           "bench pass phrase"); SHAPE sample, advanced, or rules for a rule file, read
//                           with --child rules PATH; --child floor PATH is the floor of either
#include "AdvHostGuiConfigRecord.h"
#include "EditorRules.h"
#include "Floors.h"
#include "Memory.h"
#include "Verdicts.h"
#include "CryptFile.h"
#include "ContainerProfile.h"
#include "HalberdConfig.h"
#include "HostGuiconfig.h"
#include "IDataMan.h"
#include "ProfileSession.h"
#include "QorClassLoader.h"
#include "Settings.h"
#include "TwofishCipher.h"
#include "WoxException.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <malloc.h>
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

using bench::Goal;
using bench::Growth;
using bench::Median;
using bench::Ratio;
using bench::RatioOf;

namespace {

constexpr char kPhrase[] = "bench pass phrase";
constexpr int kRounds = 5;
constexpr double kOpenLimit = 1.5;
constexpr double kSaveLimit = 1.2;
constexpr double kMemoryLimit = 1.2;
constexpr double kGrowthLimit = 1.05;
// The ratio goals hold at the second size; growth is measured from the first to the last.
constexpr size_t kSizes[] = {1000, 25000};
constexpr size_t kLargest = 100000;  // with --large

[[noreturn]] void Die(const char* what)
{
    std::fprintf(stderr, "profile_bench: %s\n", what);
    std::exit(2);
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

double Seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- Profiles

struct ConfigDeleter
{
    void operator()(IHalberdConfig* config) const { DeleteHalberdConfig(config); }
};
using ConfigPtr = std::unique_ptr<IHalberdConfig, ConfigDeleter>;
struct DataManDeleter
{
    void operator()(IDataMan* dm) const { DeleteDataMan(dm); }
};
using DataManPtr = std::unique_ptr<IDataMan, DataManDeleter>;

// The first element that starts with open, up to its end tag.
std::string ElementAt(const std::string& text, const std::string& open, const std::string& close)
{
    const size_t begin = text.find(open);
    const size_t end = text.find(close, begin);
    if (begin == std::string::npos || end == std::string::npos)
        Die("the sample profile lacks an element the shape needs");
    return text.substr(begin, end + close.size() - begin);
}

std::string Renamed(std::string element, const std::string& name, size_t n)
{
    const std::string from = "Name=\"" + name + "\"";
    element.replace(element.find(from), from.size(), "Name=\"" + name + " " + std::to_string(n) + "\"");
    return element;
}

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The sample with what the editor's panes read: the location "Normal", its default, with the tagged
// groups and setting of the demo profile, so that a written profile opens in the editor.
std::string EditorReady(std::string text)
{
    const std::string demo = ReadText(RULEBOARD_FIXTURES "/ui/demo-profile.xml");
    for (const std::string zone : {"ActionGroupZone", "SecurityRuleGroupZone", "SecuritySettingZone", "Locations"}) {
        const std::string open = "<" + zone + ">";
        const std::string close = "</" + zone + ">";
        const std::string whole = ElementAt(demo, open, close);
        text.insert(text.find(close), whole, open.size(), whole.size() - open.size() - close.size());
    }
    const std::string office = "<DefaultLocation>Office</DefaultLocation>";
    return text.replace(text.find(office), office.size(), "<DefaultLocation>Normal</DefaultLocation>");
}

// The sample with its first rule group repeated until the groups hold about `rules` rules, and a
// location for every fourth copy.
std::string SampleShape(const std::string& sample, size_t rules)
{
    const std::string group = ElementAt(sample, "<SecurityRuleGroup Name=\"Base rules\"", "</SecurityRuleGroup>");
    const std::string location = ElementAt(sample, "<Location Name=\"Office\"", "</Location>");
    const size_t copies = std::max<size_t>(1, rules / Occurrences(group, "<SecurityRule "));
    std::string groups;
    std::string locations;
    for (size_t i = 0; i < copies; ++i) {
        groups += Renamed(group, "Base rules", i);
        if (i % 4 == 0)
            locations += Renamed(location, "Office", i);
    }
    std::string text = EditorReady(sample);
    text.insert(text.find("</SecurityRuleGroupZone>"), groups);
    text.insert(text.find("</Locations>"), locations);
    return text;
}

// The sample profile with `rules` advanced rules of the location "Normal", as the editor saves them.
std::string AdvancedShape(const std::string& sample, const AdvRuleRecords& records)
{
    DataManPtr in(CreateDataMan());
    ConfigPtr config(CreateHalberdConfig());
    const std::string base = EditorReady(sample);
    if (in->ImportFromStream(base.c_str(), static_cast<uint32_t>(base.size()), "sample.xml") != DM_OK)
        Die("the sample profile does not load");
    config->ImportFromDm(in.get(), DM_ROOT_HANDLE);
    const CInlineString normal("Normal");
    CHostGuiConfig adapter;
    adapter.SetHostGuiConfig(RecordRefs(records), &normal, config->GetProfile());
    DataManPtr out(CreateDataMan());
    config->ExportToDm(out.get(), DM_NEW_DOCUMENT);
    CInlineString text;
    out->ExportToStream(text);
    return std::string(text.View());
}

// ---- The editor's paths

std::unique_ptr<CProfileSession> OpenSession(CContainerProfileBackend& backend, const std::string& path)
{
    auto session = std::make_unique<CProfileSession>(backend, "/nonexistent");
    session->SetProfilePath(path);
    if (session->Load() != 0)
        Die("the session cannot open the profile");
    return session;
}

// ---- Cold runs and memory, each in a fresh process

// which: "open" (the session), "floor" (the open floor) or "rules" (a rule file read), the first of the
// process (cold); "warm-open", "warm-floor" and "warm-rules" the same, each run once before and released
// and the heap trimmed, the open and the floor then measured with the save that follows (the second save
// over target, of the model or tree that open made); "tree" (libxml2's tree of the text alone, the text
// read beforehand). What an open made is kept until the clock stopped. Prints the seconds, the peak
// resident growth in kilobytes, and the save's seconds.
int ChildMain(const char* which, const char* path, const char* target)
{
    xmlInitParser();
    const bool warm = std::strncmp(which, "warm-", 5) == 0;
    if (warm)
        which += 5;
    const bool open = std::strcmp(which, "open") == 0;
    const bool floor = std::strcmp(which, "floor") == 0;
    const bool rules = std::strcmp(which, "rules") == 0;
    std::string text;
    if (!open && !floor && !rules)
        text = ReadText(path);
    CHostGuiConfig adapter;
    AdvRuleRecords read;
    CContainerProfileBackend backend;
    std::unique_ptr<CProfileSession> session;
    bench::FloorTree floorTree;
    xmlDoc* tree = nullptr;
    const auto step = [&] {
        if (open) {
            session = OpenSession(backend, path);
        } else if (floor) {
            floorTree = bench::OpenFloor(path, kPhrase);
        } else if (rules) {
            if (adapter.ImportFromFile(read, CInlineString(path)) != 0)
                Die("cannot read the rule file");
        } else {
            tree = xmlReadMemory(text.c_str(), static_cast<int>(text.size()), "PlainProfile.XML", nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOBLANKS);
        }
    };
    if (warm) {
        step();
        session.reset();
        floorTree = {};
        read.clear();
        ::malloc_trim(0);
    }
    bench::ResetPeak();
    const long before = bench::StatusKilobytes("VmRSS");
    const double seconds = Seconds(step);
    const long peak = bench::StatusKilobytes("VmHWM") - before;
    double save = 0;
    if (warm && (open || floor)) {
        // Over an existing file with its backup, as the editor saves: the first save makes the file.
        std::function<void()> saving;
        if (open) {
            session->SetProfilePath(target);
            saving = [&] {
                if (session->Save() != 0)
                    Die("the session cannot save");
            };
        } else {
            saving = [&] { bench::SaveFloor(floorTree.Doc(), target, kPhrase); };
        }
        saving();
        ::malloc_trim(0);
        save = Seconds(saving);
    }
    std::printf("%.9f %ld %.9f\n", seconds, peak, save);
    std::fflush(stdout);
    // Tearing down is no part of what was measured.
    ::_exit(0);
}

struct ChildRun
{
    double seconds = 0;
    long peakKilobytes = 0;
    double save = 0;
};

ChildRun RunChild(const char* which, const std::string& path, const std::string& target = "-")
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        Die("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execl("/proc/self/exe", "profile_bench", "--child", which, path.c_str(), target.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    char answer[160] = {};
    const ssize_t n = ::read(pipeEnds[0], answer, sizeof answer - 1);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ChildRun run;
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(answer, "%lf %ld %lf", &run.seconds, &run.peakKilobytes, &run.save) != 3)
        Die("a child run failed");
    return run;
}

// ---- One shape at one size

struct Figures
{
    double rules = 0, megabytes = 0;
    double open = 0, openFloor = 0, coldOpen = 0, coldFloor = 0;
    double save = 0, saveFloor = 0;
    double peak = 0, tree = 0;
    Ratio openRatio, coldRatio, saveRatio;
};

class Folder
{
public:
    Folder()
    {
        char name[] = "/dev/shm/profile_bench.XXXXXX";
        if (::mkdtemp(name) == nullptr)
            Die("no temporary folder");
        m_path = name;
    }
    ~Folder() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    std::string File(const char* name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

Figures Measure(const std::string& text, size_t rules)
{
    Folder folder;
    const std::string path = folder.File("profile.dat");
    const std::string plain = folder.File("profile.xml");
    const std::string savePath = folder.File("saved.dat");
    const std::string floorPath = folder.File("floor.dat");
    if (CryptFile::Save(kPhrase, path.c_str(), CInlineString(text.c_str())) != 0)
        Die("cannot write the profile");
    std::ofstream(plain, std::ios::binary) << text;

    CContainerProfileBackend backend;
    // The profile saved by the editor reads back the same.
    {
        std::unique_ptr<CProfileSession> session = OpenSession(backend, path);
        session->SetProfilePath(savePath);
        if (session->Save() != 0)
            Die("the session cannot save");
        CInlineString again;
        if (CryptFile::Load(kPhrase, savePath.c_str(), again) != 0 || std::string(again.View()) != text)
            Die("the saved profile differs from the one opened");
        CryptFile::Save(kPhrase, floorPath.c_str(), again);
    }
    std::vector<double> open, openFloor, coldOpen, coldFloor, save, saveFloor, peak, tree;
    for (int round = 0; round < kRounds; ++round) {
        const ChildRun floorWarm = RunChild("warm-floor", path, floorPath);
        const ChildRun openWarm = RunChild("warm-open", path, savePath);
        const ChildRun floorCold = RunChild("floor", path);
        const ChildRun openCold = RunChild("open", path);
        const ChildRun treeRun = RunChild("tree", plain);
        openFloor.push_back(floorWarm.seconds);
        saveFloor.push_back(floorWarm.save);
        open.push_back(openWarm.seconds);
        save.push_back(openWarm.save);
        coldFloor.push_back(floorCold.seconds);
        coldOpen.push_back(openCold.seconds);
        peak.push_back(static_cast<double>(openCold.peakKilobytes));
        tree.push_back(static_cast<double>(treeRun.peakKilobytes));
    }
    Figures f;
    f.rules = static_cast<double>(rules);
    f.megabytes = static_cast<double>(text.size()) / 1048576.0;
    f.open = Median(open);
    f.openFloor = Median(openFloor);
    f.coldOpen = Median(coldOpen);
    f.coldFloor = Median(coldFloor);
    f.save = Median(save);
    f.saveFloor = Median(saveFloor);
    f.peak = Median(peak);
    f.tree = Median(tree);
    f.openRatio = RatioOf(open, openFloor);
    f.coldRatio = RatioOf(coldOpen, coldFloor);
    f.saveRatio = RatioOf(save, saveFloor);
    return f;
}

// ---- Rule files

struct RuleFileFigures
{
    double rules = 0;
    double exportTime = 0, exportFloor = 0, importTime = 0, importFloor = 0;
    Ratio exportRatio, importRatio;
};

RuleFileFigures MeasureRuleFile(size_t rules)
{
    Folder folder;
    const std::string path = folder.File("rules.dat");
    const std::string floorPath = folder.File("floor.dat");
    const AdvRuleRecords records = bench::EditorRules(rules);
    const std::vector<const CAdvHostGuiConfigRecord*> refs = RecordRefs(records);
    CHostGuiConfig adapter;
    const CInlineString target(path.c_str());
    if (adapter.ExportToFile(refs, target) != 0)
        Die("cannot write the rule file");
    CryptFile::Save(kPhrase, floorPath.c_str(), CInlineString("<x/>"));
    {
        AdvRuleRecords read;
        if (adapter.ImportFromFile(read, target) != 0 || read.size() != rules)
            Die("the rule file reads back another number of rules");
    }
    // The floor exports the tree it holds, as the adapter exports the rules it holds.
    const bench::FloorTree held = bench::OpenFloor(path, kPhrase);
    std::vector<double> exporting, exportFloor, importing, importFloor;
    // Each step from a trimmed heap, so that none inherits what the one before it left.
    const auto timed = [](const std::function<void()>& run) {
        ::malloc_trim(0);
        return Seconds(run);
    };
    for (int round = 0; round < kRounds; ++round) {
        exportFloor.push_back(timed([&] { bench::SaveFloor(held.Doc(), floorPath, kPhrase); }));
        exporting.push_back(timed([&] {
            if (adapter.ExportToFile(refs, target) != 0)
                Die("cannot write the rule file");
        }));
        // Read as an open is: each the second run of a fresh process.
        importFloor.push_back(RunChild("warm-floor", path, floorPath).seconds);
        importing.push_back(RunChild("warm-rules", path).seconds);
    }
    RuleFileFigures f;
    f.rules = static_cast<double>(rules);
    f.exportTime = Median(exporting);
    f.exportFloor = Median(exportFloor);
    f.importTime = Median(importing);
    f.importFloor = Median(importFloor);
    f.exportRatio = RatioOf(exporting, exportFloor);
    f.importRatio = RatioOf(importing, importFloor);
    return f;
}

// ---- Verdicts

// The ratio goals at 25,000 rules (the second size), growth from the first size to the last.
void Report(const char* shape, const std::vector<Figures>& sizes)
{
    std::printf("%s shape\n", shape);
    for (const Figures& f : sizes)
        std::printf("  %6.0f rules, %5.1f MB: open %7.1f ms (floor %6.1f), cold %7.1f ms (floor %6.1f), "
                    "save %7.1f ms (floor %6.1f), peak %6.1f MB (tree %6.1f)\n",
                    f.rules, f.megabytes, f.open * 1e3, f.openFloor * 1e3, f.coldOpen * 1e3, f.coldFloor * 1e3,
                    f.save * 1e3, f.saveFloor * 1e3, f.peak / 1024, f.tree / 1024);
    const Figures& at = sizes[1];
    const Figures& small = sizes.front();
    const Figures& large = sizes.back();
    char growth[2][64];
    std::snprintf(growth[0], sizeof growth[0], "growth of open beyond its floor's, to %.0f", large.rules);
    std::snprintf(growth[1], sizeof growth[1], "growth of save beyond its floor's, to %.0f", large.rules);
    Goal("open, warm, against its floor", at.openRatio, kOpenLimit);
    Goal("open, cold, against its floor", at.coldRatio, kOpenLimit);
    Goal("save over the profile, against its floor", at.saveRatio, kSaveLimit);
    Goal("peak memory of an open, against the tree", at.peak / at.tree, kMemoryLimit);
    Goal(growth[0], Growth(small.openRatio, large.openRatio, small.rules, large.rules), kGrowthLimit);
    Goal(growth[1], Growth(small.saveRatio, large.saveRatio, small.rules, large.rules), kGrowthLimit);
}

int Run(bool large)
{
    xmlInitParser();
    // The pass phrase the session's container reads, in a settings file of this run.
    Folder settings;
    const std::string conf = settings.File("ruleboard.conf");
    {
        std::ofstream file(conf);
        file << "[Container]\nPassPhrase=" << kPhrase << "\n";
    }
    ::chmod(conf.c_str(), 0600);
    settings::SetConfigFile(conf.c_str());
    ::setenv("PROFILE_BENCH_CONF", conf.c_str(), 1);

    std::vector<size_t> counts(std::begin(kSizes), std::end(kSizes));
    if (large)
        counts.push_back(kLargest);
    const std::string sample = ReadText(RULEBOARD_FIXTURES "/profile/sample-profile.xml");
    try {
        std::vector<Figures> sampleFigures, advancedFigures;
        for (const size_t rules : counts)
            sampleFigures.push_back(Measure(SampleShape(sample, rules), rules));
        Report("sample", sampleFigures);
        for (const size_t rules : counts)
            advancedFigures.push_back(Measure(AdvancedShape(sample, bench::EditorRules(rules)), rules));
        Report("advanced-rule", advancedFigures);
        std::vector<RuleFileFigures> files;
        for (const size_t rules : counts)
            files.push_back(MeasureRuleFile(rules));
        std::printf("rule files\n");
        for (const RuleFileFigures& f : files)
            std::printf("  %6.0f rules: export %7.1f ms (floor %6.1f), import %7.1f ms (floor %6.1f)\n", f.rules,
                        f.exportTime * 1e3, f.exportFloor * 1e3, f.importTime * 1e3, f.importFloor * 1e3);
        Goal("growth of rule-file export beyond its floor's",
             Growth(files.front().exportRatio, files.back().exportRatio, files.front().rules, files.back().rules),
             kGrowthLimit);
        Goal("growth of rule-file import beyond its floor's",
             Growth(files.front().importRatio, files.back().importRatio, files.front().rules, files.back().rules),
             kGrowthLimit);
    } catch (CWoxException* e) {
        std::fprintf(stderr, "%s\n", e->Format(true).GetText());
        e->Delete();
        return 2;
    }
    std::printf(bench::AllMet() ? "every goal met\n" : "goals missed\n");
    return bench::AllMet() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--child") == 0) {
        if (const char* conf = std::getenv("PROFILE_BENCH_CONF"))
            settings::SetConfigFile(conf);
        return ChildMain(argv[2], argv[3], argc == 5 ? argv[4] : "-");
    }
    // --write SHAPE RULES PATH: the profile of that shape (sample or advanced), or a rule file (rules), as
    // a container under the benchmark's pass phrase, for profiling one path by hand with --child.
    if (argc == 5 && std::strcmp(argv[1], "--write") == 0) {
        const std::string sample = ReadText(RULEBOARD_FIXTURES "/profile/sample-profile.xml");
        const auto rules = static_cast<size_t>(std::atol(argv[3]));
        if (std::strcmp(argv[2], "rules") == 0) {
            // The rule file's container takes its pass phrase from the settings (PROFILE_BENCH_CONF).
            if (const char* conf = std::getenv("PROFILE_BENCH_CONF"))
                settings::SetConfigFile(conf);
            const AdvRuleRecords records = bench::EditorRules(rules);
            return CHostGuiConfig().ExportToFile(RecordRefs(records), CInlineString(argv[4])) == 0 ? 0 : 1;
        }
        const std::string text = std::strcmp(argv[2], "advanced") == 0 ? AdvancedShape(sample, bench::EditorRules(rules))
                                                                       : SampleShape(sample, rules);
        return CryptFile::Save(kPhrase, argv[4], CInlineString(text.c_str())) == 0 ? 0 : 1;
    }
    bool check = false;
    bool large = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else if (std::strcmp(argv[i], "--large") == 0) {
            large = true;
        } else {
            std::fprintf(stderr, "usage: profile_bench [--check] [--large]\n");
            return 2;
        }
    }
    const int result = Run(large);
    return check ? result : 0;
}
