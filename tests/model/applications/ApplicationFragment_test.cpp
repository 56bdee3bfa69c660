// A profile fragment with every application element: zone, groups, the three kinds of application,
// DLL authentication, authentication records and the protection settings, read and written again.
#include "AppAuthInfo.h"
#include "AppAuthenticationProtection.h"
#include "AppGroupZone.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;

namespace {

// The writer's output must match this text byte for byte, so it uses the forms the writer
// produces: the single-quoted declaration, a newline before Profile, the escaped ampersand and the
// numeric character reference.
const std::string kProfile =
    "<?xml version='1.0' encoding='UTF-8' ?>\n"
    "<Profile>"
    "<ApplicationGroupZone>"
    "<ApplicationGroup Name=\"AllowApps\" Description=\"Allowed &amp; checked\">"
    "<Executable Enable=\"1\" Version=\"5.1.2600.0\" FileSize=\"1024\" FileLastModifiedDate=\"*/7/2004\" "
    "FileMd5Checksum=\"00112233445566778899aabbccddeeff\" Lockdown=\"0\" Type=\"WINAPP\">C:\\Program Files\\a.exe"
    "<DllAuthentication Enable=\"1\" AllowNewDll=\"0\" AllowDllChange=\"1\" AllowKnownNewDll=\"0\"/></Executable>"
    "<WindowName Enable=\"0\">Untitled - Notepad</WindowName>"
    "<Executables>C:\\bin\\*.exe<DllAuthentication/></Executables>"
    "</ApplicationGroup>"
    "<ApplicationGroup Name=\"Drivers\"><Executable Type=\"DRIVER\">C:\\sys\\d&#252;.sys</Executable></ApplicationGroup>"
    "</ApplicationGroupZone>"
    "<AppMemo>"
    "<ExecFileAuthInfo FileName=\"C:\\a.exe\" FileDescription=\"\" CheckSum=\"ffeeddccbbaa99887766554433221100\" "
    "Version=\"1.0\" Date=\"18446744073709551615\" FirstAccessTime=\"127000000000000000\" Size=\"4096\"/>"
    "<ExecFileAuthInfo FileName=\"C:\\b.exe\" CheckSum=\"00000000000000000000000000000000\" Version=\"\" Date=\"0\">"
    "<ApplicationGroup Name=\"Parents\"><Executable>C:\\parent.exe</Executable></ApplicationGroup></ExecFileAuthInfo>"
    "</AppMemo>"
    "<SecuritySetting><AppAuthenticationProtection Enable=\"1\" EnableDllAuthentication=\"0\" Action=\"DISALLOW\" "
    "AdditionalText=\"Call the help desk\"/></SecuritySetting>"
    "</Profile>";

// Runs step with a handle of the element at path, closing it afterwards.
template <class Step>
void AtPath(IDataMan* dm, const char* path, Step&& step)
{
    const int32_t h = dm->OpenElement(path);
    // A handle that is not positive fails the test, and the ASSERT returns from AtPath, so step
    // never runs on it.
    ASSERT_GT(h, 0) << path;
    step(static_cast<uint32_t>(h));
    // Closing after step lets each call leave no handle open.
    dm->CloseElement(static_cast<uint32_t>(h));
}

TEST(ApplicationFragment, RoundTripsByteForByte)
{
    DmPtr in = Parse(kProfile);
    ASSERT_NE(in, nullptr);
    CAppGroupZone zone;
    // Two records, one for each ExecFileAuthInfo child of AppMemo.
    CAppAuthInfo records[2];
    CAppAuthenticationProtection protection;
    AtPath(in.get(), "Profile/ApplicationGroupZone", [&](uint32_t h) { zone.ImportFromDm(in.get(), h); });
    // The records are taken by their position under AppMemo.
    AtPath(in.get(), "Profile/AppMemo", [&](uint32_t memo) {
        for (uint32_t i = 0; i < 2; ++i)
        {
            // The index goes through a local, so the loop counter is never handed out by pointer.
            uint32_t index = i;
            int32_t h = 0;
            // A null name with the index picks the child at that position; its handle is closed
            // once the record has read it.
            ASSERT_EQ(in->EnumElement(memo, nullptr, &index, &h), DM_OK);
            records[i].ImportFromDm(in.get(), static_cast<uint32_t>(h));
            in->CloseElement(static_cast<uint32_t>(h));
        }
    });
    AtPath(in.get(), "Profile/SecuritySetting/AppAuthenticationProtection",
           [&](uint32_t h) { protection.ImportFromDm(in.get(), h); });

    // Written from copies, so that copying loses nothing either.
    CAppGroupZone zoneCopy;
    zoneCopy.ImportFromConfig(&zone);
    DmPtr out(CreateDataMan());
    int32_t root = 0;
    int32_t memo = 0;
    int32_t setting = 0;
    // DM_NEW_DOCUMENT starts a new document with Profile as its root; DM_ROOT_HANDLE below then
    // refers to that root.
    ASSERT_EQ(out->CreateElement(DM_NEW_DOCUMENT, "Profile", &root), DM_OK);
    EXPECT_EQ(zoneCopy.ExportToDm(out.get(), DM_ROOT_HANDLE), DM_OK);
    ASSERT_EQ(out->CreateElement(DM_ROOT_HANDLE, "AppMemo", &memo), DM_OK);
    // The records, and the protection settings below, are written from copies too, for the same
    // reason as the zone.
    for (const CAppAuthInfo& record : records)
        EXPECT_EQ(CopyOf<CAppAuthInfo>(record)->ExportToDm(out.get(), static_cast<uint32_t>(memo)), DM_OK);
    ASSERT_EQ(out->CreateElement(DM_ROOT_HANDLE, "SecuritySetting", &setting), DM_OK);
    EXPECT_EQ(CopyOf<CAppAuthenticationProtection>(protection)->ExportToDm(out.get(), static_cast<uint32_t>(setting)),
              DM_OK);
    CInlineString text;
    ASSERT_EQ(out->ExportToStream(text), DM_OK);
    // Comparing the whole stream checks order, entities and every attribute at once.
    EXPECT_EQ(Text(text), kProfile);
}

}  // namespace
