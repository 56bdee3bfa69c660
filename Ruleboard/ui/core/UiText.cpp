/*
 * Supplies the editor's fixed texts: the application title, a numbered string table that falls
 * back to the option panes' table, pane names by index and toolbar tooltips cut from command
 * strings. It also picks the folder the file dialogs open in.
 */
#include "UiText.h"

#include "CommandIds.h"
#include "OptionPaneText.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

const char* GetAppTitle()
{
    return "Brixo Velmor Ruleboard";
}

int GetDefaultBrowseFolder(CInlineString& folder)
{
    const char* home = std::getenv("HOME");
    // HOME is taken only when it is an absolute path; otherwise the user's password-database entry
    // is tried.
    if (home != nullptr && *home == '/') {
        folder.Assign(home);
        return 1;
    }
    passwd entry {};
    passwd* found = nullptr;
    // If getpwuid_r fails, for example because the entry does not fit this buffer, the root folder
    // is used.
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        entry.pw_dir != nullptr) {
        folder.Assign(entry.pw_dir);
        return 1;
    }
    // The result is always 1, so a folder is always assigned.
    folder.Assign("/");
    return 1;
}

namespace uitext {

namespace {

struct StringEntry
{
    uint32_t id;
    const char* text;
};

constexpr StringEntry kStrings[] = {
    {cmd::kOpenPolicy, "Load Policy \nLoad Policy \n"},
    {cmd::kSavePolicy, "Save Policy\nSave Policy\n"},
    {cmd::kExit, "Exit\nExit\n"},
    {cmd::kHelpTopics, "Help Topics\nHelpTopics\n"},
    {cmd::kAdd, "Add advanced rule(s)\nAdd\n"},
    {cmd::kRemove, "Remove selected advanced rule(s).\nRemove\n"},
    {cmd::kEdit, "Edit selected advanced rule.\nEdit\n"},
    {cmd::kRemoveAll, "Remove all advanced rules.\nRemove All\n"},
    {cmd::kMoveUp, "Move selected advanced rule up.\nUp\n"},
    {cmd::kMoveDown, "Move selected advanced rule down.\nDown\n"},
    {kIdsAdminPasswordNull, "Internal failure: AdminPassword is NULL."},
    {kIdsPasswordMismatch,
     "New Password and Confirm Password entries do not match. Please enter your password again."},
    {kIdsOldPasswordIncorrect, "The Old Password you have entered is incorrect. Please try again."},
};

constexpr const char* kPaneNames[panes::kCount] = {
    "Advanced Rules", "Advanced Options", "General", "Network Neighborhood", "Security", "Email Notification", "Log",
};

}  // namespace

const char* LoadString(uint32_t id)
{
    for (const StringEntry& entry : kStrings)
        if (entry.id == id)
            return entry.text;
    // Ids missing here go to the option pane table.
    return LoadOptionPaneString(id);
}

std::string ToolTipText(std::string_view commandString)
{
    // Example: "Exit\nExit\n" gives "Exit"; a string without a newline gives an empty tip.
    const size_t first = commandString.find('\n');
    if (first == std::string_view::npos)
        return {};
    std::string_view tip = commandString.substr(first + 1);
    tip = tip.substr(0, tip.find('\n'));
    return std::string(tip.substr(0, 79));
}

const char* PaneName(int index)
{
    // Indexes out of range give an empty string, not nullptr.
    return index >= 0 && index < panes::kCount ? kPaneNames[index] : "";
}

}  // namespace uitext
