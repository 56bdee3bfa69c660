// How walks through the data manager grow with the document: every element, attribute and text of a
// profile-like document walked as the element classes walk it (checked against libxml2's own tree of
// the same text), children added and counted, attributes enumerated, children of one name enumerated
// among others. The editor's whole open and save, with their floors and memory, are profile_bench's.
//   datamanlib_bench           walks of 10,000 to 1,000,000 elements and the other growths; exits 1
//                              when a target is missed
//   datamanlib_bench --check   the growth checks on small documents, in seconds; exits 1 when one fails
// Timings alternate between the compared cases and keep the best round of each, so that a busy machine
// slows both alike.
#include "IDataMan.h"

#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// ---- Documents

// One rule group entry of a profile: 9 elements, 14 attributes, 5 texts.
constexpr size_t kElementsPerBlock = 9;

void AppendBlock(std::string& xml, size_t i)
{
    const std::string n = std::to_string(i);
    xml += "<HostGroup Name=\"hosts " + n + "\" Description=\"Servers &amp; clients of site " + n +
           "\"><IpAddress>10." + std::to_string(i % 250) + "." + std::to_string(i / 250 % 250) +
           ".1</IpAddress><IpRange Start=\"192.168.0.1\" End=\"192.168.0.76\"/><DNSHost>host" + n +
           ".example.org</DNSHost></HostGroup>"
           "<SecurityRule Name=\"rule " + n + "\" Enable=\"1\" Priority=\"" + n +
           "\" Description=\"Allow web traffic\" Log=\"0\"><TriggerCondition Direction=\"2\"><LocalApplication>"
           "Browsers</LocalApplication></TriggerCondition><TrafficCondition Protocol=\"6\" LocalPorts=\"1024-65535\""
           " RemotePorts=\"80,443\"><Hosts>hosts " + n + "</Hosts></TrafficCondition><Actions Name=\"Allow\"/>"
           "</SecurityRule>";
}

std::string Profile(size_t blocks)
{
    std::string xml = "<?xml version='1.0' encoding='UTF-8' ?>\n<HalberdConfig><HalberdProfile Version=\"7\">";
    for (size_t i = 0; i < blocks; ++i)
        AppendBlock(xml, i);
    return xml + "</HalberdProfile></HalberdConfig>";
}

// ---- Walks

struct Seen
{
    uint64_t elements = 0, attributes = 0, texts = 0, bytes = 0;
    bool operator==(const Seen&) const = default;
};

// Every element, attribute and text of libxml2's tree, by pointer.
void WalkTree(const xmlNode* node, Seen& seen)
{
    for (; node != nullptr; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            ++seen.elements;
            seen.bytes += std::strlen(reinterpret_cast<const char*>(node->name));
            for (const xmlAttr* a = node->properties; a != nullptr; a = a->next, ++seen.attributes)
                seen.bytes += std::strlen(reinterpret_cast<const char*>(a->children->content));
            WalkTree(node->children, seen);
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            ++seen.texts;
            seen.bytes += std::strlen(reinterpret_cast<const char*>(node->content));
        }
    }
}

// The same through the data manager, as the element classes walk it.
class DataManWalk
{
public:
    explicit DataManWalk(IDataMan& dm) : m_dm(dm), m_buffer(4096) {}

    Seen Run()
    {
        m_seen = Seen();
        Element(DM_ROOT_HANDLE);
        return m_seen;
    }

private:
    // A value read whole: a size query when the buffer is too small, then the read.
    template <typename Read>
    bool Value(Read&& read)
    {
        uint32_t length = static_cast<uint32_t>(m_buffer.size());
        int32_t rc = read(&length);
        if (rc == DM_BUFFER_TOO_SMALL) {
            m_buffer.resize(length);
            rc = read(&length);
        }
        if (rc != DM_OK)
            return false;
        m_seen.bytes += std::strlen(m_buffer.data());
        return true;
    }

    void Element(uint32_t h)
    {
        ++m_seen.elements;
        Value([&](uint32_t* length) { return m_dm.GetElementName(h, m_buffer.data(), length); });
        for (uint32_t i = 0;; ++i) {
            uint32_t index = i;
            if (!Value([&](uint32_t* length) {
                    index = i;
                    return m_dm.EnumAttribute(h, nullptr, &index, m_buffer.data(), length);
                }))
                break;
            ++m_seen.attributes;
        }
        m_seen.texts += Value([&](uint32_t* length) {
            return m_dm.GetElementValue(h, nullptr, DM_TYPE_TEXT, length, m_buffer.data());
        });
        m_seen.texts += Value([&](uint32_t* length) {
            return m_dm.GetElementCDATAValue(h, nullptr, DM_TYPE_TEXT, length, m_buffer.data());
        });
        uint32_t count = 0;
        if (m_dm.CountChildElements(h, nullptr, &count) != DM_NO_MORE_ITEMS)
            return;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t index = i;
            int32_t child = 0;
            if (m_dm.EnumElement(h, nullptr, &index, &child) != DM_OK)
                std::abort();
            Element(static_cast<uint32_t>(child));
            m_dm.CloseElement(static_cast<uint32_t>(child));
        }
    }

    IDataMan& m_dm;
    std::vector<char> m_buffer;
    Seen m_seen;
};

// ---- Measuring

double Seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best time of each case over alternating rounds.
std::vector<double> BestOf(int rounds, const std::vector<std::function<void()>>& cases)
{
    std::vector<double> best(cases.size(), 1e30);
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < cases.size(); ++i)
            best[i] = std::min(best[i], Seconds(cases[i]));
    return best;
}

// The exponent k of time ~ size^k, fitted over all sizes (least squares on the logarithms).
double GrowthExponent(const std::vector<double>& sizes, const std::vector<double>& times)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const double x = std::log(sizes[i]), y = std::log(times[i]);
        sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// ---- Growth of walks through the data manager

struct Growth
{
    const char* name;
    // Prepares a case of the given size and returns the work to time.
    std::function<std::function<void()>(IDataMan&, size_t)> prepare;
};

const Growth kGrowths[] = {
    {"walk of every element, attribute and text",
     [](IDataMan& dm, size_t elements) {
         const std::string xml = Profile(elements / kElementsPerBlock);
         dm.ImportFromStream(xml.c_str(), static_cast<uint32_t>(xml.size()), "walk.xml");
         return std::function<void()>([&dm] { DataManWalk(dm).Run(); });
     }},
    {"children added one by one, counted after each",
     [](IDataMan& dm, size_t children) {
         return std::function<void()>([&dm, children] {
             dm.CloseAll();
             dm.CreateEmpty("Zone");
             for (size_t i = 0; i < children; ++i) {
                 int32_t h = 0;
                 uint32_t count = 0;
                 dm.CreateElement(DM_ROOT_HANDLE, "Group", &h);
                 dm.CloseElement(static_cast<uint32_t>(h));
                 if (dm.CountChildElements(DM_ROOT_HANDLE, nullptr, &count) != DM_NO_MORE_ITEMS || count != i + 1)
                     std::abort();
             }
         });
     }},
    {"attributes of one element enumerated",
     [](IDataMan& dm, size_t attributes) {
         std::string xml = "<E";
         for (size_t i = 0; i < attributes; ++i)
             xml += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
         xml += "/>";
         dm.ImportFromStream(xml.c_str(), static_cast<uint32_t>(xml.size()), "attributes.xml");
         return std::function<void()>([&dm, attributes] {
             char value[16];
             for (uint32_t i = 0; i < attributes; ++i) {
                 uint32_t index = i, length = sizeof value;
                 if (dm.EnumAttribute(DM_ROOT_HANDLE, nullptr, &index, value, &length) != DM_OK)
                     std::abort();
             }
         });
     }},
    {"children of one name enumerated among others",
     [](IDataMan& dm, size_t children) {
         std::string xml = "<Zone>";
         for (size_t i = 0; i < children; ++i)
             xml += i % 2 == 0 ? "<Rule/>" : "<Group/>";
         xml += "</Zone>";
         dm.ImportFromStream(xml.c_str(), static_cast<uint32_t>(xml.size()), "named.xml");
         return std::function<void()>([&dm, children] {
             for (uint32_t i = 0; i < children / 2; ++i) {
                 uint32_t index = i;
                 int32_t h = 0;
                 if (dm.EnumElement(DM_ROOT_HANDLE, nullptr, "Rule", &index, &h) != DM_OK)
                     std::abort();
                 dm.CloseElement(static_cast<uint32_t>(h));
             }
         });
     }},
};

// Times one growth case at each size and returns the fitted exponent. Every timed case handles the same
// number of items, spread over as many copies of its size as that takes, so that no size enjoys caches
// that a larger one outgrows: what is left is how the work grows.
double MeasureGrowth(const Growth& growth, const std::vector<size_t>& sizes, size_t itemsPerCase, int rounds)
{
    std::vector<IDataMan*> dms;
    std::vector<std::function<void()>> cases;
    std::vector<double> items;
    for (size_t size : sizes) {
        const size_t copies = std::max<size_t>(1, itemsPerCase / size);
        std::vector<std::function<void()>> works;
        for (size_t c = 0; c < copies; ++c) {
            dms.push_back(CreateDataMan());
            works.push_back(growth.prepare(*dms.back(), size));
        }
        cases.push_back([works] {
            for (const std::function<void()>& work : works)
                work();
        });
        items.push_back(static_cast<double>(copies * size));
    }
    std::vector<double> times = BestOf(rounds, cases);
    std::printf("  %-48s", growth.name);
    std::vector<double> x;
    for (size_t i = 0; i < sizes.size(); ++i) {
        times[i] *= static_cast<double>(sizes[i]) / items[i];  // the time of one copy
        x.push_back(static_cast<double>(sizes[i]));
        std::printf("  %zu: %.1f ns", sizes[i], times[i] * 1e9 / x[i]);
    }
    for (IDataMan* dm : dms)
        DeleteDataMan(dm);
    const double exponent = GrowthExponent(x, times);
    std::printf("  exponent %.3f\n", exponent);
    return exponent;
}

bool Verdict(bool ok)
{
    std::printf("%s\n", ok ? "  ok" : "  MISSED");
    return ok;
}

int Check()
{
    // Small enough for CI; a quadratic step shows as an exponent near 2.
    bool ok = true;
    std::printf("growth, per item (limit 1.3):\n");
    // A busy machine can slow one size down: a growth over the limit is measured again (up to three
    // times) before it counts, which a real quadratic step never passes.
    for (const Growth& growth : kGrowths) {
        bool within = false;
        for (int attempt = 0; attempt < 3 && !within; ++attempt)
            within = MeasureGrowth(growth, {2000, 20000}, 20000, 5) <= 1.3;
        ok &= within;
    }
    return Verdict(ok) ? 0 : 1;
}

int Report()
{
    bool ok = true;
    // The walk through the data manager sees what libxml2's tree of the same text holds.
    {
        const std::string xml = Profile(1000);
        xmlDoc* doc = xmlReadMemory(xml.c_str(), static_cast<int>(xml.size()), "walk.xml", nullptr, XML_PARSE_NONET);
        Seen tree;
        if (doc != nullptr)
            WalkTree(xmlDocGetRootElement(doc), tree);
        xmlFreeDoc(doc);
        IDataMan* dm = CreateDataMan();
        Seen walked;
        if (dm->ImportFromStream(xml.c_str(), static_cast<uint32_t>(xml.size()), "walk.xml") == DM_OK)
            walked = DataManWalk(*dm).Run();
        DeleteDataMan(dm);
        std::printf("walk of %llu elements, %llu attributes, %llu texts\n",
                    static_cast<unsigned long long>(walked.elements),
                    static_cast<unsigned long long>(walked.attributes),
                    static_cast<unsigned long long>(walked.texts));
        if (!(tree == walked)) {
            std::printf("  the data manager's walk and libxml2's tree saw different documents\n");
            ok = false;
        }
    }
    std::printf("walk from 10,000 to 1,000,000 elements, per element (target 1.05):\n");
    ok &= MeasureGrowth(kGrowths[0], {10000, 100000, 1000000}, 1000000, 5) <= 1.05;
    std::printf("other growth, per item (target 1.10):\n");
    for (size_t i = 1; i < std::size(kGrowths); ++i)
        ok &= MeasureGrowth(kGrowths[i], {2000, 20000}, 20000, 5) <= 1.10;
    return Verdict(ok) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--check") == 0)
        return Check();
    if (argc != 1) {
        std::fprintf(stderr, "usage: datamanlib_bench [--check]\n");
        return 2;
    }
    return Report();
}
