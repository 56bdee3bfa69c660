// The file a save dialog chose: one that exists is replaced only on Yes to the editor's own question.
#include "Fakes.h"
#include "FileTexts.h"

#include <gtest/gtest.h>
#include <set>

namespace {

TEST(FileToWrite, AFileThatExistsIsReplacedOnlyOnYesAndNoShowsTheDialogAgain)
{
    // Only old.qrl exists, so only choosing it raises the replace question.
    const std::set<std::string> onDisk = {"/rules/old.qrl"};
    const auto exists = [&](const std::string& file) { return onDisk.count(file) != 0; };
    FileDialogRequest request;
    request.open = false;
    request.title = "Export ";
    request.initialFolder = "/";
    // Each case lists what the dialog returns on successive showings, the answers to the replace
    // question, the expected result and how many questions were asked. In the sixth case old.qrl
    // is refused with No and the dialog comes back. new.qrl is not on disk, so it is returned with
    // no question. Cancel counts as No.
    const struct
    {
        std::vector<std::optional<std::string>> chosen;
        std::vector<int> answers;  // kIdCancel: ended unanswered
        std::optional<std::string> result;
        size_t questions;
    } cases[] = {
        {{"/rules/new.qrl"}, {}, "/rules/new.qrl", 0},
        {{std::nullopt}, {}, std::nullopt, 0},
        {{"/rules/old.qrl"}, {kIdYes}, "/rules/old.qrl", 1},
        {{"/rules/old.qrl", std::nullopt}, {kIdNo}, std::nullopt, 1},
        {{"/rules/old.qrl", std::nullopt}, {kIdCancel}, std::nullopt, 1},
        {{"/rules/old.qrl", "/rules/new.qrl"}, {kIdNo}, "/rules/new.qrl", 1},
        {{"/rules/old.qrl", "/rules/old.qrl"}, {kIdNo, kIdYes}, "/rules/old.qrl", 2},
    };
    for (const auto& c : cases) {
        // Names the case in failure output by how many choices and answers it scripts.
        SCOPED_TRACE(std::to_string(c.chosen.size()) + " chosen, " + std::to_string(c.answers.size()) + " answered");
        ScriptedFiles files;
        files.answers.assign(c.chosen.begin(), c.chosen.end());
        ScriptedMessages messages;
        messages.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(ChooseFileToWrite(files, messages, request, exists), c.result);
        ASSERT_EQ(messages.shown.size(), c.questions);
        // There is one dialog per scripted choice: each choice was used and no more were asked
        // for.
        ASSERT_EQ(files.requests.size(), c.chosen.size());
        for (const ScriptedMessages::Shown& shown : messages.shown) {
            EXPECT_EQ(shown.text, "old.qrl already exists.\nDo you want to replace it?");
            EXPECT_EQ(shown.caption, "Export ");
            EXPECT_EQ(shown.buttons, MsgButtons::kYesNoDefaultNo);
        }
        // The dialog shown again stands at the file the user did not replace.
        if (files.requests.size() > 1) {
            EXPECT_EQ(files.requests[1].initialFolder, "/rules");
            EXPECT_EQ(files.requests[1].initialName, "old.qrl");
            EXPECT_EQ(files.requests[1].title, "Export ");
        }
    }
}

}  // namespace
