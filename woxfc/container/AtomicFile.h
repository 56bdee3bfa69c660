// Replaces a file so that readers see either the old or the new bytes, never a mixture, even after a
// crash: the bytes go to a temporary file in the same folder, are flushed to disk, and the temporary
// file is renamed over the target before the folder itself is flushed. A temporary file is locked
// while it is in use; one left behind by a writer that died is removed by the next writer of the same
// target. Every step works through the descriptor of the target's checked folder (TrustedPath.h),
// never through its name.
#pragma once

#include "TrustedPath.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

class CAtomicFile
{
public:
    // Keeps the owner, permission bits and access list of an existing target; a new file is 0600,
    // readable by its owner only, whatever the umask.
    static constexpr int kKeepMode = -1;

    enum Result
    {
        kOk = 0,
        kNotCreated = -1,  // the temporary file could not be created, or the way to it was refused
        kNotWritten = -2,  // not every byte reached the disk
        kNotRenamed = -3,  // the temporary file could not replace the target
        kFolderNotSynced = -4,  // replaced, but the folder could not be flushed: the change may not last
        kTargetExists = -5,  // CommitNew: a file of the target's name appeared meanwhile
    };

    // The file under the place's name. With an explicit mode the old file's access list is kept only
    // when asked.
    explicit CAtomicFile(CTrustedPlace place, int mode = kKeepMode, bool keepAccessList = false);
    // A path, walked by the trusted rule when the file is first made; a link as its last name is
    // followed, and the file it leads to is replaced.
    explicit CAtomicFile(std::string path, int mode = kKeepMode);
    // Removes the temporary file unless it was committed.
    ~CAtomicFile();
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Writes all bytes to a new temporary file beside the target and flushes them to disk: Create,
    // Append and Finish in one step.
    Result Write(const void* data, size_t size);
    // The same in pieces, for bytes that are produced while the earlier ones go to disk.
    Result Create();
    Result Append(const void* data, size_t size);
    Result Finish();
    // Makes the temporary file another name of the open file `existing`, whose bytes are flushed first,
    // ready to commit: the target then gets those bytes without a copy. The caller holds `existing`
    // locked until the commit, which keeps a sweeping writer from taking the name for stale.
    // kNotCreated when no link can be made (another file system, the kernel's link rules), kNotWritten
    // when the bytes cannot be flushed.
    Result Link(int existing);
    // Renames the written temporary file over the target and flushes the folder, unless told that a
    // later commit in the same folder will.
    Result Commit(bool flushFolder = true);
    // The same for a target that must not exist: never replaces a file that appeared meanwhile.
    Result CommitNew();
    // The status of the written temporary file, which the target has once it is committed.
    bool Stat(struct stat& info) const;

    // The target, for messages.
    std::string GetPath() const;
    // Why the way to the target was refused or the temporary file not made; empty otherwise.
    const std::string& Reason() const { return m_reason; }

private:
    bool Walked();
    void Discard();
    Result Committed(bool flushFolder = true);

    std::string m_path;  // as given, until walked
    CTrustedPlace m_place;
    std::string m_tempName;
    std::string m_reason;
    int m_mode;
    bool m_keepAccessList;
    int m_fd = -1;
    size_t m_appended = 0;
    bool m_written = false;  // finished, ready to commit
};

// Write and Commit in one step.
CAtomicFile::Result WriteFileAtomically(const std::string& path, const void* data, size_t size,
                                        int mode = CAtomicFile::kKeepMode);

// Test seam: the function that stores bytes into the temporary file, write(2) by default. nullptr
// restores the default.
using AtomicFileWriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
void SetAtomicFileWriteFunction(AtomicFileWriteFunction fn);
// Test seam: the function that flushes a file or a folder to disk, fsync(2) by default. nullptr
// restores the default.
using AtomicFileSyncFunction = int (*)(int fd);
void SetAtomicFileSyncFunction(AtomicFileSyncFunction fn);
