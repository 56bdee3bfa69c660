/*
 * Tests for the antivirus requirement model and its data-file children. Each case imports XML text
 * through the test kit, drives the getters, setters and list calls, and then compares the exported
 * text or the thrown message. A failed import must leave the object reset, not half-filled. The
 * failing data manager injects one fault per listed call. The product keeps an ordered list of its
 * own copies of the data files and writes them after its own attributes.
 */
#include "AntiVirus.h"
#include "AntiVirusDataFile.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Data file

const char* const kDataFile = "<DataFile FileName=\"vdefs.dat\" ValidDate=\"2003/02/30\" ValidDays=\"4294967289\"/>";

TEST(AntiVirusDataFile, RoundTrips)
{
    ExpectRoundTrip<CAntiVirusDataFile>(kDataFile);  // an impossible date is only carried
    ExpectRoundTrip<CAntiVirusDataFile>("<DataFile/>");
    // An empty FileName and a ValidDate that is not a date also round-trip, since the date is kept
    // as text and never parsed.
    ExpectRoundTrip<CAntiVirusDataFile>("<DataFile FileName=\"\" ValidDate=\"not a date\"/>");
}

TEST(AntiVirusDataFile, ImportFailuresLeaveItEmpty)
{
    CAntiVirusDataFile file;
    ImportText(file, kDataFile);
    // The object was filled from kDataFile first, so the bare export after the throw shows that
    // neither the earlier fields nor the new FileName survive.
    EXPECT_EQ(MessageOf([&] { ImportText(file, "<DataFile FileName=\"a\" ValidDays=\"x\"/>"); }),
              "get <AntiVirus> attribute validdays failed due to bad value");
    EXPECT_EQ(ExportText(file), "<DataFile/>");
    // Each entry names one read to fail, the code it returns and the message expected; after every
    // failure the export must be the bare element.
    ExpectImportFailures<CAntiVirusDataFile>(
        kDataFile,
        {
            FailingRead{Op::kGetAttribute, "FileName", -1, "get <AntiVirusDataFile > attribute Name failed", 1},
            FailingRead{Op::kGetAttribute, "ValidDate", -1, "get <AntiVirusDataFile > attribute validdate failed", 1},
            FailingRead{Op::kGetAttribute, "ValidDays", -108, "get <AntiVirus> attribute validdays failed due to bad value"},
        },
        "<DataFile/>");
}

TEST(AntiVirusDataFile, GettersSettersAndCopy)
{
    CAntiVirusDataFile file;
    CInlineString text("kept");
    int32_t days = 5;
    // Unset fields answer -2 and leave the out argument alone, so "kept" and 5 survive.
    EXPECT_EQ(file.GetFileName(&text), -2);
    EXPECT_EQ(file.GetValidDays(&days), -2);
    EXPECT_EQ(Text(text), "kept");
    EXPECT_EQ(days, 5);
    const CInlineString date("2024-01-01");
    file.SetValidDate(&date);
    EXPECT_EQ(file.GetValidDate(&text), 0);
    EXPECT_EQ(Text(text), "2024-01-01");
    // A null date clears the field, after which the getter answers -2 again.
    file.SetValidDate(nullptr);
    EXPECT_EQ(file.GetValidDate(&text), -2);

    ImportText(file, kDataFile);
    // The copy is made through the interface reference and must export the same text.
    EXPECT_EQ(ExportText(*CopyOf<CAntiVirusDataFile>(static_cast<const IAntiVirusDataFile&>(file))), kDataFile);
    // A null source throws, but the file is still reset by the attempt.
    EXPECT_EQ(MessageOf([&] { file.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(ExportText(file), "<DataFile/>");
}

TEST(AntiVirusDataFile, Dump)
{
    CAntiVirusDataFile file;
    ImportText(file, "<DataFile FileName=\"vdefs.dat\"/>");
    // An unset field prints " not set" after its label, which gives two spaces after the colon.
    EXPECT_EQ(Text(file.Dump()),
              "====== AntiVirusFileData    Dump ======\n\nName: vdefs.dat\nValidDate:  not set\nValidDays:  not set");
    ImportText(file, kDataFile);
    // The -7 is the signed reading of ValidDays 4294967289.
    EXPECT_EQ(Text(file.Dump()),
              "====== AntiVirusFileData    Dump ======\n\nName: vdefs.dat\nValidDate: 2003/02/30\nValidDays: -7");
}

TEST(AntiVirusDataFile, ExportFailures)
{
    CAntiVirusDataFile file;
    ImportText(file, kDataFile);
    // Each listed call fails in turn, and the message is the one the export throws for it.
    ExpectExportFailures(file, {
                                   FailingCall{Op::kCreateElement, "DataFile", "create Antivirusdatafile  element failed"},
                                   FailingCall{Op::kSetAttribute, "FileName", "set filename attribute failed"},
                                   FailingCall{Op::kSetAttribute, "ValidDate", "set validdate attribute failed"},
                                   FailingCall{Op::kSetAttribute, "ValidDays", "set validdays attribute failed"},
                               });
}

// Product requirement

const char* const kProduct = "<AntiVirus Enable=\"0\" ExecutableName=\"scan.exe\" NeedRunning=\"1\" Type=\"AV_CUSTOMIZED\">"
                             "<DataFile FileName=\"a.dat\"/><DataFile ValidDays=\"3\"/></AntiVirus>";
// A reset or new product exports only the customised type.
const char* const kResetProduct = "<AntiVirus Type=\"AV_CUSTOMIZED\"/>";

TEST(AntiVirus, TypeCodesAndNames)
{
    // The array index is the code minus one, so codes run 1 to 9 in this order; for example, code
    // 5 is names[4], AV_PANDA.
    const char* const names[] = {"AV_CUSTOMIZED", "AV_MCAFEE",      "AV_NORTON",     "AV_PCCILLIN",
                                 "AV_PANDA",      "AV_INOCULATEIT", "AV_OFFICESCAN", "AV_NORTON_CORP",
                                 "FW_ZRB_FIREWALL"};
    for (int32_t code = 1; code <= 9; ++code)
    {
        // The customised kind needs its executable.
        const std::string executable = code == AV_CUSTOMIZED ? " ExecutableName=\"x.exe\"" : "";
        const std::string xml = "<AntiVirus" + executable + " Type=\"" + names[code - 1] + "\"/>";
        CAntiVirus product;
        ImportText(product, xml);
        EXPECT_EQ(product.GetType(), code) << xml;
        EXPECT_EQ(ExportText(product), xml);
        CAntiVirus set;
        // Setting the type needs no executable, so the export holds only the type.
        set.SetType(&code);
        EXPECT_EQ(ExportText(set), std::string("<AntiVirus Type=\"") + names[code - 1] + "\"/>");
        // Dump prints the numeric code, not the name.
        EXPECT_NE(Text(set.Dump()).find("\nType: " + std::to_string(code)), std::string::npos);
    }
}

// A code that has no name would be written as an empty Type that no import reads: it is refused.
TEST(AntiVirus, SetTypeRefusesCodesWithoutAName)
{
    CAntiVirus product;
    ImportText(product, kProduct);
    // 0 and 10 lie just outside 1..9; each refused code leaves the earlier import untouched.
    for (const int32_t code : {0, 10, 12, -1})
    {
        EXPECT_EQ(MessageOf([&] { product.SetType(&code); }), "set AntiVirus type failed") << code;
        EXPECT_EQ(ExportText(product), kProduct);
    }
    // A null pointer is refused too, and the type stays as kProduct set it.
    EXPECT_EQ(MessageOf([&] { product.SetType(nullptr); }), "set AntiVirus type failed");
    EXPECT_EQ(product.GetType(), AV_CUSTOMIZED);
}

TEST(AntiVirus, RoundTrips)
{
    ExpectRoundTrip<CAntiVirus>(kProduct);
    ExpectRoundTrip<CAntiVirus>("<AntiVirus Type=\"FW_ZRB_FIREWALL\"/>");
    // An empty executable name meets the customised type's need; only an absent one fails the
    // import.
    ExpectRoundTrip<CAntiVirus>("<AntiVirus ExecutableName=\"\" Type=\"AV_CUSTOMIZED\"/>");
    // The executable belongs to the customised kind only: read for no other.
    ExpectRoundTrip<CAntiVirus>("<AntiVirus ExecutableName=\"nav.exe\" Type=\"AV_NORTON\"/>",
                                "<AntiVirus Type=\"AV_NORTON\"/>");
    // A new requirement is customised without an executable: written so, though no import takes it.
    CAntiVirus product;
    EXPECT_EQ(ExportText(product), kResetProduct);
    int32_t enable = 0;
    // Enable is unset on a new product, so the getter answers -2.
    EXPECT_EQ(product.GetEnable(&enable), -2);
}

TEST(AntiVirus, ImportFailuresLeaveItReset)
{
    struct Case
    {
        const char* xml;
        const char* message;
    } const cases[] = {
        {"<AntiVirus Enable=\"1\"/>", "get <AntiVirus> attribute Type failed"},
        {"<AntiVirus Type=\"av_norton\"/>", "invalid type of <AntiVirus>"},
        {"<AntiVirus Type=\"\"/>", "invalid type of <AntiVirus>"},
        {"<AntiVirus Type=\"AV_NORTON \"/>", "invalid type of <AntiVirus>"},
        {"<AntiVirus Type=\"AV_CUSTOMIZED\"/>", "get <AntiVirus> attribute Executablename failed"},
        {"<AntiVirus Enable=\"yes\" Type=\"AV_MCAFEE\"/>", "get <AntiVirus> attribute Enable failed due to bad value"},
        {"<AntiVirus NeedRunning=\"\" Type=\"AV_MCAFEE\"/>",
         "get <AntiVirus> attribute needrunning failed due to bad value"},
        // A data file's own exception goes on unchanged.
        {"<AntiVirus Type=\"AV_MCAFEE\"><DataFile ValidDays=\"x\"/></AntiVirus>",
         "get <AntiVirus> attribute validdays failed due to bad value"},
    };
    for (const Case& c : cases)
    {
        CAntiVirus product;
        ImportText(product, kProduct);
        // Each case starts from a full import so that the reset to kResetProduct can be seen.
        EXPECT_EQ(MessageOf([&] { ImportText(product, c.xml); }), c.message) << c.xml;
        EXPECT_EQ(ExportText(product), kResetProduct) << c.xml;
    }
    ExpectImportFailures<CAntiVirus>(
        kProduct,
        {
            FailingRead{Op::kGetAttribute, "Type", -1, "get <AntiVirus> attribute Type failed", 1},
            FailingRead{Op::kGetAttribute, "ExecutableName", -1, "get <AntiVirus> attribute Executablename failed", 1},
            FailingRead{Op::kOpenChild, "AntiVirus", -1, "get DataFile handle failed"},
        },
        kResetProduct);
}

TEST(AntiVirus, DataFileListIndexRules)
{
    CAntiVirus product;
    // The messages give the index and the current count as max; an index equal to the count is out
    // of range.
    EXPECT_EQ(MessageOf([&] { product.GetDataFileAt(0); }), "invalid index= 0, max=0");
    EXPECT_EQ(MessageOf([&] { product.RemoveDataFileAt(0); }), "invalid index=0, max= 0");

    CAntiVirusDataFile file;
    const CInlineString name("first");
    file.SetFileName(&name);
    product.InsertDataFileAt(0, &file);  // on an empty list: appended
    // The same object is added again, which stores a second "first".
    product.AddDataFile(&file);
    const CInlineString last("last");
    file.SetFileName(&last);
    product.InsertDataFileAt(7, &file);  // past the end: appended
    const CInlineString middle("middle");
    file.SetFileName(&middle);
    // Traced: after the call at 190 the list is [first]; after 191 it is [first, first]; after 194
    // [first, first, last]; inserting at 1 gives [first, middle, first, last].
    product.InsertDataFileAt(1, &file);
    ASSERT_EQ(product.GetDataFileCount(), 4u);
    EXPECT_NE(product.GetDataFileAt(0), &file);  // always its own copy
    EXPECT_EQ(ExportText(product), "<AntiVirus Type=\"AV_CUSTOMIZED\"><DataFile FileName=\"first\"/>"
                                   "<DataFile FileName=\"middle\"/><DataFile FileName=\"first\"/>"
                                   "<DataFile FileName=\"last\"/></AntiVirus>");
    // With four files, index 4 equals the count and is refused.
    EXPECT_EQ(MessageOf([&] { product.GetDataFileAt(4); }), "invalid index= 4, max=4");
    EXPECT_EQ(MessageOf([&] { product.RemoveDataFileAt(4); }), "invalid index=4, max= 4");
    product.RemoveDataFileAt(0);
    EXPECT_EQ(product.GetDataFileCount(), 3u);
    // With the list emptied and no fields set, the product exports as a reset one.
    product.RemoveAllDataFiles();
    EXPECT_EQ(ExportText(product), kResetProduct);

    // A null file is refused by add and by insert with different messages, and nothing is stored.
    EXPECT_EQ(MessageOf([&] { product.AddDataFile(nullptr); }), "failed to add new one");
    EXPECT_EQ(MessageOf([&] { product.InsertDataFileAt(0, nullptr); }), "failed to import");
    EXPECT_EQ(product.GetDataFileCount(), 0u);
}

TEST(AntiVirus, CopyAndDump)
{
    CAntiVirus product;
    ImportText(product, kProduct);
    EXPECT_EQ(ExportText(*CopyOf<CAntiVirus>(static_cast<const IAntiVirus&>(product))), kProduct);
    const int32_t panda = AV_PANDA;
    CAntiVirus other;
    other.SetType(&panda);
    // Importing from another product replaces everything, the data files included, so only other's
    // type remains.
    product.ImportFromConfig(&other);
    EXPECT_EQ(ExportText(product), "<AntiVirus Type=\"AV_PANDA\"/>");
    // Type 5 is the code of AV_PANDA, matching names[4] in the first test.
    EXPECT_EQ(Text(product.Dump()), "====== AntiVirus Check   Dump ======\n\nEnable:  not set\n"
                                    "ExecutableName:  not set\nNeedRunning:  not set\nType: 5");

    ImportText(product, kProduct);
    // Each data file's dump follows the product's lines directly, with a newline after each.
    EXPECT_EQ(Text(product.Dump()), "====== AntiVirus Check   Dump ======\n\nEnable: 0\nExecutableName: scan.exe\n"
                                    "NeedRunning: 1\nType: 1" +
                                        Text(product.GetDataFileAt(0)->Dump()) + "\n" +
                                        Text(product.GetDataFileAt(1)->Dump()) + "\n");
    // A null source throws and still resets the product.
    EXPECT_EQ(MessageOf([&] { product.ImportFromConfig(nullptr); }), "failed to import due to bad point");
    EXPECT_EQ(ExportText(product), kResetProduct);
}

TEST(AntiVirus, ExportFailuresLeaveItUnchanged)
{
    CAntiVirus product;
    ImportText(product, kProduct);
    ExpectExportFailures(product, {
                                      FailingCall{Op::kCreateElement, "AntiVirus", "create Antivirus  element failed"},
                                      FailingCall{Op::kSetAttribute, "Enable", "set Enable attribute failed"},
                                      FailingCall{Op::kSetAttribute, "ExecutableName", "set Excutablename attribute failed"},
                                      FailingCall{Op::kSetAttribute, "NeedRunning", "set Needrunning attribute failed"},
                                      FailingCall{Op::kSetAttribute, "Type", "set Type attribute failed"},
                                      FailingCall{Op::kCreateElement, "DataFile", "Fail to export antivirus  to profile"},
                                  });
}

}  // namespace
