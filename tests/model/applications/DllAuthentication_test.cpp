/*
 * Tests for CDllAuthentication covering its default and full round trips, its dump text, the
 * optional AllowKnownNewDll value, how bad attribute values are rejected and reset, export
 * failures forced through FailingDataMan, and copying from itself or from null. Most tests start
 * from kFull so that a reset to the bare element is visible afterwards.
 */
#include "DllAuthentication.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Sets all four attributes, and Enable="0" differs from the default, so a reset or a lost value
// shows up in the export or dump.
const char* const kFull = "<DllAuthentication Enable=\"0\" AllowNewDll=\"1\" AllowDllChange=\"0\" AllowKnownNewDll=\"1\"/>";

TEST(DllAuthentication, NewObjectAndRoundTrips)
{
    CDllAuthentication dll;
    // A new object exports no attributes, yet its dump reports Enable TRUE, so default values are
    // not written on export.
    EXPECT_EQ(ExportText(dll), "<DllAuthentication/>");
    EXPECT_EQ(Text(dll.Dump()), "\n=======DllAuthentication Dump======\n\nEnable: TRUE\nAllowNewDll: false"
                                "\nAllowDllChange: false");
    ExpectRoundTrip<CDllAuthentication>(kFull);
    // AllowDllChange takes the full unsigned 32-bit maximum and writes it back unchanged.
    ExpectRoundTrip<CDllAuthentication>("<DllAuthentication AllowDllChange=\"4294967295\"/>");
    ImportText(dll, kFull);
    // AllowKnownNewDll is not dumped.
    EXPECT_EQ(Text(dll.Dump()), "\n=======DllAuthentication Dump======\n\nEnable: FALSE\nAllowNewDll: TRUE"
                                "\nAllowDllChange: FALSE");
}

TEST(DllAuthentication, GettersAndSetters)
{
    CDllAuthentication dll;
    // GetAllowKnownNewDll returns -1 and leaves the output untouched while the value is unset.
    // Once set, it returns 0 and copies the value out, but a null output pointer still gives -1.
    int32_t value = 7;
    EXPECT_EQ(dll.GetAllowKnownNewDll(&value), -1);
    EXPECT_EQ(value, 7);
    const int32_t two = 2;
    dll.SetAllowKnownNewDll(&two);
    EXPECT_EQ(dll.GetAllowKnownNewDll(nullptr), -1);
    EXPECT_EQ(dll.GetAllowKnownNewDll(&value), 0);
    EXPECT_EQ(value, 2);
    // Setting nullptr clears the optional value, so the export is the bare element again.
    dll.SetAllowKnownNewDll(nullptr);
    EXPECT_EQ(dll.GetAllowKnownNewDll(&value), -1);
    EXPECT_EQ(ExportText(dll), "<DllAuthentication/>");
}

TEST(DllAuthentication, BadValuesResetAndThrow)
{
    struct Case
    {
        const char* attribute;
        const char* message;
    } const cases[] = {
        {"Enable", "get DllAuthentication attribute enable failed due to bad value"},
        {"AllowNewDll", "get DllAuthentication attribute AllowNewDll failed due to bad value"},
        {"AllowDllChange", "get DllAuthentication attribute AllowDllChange failed due to bad value"},
        {"AllowKnownNewDll", "get DllAuthentication attribute AllowKnownNewDll failed due to bad value"},
    };
    for (const Case& c : cases)
    {
        for (const char* text : {"x", ""})
        {
            CDllAuthentication dll;
            ImportText(dll, kFull);
            const auto thrown = Catch(
                [&] { ImportText(dll, std::string("<DllAuthentication ") + c.attribute + "=\"" + text + "\"/>"); });
            ASSERT_TRUE(thrown) << c.attribute;
            EXPECT_EQ(thrown->message, c.message);
            EXPECT_EQ(thrown->file, "DllAuthentication.cpp");
            EXPECT_EQ(ExportText(dll), "<DllAuthentication/>");
        }
    }
}

TEST(DllAuthentication, FailedExportThrowsAndLeavesTheObject)
{
    CDllAuthentication dll;
    ImportText(dll, kFull);
    // Each entry names a data-manager operation, the element or attribute it acts on, and the
    // message expected when that call is made to fail.
    const FailingCall calls[] = {
        {Op::kCreateElement, "DllAuthentication", "create DllAuthentication element failed"},
        {Op::kSetAttribute, "Enable", "set DllAuthentication atribute enable failed"},
        {Op::kSetAttribute, "AllowNewDll", "set DllAuthentication atribute AllowNewDll failed"},
        {Op::kSetAttribute, "AllowDllChange", "set DllAuthentication atribute AllowDllChange failed"},
        {Op::kSetAttribute, "AllowKnownNewDll", "set DllAuthentication atribute AllowKnownNewDll failed"},
    };
    ExpectExportFailures(dll, calls);
}

TEST(DllAuthentication, CopyFromNullLeavesItReset)
{
    CDllAuthentication dll;
    ImportText(dll, kFull);
    // Importing from itself keeps every value. Importing from nullptr does not throw but resets
    // the object to its defaults.
    dll.ImportFromConfig(&dll);
    EXPECT_EQ(ExportText(dll), kFull);
    dll.ImportFromConfig(nullptr);
    EXPECT_EQ(ExportText(dll), "<DllAuthentication/>");
}

}  // namespace
