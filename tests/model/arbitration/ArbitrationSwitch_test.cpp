/*
 * Runs one typed suite over CArbitration and CControlMode, which are each tested with one optional
 * integer attribute and an optional ArbitrationRuleGroupLink child. A Case struct supplies the
 * element and attribute names, the source file and the expected messages, and the fixture builds
 * XML from them, so every test body serves both classes. The suite covers round trips and dumps,
 * the reset after a failed import, copies of the held link, and failing exports. A final test
 * reads a profile fragment into a zone, a switch and a control mode, writes them into a new
 * document and compares the result byte for byte.
 */
#include "Arbitration.h"
#include "ArbitrationRuleGroupZone.h"
#include "ControlMode.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// The two switch classes differ only in these names and texts.
struct ArbitrationCase
{
    using Class = CArbitration;
    using Interface = IArbitration;
    // The element and attribute names are used both to build XML and to pick the data-manager
    // calls that the export test makes fail.
    static constexpr const char* kElement = "Arbitration";
    static constexpr const char* kAttribute = "Enable";
    // The source file that thrown errors must name.
    static constexpr const char* kFile = "Arbitration.cpp";
    static constexpr const char* kCreateFailed = "create Arbitration element failed";
    static constexpr const char* kSetFailed = "set Arbitration attribute Enable failed";
    static constexpr const char* kGetFailed = "get Arbitration attribute Enable failed";
    static constexpr const char* kNullSource = "Import Arbitration fail due to bad point";
    // The prefix of the dump, which is followed by the value or by "Not set".
    static constexpr const char* kDump = "\n====== Arbitration Dump ======\nEnable: ";
    // Adapters that let the typed tests reach GetEnable or GetMode under one name.
    static int32_t Get(const Interface& o, int32_t* value) { return o.GetEnable(value); }
    static void Set(Interface& o, const int32_t* value) { o.SetEnable(value); }
};

struct ControlModeCase
{
    using Class = CControlMode;
    using Interface = IControlMode;
    static constexpr const char* kElement = "ControlMode";
    static constexpr const char* kAttribute = "Mode";
    static constexpr const char* kFile = "ControlMode.cpp";
    static constexpr const char* kCreateFailed = "create ControlMode element failed";
    static constexpr const char* kSetFailed = "set ControlMode attribute Mode failed";
    static constexpr const char* kGetFailed = "get ControlMode attribute Mode failed";
    static constexpr const char* kNullSource = "Import ControlMode fail due to bad point";
    static constexpr const char* kDump = "\n====== ControlMode Dump ======\nMode: ";
    static int32_t Get(const Interface& o, int32_t* value) { return o.GetMode(value); }
    static void Set(Interface& o, const int32_t* value) { o.SetMode(value); }
};

template <class Case>
class ArbitrationSwitch : public ::testing::Test
{
protected:
    using C = typename Case::Class;

    // The element with attributes and inner text.
    static std::string Xml(const std::string& attributes, const std::string& inner = {})
    {
        // The attributes are appended directly after the element name, so they must start with a
        // space, as Value's output does. With no inner text the element is self-closing, which
        // matches what export writes for an object without a link.
        const std::string open = std::string("<") + Case::kElement + attributes;
        return inner.empty() ? open + "/>" : open + ">" + inner + "</" + Case::kElement + ">";
    }
    // Builds the attribute with a leading space, for example Value("2") gives ` Enable="2"` for
    // the arbitration case.
    static std::string Value(const char* value) { return std::string(" ") + Case::kAttribute + "=\"" + value + "\""; }
    static std::string Link(const char* name)
    {
        return std::string("<ArbitrationRuleGroupLink>") + name + "</ArbitrationRuleGroupLink>";
    }
    static std::string LinkName(const C& object)
    {
        IArbitrationRuleGroupLink* link = nullptr;
        return object.GetArbitrationRuleGroupLink(&link) == 0 ? link->GetCharacterData() : "<none>";
    }
};

using SwitchCases = ::testing::Types<ArbitrationCase, ControlModeCase>;
TYPED_TEST_SUITE(ArbitrationSwitch, SwitchCases);

TYPED_TEST(ArbitrationSwitch, RoundTripsAndDumps)
{
    using C = typename TestFixture::C;
    // 4294967295 is 2^32 - 1: it round-trips as the same text but dumps as -1.
    const std::string full = this->Xml(this->Value("4294967295"), this->Link("g"));
    ExpectRoundTrip<C>(full);
    ExpectRoundTrip<C>(this->Xml(""));
    // Only the first link is read.
    ExpectRoundTrip<C>(this->Xml(this->Value("2"), this->Link("a") + this->Link("b")),
                       this->Xml(this->Value("2"), this->Link("a")));

    const C fresh;
    EXPECT_EQ(ExportText(fresh), this->Xml(""));
    // A fresh object dumps its unset value as "Not set" and has no link section.
    EXPECT_EQ(Text(fresh.Dump()), std::string(TypeParam::kDump) + "Not set");
    C object;
    ImportText(object, full);
    EXPECT_EQ(Text(object.Dump()), std::string(TypeParam::kDump) + "-1" +
                                       "\n====== ArbitrationRuleGroupLink Dump ======\nCharacterData: g");
}

TYPED_TEST(ArbitrationSwitch, ImportFailuresResetTheObject)
{
    using C = typename TestFixture::C;
    const std::string full = this->Xml(this->Value("1"), this->Link("g"));
    struct Failure
    {
        std::string xml;
        const char* message;
    } const failures[] = {
        {this->Xml(this->Value("x"), this->Link("g")), TypeParam::kGetFailed},
        {this->Xml(this->Value(""), this->Link("g")), TypeParam::kGetFailed},
        {this->Xml(this->Value("1"), "<ArbitrationRuleGroupLink/>"), "failed to import ArbitrationRuleGroupLink from DM"},
    };
    // Each failure starts from a loaded object. The bad or empty value, or the link without text,
    // must throw from the class's own source file and leave the object reset to a bare element.
    for (const Failure& f : failures)
    {
        C object;
        ImportText(object, full);
        TraceCapture trace;
        const auto thrown = Catch([&] { ImportText(object, f.xml); });
        ASSERT_TRUE(thrown) << f.xml;
        EXPECT_EQ(thrown->message, f.message);
        EXPECT_EQ(thrown->file, TypeParam::kFile);
        EXPECT_EQ(ExportText(object), this->Xml(""));
    }
}

TYPED_TEST(ArbitrationSwitch, ValueAndLink)
{
    using C = typename TestFixture::C;
    C object;
    int32_t value = 9;
    // An absent value returns -2 and leaves the caller's 9 untouched.
    EXPECT_EQ(TypeParam::Get(object, &value), -2);
    EXPECT_EQ(value, 9);
    const int32_t five = 5;
    TypeParam::Set(object, &five);
    EXPECT_EQ(TypeParam::Get(object, &value), 0);
    EXPECT_EQ(value, 5);
    TypeParam::Set(object, nullptr);
    EXPECT_EQ(TypeParam::Get(object, &value), -2);
    EXPECT_EQ(ExportText(object), this->Xml(""));

    // The object holds copies; replacing or clearing releases the old link.
    CArbitrationRuleGroupLink link;
    link.SetCharacterData("a");
    object.SetArbitrationRuleGroupLink(&link);
    // The object keeps a copy, so renaming the local link to b is not seen until the link is set
    // again.
    link.SetCharacterData("b");
    EXPECT_EQ(this->LinkName(object), "a");
    object.SetArbitrationRuleGroupLink(&link);
    EXPECT_EQ(this->LinkName(object), "b");
    IArbitrationRuleGroupLink* held = nullptr;
    object.GetArbitrationRuleGroupLink(&held);
    // Handing back the held link keeps b, because the copy is made before the old link is
    // released.
    object.SetArbitrationRuleGroupLink(held);
    EXPECT_EQ(this->LinkName(object), "b");
    object.SetArbitrationRuleGroupLink(nullptr);
    EXPECT_EQ(this->LinkName(object), "<none>");
    object.SetArbitrationRuleGroupLink(&link);
    // Reset drops the link as well as the value.
    object.Reset();
    EXPECT_EQ(this->LinkName(object), "<none>");
}

TYPED_TEST(ArbitrationSwitch, CopiesAndFailedLinkCopies)
{
    using C = typename TestFixture::C;
    const std::string full = this->Xml(this->Value("0"), this->Link("g"));
    C object;
    ImportText(object, full);
    // Copying into itself keeps everything, and a null source throws while the object stays as it
    // was.
    object.ImportFromConfig(&object);
    EXPECT_EQ(ExportText(object), full);
    EXPECT_EQ(MessageOf([&] { object.ImportFromConfig(nullptr); }), TypeParam::kNullSource);
    EXPECT_EQ(ExportText(object), full);

    // A link from elsewhere whose name cannot be read: the held link stays.
    struct ThrowingLink final : IArbitrationRuleGroupLink
    {
        int32_t Reset() override { return 0; }
        int32_t ExportToDm(IDataMan*, rbkit::DmHandle) const override { return 0; }
        void ImportFromDm(IDataMan*, rbkit::DmHandle) override {}
        IArbitrationRuleGroupLink* CreateNew() const override { return nullptr; }
        void ImportFromConfig(const IArbitrationRuleGroupLink*) override {}
        CInlineString Dump() const override { return {}; }
        // Throws from the name read that copying a link needs.
        const char* GetCharacterData() const override { rbkit::Fail("unreadable"); }
        void SetCharacterData(const char*) override {}
    } const bad;
    // The link's own message passes through, and the value and the held link remain; this differs
    // from the rule, which resets when its setting cannot be copied.
    EXPECT_EQ(MessageOf([&] { object.SetArbitrationRuleGroupLink(&bad); }), "unreadable");
    EXPECT_EQ(ExportText(object), full);
}

TYPED_TEST(ArbitrationSwitch, FailedExportThrowsAndLeavesTheObject)
{
    using C = typename TestFixture::C;
    C object;
    ImportText(object, this->Xml(this->Value("1"), this->Link("g")));
    // The calls listed here are the ones that writing a value plus a link makes through the data
    // manager.
    const FailingCall calls[] = {
        {Op::kCreateElement, TypeParam::kElement, TypeParam::kCreateFailed},
        {Op::kSetAttribute, TypeParam::kAttribute, TypeParam::kSetFailed},
        {Op::kCreateElement, "ArbitrationRuleGroupLink", "create ArbitrationRuleGroupLink element failed"},
        {Op::kSetElementValue, "ArbitrationRuleGroupLink", "set ArbitrationRuleGroupLink character data failed"},
    };
    ExpectExportFailures(object, calls);

    // Bad parameters are refused before anything is created.
    DmPtr dm = NewDocument();
    // An invalid handle or a null data manager is refused, and the empty ChildrenText shows that
    // nothing was created.
    EXPECT_EQ(MessageOf([&] { object.ExportToDm(dm.get(), static_cast<rbkit::DmHandle>(DM_INVALID_HANDLE)); }),
              "fail to export to profile due to bad parameter");
    EXPECT_EQ(MessageOf([&] { object.ExportToDm(nullptr, DM_ROOT_HANDLE); }),
              "fail to export to profile due to bad parameter");
    EXPECT_EQ(ChildrenText(dm.get()), "");

    // A link without a name is refused and the object keeps it.
    CArbitrationRuleGroupLink empty;
    // Setting a link with no name is accepted, but export refuses it; the empty LinkName then
    // shows the object still holds that link.
    object.SetArbitrationRuleGroupLink(&empty);
    EXPECT_EQ(MessageOf([&] { ExportText(object); }), "ArbitrationRuleGroupLink name is null");
    EXPECT_EQ(this->LinkName(object), "");
}

// An arbitration zone, the profile's switch and a location's control mode, read and written again.
TEST(ArbitrationProfile, FragmentRoundTripsByteForByte)
{
    // The text is exactly what the writer emits, including the declaration, the attribute order
    // and the empty Description, because the final comparison is byte for byte.
    const std::string profile =
        "<?xml version='1.0' encoding='UTF-8' ?>\n"
        "<Profile><GlobalGroups><ArbitrationRuleGroupZone><ArbitrationRuleGroup Name=\"Office\" Description=\"\">"
        "<ArbitrationRule Enable=\"1\" Name=\"fw\" ReferenceId=\"0f1e2d3c4b5a69788796a5b4c3d2e1f0\" Priority=\"3\" "
        "Feature=\"0x1,0x3-0x5\" Action=\"BOTH\"><ArSecurityRuleSetting PriorityX=\"1-5,9\"/></ArbitrationRule>"
        "<ArbitrationRule Priority=\"0\" Feature=\"\" Action=\"SERVER\"/></ArbitrationRuleGroup>"
        "</ArbitrationRuleGroupZone></GlobalGroups>"
        "<Arbitration Enable=\"1\"><ArbitrationRuleGroupLink>Office</ArbitrationRuleGroupLink></Arbitration>"
        "<Locations><Location><ControlMode Mode=\"2\"><ArbitrationRuleGroupLink>Office</ArbitrationRuleGroupLink>"
        "</ControlMode></Location></Locations></Profile>";
    DmPtr in = Parse(profile);
    ASSERT_NE(in, nullptr);
    // OpenElement returns a positive handle for a found path, and a non-positive result is
    // reported with the path that failed.
    const auto open = [&](const char* path) {
        const int32_t h = in->OpenElement(path);
        EXPECT_GT(h, 0) << path;
        return static_cast<rbkit::DmHandle>(h);
    };
    CArbitrationRuleGroupZone zone;
    CArbitration arbitration;
    CControlMode controlMode;
    zone.ImportFromDm(in.get(), open("Profile/GlobalGroups/ArbitrationRuleGroupZone"));
    arbitration.ImportFromDm(in.get(), open("Profile/Arbitration"));
    controlMode.ImportFromDm(in.get(), open("Profile/Locations/Location/ControlMode"));

    // The output is rebuilt in document order: the Profile root, GlobalGroups holding the zone,
    // then Arbitration, then Locations/Location holding the control mode. The calls are made in
    // that order because the comparison is byte for byte.
    DmPtr out(CreateDataMan());
    int32_t root = 0;
    int32_t groups = 0;
    int32_t locations = 0;
    int32_t location = 0;
    // DM_NEW_DOCUMENT creates the root element, and later calls reach it as DM_ROOT_HANDLE.
    ASSERT_EQ(out->CreateElement(DM_NEW_DOCUMENT, "Profile", &root), DM_OK);
    ASSERT_EQ(out->CreateElement(DM_ROOT_HANDLE, "GlobalGroups", &groups), DM_OK);
    zone.ExportToDm(out.get(), groups);
    arbitration.ExportToDm(out.get(), DM_ROOT_HANDLE);
    ASSERT_EQ(out->CreateElement(DM_ROOT_HANDLE, "Locations", &locations), DM_OK);
    ASSERT_EQ(out->CreateElement(locations, "Location", &location), DM_OK);
    controlMode.ExportToDm(out.get(), location);
    CInlineString written;
    ASSERT_EQ(out->ExportToStream(written), DM_OK);
    EXPECT_EQ(Text(written), profile);
}

}  // namespace
