/*
 * Checks CAppAuthenticationProtection through text imports and exports, a DataMan wrapper that
 * fails chosen calls, its getters and setters, and ImportFromConfig. A new object writes only
 * Action="ASK". For an absent Enable or EnableDllAuthentication, the getter returns -1 but still
 * fills in the default, 1 or 0. An absent AdditionalText gives -2. Most import failures put the
 * object back in its new state, while a refused Action keeps the attributes read before it.
 * Copying replaces every attribute, so copying a new object brings the absent attributes back as
 * well.
 */
#include "AppAuthenticationProtection.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Export of a new object: Action is the only attribute written, as ASK.
const char* const kNew = "<AppAuthenticationProtection Action=\"ASK\"/>";
// Sets every attribute, with Enable and EnableDllAuthentication opposite to the defaults 1 and 0
// that the getters fill in, so a round trip shows that each one is really carried.
const char* const kFull = "<AppAuthenticationProtection Enable=\"0\" EnableDllAuthentication=\"1\" Action=\"DISALLOW\" "
                          "AdditionalText=\"Ask the help desk\"/>";
// Start shared by every dump expected below; each test adds only the AdditionalText line after it.
const char* const kDumpHeader = "\n==============AppAuthenticationProtection element dump==========\nEnable: ";

TEST(AppAuthenticationProtection, NewObject)
{
    CAppAuthenticationProtection protection;
    EXPECT_EQ(ExportText(protection), kNew);
    // An absent AdditionalText dumps as a space, a tab and "not set".
    EXPECT_EQ(Text(protection.Dump()), std::string(kDumpHeader) + "\nAdditionalText: \tnot set");
    EXPECT_EQ(protection.GetAction(), APPAUTH_ACTION_ASK);
    int32_t value = 7;
    // Absent gives -1, but the default 1 still replaces the 7 placed in value; the DLL getter
    // below does the same with 0.
    EXPECT_EQ(protection.GetEnable(&value), -1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(protection.GetEnableDllAuthentication(&value), -1);
    EXPECT_EQ(value, 0);
    CInlineString text("x");
    // Absent text returns -2 and also empties the out string that held "x".
    EXPECT_EQ(protection.GetAdditionalText(&text), -2);
    EXPECT_EQ(Text(text), "");
}

TEST(AppAuthenticationProtection, RoundTripsAndDumps)
{
    ExpectRoundTrip<CAppAuthenticationProtection>(kFull);
    ExpectRoundTrip<CAppAuthenticationProtection>("<AppAuthenticationProtection Action=\"ALLOW\"/>");
    // A missing Action is ASK; an empty AdditionalText is present but not written.
    ExpectRoundTrip<CAppAuthenticationProtection>("<AppAuthenticationProtection AdditionalText=\"\"/>", kNew);
    CAppAuthenticationProtection protection;
    ImportText(protection, "<AppAuthenticationProtection AdditionalText=\"\"/>");
    // Text that is present but empty prints the label and the tab with nothing after them, with no
    // space and no "not set" as for an absent one.
    EXPECT_EQ(Text(protection.Dump()), std::string(kDumpHeader) + "\nAdditionalText:\t");
    ImportText(protection, kFull);
    EXPECT_EQ(Text(protection.Dump()), std::string(kDumpHeader) + "\nAdditionalText:\tAsk the help desk");
}

TEST(AppAuthenticationProtection, ImportFailures)
{
    // Every case first imports kFull, so the export after a failure shows whether the object was
    // reset or kept part of the new text.
    struct Case
    {
        const char* xml;
        const char* message;
        bool reset;  // or partly imported
    } const cases[] = {
        {"<AppAuthenticationProtection Enable=\"yes\"/>",
         "import appauth protection failed due to bad enable value in the enable", true},
        {"<AppAuthenticationProtection EnableDllAuthentication=\"\"/>",
         "import appauth protection failed due to bad enable dllAuthentication value in the enable", true},
        {"<AppAuthenticationProtection Enable=\"0\" Action=\"Ask\"/>", "get APPAUTHPROTECTION TYPE attribute Action failed",
         false},
    };
    // In the third case Action is matched with its case, so "Ask" is refused after Enable="0" was
    // already read, and the export keeps that Enable with Action back at ASK.
    for (const Case& c : cases)
    {
        CAppAuthenticationProtection protection;
        ImportText(protection, kFull);
        const auto thrown = Catch([&] { ImportText(protection, c.xml); });
        ASSERT_TRUE(thrown) << c.xml;
        EXPECT_EQ(thrown->message, c.message);
        EXPECT_EQ(thrown->file, "AppAuthenticationProtection.cpp");
        EXPECT_EQ(ExportText(protection),
                  c.reset ? kNew : "<AppAuthenticationProtection Enable=\"0\" Action=\"ASK\"/>");
    }
    // The AdditionalText read is failed with each code in turn: -104 and -108 throw and reset the
    // object to kNew, while -1 throws nothing and leaves AdditionalText absent with the rest of
    // kFull imported.
    for (int32_t code : {-104, -108, -1})
    {
        DmPtr real = Parse(kFull);
        FailingDataMan dm(real.get());
        dm.FailOn(Op::kGetAttribute, "AdditionalText", code);
        CAppAuthenticationProtection protection;
        const auto thrown = Catch([&] { protection.ImportFromDm(&dm, DM_ROOT_HANDLE); });
        if (code == -1)
        {
            EXPECT_FALSE(thrown);
            EXPECT_EQ(ExportText(protection),
                      "<AppAuthenticationProtection Enable=\"0\" EnableDllAuthentication=\"1\" Action=\"DISALLOW\"/>");
            continue;
        }
        ASSERT_TRUE(thrown);
        EXPECT_EQ(thrown->message, "get <AppAuthenticationProtection> attribute AdditionalText failed due to bad value");
        EXPECT_EQ(ExportText(protection), kNew);
    }
    // An Action that cannot be read keeps ASK.
    DmPtr real = Parse(kFull);
    FailingDataMan dm(real.get());
    // Failing the Action read with -1 throws nothing; ImportFromDm is called bare below, so a
    // throw would fail the test.
    dm.FailOn(Op::kGetAttribute, "Action", -1);
    CAppAuthenticationProtection protection;
    protection.ImportFromDm(&dm, DM_ROOT_HANDLE);
    EXPECT_EQ(protection.GetAction(), APPAUTH_ACTION_ASK);
}

TEST(AppAuthenticationProtection, FailedExportLeavesTheObjectAsItWas)
{
    CAppAuthenticationProtection protection;
    ImportText(protection, kFull);
    // Each entry names the failing operation and the element or attribute it targets, paired with
    // the message the failed export must carry.
    const FailingCall calls[] = {
        {Op::kCreateElement, "AppAuthenticationProtection", "Create AppAuthenticationProtection element failed"},
        {Op::kSetAttribute, "Enable", "set appauthentication protection Enable attribute failed"},
        {Op::kSetAttribute, "EnableDllAuthentication",
         "set appauthentication protection EnableDllAuthentication attribute failed"},
        {Op::kSetAttribute, "Action", "set action type attribute failed"},
        {Op::kSetAttribute, "AdditionalText", "set AdditionalText attribute failed"},
    };
    ExpectExportFailures(protection, calls);
}

TEST(AppAuthenticationProtection, GettersAndSetters)
{
    CAppAuthenticationProtection protection;
    // Null out pointers throw rather than return a code.
    EXPECT_EQ(MessageOf([&] { protection.GetEnable(nullptr); }), "Invalid paramter (NULL)");
    EXPECT_EQ(MessageOf([&] { protection.GetEnableDllAuthentication(nullptr); }), "Invalid paramter (NULL)");
    EXPECT_EQ(MessageOf([&] { protection.GetAdditionalText(nullptr); }), "additionaltext pointer is NULL!");

    // Each refused value throws, and the action stays ASK.
    for (int32_t action : {0, 4, -1})
        EXPECT_EQ(MessageOf([&] { protection.SetAction(action); }), "set Action type failed");
    EXPECT_EQ(protection.GetAction(), APPAUTH_ACTION_ASK);
    protection.SetAction(APPAUTH_ACTION_ALLOW);
    EXPECT_EQ(protection.GetAction(), APPAUTH_ACTION_ALLOW);

    const int32_t zero = 0;
    // Setting 0 and then null makes Enable absent again, so the getter reports -1 with the default
    // 1, not the 0 stored first.
    protection.SetEnable(&zero);
    protection.SetEnable(nullptr);
    int32_t value = 7;
    EXPECT_EQ(protection.GetEnable(&value), -1);
    EXPECT_EQ(value, 1);
    const int32_t one = 1;
    // Likewise, 1 and then null gives back an absent value with the default 0.
    protection.SetEnableDllAuthentication(&one);
    protection.SetEnableDllAuthentication(nullptr);
    EXPECT_EQ(protection.GetEnableDllAuthentication(&value), -1);
    EXPECT_EQ(value, 0);

    const CInlineString empty;
    // An empty string counts as set: the getter returns 0 and empties text. Null makes the text
    // absent, -2.
    protection.SetAdditionalText(&empty);
    CInlineString text("x");
    EXPECT_EQ(protection.GetAdditionalText(&text), 0);
    EXPECT_EQ(Text(text), "");
    protection.SetAdditionalText(nullptr);
    EXPECT_EQ(protection.GetAdditionalText(&text), -2);
}

TEST(AppAuthenticationProtection, Copies)
{
    CAppAuthenticationProtection protection;
    ImportText(protection, kFull);
    // A null source throws.
    EXPECT_EQ(MessageOf([&] { protection.ImportFromConfig(nullptr); }),
              "fail to import appauthentication protection from another config due to bad point");
    // Copying from itself leaves kFull intact.
    protection.ImportFromConfig(&protection);
    EXPECT_EQ(ExportText(protection), kFull);
    CAppAuthenticationProtection copy;
    // The ALLOW set first is overwritten by kFull's DISALLOW.
    copy.SetAction(APPAUTH_ACTION_ALLOW);
    copy.ImportFromConfig(&protection);
    EXPECT_EQ(ExportText(copy), kFull);
    const CAppAuthenticationProtection fresh;
    // Copying a new object removes Enable, EnableDllAuthentication and AdditionalText, so absent
    // attributes are copied as absent, not skipped.
    copy.ImportFromConfig(&fresh);
    EXPECT_EQ(ExportText(copy), kNew);
}

}  // namespace
