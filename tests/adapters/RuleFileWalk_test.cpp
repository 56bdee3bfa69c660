// Reading a rule file compares each rule's name a bounded number of times, however many rules it holds.
#include "DataMan.h"
#include "HostGuiconfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

uint64_t ComparisonsPerRule(int rules)
{
    std::string xml = "<AdvancedRules>";
    for (int i = 0; i < rules; ++i)
        xml += "<AdvancedRule Description=\"r" + std::to_string(i) +
               "\"><Services><RawUdp RemotePort=\"53\"/></Services>"
               "<ActionGroup Name=\"drop\"><Action PacketProcess=\"DROP\"/></ActionGroup></AdvancedRule>";
    xml += "</AdvancedRules>";
    CDataMan dm;
    AdvRuleRecords out;
    rbadapt::ReadRuleDocument(&dm, CInlineString(xml.c_str()), out);
    EXPECT_EQ(out.size(), static_cast<size_t>(rules));
    return dm.NameComparisons() / static_cast<uint64_t>(rules);
}

TEST(RuleFileWalk, ReadingCostsTheSamePerRuleAtAnySize)
{
    const uint64_t small = ComparisonsPerRule(50);
    EXPECT_LE(ComparisonsPerRule(2000), small + 2);
}

}  // namespace
