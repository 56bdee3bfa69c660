// The editor on profiles of advanced rules in the form the editor itself saves (about 36 MB at 25,000
// rules), each figure against its floor (bench/Floors.h) as the median of the ratios of interleaved rounds:
//   start   from process start to the main window painted with the rule list, in a fresh process each
//           round, against the editor-start floor: a fresh process of start_floor (beside this program)
//           that reads the file with read(2), deciphers it and parses it with libxml2; limit 1.5 times the floor at 25,000
//           rules, and growth beyond the floor's at most 1.05 from 1,000 rules to 25,000 (100,000 with
//           --large);
//   save    File > Save Policy through the main window and its panes, against the profile session's
//           own save of the same profile, each the first save over the opened file (its backup there)
//           in a fresh process after the open and a trimmed heap: time within 1.5 times, and peak
//           resident growth within 1.2 times, at 25,000 rules;
//   move    one Move Down or Move Up of a rule in the middle of 25,000, with the repaint that follows;
//           limit 20 ms.
// The two children of a round run on the same processors, the rounds taking them in turn
// (ProcessorsOfRound): the saves on one, a start and its floor on two, since the editor's start uses
// more than one thread.
// With --check the program exits 1 when a goal is missed. It runs its rounds by starting itself again
// with one of the child arguments below; --stage RULES only writes the program folder with its profile
// and prints its path, to profile a child by hand (QT_QPA_PLATFORM=offscreen editor_bench --editor-child
// FOLDER) or to open in the editor, which it copies there (FOLDER/ruleboard).
#include "BusyWait.h"
#include "CommandIds.h"
#include "ConfigAdvanceRule.h"
#include "CryptFile.h"
#include "EditorPassword.h"
#include "EditorRules.h"
#include "Floors.h"
#include "Memory.h"
#include "Verdicts.h"
#include "ProfileSession.h"
#include "ContainerProfile.h"
#include "HalberdConfig.h"
#include "HostGuiconfig.h"
#include "IDataMan.h"
#include "Registry.h"
#include "RuleboardDlg.h"
#include "Settings.h"
#include "WoxException.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTreeView>

#include <fcntl.h>
#include <sched.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using bench::Goal;
using bench::Growth;
using bench::Median;
using bench::Ratio;
using bench::RatioOf;

namespace {

constexpr char kPhrase[] = "editor bench pass phrase";
constexpr size_t kRules = 25000;  // the goals but growth hold here
constexpr size_t kFewest = 1000;  // growth is measured from here
constexpr size_t kLargest = 100000;  // and to here with --large
constexpr int kRounds = 5;
constexpr size_t kStartProcessors = 2;
constexpr int kMoves = 21;
constexpr double kStartLimit = 1.5;
constexpr double kGrowthLimit = 1.05;
constexpr double kSaveLimit = 1.5;
constexpr double kSaveMemoryLimit = 1.2;
constexpr double kMoveLimitMs = 20.0;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Fail(const char* what)
{
    std::fprintf(stderr, "editor_bench: %s\n", what);
    std::exit(2);
}

// ---- the staged program folder

struct Stage
{
    std::string folder;
    std::string profile;
    std::string conf;
    std::string registry;
};

// The demo profile with `rules` advanced rules written by the adapter into its location "Normal",
// sealed in a container with the pass phrase of the folder's ruleboard.conf. In memory, so that the
// disk's other work does not reach the saves' clocks.
Stage MakeStage(size_t rules)
{
    char folder[] = "/dev/shm/editor_bench.XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        Fail("no temporary folder");
    Stage stage{folder, std::string(folder) + "/profile.dat", std::string(folder) + "/ruleboard.conf",
                std::string(folder) + "/registry"};
    // The editor's own files, as an install lays them out: the settings with the pass phrase (made
    // 0600, before the phrase is in it) and a registry store of the folder's own.
    const int conf = ::open(stage.conf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const std::string settings =
        std::string("[Container]\nPassPhrase=") + kPhrase + "\n[Registry]\nFile=" + stage.registry + "\n";
    if (conf < 0 || ::write(conf, settings.data(), settings.size()) != static_cast<ssize_t>(settings.size()) ||
        ::close(conf) != 0)
        Fail("ruleboard.conf not written");
    std::ofstream(stage.folder + "/policycfg.ini") << "[PolicyConfig]\nProfilePath=" << stage.profile << "\n";

    const std::string demo = ReadWhole(RULEBOARD_FIXTURES "/ui/demo-profile.xml");
    IDataMan* dm = CreateDataMan();
    if (dm->ImportFromStream(demo.c_str(), static_cast<uint32_t>(demo.size()), "demo.xml") != DM_OK)
        Fail("demo profile unreadable");
    std::unique_ptr<IHalberdConfig, void (*)(IHalberdConfig*)> config(CreateHalberdConfig(), DeleteHalberdConfig);
    config->ImportFromDm(dm, DM_ROOT_HANDLE);
    DeleteDataMan(dm);

    AdvRuleRecords records;
    for (size_t i = 0; i < rules; ++i) {
        records.push_back(bench::EditorRule(i));
        records.back()->SetDescription(("rule " + std::to_string(i)).c_str());
    }
    const CInlineString location("Normal");
    CHostGuiConfig().SetHostGuiConfig(RecordRefs(records), &location, config->GetProfile());

    IDataMan* out = CreateDataMan();
    config->ExportToDm(out, DM_NEW_DOCUMENT);
    CInlineString text;
    out->ExportToStream(text);
    DeleteDataMan(out);
    if (CryptFile::Save(kPhrase, stage.profile.c_str(), text) != 0)
        Fail("profile not written");
    return stage;
}

// ---- the children

// Ends a child once it has answered: its output closed first, which stops the parent's clock, so that
// tearing down the process is no part of what was measured.
[[noreturn]] void Answered()
{
    std::fflush(stdout);
    ::close(STDOUT_FILENO);
    ::_exit(0);
}

struct BenchMessages : IMessageService
{
    int MessageBox(const std::string& text, const std::string&, MsgButtons, MsgIcon) override
    {
        std::fprintf(stderr, "editor_bench: message \"%s\"\n", text.c_str());
        std::exit(3);
    }
};
struct BenchAccess : IAccessCheck
{
    bool IsAdministrator() override { return true; }
};
struct BenchPasswords : IEditorPasswordStore
{
    int Read(CEditorSecret& secret, std::string&) override
    {
        secret = CEditorSecret::None();
        return 0;
    }
    int Write(const std::string&) override { return 0; }
    int Remove() override { return 0; }
};

enum class Mode
{
    kStart,  // up to the painted list
    kMove,   // then the moves
    kSave,   // then File > Save Policy
};

// Prints a save's seconds and peak resident growth in kilobytes, from a trimmed heap. A save that
// reports success but left the profile in place (same file, same time) fails the child.
void MeasureSave(const std::string& profile, const std::function<bool()>& save)
{
    struct stat old {};
    if (::stat(profile.c_str(), &old) != 0)
        Fail("no profile to save over");
    ::malloc_trim(0);
    bench::ResetPeak();
    const long before = bench::StatusKilobytes("VmRSS");
    const double start = Now();
    const bool saved = save();
    const double seconds = Now() - start;
    const long peak = bench::StatusKilobytes("VmHWM") - before;
    struct stat now {};
    if (!saved || ::stat(profile.c_str(), &now) != 0)
        Fail("the save did not write the profile");
    if (now.st_ino == old.st_ino && now.st_mtim.tv_sec == old.st_mtim.tv_sec &&
        now.st_mtim.tv_nsec == old.st_mtim.tv_nsec)
        Fail("the save reported success but left the profile as it was");
    std::printf("%.9f %ld\n", seconds, peak);
}

// The editor's start in the staged folder, up to the rule list painted; then as the mode says.
int EditorChild(const char* folder, Mode mode)
{
    CBusyWait::UseOneHeap();  // as the editor's own start does
    const std::string base(folder);
    settings::SetConfigFile((base + "/ruleboard.conf").c_str());
    SetRegistryStoreFile((base + "/registry").c_str());
    // Qt wants a runtime folder of the user's own; the staged folder is one.
    ::setenv("XDG_RUNTIME_DIR", folder, 0);
    int argc = 1;
    char name[] = "editor_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    BenchMessages messages;
    BenchAccess access;
    BenchPasswords passwords;
    RuleboardServices services;
    services.messages = &messages;
    services.access = &access;
    services.passwords = &passwords;
    services.programFolder = base;
    auto* dlg = new CRuleboardDlg(services);  // never deleted: the process ends with _exit
    if (!dlg->Initialize())
        return 1;
    dlg->show();
    auto* pane = dynamic_cast<CConfigAdvanceRule*>(dlg->Pane(panes::kAdvancedRules));
    if (pane == nullptr)
        return 1;
    dlg->grab();  // every widget painted, the rule list with its rows
    QApplication::processEvents();
    const int rows = pane->List()->model()->rowCount();
    if (mode == Mode::kStart) {
        std::printf("ok %d\n", rows);
        Answered();
    }
    if (mode == Mode::kSave) {
        // What the user's File > Save Policy runs: every pane stores its values, then the profile is
        // written; a message on the way (a refusal or a failed write) ends the child.
        MeasureSave(base + "/profile.dat", [&] {
            dlg->OnCommand(cmd::kSavePolicy);
            return !dlg->Logic().HasUnsavedEdits();
        });
        Answered();
    }
    QTreeView* list = pane->List();
    const QModelIndex middle = list->model()->index(rows / 2, 0);
    list->selectionModel()->setCurrentIndex(middle, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(middle);
    QApplication::processEvents();
    for (int i = 0; i < kMoves; ++i) {
        const double start = Now();
        pane->DispatchCommand(i % 2 == 0 ? cmd::kMoveDown : cmd::kMoveUp);
        list->viewport()->repaint();
        QApplication::processEvents();
        std::printf("%.3f\n", (Now() - start) * 1e3);
    }
    Answered();
}

// The profile session alone opening the staged profile and saving over it, as the editor's session does.
int SessionSaveChild(const char* folder)
{
    const std::string base(folder);
    settings::SetConfigFile((base + "/ruleboard.conf").c_str());
    SetRegistryStoreFile((base + "/registry").c_str());
    CContainerProfileBackend backend;
    auto* session = new CProfileSession(backend, base);  // never deleted: the process ends with _exit
    session->SetProfilePath(base + "/profile.dat");
    if (session->Load() != 0)
        Fail("the session cannot open the profile");
    MeasureSave(base + "/profile.dat", [&] { return session->Save() == 0; });
    Answered();
}

// ---- the parent

// This program's own path, to run it again.
const std::string& SelfPath()
{
    static const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    return self;
}

// The editor-start floor, a program built beside this one.
const std::string& FloorPath()
{
    static const std::string floor = (std::filesystem::path(SelfPath()).parent_path() / "start_floor").string();
    return floor;
}

// The processors this program may run on.
const std::vector<int>& Processors()
{
    static const std::vector<int> processors = [] {
        std::vector<int> list;
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(0, sizeof set, &set) == 0)
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                if (CPU_ISSET(cpu, &set))
                    list.push_back(cpu);
        return list;
    }();
    return processors;
}

// The processors of a round: both children of a round run on them, so that the two are measured
// alike. The processors of a virtual machine can differ by a third in speed, and a child lands on any
// of them; the rounds take the processors in turn, `count` at a time (fewer when fewer are allowed).
std::vector<int> ProcessorsOfRound(int round, size_t count)
{
    const std::vector<int>& processors = Processors();
    std::vector<int> chosen;
    for (size_t k = 0; k < std::min(count, processors.size()); ++k)
        chosen.push_back(processors[(static_cast<size_t>(round) * count + k) % processors.size()]);
    return chosen;
}

// Runs program with the arguments, on the processors given (any when none); its whole output and the
// seconds from the fork until it closed its output, which every child does right after its answer,
// before tearing anything down. The pipe's own ends close on exec, so the child's output is its only
// way into the pipe.
std::string RunChild(const std::string& program, const std::vector<std::string>& args, double* seconds,
                     const std::vector<int>& cpus = {})
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        Fail("no pipe");
    const double start = Now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        ::close(ends[0]);
        ::close(ends[1]);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (!cpus.empty()) {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (const int cpu : cpus)
                CPU_SET(cpu, &set);
            ::sched_setaffinity(0, sizeof set, &set);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    if (seconds != nullptr)
        *seconds = Now() - start;
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(("child " + args[0] + " " + args[1] + " failed").c_str());
    return output;
}

struct StartFigures
{
    size_t rules = 0;
    double megabytes = 0, start = 0, floor = 0;
    Ratio ratio;
};

// Editor starts and their floors, interleaved.
StartFigures MeasureStart(const Stage& stage, size_t rules)
{
    std::vector<double> floors, starts;
    for (int round = 0; round < kRounds; ++round) {
        double seconds = 0;
        const std::vector<int> cpus = ProcessorsOfRound(round, kStartProcessors);
        if (RunChild(FloorPath(), {"start_floor", stage.profile, kPhrase}, &seconds, cpus) != "ok\n")
            Fail("the start floor did not answer");
        floors.push_back(seconds);
        const std::string answer =
            RunChild(SelfPath(), {"editor_bench", "--editor-child", stage.folder}, &seconds, cpus);
        if (answer != "ok " + std::to_string(rules) + "\n")
            Fail(("the list did not show every rule: " + answer).c_str());
        starts.push_back(seconds);
    }
    return {rules, static_cast<double>(std::filesystem::file_size(stage.profile)) / 1e6, Median(starts),
            Median(floors), RatioOf(starts, floors)};
}

struct SaveRun
{
    double seconds = 0;
    double peakKilobytes = 0;
};

// One save child over the staged profile as it was written, its backup beside it.
SaveRun RunSave(const Stage& stage, const std::string& pristine, const char* which, const std::vector<int>& cpus)
{
    for (const std::string& to : {stage.profile, stage.profile + ".bak"})
        std::filesystem::copy_file(pristine, to, std::filesystem::copy_options::overwrite_existing);
    const std::string answer = RunChild(SelfPath(), {"editor_bench", which, stage.folder}, nullptr, cpus);
    SaveRun run;
    if (std::sscanf(answer.c_str(), "%lf %lf", &run.seconds, &run.peakKilobytes) != 2)
        Fail(("a save child answered " + answer).c_str());
    return run;
}

int Run(bool large)
{
    std::vector<size_t> counts{kFewest, kRules};
    if (large)
        counts.push_back(kLargest);
    std::vector<StartFigures> starts;
    for (const size_t rules : counts) {
        const Stage stage = MakeStage(rules);
        starts.push_back(MeasureStart(stage, rules));
        if (rules != kRules) {
            std::filesystem::remove_all(stage.folder);
            continue;
        }
        // At 25,000 rules also the saves and the moves.
        const std::string pristine = stage.folder + "/pristine.dat";
        std::filesystem::copy_file(stage.profile, pristine);
        std::vector<double> saves, sessionSaves, peaks, sessionPeaks;
        for (int round = 0; round < kRounds; ++round) {
            const std::vector<int> cpus = ProcessorsOfRound(round, 1);
            const SaveRun session = RunSave(stage, pristine, "--session-save-child", cpus);
            const SaveRun editor = RunSave(stage, pristine, "--save-child", cpus);
            sessionSaves.push_back(session.seconds);
            saves.push_back(editor.seconds);
            sessionPeaks.push_back(session.peakKilobytes);
            peaks.push_back(editor.peakKilobytes);
        }
        std::vector<double> moves;
        const std::string times = RunChild(SelfPath(), {"editor_bench", "--move-child", stage.folder}, nullptr);
        for (size_t at = 0; at < times.size();) {
            const size_t end = times.find('\n', at);
            moves.push_back(std::atof(times.substr(at, end - at).c_str()));
            at = end + 1;
        }
        std::filesystem::remove_all(stage.folder);

        std::printf("editor, File > Save Policy at %zu advanced rules (medians of %d rounds)\n", kRules, kRounds);
        std::printf("  save %.0f ms, peak growth %.0f MB; the session's save %.0f ms, peak growth %.0f MB\n",
                    Median(saves) * 1e3, Median(peaks) / 1024, Median(sessionSaves) * 1e3,
                    Median(sessionPeaks) / 1024);
        Goal("File > Save, time against the session's save", RatioOf(saves, sessionSaves), kSaveLimit);
        Goal("File > Save, peak memory against the session's save", RatioOf(peaks, sessionPeaks),
             kSaveMemoryLimit);
        const double move = Median(moves);
        const bool moveMet = move <= kMoveLimitMs;
        bench::Verdict(moveMet);
        std::printf("  move of one rule: %.2f ms (limit %.0f ms, %zu moves)%s\n", move, kMoveLimitMs, moves.size(),
                    moveMet ? "" : "  MISSED");
    }
    std::printf("editor start to the painted list (medians of %d rounds)\n", kRounds);
    for (const StartFigures& f : starts)
        std::printf("  %6zu rules, %5.1f MB: start %6.0f ms, floor %6.0f ms\n", f.rules, f.megabytes, f.start * 1e3,
                    f.floor * 1e3);
    Goal("start at 25,000 rules against its floor", starts[1].ratio, kStartLimit);
    const StartFigures& small = starts.front();
    const StartFigures& most = starts.back();
    const double growth = Growth(small.ratio, most.ratio, static_cast<double>(small.rules),
                                 static_cast<double>(most.rules));
    char what[64];
    std::snprintf(what, sizeof what, "growth of start beyond its floor's, to %zu", most.rules);
    Goal(what, growth, kGrowthLimit);
    std::printf(bench::AllMet() ? "every goal met\n" : "goals missed\n");
    return bench::AllMet() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--editor-child") == 0)
        return EditorChild(argv[2], Mode::kStart);
    if (argc == 3 && std::strcmp(argv[1], "--move-child") == 0)
        return EditorChild(argv[2], Mode::kMove);
    if (argc == 3 && std::strcmp(argv[1], "--save-child") == 0)
        return EditorChild(argv[2], Mode::kSave);
    if (argc == 3 && std::strcmp(argv[1], "--session-save-child") == 0)
        return SessionSaveChild(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--stage") == 0) {
        // A program folder the editor opens as it is: the editor finds its settings beside itself.
        const Stage stage = MakeStage(static_cast<size_t>(std::atol(argv[2])));
        std::filesystem::copy_file(RULEBOARD_EDITOR, stage.folder + "/ruleboard");
        std::printf("%s\n", stage.folder.c_str());
        std::fflush(stdout);
        std::fprintf(stderr, "editor_bench: open it in the editor with %s/ruleboard (as root or a member of sudo)\n",
                     stage.folder.c_str());
        return 0;
    }
    bool check = false;
    bool large = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else if (std::strcmp(argv[i], "--large") == 0) {
            large = true;
        } else {
            std::fprintf(stderr, "usage: editor_bench [--check] [--large]\n");
            return 2;
        }
    }
    try {
        const int result = Run(large);
        return check ? result : 0;
    } catch (CWoxException* exception) {
        std::fprintf(stderr, "%s\n", exception->Format(true).GetText());
        exception->Delete();
        return 1;
    }
}
