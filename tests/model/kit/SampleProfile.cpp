/*
 * Finds the sample profile fixtures, reads the plain text whole, imports it into a new root while
 * recording any failure instead of stopping, and writes a root back as a whole document, turning a
 * thrown message into text.
 */
#include "SampleProfile.h"

#include "TestKit.h"

#include <fstream>
#include <sstream>

namespace rbtest {

std::string SampleProfilePath()
{
    return RULEBOARD_FIXTURES "/profile/sample-profile.xml";
}

std::string SampleContainerPath()
{
    return RULEBOARD_FIXTURES "/profile/sample-profile.dat";
}

std::string SampleProfileText()
{
    std::ifstream file(SampleProfilePath(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::unique_ptr<CHalberdConfig> LoadSampleProfile()
{
    auto root = std::make_unique<CHalberdConfig>();
    DmPtr dm = Parse(SampleProfileText());
    EXPECT_NE(dm, nullptr) << SampleProfilePath();
    // A text that does not parse still yields the empty root, so callers always get an object.
    if (dm != nullptr)
    {
        EXPECT_EQ(MessageOf([&] { root->ImportFromDm(dm.get(), DM_ROOT_HANDLE); }), "<nothing thrown>");
    }
    return root;
}

std::string ProfileDocumentText(const IHalberdConfig& root)
{
    DmPtr dm(CreateDataMan());
    const std::string message = MessageOf([&] { root.ExportToDm(dm.get(), DM_NEW_DOCUMENT); });
    if (message != "<nothing thrown>")
        return "<throws: " + message + ">";
    CInlineString text;
    dm->ExportToStream(text);
    return Text(text);
}

}  // namespace rbtest
