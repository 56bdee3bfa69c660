// Windows version classification. Profiles are made for Windows endpoints, so the version the
// predicates classify is the [Windows] Version setting; each predicate also has a pure form that
// takes a version record.
#pragma once

#include "InlineString.h"

#include <cstdint>

constexpr uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;
constexpr uint16_t VER_SUITE_EMBEDDEDNT = 0x40;
constexpr uint8_t VER_NT_WORKSTATION = 1;
constexpr uint8_t VER_NT_DOMAIN_CONTROLLER = 2;
constexpr uint8_t VER_NT_SERVER = 3;

struct OsVersionRecord
{
    uint32_t platformId = 0;
    uint32_t majorVersion = 0;
    uint32_t minorVersion = 0;
    // On the Windows platform the full field holds major and minor in its high half.
    uint32_t buildNumber = 0;
    CInlineString servicePack;
    uint16_t suiteMask = 0;
    uint8_t productType = 0;
};

// Reads "major.minor.build", optionally followed by a blank and the service-pack text. Versions
// 4.10 and later 4.x, and 4.0 builds below 1381, are of the Windows platform; the rest are NT.
// 0, or -1 for a malformed text (the record then names no platform).
int ParseWindowsVersion(const char* text, OsVersionRecord& record);

namespace osutils {

// The version code of the table (0 for any other platform) and its name.
int ClassifyOsVersion(const OsVersionRecord& record, CInlineString* name = nullptr);
// "Operating System: %s (%d.%d.%d %s)" for the record.
CInlineString FormatOsDescription(const OsVersionRecord& record, int* type);

// The configured version record.
OsVersionRecord GetConfiguredOsVersion();
// The description of the configured version, in a static buffer that the next call overwrites.
const char* GetOsDescription(int* type);

bool IsWin95(const OsVersionRecord& r);
bool IsWin98(const OsVersionRecord& r);
bool IsWin98First(const OsVersionRecord& r);
bool IsWin98SE(const OsVersionRecord& r);
bool IsWinMe(const OsVersionRecord& r);
bool IsWin9x(const OsVersionRecord& r);
bool IsWinNT(const OsVersionRecord& r);
bool IsWin2000(const OsVersionRecord& r);
bool IsWinXPOrLater(const OsVersionRecord& r);
bool IsWin2000OrLater(const OsVersionRecord& r);
bool IsNtFamily(const OsVersionRecord& r);
bool IsWinXPEmbedded(const OsVersionRecord& r);
bool IsServerProduct(const OsVersionRecord& r);
bool IsWinNTServer(const OsVersionRecord& r);
bool IsWin2000Server(const OsVersionRecord& r);
bool IsServicePack3(const OsVersionRecord& r);
bool IsServicePack4(const OsVersionRecord& r);
bool IsServicePack5(const OsVersionRecord& r);
bool IsServicePack6(const OsVersionRecord& r);
int GetServicePackNumber(const OsVersionRecord& r);

// The same tests on the configured version.
bool IsWin95();
bool IsWin98();
bool IsWin98First();
bool IsWin98SE();
bool IsWinMe();
bool IsWin9x();
bool IsWinNT();
bool IsWin2000();
bool IsWinXPOrLater();
bool IsWin2000OrLater();
bool IsNtFamily();
bool IsWinXPEmbedded();
bool IsServerProduct();
bool IsWinNTServer();
bool IsWin2000Server();
bool IsServicePack3();
bool IsServicePack4();
bool IsServicePack5();
bool IsServicePack6();
int GetServicePackNumber();

}  // namespace osutils
