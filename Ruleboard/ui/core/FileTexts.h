// The editor's texts about the files it reads and writes: which file was read, what changed under it,
// why it could not be used.
#pragma once

#include <string>

namespace uitext {

inline constexpr const char* kProfileChanged =
    "The profile file was changed or removed by another program since it was opened.\n"
    "Do you want to overwrite that change with your edits?\n\n"
    "Yes writes your edits (a valid file found there is kept as the backup); No writes nothing and keeps "
    "your edits unsaved.";

// An export whose file is written but whose folder could not be flushed: the rules are in the file,
// so this is no failure, but a crash or a power failure could still undo it.
inline constexpr const char* kExportNotDurable =
    "The rules were exported to the specified file, but a crash could still undo it.";

// The detail of a message about a file: the file, then the reason.
inline std::string FileDetail(const std::string& file, const std::string& reason)
{
    return "File: " + file + (reason.empty() ? std::string() : "\nReason: " + reason);
}

// Asked when the file chosen to write exists, in the desktop's own words.
inline std::string ReplaceFileText(const std::string& name)
{
    return name + " already exists.\nDo you want to replace it?";
}

inline std::string OpenedBackupText(const std::string& file, const std::string& backup)
{
    return "The profile file " + file + " could not be read, so its backup " + backup +
           " was opened instead. It may be older than the file you meant to open.\n\n"
           "Saving replaces " + file + " and keeps the backup as it is.";
}

inline std::string ImportFromBackupText(const std::string& file, const std::string& backup)
{
    return "The rule file " + file + " could not be read; its backup " + backup +
           " can be read instead and may hold older rules.\n\nDo you want to import the rules of the backup?";
}

}  // namespace uitext
