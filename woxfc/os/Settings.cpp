/*
 * Reads the program's settings files and answers one accessor per ruleboard.conf setting. Each
 * accessor rereads the file through ReadConfigText. ConfigFile picks the path: the SetConfigFile
 * override under g_configLock, otherwise the executable's folder. ReadTrustedFile walks the way
 * with trustedpath, opens the file there, reads at most 1 MiB of a regular file, and refuses it
 * unless root or the effective user owns it and neither group nor others may write it.
 * FindProfileValue then scans the text, so nothing is cached and a changed file or override is
 * seen by the next call.
 */
#include "Settings.h"

#include "PlatformText.h"
#include "ProcFs.h"
#include "Trace.h"
#include "TrustedPath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

namespace {

const CInlineString s_empty;

// Guards g_configOverride, which SetConfigFile writes and ConfigFile reads, possibly from
// different threads.
std::mutex g_configLock;
std::string g_configOverride;  // empty: beside the executable

// Reads at most limit bytes of the file open on fd, refusing anything but a regular file.
int ReadOpenFile(int fd, std::string& out, size_t limit, struct stat* info)
{
    struct stat st {};
    int rc = 0;
    if (::fstat(fd, &st) != 0)
        rc = errno;
    else if (!S_ISREG(st.st_mode))
        rc = EINVAL;
    else if (static_cast<uint64_t>(st.st_size) > limit)
        rc = EFBIG;
    // The text is gathered locally so that out and *info keep their old contents on any failure;
    // they change only at the swap below.
    std::string text;
    // The fstat size check runs first, so an oversized file is refused before any byte is read;
    // the loop checks again because the file may grow after fstat.
    while (rc == 0) {
        char block[8192];
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0) {
            // A read interrupted by a signal is retried instead of failing.
            if (errno == EINTR)
                continue;
            rc = errno;
        } else if (n == 0) {
            break;
        } else if (text.size() + static_cast<size_t>(n) > limit) {
            rc = EFBIG;  // grew while being read
        } else {
            text.append(block, static_cast<size_t>(n));
        }
    }
    if (rc == 0) {
        out.swap(text);
        // *info is the status taken by fstat before reading, not after.
        if (info != nullptr)
            *info = st;
    }
    return rc;
}

// Opens path for reading, refusing anything but a regular file, and reads at most limit bytes.
int ReadRegularFile(const char* path, std::string& out, size_t limit, struct stat* info)
{
    // A null or empty path reads as a missing file, so callers treat it like ENOENT.
    if (path == nullptr || *path == '\0')
        return ENOENT;
    // O_NONBLOCK: a FIFO planted under the name must not hang the reader.
    const CUniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0)
        return errno;
    return ReadOpenFile(fd.Get(), out, limit, info);
}

// The path of ruleboard.conf, or nothing with why where the program folder it lies in cannot be told.
std::optional<CInlineString> ConfigFile(std::string& why)
{
    {
        // The override wins over the executable's folder; the lock is held only while the override
        // is copied.
        const std::lock_guard<std::mutex> guard(g_configLock);
        if (!g_configOverride.empty())
            return CInlineString(g_configOverride.c_str());
    }
    std::string folder;
    if (const std::optional<std::string> found = FindProgramFolder(folder))
        return CInlineString((*found + "/ruleboard.conf").c_str());
    // Once FindProgramFolder fails, folder holds its reason rather than a folder, because it was
    // passed as the why argument.
    why = "ruleboard.conf, beside the program, cannot be found: " + folder;
    return std::nullopt;
}

// The text of ruleboard.conf, or nothing (with the reason in *reason when given). The file names
// programs and the store of the editor password, so one that others may change is not trusted.
std::optional<std::string> ReadConfigText(struct stat* info = nullptr, std::string* reason = nullptr)
{
    std::string why;
    const std::optional<CInlineString> file = ConfigFile(why);
    if (!file) {
        TraceMessage(s_empty + "Settings: " + why.c_str());
        if (reason != nullptr)
            *reason = why;
        return std::nullopt;
    }
    const CInlineString& path = *file;
    std::string text;
    struct stat st {};
    const int rc = ReadTrustedFile(path.GetText(), text, 1u << 20, &st, &why);
    if (rc != 0) {
        // EPERM (not trusted) and ENOLINK (a link to nothing) report why the file is not used. A
        // why already starting with the prefix is reworded: "cannot read it: Permission denied"
        // becomes "cannot read <path>: Permission denied". Any other failure falls back to
        // strerror(rc).
        const std::string_view prefix = "cannot read it: ";
        const std::string message = rc == EPERM || rc == ENOLINK ? std::string(path.GetText()) + " is not used: " + why
                                    : why.starts_with(prefix)
                                        ? std::string("cannot read ") + path.GetText() + ": " + why.substr(prefix.size())
                                        : std::string("cannot read ") + path.GetText() + ": " + std::strerror(rc);
        // A missing file is normal, since the defaults apply, so it is not traced; the message is
        // still returned in *reason.
        if (rc != ENOENT)
            TraceMessage(s_empty + "Settings: " + message.c_str());
        if (reason != nullptr)
            *reason = message;
        return std::nullopt;
    }
    if (info != nullptr)
        *info = st;
    return text;
}

// Nothing both when the file cannot be used and when the key is absent; callers cannot tell these
// apart.
std::optional<std::string> ConfigValue(std::string_view section, std::string_view key)
{
    const std::optional<std::string> text = ReadConfigText();
    if (!text)
        return std::nullopt;
    return FindProfileValue(*text, section, key);
}

CInlineString ConfigValueOr(std::string_view section, std::string_view key, const char* fallback)
{
    const std::optional<std::string> value = ConfigValue(section, key);
    // An empty value also takes the fallback, so "File =" with nothing after it gives the default.
    return CInlineString(value && !value->empty() ? value->c_str() : fallback);
}

}  // namespace

namespace {

// Opens the file of a walked place as trustedpath::Open does: a descriptor, or -1 with the errno value
// in error and the reason in why, which does not name the path.
int OpenAtPlace(const CTrustedPlace& place, int& error, std::string& why)
{
    struct stat found {};
    const int fd = trustedpath::Open(place, O_RDONLY, why, 0, &found);
    error = fd >= 0 ? 0 : errno;
    // A link whose end is gone is not "no file": whoever made the link meant something to be there
    // (a folder on a disk that is not mounted, say).
    if (error == ENOENT && place.ThroughLink()) {
        // ENOLINK keeps a dangling link from passing as an absent file, which ReadConfigText would
        // skip without a trace.
        error = ENOLINK;
        why = "it is a link to a file that does not exist";
    } else if (error == EINVAL) {
        // found, filled by trustedpath::Open, supplies the mode that NotRegular turns into words.
        why = "cannot read it: it " + trustedpath::NotRegular(found.st_mode);
    } else if (error != 0 && error != EPERM && error != ENOENT) {
        // EPERM and ENOENT keep trustedpath's reason as given; other failures get the "cannot read
        // it: " prefix that ReadConfigText later rewords.
        why = "cannot read it: " + why;
    }
    return fd;
}

// Walks path, following a link at its end, and opens the file there (OpenAtPlace).
int OpenOnTrustedWay(const char* path, int walkFlags, int& error, std::string& why)
{
    CTrustedPlace place;
    // kFollowLast is always added, so a link at the end of the path is followed; callers can only
    // add flags such as kWithoutLogin.
    error = trustedpath::Walk(path, trustedpath::kFollowLast | walkFlags, place, why);
    if (error == 0)
        return OpenAtPlace(place, error, why);
    if (error != EPERM && error != ENOLINK && error != ENOENT)
        why = "cannot read it: " + why;
    return -1;
}

int ReadOpened(int fd, std::string& out, size_t limit, struct stat& st, std::string& why)
{
    const int rc = ReadOpenFile(fd, out, limit, &st);
    if (rc != 0)
        why = std::string("cannot read it: ") + (rc == EINVAL ? "it is not a regular file" : std::strerror(rc));
    return rc;
}

// Whether a file that decides what the editor does may be used: root's or the editor user's, and
// written by its owner only. 0, or EPERM with why.
int JudgeDecidingFile(const struct stat& st, std::string& why)
{
    // The owner must be root or the effective user. For example, a file of uid 65534 read by a
    // process with euid 1000 is refused here.
    if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
        why = "it belongs to user id " + std::to_string(st.st_uid) +
              " (it must belong to root or to the user the editor runs as)";
        return EPERM;
    }
    // Only the group and other write bits count: 0664 is refused and 0644 passes. Read bits are
    // left to GetContainerPassPhrase.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        why = std::string("users other than its owner may change it (mode ") + mode + "; only its owner may write it)";
        return EPERM;
    }
    return 0;
}

// error is the result of opening. The read runs only when error is 0, and the owner check only
// after a successful read, so *reason carries the first failure. ENOENT leaves *reason untouched.
int ReadDecidingFile(int fd, int error, std::string& out, size_t limit, struct stat* info, std::string* reason,
                     std::string& why)
{
    struct stat st {};
    std::string text;
    int rc = error;
    if (rc == 0)
        rc = ReadOpened(fd, text, limit, st, why);
    if (rc == 0)
        rc = JudgeDecidingFile(st, why);
    if (rc != 0) {
        if (reason != nullptr && rc != ENOENT)
            *reason = std::move(why);
        return rc;
    }
    out.swap(text);
    if (info != nullptr)
        *info = st;
    return 0;
}

}  // namespace

int ReadTrustedFile(const char* path, std::string& out, size_t limit, struct stat* info, std::string* reason,
                    int walkFlags)
{
    if (path == nullptr || *path == '\0')
        return ENOENT;
    std::string why;
    int error = 0;
    // fd is -1 when the open failed; ReadDecidingFile then returns error without reading.
    const CUniqueFd fd(OpenOnTrustedWay(path, walkFlags, error, why));
    return ReadDecidingFile(fd.Get(), error, out, limit, info, reason, why);
}

int ReadTrustedFileAt(const CTrustedPlace& place, std::string& out, size_t limit, struct stat* info,
                      std::string* reason)
{
    std::string why;
    int error = 0;
    const CUniqueFd fd(OpenAtPlace(place, error, why));
    return ReadDecidingFile(fd.Get(), error, out, limit, info, reason, why);
}

// Like ReadTrustedFile but without JudgeDecidingFile. Unlike it, *reason is set on every failure,
// ENOENT included.
int ReadFileOnTrustedWay(const char* path, std::string& out, size_t limit, struct stat* info, std::string* reason)
{
    if (path == nullptr || *path == '\0')
        return ENOENT;
    std::string why;
    int error = 0;
    const CUniqueFd fd(OpenOnTrustedWay(path, 0, error, why));
    struct stat st {};
    std::string text;
    if (error == 0)
        error = ReadOpened(fd.Get(), text, limit, st, why);
    if (error != 0) {
        if (reason != nullptr)
            *reason = std::move(why);
        return error;
    }
    out.swap(text);
    if (info != nullptr)
        *info = st;
    return 0;
}

int ReadTextFile(const char* path, std::string& out, size_t limit)
{
    // Neither the way nor the owner is checked; ReadRegularFile refuses only a file that is not
    // regular.
    return ReadRegularFile(path, out, limit, nullptr);
}

int ReadTextFile(const char* path, std::string& out, size_t limit, struct stat* info)
{
    return ReadRegularFile(path, out, limit, info);
}

std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key)
{
    // A UTF-8 byte order mark at the start is skipped so it does not cling to the first section
    // header.
    if (content.substr(0, 3) == "\xEF\xBB\xBF")
        content.remove_prefix(3);
    section = platform::Trim(section);
    key = platform::Trim(key);
    bool inSection = false;
    while (!content.empty()) {
        const size_t end = content.find('\n');
        std::string_view line = platform::Trim(content.substr(0, end));
        // A last line without a newline empties content, which ends the loop.
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // rfind takes the last ']', so "[a]b]" names section a]b. A header without ']' is
            // skipped and leaves inSection as it was.
            const size_t close = line.rfind(']');
            if (close == std::string_view::npos)
                continue;  // not a section header
            inSection = platform::EqualsNoCase(platform::Trim(line.substr(1, close - 1)), section);
            continue;
        }
        if (!inSection)
            continue;
        // A line without '=' compares its whole text as the key and yields an empty value.
        const size_t eq = line.find('=');
        if (!platform::EqualsNoCase(platform::Trim(line.substr(0, eq)), key))
            continue;
        std::string_view value = eq == std::string_view::npos ? std::string_view() : platform::Trim(line.substr(eq + 1));
        // "abc" in double quotes gives abc, while a value with an unmatched quote stays as
        // written; a lone quote character is kept, since stripping needs at least two characters.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // The first matching key wins, searched across every section with a matching name; later
        // repeats are ignored.
        return std::string(value);
    }
    return std::nullopt;
}

uint32_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                          uint32_t size, const char* file)
{
    // Nothing can be written into a zero-size buffer, so 0 is returned without reading the file.
    if (buffer == nullptr || size == 0)
        return 0;
    std::string value;
    std::string text;
    const int rc = ReadTextFile(file, text);
    std::optional<std::string> found;
    // A null section or key gives the default; an unreadable file is traced unless it is simply
    // missing.
    if (rc == 0 && section != nullptr && key != nullptr)
        found = FindProfileValue(text, section, key);
    else if (rc != 0 && rc != ENOENT)
        TraceMessage(s_empty + "Settings: cannot read " + (file ? file : "") + ": " + std::strerror(rc));
    if (found) {
        value = std::move(*found);
    } else {
        std::string_view fallback = defaultValue ? defaultValue : "";
        // Only trailing spaces of the default are removed; a found value was already trimmed by
        // FindProfileValue.
        while (!fallback.empty() && fallback.back() == ' ')
            fallback.remove_suffix(1);
        value.assign(fallback);
    }
    // At most size - 1 characters are copied: "abcdef" with size 4 copies "abc" and returns 3.
    const uint32_t n = value.size() < size ? static_cast<uint32_t>(value.size()) : size - 1;
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return n;
}

std::optional<std::string> FindProgramFolder(std::string& why)
{
    std::string exe;
    if (procfs::ReadSelfLink("exe", exe, why) != 0)
        return std::nullopt;
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos) {
        why = "/proc/self/exe names no folder: " + exe;
        return std::nullopt;
    }
    // "/prog" cuts to "/", keeping the root rather than an empty folder; "/opt/x/prog" gives
    // "/opt/x".
    exe.resize(slash == 0 ? 1 : slash);
    return exe;
}

CInlineString GetProgramFolder()
{
    std::string why;
    const std::optional<std::string> folder = FindProgramFolder(why);
    if (!folder)
        TraceMessage(s_empty + "Settings: cannot find the program folder: " + why.c_str());
    return CInlineString(folder ? folder->c_str() : "");
}

CInlineString GetConfigFile()
{
    std::string why;
    // An empty text when no path can be told; the reason is dropped.
    return ConfigFile(why).value_or(CInlineString());
}

void SetConfigFile(const char* path)
{
    const std::lock_guard<std::mutex> guard(g_configLock);
    // Both NULL and "" clear the override, returning to the folder beside the executable.
    g_configOverride = path != nullptr ? path : "";
}

int GetContainerPassPhrase(CInlineString& out)
{
    return GetContainerPassPhrase(out, nullptr);
}

int GetContainerPassPhrase(CInlineString& out, std::string* reason)
{
    struct stat st {};
    const std::optional<std::string> text = ReadConfigText(&st, reason);
    if (!text)
        return -1;
    const CInlineString path = GetConfigFile();
    // Like a private key that others can read, a pass phrase others can read is no secret: it is not
    // used. The group may read it, so that administrators can work through their group.
    if ((st.st_mode & S_IROTH) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        const std::string message = std::string("the pass phrase of ") + path.GetText() + " is not used: other users can read the file (mode " +
                                    mode + "); it needs mode 0600, or 0640 to let the administrators' group read it";
        TraceMessage(s_empty + "Settings: " + message.c_str());
        if (reason != nullptr)
            *reason = message;
        return -1;
    }
    // Reached only when others cannot read the file, as with 0600 or 0640; group or other write
    // was already refused by ReadTrustedFile.
    const std::optional<std::string> value = FindProfileValue(*text, "Container", "PassPhrase");
    if (!value || value->empty()) {
        if (reason != nullptr)
            *reason = std::string("no [Container] PassPhrase in ") + path.GetText();
        return -1;
    }
    out.Assign(value->c_str());
    return 0;
}

int GetContainerDefaultKey(uint8_t key[16])
{
    const std::optional<std::string> value = ConfigValue("Container", "DefaultKey");
    if (!value || value->empty())
        return -1;
    uint8_t bytes[16];
    // Exactly 32 digits, two per byte with the high digit first; "0f" at the start gives byte 0
    // the value 0x0f.
    bool valid = value->size() == 32;
    for (size_t i = 0; valid && i < 16; ++i) {
        const int high = HexDigitValue((*value)[2 * i]);
        const int low = HexDigitValue((*value)[2 * i + 1]);
        valid = high >= 0 && low >= 0;
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    if (!valid) {
        TraceMessage(s_empty + "Settings: [Container] DefaultKey must be 32 hexadecimal digits");
        return -1;
    }
    // key is written only when every digit was valid; otherwise it is left as it was.
    std::memcpy(key, bytes, sizeof bytes);
    return 0;
}

std::optional<uint64_t> GetContainerMaxFileSize(std::string* unusable)
{
    if (unusable != nullptr)
        unusable->clear();
    const std::optional<std::string> value = ConfigValue("Container", "MaxFileMiB");
    if (!value || value->empty())
        return std::nullopt;
    // The four-digit cap keeps stoull in range and refuses signs, blanks and "0x"; "4096" passes
    // the digit test but fails the range.
    const bool digits = value->size() <= 4 && value->find_first_not_of("0123456789") == std::string::npos;
    const uint64_t mib = digits ? std::stoull(*value) : 0;
    if (mib < 1 || mib > 4095) {
        const std::string why = "[Container] MaxFileMiB \"" + *value + "\" is not a number of MiB from 1 to 4095";
        TraceMessage(s_empty + "Settings: " + why.c_str());
        if (unusable != nullptr)
            *unusable = why;
        return std::nullopt;
    }
    // MiB to bytes: 4095 << 20 is 4293918720.
    return mib << 20;
}

CInlineString GetRegistryFile()
{
    // Each accessor rereads the file; the default holds when the value is empty, absent or the
    // file unusable.
    return ConfigValueOr("Registry", "File", "/var/lib/ruleboard/registry");
}

CInlineString GetHelpViewer()
{
    return ConfigValueOr("Help", "Viewer", "xdg-open");
}

CInlineString GetWindowsVersion()
{
    return ConfigValueOr("Windows", "Version", "5.1.2600");
}

CInlineString GetWindowsDirectory()
{
    return ConfigValueOr("Windows", "Directory", "C:\\WINDOWS");
}

std::optional<CInlineString> GetAdminGroupIfKnown(std::string* unknown)
{
    // Only root may name the group: a file the user owns would let them name their own. The way to it
    // trusts root and the user at work only: whether the login session's user is trusted on a way
    // depends on this very setting.
    std::string why;
    const std::optional<CInlineString> file = ConfigFile(why);
    if (!file) {
        if (unknown != nullptr)
            *unknown = why;
        return std::nullopt;
    }
    const CInlineString& path = *file;
    std::string text;
    struct stat st {};
    const int rc = ReadTrustedFile(path.GetText(), text, 1u << 20, &st, &why, trustedpath::kWithoutLogin);
    // ENOENT is not a failure: with no file the default group holds.
    if (rc != 0 && rc != ENOENT) {
        // A file is there, but the group it may name cannot be read safely.
        if (unknown != nullptr)
            *unknown = std::string(path.GetText()) + ", which names the administrators' group, is not used: " +
                       (why.empty() ? std::string(std::strerror(rc)) : why);
        return std::nullopt;
    }
    const std::optional<std::string> value = rc == 0 ? FindProfileValue(text, "Access", "AdminGroup") : std::nullopt;
    if (value && !value->empty()) {
        // Only a root-owned file names the group; another owner's value is reported in *unknown
        // and sudo is used.
        if (st.st_uid == 0)
            return CInlineString(value->c_str());
        if (unknown != nullptr)
            *unknown = std::string(path.GetText()) + ", which names the administrators' group, is not used for it: it belongs to user id " +
                       std::to_string(st.st_uid) + ", and only root's file may name the group (the default sudo holds)";
    }
    return CInlineString("sudo");
}

CInlineString GetAdminGroup()
{
    // When GetAdminGroupIfKnown gives nothing because the file could not be read safely, this
    // still answers sudo.
    return GetAdminGroupIfKnown().value_or(CInlineString("sudo"));
}

}  // namespace settings
