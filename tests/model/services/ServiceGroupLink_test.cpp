/*
 * Tests the service group link, an element whose only state is one character-data name. The checks
 * cover round trips through text, the dump layout, and how imports and setters treat null, invalid
 * or oversized input. They also check that failed exports throw. Each test builds its own link, so
 * no state is shared between them.
 */
#include "ServiceGroupLink.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

TEST(ServiceGroupLink, RoundTripsAlsoAnEmptyName)
{
    ExpectRoundTrip<CServiceGroupLink>("<ServiceGroupLink>Web services</ServiceGroupLink>");
    // The export writes an empty name; the import takes it back.
    ExpectRoundTrip<CServiceGroupLink>("<ServiceGroupLink></ServiceGroupLink>");
    // A self-closing element reads as an empty name, so it is written back in open-and-close form.
    ExpectRoundTrip<CServiceGroupLink>("<ServiceGroupLink/>", "<ServiceGroupLink></ServiceGroupLink>");

    CServiceGroupLink link;
    link.SetCharacterData("Mail");
    // The dump opens with a newline and a header line and ends right after the name, with no
    // trailing newline.
    EXPECT_EQ(Text(link.Dump()), "\n====== ServiceGroupLink Dump ======\nCharacterData: Mail");
}

TEST(ServiceGroupLink, ImportFailuresResetTheLink)
{
    CServiceGroupLink link;
    link.SetCharacterData("old");
    // A null data manager is refused before any value is read, yet the old name is still cleared,
    // as the next check shows.
    EXPECT_EQ(MessageOf([&] { link.ImportFromDm(nullptr, DM_ROOT_HANDLE); }),
              "import ServiceGroupLink failed due to bad parameters");
    EXPECT_STREQ(link.GetCharacterData(), "");

    DmPtr dm = Parse("<ServiceGroupLink>g</ServiceGroupLink>");
    // An invalid handle gets the same message as a null manager.
    EXPECT_EQ(MessageOf([&] { link.ImportFromDm(dm.get(), static_cast<rbkit::DmHandle>(DM_INVALID_HANDLE)); }),
              "import ServiceGroupLink failed due to bad parameters");

    // Set the name again so the next check can show that a failed value read also clears it.
    link.SetCharacterData("old");
    FailingDataMan failing(dm.get());
    // Only the read of the element's value fails; the thrown error must carry the link's own
    // source file, not the data manager's.
    failing.FailOn(Op::kGetElementValue, "ServiceGroupLink", -1);
    const auto thrown = Catch([&] { link.ImportFromDm(&failing, DM_ROOT_HANDLE); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->message, "import ServiceGroupLink failed because no character name");
    EXPECT_EQ(thrown->file, "ServiceGroupLink.cpp");
    EXPECT_STREQ(link.GetCharacterData(), "");

    // A name that does not fit the field cannot be read; one byte less can.
    const std::string name(1024, 'n');
    EXPECT_EQ(MessageOf([&] { ImportText(link, "<ServiceGroupLink>" + name + "</ServiceGroupLink>"); }),
              "import ServiceGroupLink failed because no character name");
    // substr(1) leaves 1023 characters, the longest name the import takes whole.
    ImportText(link, "<ServiceGroupLink>" + name.substr(1) + "</ServiceGroupLink>");
    EXPECT_EQ(std::string(link.GetCharacterData()), name.substr(1));
}

TEST(ServiceGroupLink, SetterAndCopy)
{
    CServiceGroupLink link;
    link.SetCharacterData("ABCDEF");
    link.SetCharacterData("XY");
    EXPECT_STREQ(link.GetCharacterData(), "XY");
    // A 2000-character name is cut to 1023 characters rather than refused, unlike the import,
    // which fails outright at 1024.
    link.SetCharacterData(std::string(2000, 'a').c_str());
    EXPECT_EQ(std::string(link.GetCharacterData()), std::string(1023, 'a'));
    // The copy is made from the interface type, and its dump must match the source's dump.
    EXPECT_EQ(Text(CopyOf<CServiceGroupLink>(static_cast<const IServiceGroupLink&>(link))->Dump()), Text(link.Dump()));
    link.SetCharacterData(nullptr);
    EXPECT_STREQ(link.GetCharacterData(), "");

    link.SetCharacterData("g");
    // A null source throws and clears the name, so a failed copy does not leave the old value
    // behind.
    EXPECT_EQ(MessageOf([&] { link.ImportFromConfig(nullptr); }), "import failed due to bad point");
    EXPECT_STREQ(link.GetCharacterData(), "");
    link.SetCharacterData("g");
    // Copying from itself leaves the name as it was.
    link.ImportFromConfig(&link);
    EXPECT_STREQ(link.GetCharacterData(), "g");
    EXPECT_EQ(link.Reset(), 0);
}

TEST(ServiceGroupLink, FailedExportThrowsAndLeavesTheLink)
{
    // Each entry fails one data-manager call during export and gives the message the link must
    // throw for it.
    const FailingCall calls[] = {
        {Op::kCreateElement, "ServiceGroupLink", "create ServiceGroupLink element failed"},
        {Op::kSetElementValue, "ServiceGroupLink", "set ServiceGroupLink character data failed"},
    };
    CServiceGroupLink link;
    link.SetCharacterData("g");
    ExpectExportFailures(link, calls);
}

}  // namespace
