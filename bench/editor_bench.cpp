// The editor on a profile of 25,000 advanced rules in the form the editor itself saves (about 36 MB):
//   start   from process start to the main window painted with the rule list, in a fresh process each
//           round, against the cold open floor of the same file (read, decipher and libxml2 parse, also
//           in a fresh process); limit 1.5 times the floor;
//   move    one Move Down or Move Up of a rule in the middle of the list, with the repaint that
//           follows; limit 20 ms.
// Each figure is the median of interleaved rounds. With --check the program exits 1 when a goal is
// missed. It runs its rounds by starting itself again with one of the child arguments below; --stage only
// writes the program folder with its profile and prints its path, to profile a child by hand
// (QT_QPA_PLATFORM=offscreen editor_bench --editor-child FOLDER).
#include "CommandIds.h"
#include "ConfigAdvanceRule.h"
#include "CryptFile.h"
#include "EditorPassword.h"
#include "EditorRules.h"
#include "HalberdConfig.h"
#include "HostGuiconfig.h"
#include "IDataMan.h"
#include "Registry.h"
#include "RuleboardDlg.h"
#include "Settings.h"
#include "TwofishCipher.h"
#include "WoxException.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTreeView>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kPhrase[] = "editor bench pass phrase";
constexpr size_t kRules = 25000;
constexpr int kRounds = 5;
constexpr int kMoves = 21;
constexpr double kStartLimit = 1.5;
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

// The demo profile with kRules advanced rules written by the adapter into its location "Normal",
// sealed in a container with the pass phrase of the folder's ruleboard.conf.
Stage MakeStage()
{
    char folder[] = "/tmp/editor_bench.XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        Fail("no temporary folder");
    Stage stage{folder, std::string(folder) + "/profile.dat", std::string(folder) + "/ruleboard.conf",
                std::string(folder) + "/registry"};
    std::ofstream(stage.conf) << "[Container]\nPassPhrase=" << kPhrase << "\n";
    ::chmod(stage.conf.c_str(), 0600);
    std::ofstream(stage.folder + "/policycfg.ini") << "[PolicyConfig]\nProfilePath=" << stage.profile << "\n";

    const std::string demo = ReadWhole(RULEBOARD_FIXTURES "/ui/demo-profile.xml");
    IDataMan* dm = CreateDataMan();
    if (dm->ImportFromStream(demo.c_str(), static_cast<uint32_t>(demo.size()), "demo.xml") != DM_OK)
        Fail("demo profile unreadable");
    std::unique_ptr<IHalberdConfig, void (*)(IHalberdConfig*)> config(CreateHalberdConfig(), DeleteHalberdConfig);
    config->ImportFromDm(dm, DM_ROOT_HANDLE);
    DeleteDataMan(dm);

    AdvRuleRecords records;
    for (size_t i = 0; i < kRules; ++i) {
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

// The floor: the container read and deciphered, its text parsed by libxml2.
int FloorChild(const char* path)
{
    std::string bytes = ReadWhole(path);
    if (bytes.size() <= CryptFile::kHeaderSize)
        return 1;
    CTwofishCipher cipher;
    cipher.SetKey(kPhrase);
    auto* body = reinterpret_cast<uint8_t*>(bytes.data()) + CryptFile::kHeaderSize;
    const size_t size = (bytes.size() - CryptFile::kHeaderSize) / 16 * 16;
    cipher.DecryptBlocks(body, size, body);
    const char* text = reinterpret_cast<const char*>(body);
    xmlDoc* doc = xmlReadMemory(text, static_cast<int>(strnlen(text, size)), "PlainProfile.XML", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS);
    if (doc == nullptr)
        return 1;
    std::printf("ok\n");
    std::fflush(stdout);
    ::_exit(0);  // the clock stopped; tearing down is no part of an open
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

// The editor's start in the staged folder, up to the rule list painted; with moves, then the time of
// each move in milliseconds.
int EditorChild(const char* folder, bool moves)
{
    const std::string base(folder);
    settings::SetConfigFile((base + "/ruleboard.conf").c_str());
    SetRegistryStoreFile((base + "/registry").c_str());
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
    if (!moves) {
        std::printf("ok %d\n", rows);
        std::fflush(stdout);
        ::_exit(0);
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
    std::fflush(stdout);
    ::_exit(0);
}

// ---- the parent

// Runs this program again with the arguments; its whole output and the seconds until it closed its
// output (the children close it when their clock stops).
std::string RunChild(const std::vector<std::string>& args, double* seconds)
{
    int ends[2];
    if (::pipe(ends) != 0)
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
        ::execv("/proc/self/exe", argv.data());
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
        Fail(("child " + args[1] + " failed").c_str());
    return output;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--floor-child") == 0)
        return FloorChild(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--editor-child") == 0)
        return EditorChild(argv[2], false);
    if (argc == 3 && std::strcmp(argv[1], "--move-child") == 0)
        return EditorChild(argv[2], true);
    if (argc == 2 && std::strcmp(argv[1], "--stage") == 0) {
        std::printf("%s\n", MakeStage().folder.c_str());
        return 0;
    }
    const bool check = argc == 2 && std::strcmp(argv[1], "--check") == 0;
    if (argc > 1 && !check) {
        std::fprintf(stderr, "usage: editor_bench [--check]\n");
        return 2;
    }
    try {
        const Stage stage = MakeStage();
        std::vector<double> floors, starts;
        for (int round = 0; round < kRounds; ++round) {
            double seconds = 0;
            RunChild({"editor_bench", "--floor-child", stage.profile}, &seconds);
            floors.push_back(seconds);
            const std::string answer = RunChild({"editor_bench", "--editor-child", stage.folder}, &seconds);
            if (answer != "ok " + std::to_string(kRules) + "\n")
                Fail(("the list did not show every rule: " + answer).c_str());
            starts.push_back(seconds);
        }
        std::vector<double> moves;
        const std::string times = RunChild({"editor_bench", "--move-child", stage.folder}, nullptr);
        for (size_t at = 0; at < times.size();) {
            const size_t end = times.find('\n', at);
            moves.push_back(std::atof(times.substr(at, end - at).c_str()));
            at = end + 1;
        }
        const double floor = Median(floors);
        const double start = Median(starts);
        const double move = Median(moves);
        const bool startMet = start <= floor * kStartLimit;
        const bool moveMet = move <= kMoveLimitMs;
        std::printf("editor, %zu advanced rules, profile of %.1f MB (medians of %d rounds)\n", kRules,
                    static_cast<double>(ReadWhole(stage.profile).size()) / 1e6, kRounds);
        std::printf("  start to painted list: %.0f ms, cold open floor %.0f ms, ratio %.2f (limit %.2f)%s\n",
                    start * 1e3, floor * 1e3, start / floor, kStartLimit, startMet ? "" : "  MISSED");
        std::printf("  move of one rule: %.2f ms (limit %.0f ms, %zu moves)%s\n", move, kMoveLimitMs,
                    moves.size(), moveMet ? "" : "  MISSED");
        std::filesystem::remove_all(stage.folder);
        return check && !(startMet && moveMet) ? 1 : 0;
    } catch (CWoxException* exception) {
        std::fprintf(stderr, "%s\n", exception->Format(true).GetText());
        exception->Delete();
        return 1;
    }
}
