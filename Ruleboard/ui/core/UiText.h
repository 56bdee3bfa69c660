// The interface's texts: the application title, the string table, the pane names and the message
// texts, exactly as the editor shows them.
#pragma once

#include "InlineString.h"

#include <cstdint>
#include <string>
#include <string_view>

// GetAppTitle (the caption of the editor's message boxes and of the main window) and
// GetDefaultBrowseFolder (the folder the file dialogs open in) are the model library's.
#include "QorClassLoader.h"

namespace uitext {

// The string of that number, or nullptr when the table has none.
const char* LoadString(uint32_t id);

// The toolbar tooltip of a command string: its second line, cut to 79 characters.
std::string ToolTipText(std::string_view commandString);

// Pane names in pane index order, as the page tree and the category list show them.
const char* PaneName(int index);

inline constexpr const char* kNotAdministrator = "Only Administrator is allowed to use this ruleboard";
inline constexpr const char* kPasswordIncorrect = "Password is incorrect. Ruleboard cannot be started.";
inline constexpr const char* kErrorReadingProfile = "Error reading input profile";
inline constexpr const char* kSaveChanges = "Do you want to save your changes?";
inline constexpr const char* kHelpFailed = "Fail to open Html Help";
// Our own texts, where the system said nothing.
inline constexpr const char* kErrorWritingProfile = "Error writing output profile";
inline constexpr const char* kPasswordNotStored = "The password could not be stored. Please try again.";
inline constexpr const char* kPasswordCharacters =
    "The password may only contain characters of the Western European (Windows-1252) character set.";
inline constexpr const char* kPasswordTooLong = "The password may be at most 16 characters long.";

// String-table numbers of the password dialog's messages.
inline constexpr uint32_t kIdsAdminPasswordNull = 85;
inline constexpr uint32_t kIdsPasswordMismatch = 86;
inline constexpr uint32_t kIdsOldPasswordIncorrect = 87;

}  // namespace uitext
