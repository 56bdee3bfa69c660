// Steps through /proc: a descriptor's link in /proc/self/fd (to open afresh a file held without
// opening it, or to give an open file a second name), and the process's own entries (its program,
// its login session). They are taken only where /proc is the kernel's process file system, judged
// by its file-system type through the descriptor that is then used: on a /proc that is missing, or
// is a folder or another file system in its place (a tmpfs mounted there), any user could plant the
// links and files, and nothing read there would say what the kernel says.
#pragma once

#include <optional>
#include <string>

namespace procfs {

// The kernel's /proc/self, held without opening it (O_PATH): a descriptor, or -1 with why, which
// says that /proc is missing or is not the process file system.
int OpenSelf(std::string& why);

// The same for /proc/self/fd: the entry named by a descriptor's number leads to the file it holds.
int OpenDescriptorFolder(std::string& why);

// Opens afresh the file held by the descriptor held (O_PATH), with flags, through its link in
// /proc/self/fd. The file opened is the one held (same device and inode), or nothing is: -1 with
// why and errno EPERM. O_TRUNC is applied only once the file is known to be the one held. A failure
// of the open itself leaves errno as the open set it and why empty.
int Reopen(int held, int flags, std::string& why);

// The name /proc/self/fd/N of the entry held by the descriptor, for a call that takes only a name (an
// attribute of a folder the user may only pass through): given once /proc is the kernel's and the name
// leads to the entry held; nothing, with why, otherwise. Only a privileged mount could change what the
// name reaches after.
std::optional<std::string> NameOf(int held, std::string& why);

// A file of /proc/self (loginuid, say) read whole, up to limit bytes: 0, or an errno value with why.
int ReadSelf(const char* name, std::string& text, size_t limit, std::string& why);

// The target of a link of /proc/self (exe, say): 0, or an errno value with why.
int ReadSelfLink(const char* name, std::string& target, std::string& why);

}  // namespace procfs
