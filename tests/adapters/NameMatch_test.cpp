#include "NameMatch.h"

#include "AdapterTags.h"
#include "HostGroupZone.h"
#include "SecurityRuleGroupZone.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rbadapt;
using namespace rbtest;

namespace {

TEST(NameMatch, RulesAreNullSafe)
{
    struct Case
    {
        const char* name;
        const char* wanted;
        Match how;
        bool matches;
    } const cases[] = {
        {"Normal", "NORMAL", Match::kNoCase, true},
        {"Normal", "Normal ", Match::kNoCase, false},
        {"Normal", "NORMAL", Match::kExact, false},
        {"Normal", "Normal", Match::kExact, true},
        {nullptr, "", Match::kNoCase, true},
        {"", nullptr, Match::kExact, true},
        {nullptr, "x", Match::kNoCase, false},
        // Only ASCII letters fold, whatever the locale.
        {"\xc3\x84", "\xc3\xa4", Match::kNoCase, false},
        {"GUI%GUICONFIG#SRULEGROUP@ADVRULECONFIG#Other_104", tag::kAdvRuleGroup, Match::kContains, true},
        {"gui%guiconfig#srulegroup@advruleconfig#Normal_100", tag::kAdvRuleGroup, Match::kContains, false},
        {nullptr, "", Match::kContains, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameMatches(c.name, c.wanted, c.how), c.matches)
            << (c.name ? c.name : "NULL") << " / " << (c.wanted ? c.wanted : "NULL");
}

TEST(NameMatch, TaggedNames)
{
    EXPECT_EQ(Text(tag::TaggedName(tag::kAdvRuleGroup, CInlineString("Normal"), 100)),
              "GUI%GUICONFIG#SRULEGROUP@ADVRULECONFIG#Normal_100");
    EXPECT_EQ(Text(tag::TaggedName(tag::kAppTcpRule, CInlineString("c:\\a.exe"))),
              "GUI%GUICONFIG#SRULE@APPCONFIG-TCP#c:\\a.exe");
}

// A zone holding groups of these names (NULL: a group without a name).
template <class Zone, class Group>
void Fill(Zone& zone, const std::vector<const char*>& names)
{
    for (const char* name : names)
    {
        Group group;
        if constexpr (std::is_same_v<Group, CSecurityRuleGroup>)
        {
            const CInlineString text(name);
            group.SetName(name != nullptr ? &text : nullptr);
        }
        else
        {
            group.SetName(name);
        }
        zone.Add(&group);
    }
}

TEST(NameMatch, FindTakesTheFirstAndRemoveTakesEvery)
{
    // The host group zone throws for an index past its end: the scans stay below GetCount.
    CHostGroupZone zone;
    Fill<CHostGroupZone, CHostGroup>(zone, {"a", "B", "b", "c", "b"});
    const auto noSnag = [](uint32_t, Snag) { FAIL(); };
    EXPECT_EQ(FindFirstByName(zone, "b", Match::kNoCase, noSnag), 1);
    EXPECT_EQ(FindFirstByName(zone, "b", Match::kExact, noSnag), 2);
    EXPECT_EQ(FindFirstByName(zone, "d", Match::kNoCase, noSnag), -1);
    EXPECT_EQ(RemoveAllByName(zone, "b", Match::kNoCase, noSnag), 3u);
    ASSERT_EQ(zone.GetCount(), 2u);
    EXPECT_STREQ(zone.GetAt(0)->GetName(), "a");
    EXPECT_STREQ(zone.GetAt(1)->GetName(), "c");
}

TEST(NameMatch, IndexAnswersAsTheScanWould)
{
    CSecurityRuleGroupZone zone;
    Fill<CSecurityRuleGroupZone, CSecurityRuleGroup>(zone, {"a", "B", nullptr, "b", "c"});
    const NameIndex index(zone);
    EXPECT_EQ(index.First("b"), 1u);
    EXPECT_EQ(index.All("b"), (std::vector<uint32_t>{1, 3}));
    EXPECT_FALSE(index.First("d"));
    EXPECT_TRUE(index.All("d").empty());
    // The unnamed group lies behind "b" but before "c" and any name not found.
    EXPECT_FALSE(index.SnagBefore(index.First("b")));
    ASSERT_TRUE(index.SnagBefore(index.First("c")));
    EXPECT_EQ(index.SnagBefore(index.First("c"))->index, 2u);
    EXPECT_EQ(index.SnagBefore(index.First("c"))->snag, Snag::kUnnamed);
    EXPECT_TRUE(index.SnagBefore(index.First("d")));
}

// The index folds and hashes many bytes at a time: every letter's case, at every place of a long name,
// and the characters beside the letters ('@', '[', '`', '{') and eight-bit bytes, answer as the scan does.
TEST(NameMatch, AnIndexOfLongNamesAnswersAsTheScanWould)
{
    const std::string base = "GUI%GUICONFIG#SRULEGROUP@ADVRULECONFIG#Normal_1";
    std::vector<std::string> names;
    for (size_t at = 0; at < base.size(); ++at) {
        std::string name = base;
        name[at] = static_cast<char>(name[at] ^ 0x20);  // the other case, or a neighbour of a non-letter
        names.push_back(name);
    }
    names.push_back(base + "\xC3\x89");
    names.push_back(base + "\xC3\xA9");
    std::vector<const char*> texts;
    for (const std::string& name : names)
        texts.push_back(name.c_str());
    CSecurityRuleGroupZone zone;
    Fill<CSecurityRuleGroupZone, CSecurityRuleGroup>(zone, texts);
    const NameIndex index(zone);
    const auto noSnag = [](uint32_t, Snag) {};
    for (const std::string& name : names) {
        for (const std::string& asked : {name, base, base + "0", base.substr(0, 8)}) {
            const int64_t scanned = FindFirstByName(zone, asked.c_str(), Match::kNoCase, noSnag);
            const std::optional<uint32_t> found = index.First(asked.c_str());
            EXPECT_EQ(found ? static_cast<int64_t>(*found) : -1, scanned) << asked;
        }
    }
}

}  // namespace
