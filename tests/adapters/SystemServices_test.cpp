/*
 * Checks that SystemServiceListFor maps a version parsed by ParseWindowsVersion to its family's
 * list of service paths. The paths are relative to the system folder and keep their own letter
 * case. ParseWindowsVersion returns 0 on success and fills an OsVersionRecord. A record it rejects
 * leads to an empty list.
 */
#include "SystemServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SystemServices, EachWindowsFamilyHasItsList)
{
    struct Case
    {
        const char* version;
        size_t count;
        const char* first;
        const char* last;
    };
    // "4.0.950" and "4.0.1381" share major and minor numbers yet get different lists, so the
    // family is not chosen by those two fields alone. Trailing text such as "Service Pack 6" still
    // parses.
    const Case cases[] = {
        {"5.1.2600", 22, "\\System32\\tcpsvcs.exe", "\\System32\\termsrv.exe"},         // XP
        {"5.0.2195", 22, "\\System32\\tcpsvcs.exe", "\\System32\\termsrv.exe"},         // 2000
        {"5.2.3790", 22, "\\System32\\tcpsvcs.exe", "\\System32\\termsrv.exe"},         // Server 2003
        {"6.1.7601", 22, "\\System32\\tcpsvcs.exe", "\\System32\\termsrv.exe"},         // a later NT
        {"4.10.2222", 4, "\\SYSTEM\\RPCSS.EXE", "\\SYSTEM\\SPOOL32.EXE"},              // 98 SE
        {"4.10.1998", 4, "\\SYSTEM\\RPCSS.EXE", "\\SYSTEM\\SPOOL32.EXE"},              // 98
        {"4.0.950", 4, "\\SYSTEM\\RPCSS.EXE", "\\SYSTEM\\SPOOL32.EXE"},                // 95
        {"4.90.3000", 2, "\\SYSTEM\\SSDPSRV.EXE", "\\SYSTEM\\RPCSS.EXE"},              // Millennium
        {"4.0.1381 Service Pack 6", 10, "\\System32\\RPCSS.EXE", "\\System32\\spoolss.exe"},  // NT 4
        {"3.51.1057", 10, "\\System32\\RPCSS.EXE", "\\System32\\spoolss.exe"},          // NT 3.51
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        OsVersionRecord version;
        ASSERT_EQ(ParseWindowsVersion(c.version, version), 0);
        const auto list = SystemServiceListFor(version);
        ASSERT_EQ(list.size(), c.count);
        EXPECT_STREQ(list.front(), c.first);
        EXPECT_STREQ(list.back(), c.last);
    }
}

// Entries keep mixed letter case as written, so any case-insensitive comparison, such as the one
// IsSystemService performs, has to happen outside the list.
TEST(SystemServices, ListsKeepTheirOwnLetterCase)
{
    OsVersionRecord version;
    ASSERT_EQ(ParseWindowsVersion("4.10.2222", version), 0);
    EXPECT_STREQ(SystemServiceListFor(version)[1], "\\SYSTEM\\kernel32.dll");
    ASSERT_EQ(ParseWindowsVersion("4.0.1381", version), 0);
    EXPECT_STREQ(SystemServiceListFor(version)[2], "\\System32\\SERVICES.EXE");
    EXPECT_STREQ(SystemServiceListFor(version)[6], "\\System32\\LLSSRV.EXE");
    ASSERT_EQ(ParseWindowsVersion("5.1.2600", version), 0);
    EXPECT_STREQ(SystemServiceListFor(version)[7], "\\System32\\services.exe");
    EXPECT_STREQ(SystemServiceListFor(version)[2], "\\System32\\Windows Media\\Server\\NSUM.exe");
}

TEST(SystemServices, NoListOutsideTheFamilies)
{
    // Left default-constructed after a failed parse, the record still yields an empty list rather
    // than an error.
    OsVersionRecord none;  // a malformed version names no platform
    EXPECT_NE(ParseWindowsVersion("Linux", none), 0);
    EXPECT_TRUE(SystemServiceListFor(none).empty());
}

}  // namespace
