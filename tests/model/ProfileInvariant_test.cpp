// Every profile the root imports can be saved: its export succeeds, importing that export writes the
// same bytes again, and a copy writes the same bytes as its source. Each file of profile-cases/ is a
// document that once broke this (most of them found by fuzz_profile), named after what it holds.
#include "SampleProfile.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace rbtest;

namespace {

std::vector<std::string> CaseFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(RULEBOARD_PROFILE_CASES))
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The invariant, for a document the root imports; "" when it holds, else what broke.
std::string Broken(const std::string& document)
{
    DmPtr dm = Parse(document);
    if (dm == nullptr)
        return "the document does not parse";
    CHalberdConfig root;
    const std::string imported = MessageOf([&] { root.ImportFromDm(dm.get(), DM_ROOT_HANDLE); });
    if (imported != "<nothing thrown>")
        return "the import throws: " + imported;
    const std::string written = ProfileDocumentText(root);
    if (written.rfind("<throws: ", 0) == 0)
        return "the export " + written;

    DmPtr again = Parse(written);
    if (again == nullptr)
        return "the export does not parse:\n" + written;
    CHalberdConfig reread;
    const std::string reimported = MessageOf([&] { reread.ImportFromDm(again.get(), DM_ROOT_HANDLE); });
    if (reimported != "<nothing thrown>")
        return "the export does not import again: " + reimported;
    const std::string rewritten = ProfileDocumentText(reread);
    if (rewritten != written)
        return "the export reads back as\n" + rewritten + "\nnot\n" + written;

    CHalberdConfig copy;
    const std::string copied = MessageOf([&] { copy.ImportFromConfig(&root); });
    if (copied != "<nothing thrown>")
        return "the copy throws: " + copied;
    const std::string copyWritten = ProfileDocumentText(copy);
    if (copyWritten != written)
        return "the copy writes\n" + copyWritten + "\nnot\n" + written;
    return "";
}

TEST(ProfileInvariant, HoldsForTheSampleProfile)
{
    EXPECT_EQ(Broken(SampleProfileText()), "");
}

TEST(ProfileInvariant, HoldsForEveryCase)
{
    const std::vector<std::string> files = CaseFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& path : files)
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(Broken(FileText(path)), "");
    }
}

}  // namespace
