// Settings files: the profile-string reader behind policycfg.ini and ruleboard.conf, the program
// folder, and one accessor for each Linux setting of ruleboard.conf.
#pragma once

#include "InlineString.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

class CTrustedPlace;

namespace settings {

// Reads a whole small file into out. 0, or the errno value of the failure (EFBIG past the limit).
int ReadTextFile(const char* path, std::string& out, size_t limit = 1u << 20);
// The same, with the status of the file that was read in *info.
int ReadTextFile(const char* path, std::string& out, size_t limit, struct stat* info);

// Reads a file that decides what the editor does or whom it lets in (ruleboard.conf, policycfg.ini,
// the registry store). The way to it follows the trusted rule (TrustedPath.h); a link is followed, and
// the file it leads to is the one checked. The file is trusted only when it belongs to root or to the
// user the editor runs as and neither its group nor other users may write it. 0 with the text and
// *info; ENOENT when nothing is at path; otherwise an errno value (EPERM: not trusted, or a way the
// rule refuses; ENOLINK: a link to nothing) with *reason saying why, without the path itself, for
// example "it belongs to user id 65534 ..." or "the folder /tmp/x (owner 65534 nobody, mode 0755) ...".
// walkFlags may add trustedpath::kWithoutLogin.
int ReadTrustedFile(const char* path, std::string& out, size_t limit, struct stat* info, std::string* reason,
                    int walkFlags = 0);
// The same for a place already walked (its name followed when it was a link).
int ReadTrustedFileAt(const CTrustedPlace& place, std::string& out, size_t limit, struct stat* info,
                      std::string* reason);

// Reads a file whose way follows the trusted rule (TrustedPath.h) but whose owner is not judged (a
// text given to be read, as the sealing tool's input): a link is followed under the rule, the file
// is opened through the walked folder, never blocking, and only a regular file is read. 0 with the
// text and *info; otherwise an errno value (ENOENT: nothing there; EPERM: the rule refuses; EINVAL:
// not a regular file; EFBIG: over limit) with *reason saying why; a folder or link refused on the way
// is named, the path itself is the caller's to name.
int ReadFileOnTrustedWay(const char* path, std::string& out, size_t limit, struct stat* info, std::string* reason);

// The value of key in section of INI text: names compared without regard to case, ";" lines are
// comments, the value trimmed and stripped of one pair of matching surrounding quotes.
std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key);

// Profile-string read: copies the value (or the default, trailing blanks removed; NULL reads as
// "") into buffer, cut to size - 1 characters and terminated; returns the characters copied.
// A missing or unreadable file gives the default.
uint32_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                          uint32_t size, const char* file);

// The folder of the running executable (the kernel's /proc/self/exe), without a trailing slash: nothing,
// with why, where /proc is not the kernel's and so cannot tell it.
std::optional<std::string> FindProgramFolder(std::string& why);
// The same, or an empty text (never a relative folder, which would name the working folder's files).
CInlineString GetProgramFolder();

// ruleboard.conf beside the executable, unless SetConfigFile pointed the settings elsewhere; an empty
// text where the program folder cannot be told.
CInlineString GetConfigFile();
// Points the settings at another file; NULL returns to the default.
void SetConfigFile(const char* path);

// [Container] PassPhrase: 0 with the phrase, -1 when it is not set (there is no default) or the file
// can be read by other users (a group may read it). The second form says why in *reason (never the
// phrase itself).
int GetContainerPassPhrase(CInlineString& out);
int GetContainerPassPhrase(CInlineString& out, std::string* reason);
// [Container] DefaultKey, 32 hexadecimal digits: 0 with the key, -1 when absent or malformed.
int GetContainerDefaultKey(uint8_t key[16]);
// [Container] MaxFileMiB, 1 to 4095: the largest container file, in MiB, read or written. Nothing when
// absent or unusable (traced, and said in *unusable, else emptied): the container's own default holds.
std::optional<uint64_t> GetContainerMaxFileSize(std::string* unusable = nullptr);
// [Registry] File, default /var/lib/ruleboard/registry.
CInlineString GetRegistryFile();
// [Help] Viewer, default xdg-open: one program name or path, started without a shell.
CInlineString GetHelpViewer();
// [Windows] Version, default 5.1.2600: the Windows version the profiles are made for.
CInlineString GetWindowsVersion();
// [Windows] Directory, default C:\WINDOWS.
CInlineString GetWindowsDirectory();
// [Access] AdminGroup, default sudo: members count as administrators. Honoured only from a
// root-owned ruleboard.conf.
CInlineString GetAdminGroup();
// The same, but nothing when a ruleboard.conf is there and cannot be read on a way that trusts root
// and the user at work alone: the group it names is then unknown, and no one counts as one of it.
// *unknown then says which file was not used and why, as it does when a file of another owner than
// root names a group that is not honoured.
std::optional<CInlineString> GetAdminGroupIfKnown(std::string* unknown = nullptr);

}  // namespace settings
