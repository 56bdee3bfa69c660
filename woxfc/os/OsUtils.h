// Operating-system services: the administrator test, starting the help viewer and other programs
// (always from an argument vector, never through a shell), removing a folder, finding a process,
// and the "Error" value. The version tests are in OsVersion.h, identity in Impersonation.h.
#pragma once

#include "Impersonation.h"
#include "OsVersion.h"

#include <cstdint>
#include <string>
#include <vector>

namespace osutils {

// 1 when the editor runs with effective user id 0 or holds the [Access] AdminGroup group (default
// sudo), else 0 (also when impersonation fails).
int IsLoggedOnUserAdmin();

// Starts the [Help] Viewer on helpFile as the interactive user; the window is not used. The
// process id of the viewer, or 0. The viewer is detached and reaped by the system.
int OpenHtmlHelper(void* window, const char* helpFile);

// Opens a web address with the same viewer, as the interactive user; the process id, or 0.
int OpenUrl(const char* url);

// Starts program (a path, or a name looked up in PATH) with the arguments that follow argv[0].
// With outputFile its standard output and error go to that file (created with mode 0600, else
// emptied); with wait the call returns when the program has ended. 0, or -1 when it cannot start.
int Exec(const char* program, const std::vector<std::string>& arguments, bool wait, const char* outputFile);

// Removes every file of folder (symbolic links are removed, never followed), with recurse the
// sub-folders whose name does not begin with "." too, then the folder. 0 or an errno value.
int RemoveFiles(const char* folder, bool recurse);

// 1 with the id of the first process whose executable's file name equals name without regard to
// case, else 0.
int FindProcess(const char* name, uint32_t* processId);

// The 32-bit value "Error" under HKEY_LOCAL_MACHINE\SOFTWARE\Corvanta.
int ClearErrorValue();
int SetErrorBits(uint32_t bits);
int GetErrorValue(uint32_t* value);

}  // namespace osutils
