// Parse, walk and write generated rule documents; compares our parse-and-walk with libxml2's bare parse.
#include "IDataMan.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

std::string RuleDocument(int rules)
{
    std::string xml = "<?xml version='1.0' encoding='UTF-8' ?>\n<SecurityRuleGroup Name=\"Generated\">\n";
    for (int i = 0; i < rules; ++i) {
        xml += "  <SecurityRule Name=\"Rule " + std::to_string(i) + "\" Enable=\"1\" Id=\"" + std::to_string(i) +
               "\" Description=\"Allow &amp; log\">\n"
               "    <TriggerCondition><LocalApplication Name=\"Browsers\"/></TriggerCondition>\n"
               "    <TrafficCondition Direction=\"2\"><Services Name=\"Web\"/></TrafficCondition>\n"
               "    <Actions Name=\"Allow\"/>\n"
               "  </SecurityRule>\n";
    }
    return xml + "</SecurityRuleGroup>\n";
}

void BareParse(const std::string& xml)
{
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "bench.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
}

// Import, then visit every rule by index as the element classes do: open, read an attribute, count
// and open its children, close.
uint64_t ParseAndWalk(const std::string& xml)
{
    IDataMan* dm = CreateDataMan();
    uint64_t seen = 0;
    if (dm->ImportFromStream(xml.c_str(), static_cast<uint32_t>(xml.size()), "bench.xml") == DM_OK) {
        uint32_t count = 0;
        dm->CountChildElements(DM_ROOT_HANDLE, nullptr, &count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t index = i;
            int32_t rule = 0;
            if (dm->EnumElement(DM_ROOT_HANDLE, nullptr, &index, &rule) != DM_OK)
                break;
            uint32_t id = 0, length = 4;
            dm->GetAttributeValue(static_cast<uint32_t>(rule), nullptr, "Id", DM_TYPE_UINT32, &length, &id);
            uint32_t children = 0;
            dm->CountChildElements(static_cast<uint32_t>(rule), nullptr, &children);
            for (uint32_t c = 0; c < children; ++c) {
                int32_t child = 0;
                if (dm->OpenChildElement(static_cast<uint32_t>(rule), c, &child) == DM_OK)
                    dm->CloseElement(static_cast<uint32_t>(child));
            }
            dm->CloseElement(static_cast<uint32_t>(rule));
            seen += id + children;
        }
    }
    DeleteDataMan(dm);
    return seen;
}

void BM_BareParse(benchmark::State& state)
{
    const std::string xml = RuleDocument(static_cast<int>(state.range(0)));
    for (auto _ : state)
        BareParse(xml);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

void BM_ParseAndWalk(benchmark::State& state)
{
    const std::string xml = RuleDocument(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseAndWalk(xml));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

void BM_Serialise(benchmark::State& state)
{
    const std::string xml = RuleDocument(static_cast<int>(state.range(0)));
    IDataMan* dm = CreateDataMan();
    dm->ImportFromStream(xml.c_str(), static_cast<uint32_t>(xml.size()), "bench.xml");
    for (auto _ : state) {
        CInlineString out;
        dm->ExportToStream(out);
        benchmark::DoNotOptimize(out.GetLength());
    }
    DeleteDataMan(dm);
}

BENCHMARK(BM_BareParse)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndWalk)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialise)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

template <typename F>
double Seconds(F&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (int rules : {1000, 20000}) {
        const std::string xml = RuleDocument(rules);
        // Alternating runs, best of each, so that a busy machine affects both alike.
        double floor = 1e9, full = 1e9;
        for (int round = 0; round < 9; ++round) {
            floor = std::min(floor, Seconds([&] { BareParse(xml); }));
            full = std::min(full, Seconds([&] { benchmark::DoNotOptimize(ParseAndWalk(xml)); }));
        }
        std::printf("%d rules: parse-and-walk / bare parse = %.2f (target 2.00)\n", rules, full / floor);
    }
    benchmark::Shutdown();
    return 0;
}
