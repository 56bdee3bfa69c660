// The host-integrity status and TPM criteria of a location signature.
#include "AlHostIntegrity.h"
#include "TpmDevice.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// Wraps a status text in the one-attribute element the criterion reads and writes, so table inputs
// and expected exports are built alike and compare as exact strings.
std::string Status(const std::string& text)
{
    return "<AlHostIntegrity HostIntegrityStatus=\"" + text + "\"/>";
}

// Each case starts from a criterion holding HI_FAILURE, so a zero mask afterwards shows that an
// empty or failed import clears the old state. Tokens match regardless of case or of spaces inside
// them ("h i_d" gives HI_DISABLED). "HI_PASSED" matches nothing and a tab entity is not dropped.
// Export writes the names in a fixed order (PASS, FAILURE, PENDING, DISABLED), whatever order they
// were read in.
TEST(AlHostIntegrity, StateTexts)
{
    struct Case
    {
        std::string xml;
        int32_t result;
        uint32_t mask;
        std::string written;  // "" when nothing is written
    } cases[] = {
        {Status("HI_PASS, hi_restoring"), 0, HI_PASS | HI_RESTORING, Status("HI_PASS,HI_RESTORING")},
        {Status("HI_,HI_I"), 0, HI_PASS | HI_INSPECTIONPENDING, Status("HI_PASS,HI_INSPECTIONPENDING")},
        {Status("h i_d,HI_FAILURE,hi_pending,HI_PASS"), 0, HI_DISABLED | HI_FAILURE | HI_PENDING | HI_PASS,
         Status("HI_PASS,HI_FAILURE,HI_PENDING,HI_DISABLED")},
        {Status("HI_PASSED"), 0, 0, ""},
        {Status(",,,"), 0, 0, ""},
        {Status("HI_PASS,&#9;HI_FAILURE"), 0, HI_PASS, Status("HI_PASS")},           // only blanks are dropped
        {Status(std::string(248, ',') + "HI_PASS"), 0, HI_PASS, Status("HI_PASS")},  // 255 characters
        {Status(""), -2, 0, ""},
        {"<AlHostIntegrity/>", -2, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        CAlHostIntegrity criterion;
        const uint32_t old = HI_FAILURE;
        criterion.SetHostIntegrityStatus(&old);
        DmPtr dm = Parse(c.xml);
        EXPECT_EQ(criterion.ImportFromDm(dm.get(), DM_ROOT_HANDLE), c.result);
        // 99 is a sentinel: the expectations below prove the getter writes 0 into the output even
        // while returning -2 for an empty mask, and returns 0 whenever any bit is set.
        uint32_t mask = 99;
        EXPECT_EQ(criterion.GetHostIntegrityStatus(&mask), c.mask != 0 ? 0 : -2);
        EXPECT_EQ(mask, c.mask);
        EXPECT_EQ(ExportText(criterion), c.written);
    }

    CAlHostIntegrity criterion;
    // 249 commas plus the 7 characters of HI_PASS make 256, one more than the 255 accepted in the
    // table, and the import throws instead of returning a code.
    EXPECT_EQ(MessageOf([&] { ImportText(criterion, Status(std::string(249, ',') + "HI_PASS")); }),
              "get AlHostIntegrity attribute HostIntegrityStatus failed because it is too long");
    DmPtr real = Parse(Status("HI_PASS"));
    // The wrapper forwards to the parsed document except for the call named next, which returns
    // -104, so the import meets a read error on a well-formed document.
    FailingDataMan dm(real.get());
    dm.FailOn(Op::kGetAttribute, "HostIntegrityStatus", -104);
    EXPECT_EQ(MessageOf([&] { criterion.ImportFromDm(&dm, DM_ROOT_HANDLE); }),
              "get AlHostIntegrity attribute HostIntegrityStatus failed due to bad value");
}

// The dump names each known bit and ends with "Undefined " when no status was ever set. Unnamed
// bits such as 128 and 64 are left out. A mask of only unnamed bits dumps nothing after the colon
// and exports an empty attribute, unlike an empty mask, which exports nothing.
TEST(AlHostIntegrity, DumpsAndUnnamedStates)
{
    CAlHostIntegrity criterion;
    EXPECT_EQ(Text(criterion.Dump()), "\n====== CAlHostIntegrity Dump ======\n Host Integrity status: Undefined ");
    const uint32_t some = HI_PASS | HI_PENDING | HI_INSPECTIONPENDING | 128;
    criterion.SetHostIntegrityStatus(&some);
    EXPECT_EQ(Text(criterion.Dump()),
              "\n====== CAlHostIntegrity Dump ======\n Host Integrity status: PASS; PENDING; INSRECTIONPENDING;");
    const uint32_t unnamed = 64;
    criterion.SetHostIntegrityStatus(&unnamed);
    EXPECT_EQ(Text(criterion.Dump()), "\n====== CAlHostIntegrity Dump ======\n Host Integrity status:");
    EXPECT_EQ(ExportText(criterion), Status(""));
}

TEST(AlHostIntegrity, CopiesAndFailures)
{
    CAlHostIntegrity source;
    const uint32_t mask = HI_RESTORING;
    source.SetHostIntegrityStatus(&mask);
    CAlHostIntegrity copy;
    // ImportFromConfig copies the mask, so the copy writes the same HI_RESTORING text.
    EXPECT_EQ(copy.ImportFromConfig(&source), 0);
    EXPECT_EQ(ExportText(copy), Status("HI_RESTORING"));
    EXPECT_EQ(copy.ImportFromConfig(&copy), 0);
    const CAlHostIntegrity empty;
    // A source with no status makes the import return -2 and empties the copy too, so it then
    // writes nothing.
    EXPECT_EQ(copy.ImportFromConfig(&empty), -2);
    EXPECT_EQ(ExportText(copy), "");

    EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(nullptr); }), "Failed to Import(config) due to bad pointer");
    EXPECT_EQ(MessageOf([&] { copy.SetHostIntegrityStatus(nullptr); }),
              "Failed to SetHostIntegrityStatus due to bad pointer");
    EXPECT_EQ(MessageOf([&] { copy.GetHostIntegrityStatus(nullptr); }),
              "Failed to GetHostIntegrityStatus due to bad pointer");
    DmPtr dm = NewDocument();
    EXPECT_EQ(MessageOf([&] { source.ExportToDm(nullptr, DM_ROOT_HANDLE); }),
              "CAlHostIntegrity::ExportToDm(): wrong parameters!");
    EXPECT_EQ(MessageOf([&] { source.ExportToDm(dm.get(), 0); }), "CAlHostIntegrity::ExportToDm(): wrong parameters!");
    // Each listed data-manager call is made to fail in turn, and the export must throw the paired
    // message.
    ExpectExportFailures(source, {
                                     {Op::kCreateElement, "AlHostIntegrity", "create AlHostIntegrity element failed"},
                                     {Op::kSetAttribute, "HostIntegrityStatus",
                                      "CAlHostIntegrity::ExportToDm(): set HostIntegrityStatus attribute failed"},
                                 });
    // CreateNew gives a criterion that does not carry the source's status, as its empty export
    // shows; the unique_ptr owns it.
    std::unique_ptr<CAlHostIntegrity> made(source.CreateNew());
    EXPECT_EQ(ExportText(*made), "");
}

// Every case starts from TPM_IBM with Include 0, so the table shows what import overwrites. Vendor
// names match with case ("tpm_ibm" gives TPM_ANY). A missing or unparsable Include becomes 1 ("x"
// gives 1, "5" stays 5), and only an Include other than 1 is written back. A missing vendor
// returns DM_ERROR but still reads Include. A 260-character vendor returns DM_BUFFER_TOO_SMALL and
// falls back to TPM_ANY.
TEST(TpmDevice, VendorTexts)
{
    struct Case
    {
        std::string xml;
        int32_t result;
        int32_t vendor;
        int32_t include;
        std::string written;
    } cases[] = {
        {"<TPMDevice Vendor=\"TPM_IBM\"/>", 0, TPM_IBM, 1, "<TPMDevice Vendor=\"TPM_IBM\"/>"},
        {"<TPMDevice Vendor=\"TPM_Brixo\" Include=\"0\"/>", 0, TPM_BRIXO, 0,
         "<TPMDevice Vendor=\"TPM_Brixo\" Include=\"0\"/>"},
        {"<TPMDevice Vendor=\"tpm_ibm\" Include=\"5\"/>", 0, TPM_ANY, 5, "<TPMDevice Vendor=\"TPM_ANY\"/>"},
        {"<TPMDevice Vendor=\"\" Include=\"x\"/>", 0, TPM_ANY, 1, "<TPMDevice Vendor=\"TPM_ANY\"/>"},
        // No vendor: the result says so, and an excluding criterion stays excluding.
        {"<TPMDevice Include=\"0\"/>", DM_ERROR, TPM_ANY, 0, "<TPMDevice Vendor=\"TPM_ANY\" Include=\"0\"/>"},
        {"<TPMDevice Vendor=\"" + std::string(260, 'V') + "\"/>", DM_BUFFER_TOO_SMALL, TPM_ANY, 1,
         "<TPMDevice Vendor=\"TPM_ANY\"/>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        CTpmDevice tpm;
        tpm.SetVendor(TPM_IBM);
        tpm.SetInclude(0);
        DmPtr dm = Parse(c.xml);
        EXPECT_EQ(tpm.ImportFromDm(dm.get(), DM_ROOT_HANDLE), c.result);
        EXPECT_EQ(tpm.GetVendor(), c.vendor);
        EXPECT_EQ(tpm.GetInclude(), c.include);
        EXPECT_EQ(ExportText(tpm), c.written);
    }
}

// A default device writes TPM_ANY. An unknown vendor such as 7 writes an empty Vendor text yet
// dumps as TPM_ANY. An Include of 0 is appended to the dump with no separator, and the literals
// must match that exactly.
TEST(TpmDevice, DumpsCopiesAndExportFailures)
{
    CTpmDevice tpm;
    EXPECT_EQ(ExportText(tpm), "<TPMDevice Vendor=\"TPM_ANY\"/>");
    EXPECT_EQ(Text(tpm.Dump()), "TPM Device : TPM_ANY");
    tpm.SetVendor(7);
    EXPECT_EQ(ExportText(tpm), "<TPMDevice Vendor=\"\"/>");
    EXPECT_EQ(Text(tpm.Dump()), "TPM Device : TPM_ANY");
    tpm.SetVendor(TPM_BRIXO);
    tpm.SetInclude(0);
    EXPECT_EQ(Text(tpm.Dump()), "TPM Device : TPM_BrixoInclude : 0 ");

    CTpmDevice copy;
    EXPECT_EQ(copy.ImportFromConfig(&tpm), 0);
    EXPECT_EQ(ExportText(copy), ExportText(tpm));
    // Unlike CAlHostIntegrity, a null source here returns 0 and leaves the copy as it was.
    EXPECT_EQ(copy.ImportFromConfig(nullptr), 0);
    EXPECT_EQ(ExportText(copy), ExportText(tpm));

    DmPtr dm = NewDocument();
    EXPECT_EQ(MessageOf([&] { tpm.ExportToDm(nullptr, DM_ROOT_HANDLE); }), "CTpmDevice::ExportToDm: wrong parameters!");
    EXPECT_EQ(MessageOf([&] { tpm.ExportToDm(dm.get(), 0); }), "CTpmDevice::ExportToDm: wrong parameters!");
    ExpectExportFailures(
        tpm, {
                 {Op::kCreateElement, "TPMDevice", "CTpmDevice::ExportToDm element failed"},
                 {Op::kSetAttribute, "Vendor", "CTpmDevice::ExportToDm(): set TPM_DEVICE_VECTOR attribute failed"},
                 {Op::kSetAttribute, "Include", "CTpmDevice::ExportToDm(): set TPM_DEVICE_INCLUDE attribute failed"},
             });
}

}  // namespace
