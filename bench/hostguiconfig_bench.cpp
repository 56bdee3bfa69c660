// Reading and writing advanced rules: the time per rule must not grow with the number of rules.
//   hostguiconfig_bench           prints the time per rule of a save and a read of 1,000 and 10,000 rules
//   hostguiconfig_bench --check   the same, and exits 1 when a time per rule grows more than 1.5 times
// A save here replaces as many rules as it writes, as every save after the first does. Each case keeps
// its best of a few rounds, so that a busy machine slows both sizes alike.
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

const char* const kRules[] = {
    "<AdvancedRule EnableTimeGroup=\"1\" NPNicName=\"eth0\" Description=\"web out\" RuleEnabled=\"1\">"
    "<HostGroup Name=\"lan\"><IpAddress>10.0.0.1</IpAddress></HostGroup>"
    "<Services><RawTcp LocalPort=\"80\" IncomingCall=\"0\"/></Services>"
    "<ActionGroup Name=\"pass\"><Action Enable=\"1\" PacketProcess=\"PASS\"/></ActionGroup>"
    "<TimeGroup Name=\"office\"><Time Enable=\"1\" Include=\"1\" StartDate=\"*/*/*\" StartTime=\"08:00:*\" "
    "TimeLast=\"28800\"/></TimeGroup>"
    "<ApplicationGroup Name=\"apps\"><Executable>c:\\a.exe</Executable></ApplicationGroup></AdvancedRule>",
    "<AdvancedRule><Services><RawUdp RemotePort=\"53\"/></Services>"
    "<ActionGroup Name=\"drop\"><Action PacketProcess=\"DROP\"/></ActionGroup></AdvancedRule>",
};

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

AdvRuleRecords Records(size_t count)
{
    AdvRuleRecords records;
    for (size_t i = 0; i < count; ++i)
    {
        const char* xml = kRules[i % std::size(kRules)];
        IDataMan* dm = CreateDataMan();
        dm->ImportFromStream(xml, static_cast<uint32_t>(std::strlen(xml)), "rule.xml");
        auto record = std::make_unique<CAdvHostGuiConfigRecord>();
        record->ImportFromDm(dm, DM_ROOT_HANDLE);
        DeleteDataMan(dm);
        records.push_back(std::move(record));
    }
    return records;
}

template <class Step>
double Seconds(Step&& step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct PerRule
{
    double save = 1e9;
    double read = 1e9;
};

// One size of the measure: a profile that already holds count rules, and the records to save over them.
class Case
{
public:
    Case(const std::string& sample, size_t count)
        : m_count(count), m_records(Records(count)), m_refs(RecordRefs(m_records)), m_config(Load(sample))
    {
        m_adapter.SetHostGuiConfig(m_refs, &m_office, m_config->GetProfile());
    }

    // One save and one read; the best time per rule of each so far, in microseconds.
    void Round()
    {
        const double save =
            Seconds([&] { m_adapter.SetHostGuiConfig(m_refs, &m_office, m_config->GetProfile()); });
        AdvRuleRecords read;
        const double reading =
            Seconds([&] { m_adapter.GetHostGuiConfig(m_config->GetProfile(), &m_office, &read); });
        if (read.size() != m_count)
            std::abort();
        m_best.save = std::min(m_best.save, save * 1e6 / static_cast<double>(m_count));
        m_best.read = std::min(m_best.read, reading * 1e6 / static_cast<double>(m_count));
    }
    const PerRule& Best() const { return m_best; }

private:
    size_t m_count;
    AdvRuleRecords m_records;
    std::vector<const CAdvHostGuiConfigRecord*> m_refs;
    ConfigPtr m_config;
    const CInlineString m_office{"Office"};
    CHostGuiConfig m_adapter;
    PerRule m_best;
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
        const double saveGrowth = large.Best().save / small.Best().save;
        const double readGrowth = large.Best().read / small.Best().read;
        std::printf("advanced rules, time per rule (1,000 -> 10,000 rules)\n");
        std::printf("  save: %.1f us -> %.1f us, growth %.2f (limit 1.50)\n", small.Best().save, large.Best().save, saveGrowth);
        std::printf("  read: %.1f us -> %.1f us, growth %.2f (limit 1.50)\n", small.Best().read, large.Best().read, readGrowth);
        return check && (saveGrowth > 1.5 || readGrowth > 1.5) ? 1 : 0;
    }
    catch (CWoxException* exception)
    {
        std::fprintf(stderr, "%s\n", exception->Format(true).GetText());
        exception->Delete();
        return 1;
    }
}
