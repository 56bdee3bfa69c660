/*
 * Tests how osutils classifies Windows version records into codes 0 to 7 with display names, the
 * family and service-pack predicates built on them, and the description text. The last test reads
 * the version from the [Windows] Version setting instead of a record, checking which texts are
 * accepted.
 */
#include "OsVersion.h"
#include "PlatformTestKit.h"
#include "Settings.h"

#include <gtest/gtest.h>

using namespace platformtest;

namespace {

// Builds a record with an empty service pack, no suite bits and a workstation product unless
// given.
OsVersionRecord Record(uint32_t platform, uint32_t major, uint32_t minor, uint32_t build, const char* sp = "",
                       uint16_t suite = 0, uint8_t product = VER_NT_WORKSTATION)
{
    OsVersionRecord r;
    r.platformId = platform;
    r.majorVersion = major;
    r.minorVersion = minor;
    r.buildNumber = build;
    r.servicePack.Assign(sp);
    r.suiteMask = suite;
    r.productType = product;
    return r;
}

TEST(OsVersion, TableOfVersions)
{
    const uint32_t W = VER_PLATFORM_WIN32_WINDOWS, N = VER_PLATFORM_WIN32_NT;
    struct Case { OsVersionRecord r; int code; const char* name; };
    const Case cases[] = {
        {Record(W, 4, 0, 0x040003B6), 1, "Windows 95"},
        {Record(W, 4, 10, 67766446 - 1), 2, "Windows 98"},       // 4.10 build 2221
        {Record(W, 4, 10, 67766446), 3, "Windows 98 SE"},        // 4.10 build 2222
        {Record(W, 4, 89, 0x04590000), 3, "Windows 98 SE"},      // high half already past 2222
        {Record(W, 4, 90, 0x045A0BB8), 4, "Windows Millennium"},
        {Record(N, 4, 0, 1381), 5, "Windows NT"},
        {Record(N, 5, 0, 2195), 6, "Windows 2000"},
        {Record(N, 5, 1, 2600), 7, "Windows XP"},
        {Record(N, 5, 1, 2600, "", VER_SUITE_EMBEDDEDNT), 7, "Windows XP Embedded"},
        {Record(N, 5, 2, 3790), 7, "Windows Server 2003 family"},
        {Record(N, 6, 1, 7601), 7, "Windows Server 2003 family"},
        {Record(0, 5, 1, 2600), 0, ""},
    };
    for (const Case& c : cases) {
        // The name starts as "x" to show it is always overwritten, down to empty for code 0.
        CInlineString name("x");
        EXPECT_EQ(osutils::ClassifyOsVersion(c.r, &name), c.code) << c.name;
        EXPECT_STREQ(name.GetText(), c.name);
    }
}

TEST(OsVersion, XpPredicatesAndDescription)
{
    const OsVersionRecord xp = Record(VER_PLATFORM_WIN32_NT, 5, 1, 2600, "Service Pack 2");
    EXPECT_TRUE(osutils::IsWinXPOrLater(xp));
    EXPECT_TRUE(osutils::IsWin2000OrLater(xp));
    EXPECT_TRUE(osutils::IsNtFamily(xp));
    EXPECT_FALSE(osutils::IsWin2000(xp));
    EXPECT_FALSE(osutils::IsWin9x(xp));
    EXPECT_FALSE(osutils::IsWinXPEmbedded(xp));
    // A raw suite mask of 0x40 counts as embedded.
    EXPECT_TRUE(osutils::IsWinXPEmbedded(Record(VER_PLATFORM_WIN32_NT, 5, 1, 2600, "", 0x40)));
    int type = 0;
    EXPECT_STREQ(osutils::FormatOsDescription(xp, &type).GetText(),
                 "Operating System: Windows XP (5.1.2600 Service Pack 2)");
    EXPECT_EQ(type, 7);
    // Windows platform builds print their low 16 bits.
    EXPECT_STREQ(osutils::FormatOsDescription(Record(VER_PLATFORM_WIN32_WINDOWS, 4, 10, 67766446, " A "), &type).GetText(),
                 "Operating System: Windows 98 SE (4.10.2222  A )");
}

TEST(OsVersion, FamilyPredicates)
{
    // The low half 0x07CE is build 1998, below 2222, so this is the first Windows 98.
    const OsVersionRecord w98 = Record(VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0x040A07CE);
    EXPECT_TRUE(osutils::IsWin98(w98));
    EXPECT_TRUE(osutils::IsWin98First(w98));
    EXPECT_FALSE(osutils::IsWin98SE(w98));
    EXPECT_TRUE(osutils::IsWin9x(w98));
    EXPECT_FALSE(osutils::IsNtFamily(w98));
    const OsVersionRecord nt = Record(VER_PLATFORM_WIN32_NT, 4, 0, 1381, "Service Pack 6a", 0, VER_NT_SERVER);
    EXPECT_TRUE(osutils::IsWinNT(nt));
    EXPECT_TRUE(osutils::IsWinNTServer(nt));
    EXPECT_FALSE(osutils::IsWin2000Server(nt));
    EXPECT_TRUE(osutils::IsServicePack6(nt));
    EXPECT_FALSE(osutils::IsServicePack3(nt));
    EXPECT_EQ(osutils::GetServicePackNumber(nt), 6);
    // The match ignores case but needs exactly the number 3: "3a" does not count.
    EXPECT_TRUE(osutils::IsServicePack3(Record(VER_PLATFORM_WIN32_NT, 4, 0, 1381, "service pack 3")));
    EXPECT_FALSE(osutils::IsServicePack3(Record(VER_PLATFORM_WIN32_NT, 4, 0, 1381, "Service Pack 3a")));
    EXPECT_EQ(osutils::GetServicePackNumber(Record(VER_PLATFORM_WIN32_NT, 5, 0, 2195, "")), 0);
    EXPECT_TRUE(osutils::IsWin2000Server(Record(VER_PLATFORM_WIN32_NT, 5, 0, 2195, "", 0, VER_NT_DOMAIN_CONTROLLER)));
}

TEST(OsVersion, ConfiguredVersionFeedsThePredicates)
{
    struct Case { const char* text; int code; };
    const Case cases[] = {
        {"4.0.950", 1}, {"4.10.1998", 2}, {"4.10.2222", 3}, {"4.90.3000", 4},
        {"4.0.1381 Service Pack 6", 5}, {"3.51.1057", 5}, {"5.0.2195", 6}, {"5.1.2600", 7},
    };
    TempFolder folder;
    const std::string conf = folder.Path("ruleboard.conf");
    settings::SetConfigFile(conf.c_str());
    for (const Case& c : cases) {
        // The file is rewritten for each case, and each call reads it anew.
        WriteFile(conf, std::string("[Windows]\nVersion=") + c.text + "\n");
        int type = -1;
        osutils::GetOsDescription(&type);
        EXPECT_EQ(type, c.code) << c.text;
    }
    EXPECT_TRUE(osutils::IsNtFamily());
    EXPECT_EQ(osutils::GetServicePackNumber(), 0);  // 5.1.2600 has no service pack text
    WriteFile(conf, "[Windows]\nVersion=4.0.1381 Service Pack 6\n");
    EXPECT_STREQ(osutils::GetOsDescription(nullptr), "Operating System: Windows NT (4.0.1381 Service Pack 6)");
    EXPECT_TRUE(osutils::IsWinNT());
    EXPECT_EQ(osutils::GetServicePackNumber(), 6);

    TraceCapture trace;
    // Two parts only, no number, trailing characters after the build, and a build out of range are
    // each rejected with code 0.
    for (const char* bad : {"5.1", "five", "5.1.2600x", "5.1.99999", ""}) {
        WriteFile(conf, std::string("[Windows]\nVersion=") + bad + "\n");
        int type = -1;
        osutils::GetOsDescription(&type);
        EXPECT_EQ(type, *bad == '\0' ? 7 : 0) << bad;  // an empty setting is the default
        EXPECT_EQ(osutils::IsNtFamily(), *bad == '\0');
    }
    // A rejected setting is traced by its section and key.
    EXPECT_TRUE(trace.Contains("[Windows] Version"));
    settings::SetConfigFile(nullptr);
}

}  // namespace
