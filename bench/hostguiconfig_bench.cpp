// Reading and writing advanced rules: the time per rule must not grow with the number of rules.
//   hostguiconfig_bench           prints the time per rule of a save and a read of 1,000 and 10,000 rules
//   hostguiconfig_bench --check   the same, and exits 1 when a time per rule grows more than 1.5 times
// A save here replaces as many rules as it writes, as every save after the first does. The sizes take
// turns and each keeps the median of its rounds, so that a busy machine slows both sizes alike.
#include "EditorRules.h"
#include "HalberdConfig.h"
#include "HostGuiconfig.h"
#include "IDataMan.h"
#include "QorClassLoader.h"
#include "WoxException.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ConfigDeleter
{
    void operator()(IHalberdConfig* config) const { DeleteHalberdConfig(config); }
};
using ConfigPtr = std::unique_ptr<IHalberdConfig, ConfigDeleter>;

std::string SampleProfile()
{
    std::ifstream in(RULEBOARD_FIXTURES "/profile/sample-profile.xml", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

ConfigPtr Load(const std::string& xml)
{
    IDataMan* dm = CreateDataMan();
    ConfigPtr config(CreateHalberdConfig());
    if (dm->ImportFromStream(xml.c_str(), static_cast<uint32_t>(xml.size()), "bench.xml") != DM_OK)
        std::abort();
    config->ImportFromDm(dm, DM_ROOT_HANDLE);
    DeleteDataMan(dm);
    return config;
}

template <class Step>
double Seconds(Step&& step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double MedianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct PerRule
{
    double save = 0;
    double read = 0;
};

// One size of the measure: a profile that already holds count rules, and the records to save over them.
class Case
{
public:
    Case(const std::string& sample, size_t count)
        : m_count(count), m_records(bench::EditorRules(count)), m_refs(RecordRefs(m_records)), m_config(Load(sample))
    {
        m_adapter.SetHostGuiConfig(m_refs, &m_office, m_config->GetProfile());
    }

    // One save and one read; their times per rule, in microseconds.
    void Round()
    {
        const double save =
            Seconds([&] { m_adapter.SetHostGuiConfig(m_refs, &m_office, m_config->GetProfile()); });
        AdvRuleRecords read;
        const double reading =
            Seconds([&] { m_adapter.GetHostGuiConfig(m_config->GetProfile(), &m_office, &read); });
        if (read.size() != m_count)
            std::abort();
        // The records stay, as the rules pane holds what it read, until the next read is measured:
        // freed at once, the last memory taken would go back to the system, and the next read would
        // pay for fresh pages that the editor's reads do not.
        m_held.swap(read);
        m_saves.push_back(save * 1e6 / static_cast<double>(m_count));
        m_reads.push_back(reading * 1e6 / static_cast<double>(m_count));
    }
    PerRule Median() const { return {MedianOf(m_saves), MedianOf(m_reads)}; }

private:
    size_t m_count;
    AdvRuleRecords m_records;
    std::vector<const CAdvHostGuiConfigRecord*> m_refs;
    ConfigPtr m_config;
    const CInlineString m_office{"Office"};
    CHostGuiConfig m_adapter;
    AdvRuleRecords m_held;  // the last read
    std::vector<double> m_saves;
    std::vector<double> m_reads;
};

}  // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 2 && std::strcmp(argv[1], "--check") == 0;
    if (argc > 1 && !check)
    {
        std::fprintf(stderr, "usage: hostguiconfig_bench [--check]\n");
        return 2;
    }
    try
    {
        const std::string sample = SampleProfile();
        // The sizes take turns, so that a busy machine slows both alike and neither finds the caches
        // warmed by its own previous round.
        Case small(sample, 1000);
        Case large(sample, 10000);
        for (int round = 0; round < 7; ++round)
        {
            small.Round();
            large.Round();
        }
        const PerRule a = small.Median();
        const PerRule b = large.Median();
        const double saveGrowth = b.save / a.save;
        const double readGrowth = b.read / a.read;
        std::printf("advanced rules, time per rule (1,000 -> 10,000 rules)\n");
        std::printf("  save: %.1f us -> %.1f us, growth %.2f (limit 1.50)\n", a.save, b.save, saveGrowth);
        std::printf("  read: %.1f us -> %.1f us, growth %.2f (limit 1.50)\n", a.read, b.read, readGrowth);
        return check && (saveGrowth > 1.5 || readGrowth > 1.5) ? 1 : 0;
    }
    catch (CWoxException* exception)
    {
        std::fprintf(stderr, "%s\n", exception->Format(true).GetText());
        exception->Delete();
        return 1;
    }
}
