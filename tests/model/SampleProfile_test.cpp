// The sample profile end to end: container, data manager and model, byte for byte.
#include "SampleProfile.h"

#include "CryptFile.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using namespace rbtest;

namespace {

// Reads the whole file in binary mode, so the byte comparison sees it unchanged.
std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(SampleProfile, RoundTripsByteForByteThroughContainerDataManagerAndModel)
{
    CInlineString text;
    // Loading the sample container with its pass phrase must give exactly the sample text.
    ASSERT_EQ(CryptFile::Load(kSamplePassPhrase, SampleContainerPath().c_str(), text), 0);
    ASSERT_EQ(Text(text), SampleProfileText());

    CHalberdConfig root;
    DmPtr in = Parse(Text(text));
    ASSERT_NE(in, nullptr);
    root.ImportFromDm(in.get(), DM_ROOT_HANDLE);
    const std::string written = ProfileDocumentText(root);
    // Importing and then exporting must reproduce the sample text byte for byte.
    EXPECT_EQ(written, SampleProfileText());

    const std::string path = ::testing::TempDir() + "sample-roundtrip.dat";
    // Any existing file at the temporary path is removed first, so Save writes a fresh one.
    std::remove(path.c_str());
    ASSERT_EQ(CryptFile::Save(kSamplePassPhrase, path.c_str(), CInlineString(written.c_str())), 0);
    // Saving the exported text with the same pass phrase must produce the sample container's
    // bytes, so the container output depends only on its input.
    EXPECT_EQ(FileBytes(path), FileBytes(SampleContainerPath()));
    std::remove(path.c_str());
}

TEST(SampleProfile, HoldsEveryElementKind)
{
    // Each getter returning 0 found its child element, and the zone and signature counts match
    // what the sample holds.
    std::unique_ptr<CHalberdConfig> root = LoadSampleProfile();
    IHalberdProfile* profile = root->GetProfile();
    EXPECT_STREQ(profile->GetDefaultLocation(), "Office");
    EXPECT_NE(profile->GetAdminPassword(), nullptr);
    EXPECT_EQ(profile->HasLog(), 1);
    EXPECT_EQ(profile->HasSilentMode(), 1);
    EXPECT_EQ(profile->HasSelfProtection(), 1);
    EXPECT_EQ(profile->HasSilentModeEx(), 1);
    IEmailNotification* email = nullptr;
    IAntiVirusCheck* check = nullptr;
    IZelServiceProtection* service = nullptr;
    IPrestartingProtection* prestarting = nullptr;
    IArbitration* arbitration = nullptr;
    EXPECT_EQ(profile->GetEmailNotification(&email), 0);
    EXPECT_EQ(profile->GetAntiVirusCheck(&check), 0);
    EXPECT_EQ(profile->GetZelServiceProtection(&service), 0);
    EXPECT_EQ(profile->GetPrestartingProtection(&prestarting), 0);
    EXPECT_EQ(profile->GetArbitration(&arbitration), 0);

    const IHalberdGlobalGroup* groups = profile->GetGlobalGroup();
    EXPECT_NE(groups->GetNetworkInterfaceGroupZone(), nullptr);
    EXPECT_NE(groups->GetServiceGroupZone(), nullptr);
    EXPECT_NE(groups->GetArbitrationRuleGroupZone(), nullptr);
    EXPECT_EQ(groups->GetSecuritySettingZone()->GetCount(), 2u);
    EXPECT_EQ(groups->GetSecurityRuleGroupZone()->GetCount(), 2u);

    const IHalberdLocationZone* locations = profile->GetLocationZone();
    ASSERT_EQ(locations->GetCount(), 2u);
    const IHalberdLocation* office = locations->GetAt(0);
    EXPECT_STREQ(office->GetLocalSecuritySettingLink(), "Office Setting");
    EXPECT_EQ(office->GetAlSignatureCount(), 2u);
    EXPECT_NE(office->GetControlMode(), nullptr);
    EXPECT_NE(office->GetKroCommunication(), nullptr);
    EXPECT_NE(office->GetHostIntegrity(), nullptr);
    EXPECT_NE(office->GetEAPAuthentication(), nullptr);
    EXPECT_EQ(locations->GetAt(1)->GetAlSignatureCount(), 1u);
}

TEST(SampleProfile, CopyWritesTheSameDocumentAndDumpsHideSecrets)
{
    std::unique_ptr<CHalberdConfig> root = LoadSampleProfile();
    CHalberdConfig copy;
    copy.ImportFromConfig(root.get());
    EXPECT_EQ(ProfileDocumentText(copy), SampleProfileText());
    // The copy's dump must match the source's as well as its document.
    EXPECT_EQ(Text(copy.Dump()), Text(root->Dump()));

    const std::string dump = Text(root->Dump());
    // rfind with position 0 returning 0 means the dump starts with this header and the default
    // location.
    EXPECT_EQ(dump.rfind("=======Halberd Config Dump======\n\n====== Halberd Profile Dump ======\nDefaultLocationOffice", 0),
              0u);
    // Neither of the two sample strings searched for may appear in the dump, and the admin
    // password is shown as asterisks.
    EXPECT_EQ(dump.find("5f4dcc3b"), std::string::npos);
    EXPECT_EQ(dump.find("Sample-only"), std::string::npos);
    EXPECT_NE(dump.find("\nAdminPassword = ********\nExitNeedPassword = 1\nUINeedPassword = 1"), std::string::npos);
}

// Each required element removed in turn: the import names it, and nothing of the sample stays behind.
TEST(SampleProfile, EachRequiredElementMissingFailsWithItsMessageAndLeavesNothing)
{
    const struct
    {
        const char* path;
        const char* message;
    } cases[] = {
        {"Profile/MasterSwitchButton", "fail to import from profile due to no masterswitchsetting"},
        {"Profile/AttackingSelfTestButton", "fail to import from profile due to no attackingselftestbutton"},
        {"Profile/DefaultLocation", "fail to import from profile due to no defaultlocation"},
        {"Profile/GlobalGroups", "fail to import from profile due to no GlobalGroupZone"},
        {"Profile/Locations", "fail to import from profile due to no Locations"},
        {"Profile/GlobalGroups/TimeGroupZone", "fail to import global group from profile"},
        {"Profile/GlobalGroups/SecuritySettingZone", "fail to import global group from profile"},
        {"Profile/Locations/Location/LocalSecuritySettingLink", "fail to import location zone from profile"},
        {"Profile", "failed to enum profile element"},
    };
    // The dump of a fresh root; every failed import must leave the root equal to it.
    const std::string fresh = Text(CHalberdConfig().Dump());
    for (const auto& c : cases)
    {
        DmPtr real = Parse(SampleProfileText());
        // Deleting "Profile" itself leaves no profile element, so the import fails while
        // enumerating.
        ASSERT_EQ(real->DeleteElement(DM_ROOT_HANDLE, c.path), DM_OK) << c.path;
        FailingDataMan dm(real.get());
        CHalberdConfig root;
        EXPECT_EQ(MessageOf([&] { root.ImportFromDm(&dm, DM_ROOT_HANDLE); }), c.message) << c.path;
        // FailingDataMan counts open handles, so 0 means each failed import closed every handle it
        // opened.
        EXPECT_EQ(dm.OpenHandles(), 0) << c.path;
        EXPECT_EQ(Text(root.Dump()), fresh) << c.path;
        // With nothing imported, export fails on the missing default location.
        EXPECT_EQ(ProfileDocumentText(root), "<throws: fail to export to profile because no default location>");
    }
}

}  // namespace
