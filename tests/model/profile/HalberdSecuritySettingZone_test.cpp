/*
 * Exercises the security setting zone, an ordered list of security settings read from and written
 * to a data-manager document. The tests cover an empty zone, reading every child in document
 * order, and the zone ending empty when a child, a child open or an allocation fails. They also
 * cover list edits with out-of-range indexes and null items, copying between zones, export
 * failures and the number of live class loaders. The helpers build setting elements as text, so
 * each case reads as the XML the zone is given.
 */
#include "HalberdSecuritySettingZone.h"

#include "NothrowFailure.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Each setting carries the three attributes a setting import demands besides its name, so it
// always parses; passing another element name shows that the zone reads any child as a setting.
std::string Setting(const std::string& name, const std::string& element = "SecuritySetting")
{
    return "<" + element + " Name=\"" + name +
           "\" MatchedRuleIdInTrafficLog=\"1\" EnableBackTracing=\"0\" EnableLocalAppBlockingNotification=\"1\"/>";
}

// Two settings, Office then Home; the order is what Names checks after import.
const std::string kTwo = "<SecuritySettingZone>" + Setting("Office") + Setting("Home") + "</SecuritySettingZone>";

// Walks the zone by index through GetAt, so the result shows both order and count, for example
// "Office,Home" for kTwo.
std::string Names(const IHalberdSecuritySettingZone& zone)
{
    std::string names;
    for (uint32_t i = 0; i < zone.GetCount(); ++i)
    {
        CInlineString name;
        zone.GetAt(i)->GetName(&name);
        names += (i != 0 ? "," : "") + Text(name);
    }
    return names;
}

TEST(HalberdSecuritySettingZone, EmptyZone)
{
    CHalberdSecuritySettingZone zone;
    EXPECT_EQ(ExportText(zone), "<SecuritySettingZone/>");
    // Out-of-range reads give nullptr, and removing from an empty zone is ignored rather than
    // failing.
    EXPECT_EQ(zone.GetAt(0), nullptr);
    zone.RemoveAt(0);
    EXPECT_EQ(zone.GetCount(), 0u);
    EXPECT_EQ(Text(zone.Dump()), "=========Security Setting Zone Dump=========\n");
    ExpectRoundTrip<CHalberdSecuritySettingZone>("<SecuritySettingZone/>");
}

TEST(HalberdSecuritySettingZone, ReadsEveryChildAsASettingInOrder)
{
    // With no second text, the export must match the input exactly.
    ExpectRoundTrip<CHalberdSecuritySettingZone>(kTwo);
    // A child of another name is read as a setting too, and written back as one.
    ExpectRoundTrip<CHalberdSecuritySettingZone>("<SecuritySettingZone>" + Setting("Odd", "Other") + "</SecuritySettingZone>",
                                                 "<SecuritySettingZone>" + Setting("Odd") + "</SecuritySettingZone>");
    CHalberdSecuritySettingZone zone;
    ImportText(zone, kTwo);
    EXPECT_EQ(Names(zone), "Office,Home");
    CSecuritySetting office;
    ImportText(office, Setting("Office"));
    CSecuritySetting home;
    ImportText(home, Setting("Home"));
    // The zone dump is its header followed by each setting's own dump, in list order.
    EXPECT_EQ(Text(zone.Dump()), "=========Security Setting Zone Dump=========\n" + Text(office.Dump()) + Text(home.Dump()));
}

TEST(HalberdSecuritySettingZone, FailingSettingEmptiesTheZone)
{
    CHalberdSecuritySettingZone zone;
    ImportText(zone, kTwo);
    // The second setting lacks its required attributes; the Office setting read before it is not
    // kept either.
    EXPECT_EQ(MessageOf([&] {
                  ImportText(zone, "<SecuritySettingZone>" + Setting("Office") + "<SecuritySetting Name=\"Bad\"/>" +
                                       "</SecuritySettingZone>");
              }),
              "get securitysetting_atrribute_matchedruleid failed");
    EXPECT_EQ(zone.GetCount(), 0u);

    DmPtr real = Parse(kTwo);
    FailingDataMan dm(real.get());
    // The last argument lets one matching call through before the open fails.
    dm.FailOn(Op::kOpenChild, "SecuritySettingZone", -1, 1);
    EXPECT_EQ(MessageOf([&] { zone.ImportFromDm(&dm, DM_ROOT_HANDLE); }), "failed to enum element");
    // Every handle the failed import opened has been closed again.
    EXPECT_EQ(dm.OpenHandles(), 0);
    EXPECT_EQ(zone.GetCount(), 0u);

    // No memory for a setting: the zone is left empty.
    DmPtr again = Parse(kTwo);
    {
        // Allocations fail while this guard lives, so no setting copy can be made.
        NothrowFailure noMemory;
        EXPECT_EQ(MessageOf([&] { zone.ImportFromDm(again.get(), DM_ROOT_HANDLE); }), "out of memory");
    }
    EXPECT_EQ(zone.GetCount(), 0u);
}

TEST(HalberdSecuritySettingZone, ListEdgesAndCopies)
{
    CHalberdSecuritySettingZone zone;
    ImportText(zone, "<SecuritySettingZone>" + Setting("A") + Setting("B") + Setting("C") + "</SecuritySettingZone>");
    CSecuritySetting setting;
    ImportText(setting, Setting("D"));
    // An index past the end appends: A,B,C becomes A,B,C,D.
    zone.InsertAt(10, &setting);
    EXPECT_EQ(Names(zone), "A,B,C,D");
    // Index 1 puts D second; the two null calls after it are ignored, giving A,D,B,C,D.
    zone.InsertAt(1, &setting);
    zone.Add(nullptr);
    zone.InsertAt(0, nullptr);
    EXPECT_EQ(Names(zone), "A,D,B,C,D");
    // With five items, index 5 is past the end and is ignored; index 0 then removes A.
    zone.RemoveAt(5);
    zone.RemoveAt(0);
    EXPECT_EQ(Names(zone), "D,B,C,D");
    // What the zone holds are copies.
    const CInlineString renamed("E");
    setting.SetName(&renamed);
    EXPECT_EQ(Names(zone), "D,B,C,D");

    CHalberdSecuritySettingZone copy;
    ImportText(copy, kTwo);
    // Importing replaces copy's Office,Home rather than appending to it.
    copy.ImportFromConfig(&zone);
    EXPECT_EQ(ExportText(copy), ExportText(zone));
    copy.GetAt(0)->SetName(&renamed);
    EXPECT_EQ(Names(zone), "D,B,C,D");
    // Importing from itself keeps the content, including the rename just made.
    copy.ImportFromConfig(&copy);
    EXPECT_EQ(Names(copy), "E,B,C,D");
    EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    copy.RemoveAll();
    EXPECT_EQ(copy.GetCount(), 0u);
}

TEST(HalberdSecuritySettingZone, ExportFailuresLeaveTheZoneAsItWas)
{
    CHalberdSecuritySettingZone zone;
    ImportText(zone, kTwo);
    ExpectExportFailures(zone, {
                                   FailingCall{Op::kCreateElement, "SecuritySettingZone",
                                               "create security setting zone element failed"},
                                   FailingCall{Op::kSetAttribute, "EnableBackTracing",
                                               "set security setting enablebacktracing failed"},
                               });
}

TEST(HalberdSecuritySettingZone, KeepsOneLoaderForItsLife)
{
    // A zone holds one loader for its life; CreateNew gives the new zone its own, and both are
    // released at the end of the block.
    const int32_t before = QorLiveClassLoaderCount();
    {
        CHalberdSecuritySettingZone zone;
        ImportText(zone, kTwo);
        EXPECT_EQ(QorLiveClassLoaderCount(), before + 1);
        std::unique_ptr<IHalberdSecuritySettingZone> made(zone.CreateNew());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(QorLiveClassLoaderCount(), before + 2);
    }
    EXPECT_EQ(QorLiveClassLoaderCount(), before);
}

}  // namespace
