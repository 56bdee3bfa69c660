/*
 * Keeps one fixed table of service executables for each Windows family and returns the table that
 * fits a version record; every entry is a path to append to the Windows folder.
 */
#include "SystemServices.h"

namespace {

// Letter case is part of each entry: the lists are written into profiles as they stand.
constexpr const char* kWin2000AndLater[] = {
    "\\System32\\tcpsvcs.exe",
    "\\System32\\WINS.exe",
    "\\System32\\Windows Media\\Server\\NSUM.exe",
    "\\System32\\mqsvc.exe",
    "\\System32\\svchost.exe",
    "\\System32\\Windows Media\\Server\\NSPMON.exe",
    "\\System32\\snmp.exe",
    "\\System32\\services.exe",
    "\\System32\\certsrv.exe",
    "\\System32\\LSASS.EXE",
    "\\System32\\Windows Media\\Server\\NSCM.exe",
    "\\System32\\msdtc.exe",
    "\\System32\\DNS.EXE",
    "\\System32\\inetsrv\\inetinfo.exe",
    "\\System32\\lserver.exe",
    "\\System32\\mstask.exe",
    "\\System32\\ismserv.exe",
    "\\System32\\ntfrs.exe",
    "\\System32\\dfssvc.exe",
    "\\System32\\llssrv.exe",
    "\\System32\\NTOSKRNL.EXE",
    "\\System32\\termsrv.exe",
};

// The Windows 95/98 entries sit under the SYSTEM folder rather than System32, and one of them is a
// DLL, not an executable.
constexpr const char* kWin95And98[] = {
    "\\SYSTEM\\RPCSS.EXE",
    "\\SYSTEM\\kernel32.dll",
    "\\SYSTEM\\MPREXE.EXE",
    "\\SYSTEM\\SPOOL32.EXE",
};

constexpr const char* kWinNT[] = {
    "\\System32\\RPCSS.EXE",
    "\\System32\\RASMAN.EXE",
    "\\System32\\SERVICES.EXE",
    "\\System32\\msdtc.exe",
    "\\System32\\mstask.exe",
    "\\System32\\inetsrv\\inetinfo.exe",
    "\\System32\\LLSSRV.EXE",
    "\\System32\\NTOSKRNL.EXE",
    "\\System32\\LSASS.EXE",
    "\\System32\\spoolss.exe",
};

constexpr const char* kWinMe[] = {
    "\\SYSTEM\\SSDPSRV.EXE",
    "\\SYSTEM\\RPCSS.EXE",
};

}  // namespace

std::span<const char* const> SystemServiceListFor(const OsVersionRecord& version)
{
    // The tests run in this order and the first one that holds wins, so a version that passes more
    // than one test gets the earlier family's list.
    if (osutils::IsWin98(version) || osutils::IsWin95(version))
        return kWin95And98;
    if (osutils::IsWinMe(version))
        return kWinMe;
    if (osutils::IsWin2000OrLater(version))
        return kWin2000AndLater;
    if (osutils::IsWinNT(version))
        return kWinNT;
    // No family matched: an empty span, so the caller has no services to list.
    return {};
}
