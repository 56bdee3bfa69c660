/*
 * Turns the [Windows] Version setting text into an OsVersionRecord and sorts a record into a code
 * from 1 to 7, or 0 for none, with a display name. ParseWindowsVersion fills the record and
 * ClassifyOsVersion assigns the code. Each predicate tests that code or one field of the record.
 * The forms without arguments reread and reparse the setting on every call, so they keep no cached
 * state; only GetOsDescription keeps a static buffer.
 */
#include "OsVersion.h"

#include "PlatformText.h"
#include "Settings.h"
#include "Trace.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

// Starts each concatenation chain, so that + builds a CInlineString instead of adding two
// character pointers.
const CInlineString s_empty;

// 4.10 build 2222 in the full build field of the Windows platform: the first Windows 98 SE build.
constexpr uint32_t kWin98SeBuild = 67766446;

uint32_t Version(const OsVersionRecord& r)
{
    return r.majorVersion * 256 + r.minorVersion;
}

// On success it consumes the digits read. With no digits, or a value above the uint32_t range, it
// fails and leaves text as it was, which ends the caller's chain of tests.
bool ReadNumber(std::string_view& text, uint32_t& value)
{
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (parsed.ec != std::errc() || parsed.ptr == text.data())
        return false;
    text.remove_prefix(static_cast<size_t>(parsed.ptr - text.data()));
    return true;
}

bool ServicePackStartsWith(const OsVersionRecord& r, std::string_view prefix)
{
    return platform::EqualsNoCase(r.servicePack.View().substr(0, prefix.size()), prefix);
}

}  // namespace

int ParseWindowsVersion(const char* text, OsVersionRecord& record)
{
    // Cleared first, so a malformed text leaves platformId 0, which ClassifyOsVersion maps to code
    // 0.
    record = OsVersionRecord();
    std::string_view rest = platform::Trim(text != nullptr ? text : "");
    uint32_t major = 0, minor = 0, build = 0;
    // Each (remove_prefix, true) consumes a dot inside the && chain, which stops at the first step
    // that fails. The limits keep major and minor within 8 bits and build within 16 bits for the
    // packed field. "5.1.2600 Service Pack 2" passes with rest " Service Pack 2", but
    // "5.1.2600SP2" fails on its trailing text.
    const bool valid = ReadNumber(rest, major) && !rest.empty() && rest.front() == '.' && (rest.remove_prefix(1), true) &&
                       ReadNumber(rest, minor) && !rest.empty() && rest.front() == '.' && (rest.remove_prefix(1), true) &&
                       ReadNumber(rest, build) && build <= 0xFFFF && major <= 255 && minor <= 255 &&
                       (rest.empty() || rest.front() == ' ');
    if (!valid) {
        TraceMessage(s_empty + "Settings: [Windows] Version is not major.minor.build: " + (text ? text : ""));
        return -1;
    }
    // 4.0.950 is of the Windows platform and 4.0.1381 is NT.
    const bool windowsPlatform = major == 4 && (minor > 0 || build < 1381);
    record.platformId = windowsPlatform ? VER_PLATFORM_WIN32_WINDOWS : VER_PLATFORM_WIN32_NT;
    record.majorVersion = major;
    record.minorVersion = minor;
    // For 4.10.2222 this gives 4<<24 | 10<<16 | 2222 = 67766446, the value kWin98SeBuild is
    // compared with; NT keeps the bare build.
    record.buildNumber = windowsPlatform ? (major << 24 | minor << 16 | build) : build;
    record.servicePack.Assign(std::string(platform::Trim(rest)).c_str());
    // NT records are always marked as workstations, so IsServerProduct and the server tests are
    // false for a parsed version.
    record.productType = windowsPlatform ? 0 : VER_NT_WORKSTATION;
    return 0;
}

namespace osutils {

int ClassifyOsVersion(const OsVersionRecord& r, CInlineString* name)
{
    int code = 0;
    const char* text = "";
    const uint32_t v = Version(r);
    if (r.platformId == VER_PLATFORM_WIN32_WINDOWS) {
        if (v <= 0x400) {
            code = 1, text = "Windows 95";
        } else if (v < 0x45A) {
            // The whole packed field is compared, so 4.10 builds from 2222 on count as SE, and so
            // does any later minor below 4.90, such as 4.20.0.
            const bool se = r.buildNumber >= kWin98SeBuild;
            code = se ? 3 : 2, text = se ? "Windows 98 SE" : "Windows 98";
        } else {
            code = 4, text = "Windows Millennium";
        }
    } else if (r.platformId == VER_PLATFORM_WIN32_NT) {
        // 5.2 and every later version are also given code 7, so IsWinXPOrLater is true for them as
        // well.
        if (v < 0x500)
            code = 5, text = "Windows NT";
        else if (v == 0x500)
            code = 6, text = "Windows 2000";
        else if (v == 0x501)
            code = 7, text = (r.suiteMask & VER_SUITE_EMBEDDEDNT) ? "Windows XP Embedded" : "Windows XP";
        else
            code = 7, text = "Windows Server 2003 family";
    }
    if (name != nullptr)
        name->Assign(text);
    return code;
}

CInlineString FormatOsDescription(const OsVersionRecord& r, int* type)
{
    CInlineString name;
    const int code = ClassifyOsVersion(r, &name);
    if (type != nullptr)
        *type = code;
    // The low 16 bits give the build on both platforms. An empty service pack leaves a blank
    // before the parenthesis, as in "Operating System: Windows 2000 (5.0.2195 )".
    return s_empty + "Operating System: " + name + " (" + static_cast<int>(r.majorVersion) + "." +
           static_cast<int>(r.minorVersion) + "." + static_cast<int>(r.buildNumber & 0xFFFF) + " " + r.servicePack + ")";
}

OsVersionRecord GetConfiguredOsVersion()
{
    OsVersionRecord record;
    // The parse result is ignored, so a malformed setting yields the cleared record: code 0, and
    // every version-code test false.
    ParseWindowsVersion(settings::GetWindowsVersion().GetText(), record);
    return record;
}

const char* GetOsDescription(int* type)
{
    static char s_text[512];
    const CInlineString text = FormatOsDescription(GetConfiguredOsVersion(), type);
    std::snprintf(s_text, sizeof s_text, "%s", text.GetText());
    return s_text;
}

bool IsWin95(const OsVersionRecord& r) { return ClassifyOsVersion(r) == 1; }
bool IsWin98(const OsVersionRecord& r) { const int c = ClassifyOsVersion(r); return c == 2 || c == 3; }
bool IsWin98First(const OsVersionRecord& r) { return ClassifyOsVersion(r) == 2; }
bool IsWin98SE(const OsVersionRecord& r) { return ClassifyOsVersion(r) == 3; }
bool IsWinMe(const OsVersionRecord& r) { return ClassifyOsVersion(r) == 4; }
bool IsWin9x(const OsVersionRecord& r) { const int c = ClassifyOsVersion(r); return c >= 1 && c <= 4; }
bool IsWinNT(const OsVersionRecord& r) { return ClassifyOsVersion(r) == 5; }
bool IsWin2000(const OsVersionRecord& r) { return ClassifyOsVersion(r) == 6; }
bool IsWinXPOrLater(const OsVersionRecord& r) { return ClassifyOsVersion(r) == 7; }
bool IsWin2000OrLater(const OsVersionRecord& r) { const int c = ClassifyOsVersion(r); return c == 6 || c == 7; }
bool IsNtFamily(const OsVersionRecord& r) { const int c = ClassifyOsVersion(r); return c >= 5 && c <= 7; }

bool IsWinXPEmbedded(const OsVersionRecord& r)
{
    return r.platformId == VER_PLATFORM_WIN32_NT && Version(r) == 0x501 && (r.suiteMask & VER_SUITE_EMBEDDEDNT) != 0;
}

bool IsServerProduct(const OsVersionRecord& r)
{
    return r.productType == VER_NT_DOMAIN_CONTROLLER || r.productType == VER_NT_SERVER;
}

bool IsWinNTServer(const OsVersionRecord& r) { return IsServerProduct(r) && ClassifyOsVersion(r) == 5; }
bool IsWin2000Server(const OsVersionRecord& r) { return IsServerProduct(r) && ClassifyOsVersion(r) == 6; }
// The whole text must match here, while 4 to 6 need only the prefix: "Service Pack 3a" fails this
// test, but "Service Pack 6a" passes IsServicePack6.
bool IsServicePack3(const OsVersionRecord& r) { return platform::EqualsNoCase(r.servicePack.View(), "Service Pack 3"); }
bool IsServicePack4(const OsVersionRecord& r) { return ServicePackStartsWith(r, "Service Pack 4"); }
bool IsServicePack5(const OsVersionRecord& r) { return ServicePackStartsWith(r, "Service Pack 5"); }
bool IsServicePack6(const OsVersionRecord& r) { return ServicePackStartsWith(r, "Service Pack 6"); }

// Reads the first run of digits: "Service Pack 6a" gives 6, and a text with no digit gives 0. The
// loop stops once number reaches 100000000, so at most nine digits are taken and the int cannot
// overflow.
int GetServicePackNumber(const OsVersionRecord& r)
{
    const std::string_view text = r.servicePack.View();
    const size_t start = text.find_first_of("0123456789");
    if (start == std::string_view::npos)
        return 0;
    int number = 0;
    for (size_t i = start; i < text.size() && text[i] >= '0' && text[i] <= '9' && number < 100000000; ++i)
        number = number * 10 + (text[i] - '0');
    return number;
}

// Each wrapper reparses the setting, so a change to it shows on the next call.
bool IsWin95() { return IsWin95(GetConfiguredOsVersion()); }
bool IsWin98() { return IsWin98(GetConfiguredOsVersion()); }
bool IsWin98First() { return IsWin98First(GetConfiguredOsVersion()); }
bool IsWin98SE() { return IsWin98SE(GetConfiguredOsVersion()); }
bool IsWinMe() { return IsWinMe(GetConfiguredOsVersion()); }
bool IsWin9x() { return IsWin9x(GetConfiguredOsVersion()); }
bool IsWinNT() { return IsWinNT(GetConfiguredOsVersion()); }
bool IsWin2000() { return IsWin2000(GetConfiguredOsVersion()); }
bool IsWinXPOrLater() { return IsWinXPOrLater(GetConfiguredOsVersion()); }
bool IsWin2000OrLater() { return IsWin2000OrLater(GetConfiguredOsVersion()); }
bool IsNtFamily() { return IsNtFamily(GetConfiguredOsVersion()); }
bool IsWinXPEmbedded() { return IsWinXPEmbedded(GetConfiguredOsVersion()); }
bool IsServerProduct() { return IsServerProduct(GetConfiguredOsVersion()); }
bool IsWinNTServer() { return IsWinNTServer(GetConfiguredOsVersion()); }
bool IsWin2000Server() { return IsWin2000Server(GetConfiguredOsVersion()); }
bool IsServicePack3() { return IsServicePack3(GetConfiguredOsVersion()); }
bool IsServicePack4() { return IsServicePack4(GetConfiguredOsVersion()); }
bool IsServicePack5() { return IsServicePack5(GetConfiguredOsVersion()); }
bool IsServicePack6() { return IsServicePack6(GetConfiguredOsVersion()); }
int GetServicePackNumber() { return GetServicePackNumber(GetConfiguredOsVersion()); }

}  // namespace osutils
