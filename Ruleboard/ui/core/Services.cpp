/*
 * Shows a save dialog repeatedly until the user cancels, picks a file that does not exist, or
 * agrees to replace an existing one.
 */
#include "Services.h"

#include "FileTexts.h"

#include <filesystem>
#include <system_error>

std::optional<std::string> ChooseFileToWrite(IFileDialogService& files, IMessageService& messages,
                                             FileDialogRequest request,
                                             const std::function<bool(const std::string&)>& exists)
{
    for (;;) {
        std::optional<std::string> chosen = files.Run(request);
        if (!chosen || !exists(*chosen))
            return chosen;
        const std::filesystem::path path(*chosen);
        // Yes overwrites the file: No is the default, and no letter typed alone answers.
        if (messages.MessageBox(uitext::ReplaceFileText(path.filename().string()), request.title,
                                MsgButtons::kYesNoDefaultNo, MsgIcon::kWarning) == kIdYes)
            return chosen;
        // Reopening at the refused file lets the user pick another name beside it.
        request.initialFolder = path.parent_path().string();
        request.initialName = path.filename().string();
    }
}

std::optional<std::string> ChooseFileToWrite(IFileDialogService& files, IMessageService& messages,
                                             const FileDialogRequest& request)
{
    return ChooseFileToWrite(files, messages, request, [](const std::string& file) {
        std::error_code error;
        // This overload does not throw; when existence cannot be determined it returns false, so
        // the file is written without asking.
        return std::filesystem::exists(file, error);
    });
}
