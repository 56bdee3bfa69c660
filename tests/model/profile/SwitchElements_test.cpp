/*
 * Checks that four profile element classes with an Enable switch and one second attribute behave
 * alike: XML import and export round trips, dumps, resetting on bad values, setters and getters,
 * failing export calls, and copying through ImportFromConfig. A Policy for each class, chosen by a
 * PolicyOf specialization, supplies the expected strings and flags, so one typed test body serves
 * all four classes. The fixture builds each test's XML from the policy's element name and second
 * attribute name. Plain TESTs at the end cover behaviour found in only one class, using helpers
 * from the included test kit.
 */
#include "EAPAuthentication.h"
#include "KroCommunication.h"
#include "PrestartingProtection.h"
#include "ZelServiceProtection.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

using namespace rbtest;
using Op = FailingDataMan::Op;

namespace {

// What sets the four classes apart.
struct Policy
{
    std::string element;
    std::string second;  // the second value's attribute
    std::string source;  // the source file named by the exceptions
    // Export text of a default-constructed object, which is also what a reset object exports
    // afterwards.
    const char* newExport;
    const char* newDump;
    const char* fullDump;  // Enable="1", second value 1
    const char* createFailed;
    const char* setFirstFailed;
    const char* setSecondFailed;
    const char* badFirst;
    const char* badSecond;
    const char* nullSource;
    // True when an empty attribute value throws like a bad value; false when it imports as an
    // absent value.
    bool emptyIsBadValue;
    // True when ImportFromConfig(nullptr) throws and leaves default state; false when it throws
    // but keeps the old values.
    bool nullSourceResets;
    bool secondRequired;  // EAPAuthentication: no presence, always written
};

// Only declared, so any class without a specialization below fails to link.
template <class C>
Policy PolicyOf();

template <>
Policy PolicyOf<CKroCommunication>()
{
    // Aggregate initialization, so the values must follow the member order of Policy.
    return {"KroCommunication", "DisableKroCommunication", "KroCommunication.cpp", "<KroCommunication/>",
            "====== KroCommunication Check   Dump ======\n\nEnable:  not set\nDisableKroCommunication:  not set",
            "====== KroCommunication Check   Dump ======\n\nEnable: 1\nDisableKroCommunication: 1",
            "create KroCommunication  element failed.", "set Enable attribute failed.",
            "set DisableKroCommunication attribute failed.", "get attribute Enable failed due to bad value",
            "get attribute DisableKroCommunication failed due to bad value", "failed to import due to bad point",
            false, true, false};
}

template <>
Policy PolicyOf<CEAPAuthentication>()
{
    // The new export already carries EnableTransparentMode="0" because this class always writes
    // its second value.
    return {"EAPAuthentication", "EnableTransparentMode", "EAPAuthentication.cpp",
            "<EAPAuthentication EnableTransparentMode=\"0\"/>",
            "====== EAP Authentication Dump ======\n\nEnable:  not set\nEnableTransparentMode: FALSE",
            "====== EAP Authentication Dump ======\n\nEnable: 1\nEnableTransparentMode: TRUE",
            "create EAPAuthentication  element failed.", "set Enable attribute failed.",
            "set EnableTransparentMode attribute failed.", "get attribute Enable failed due to bad value",
            "Fail to get EnableTransparentMode", "failed to import due to bad point", false, true, true};
}

template <>
Policy PolicyOf<CPrestartingProtection>()
{
    return {"PrestartingProtection", "AllowInitTraffic", "PrestartingProtection.cpp", "<PrestartingProtection/>",
            "\n====== PrestartingProtection Dump ======\nEnable: Not set",
            "\n====== PrestartingProtection Dump ======\nEnable: 1\nAllowInitTraffic: On \n",
            "create PrestartingProtection element failed", "set PrestartingProtection attribute Enable failed",
            "set PrestartingProtection attribute AllowInitTraffic failed",
            "get PrestartingProtection attribute Enable failed",
            "fail to import AllowInitTrafficn attribute from profile.",
            "Import PrestartingProtection fail due to bad point", true, false, false};
}

template <>
Policy PolicyOf<CZelServiceProtection>()
{
    return {"ZelServiceProtection", "EnableNetStopProtection", "ZelServiceProtection.cpp", "<ZelServiceProtection/>",
            "\n====== ZelServiceProtection Dump ======\nEnable: Not set\nEnableNetStopProtection: Not set",
            "\n====== ZelServiceProtection Dump ======\nEnable: 1\nEnableNetStopProtection: 1",
            "create ZelServiceProtection element failed", "set ZelServiceProtection attribute Enable failed",
            "set ZelServiceProtection attribute EnableNetStopProtection failed",
            "get ZelServiceProtection attribute Enable failed",
            "get ZelServiceProtection attribute EnableNetStopProtection failed",
            "Import ZelServiceProtection fail due to bad point", true, true, false};
}

template <class C>
class SwitchElement : public ::testing::Test
{
protected:
    // Picks this class's expectations once for each test instance.
    const Policy p = PolicyOf<C>();

    // <Element a="x" b="y"/>
    std::string Xml(const std::string& attributes) const
    {
        // For example, Xml("") gives "<KroCommunication/>" and Xml("Enable=\"1\"") gives
        // "<KroCommunication Enable=\"1\"/>".
        return "<" + p.element + (attributes.empty() ? "" : " " + attributes) + "/>";
    }
    std::string Second(const char* value) const { return p.second + "=\"" + value + "\""; }
    // For example, "<PrestartingProtection Enable=\"1\" AllowInitTraffic=\"1\"/>", the state that
    // fullDump describes.
    std::string Full() const { return Xml("Enable=\"1\" " + Second("1")); }
};

using SwitchClasses = ::testing::Types<CKroCommunication, CEAPAuthentication, CPrestartingProtection,
                                       CZelServiceProtection>;
// Each TYPED_TEST below runs once for each class in SwitchClasses.
TYPED_TEST_SUITE(SwitchElement, SwitchClasses);

TYPED_TEST(SwitchElement, NewObjectRoundTripsAndDump)
{
    TypeParam element;
    EXPECT_EQ(ExportText(element), this->p.newExport);
    EXPECT_EQ(Text(element.Dump()), this->p.newDump);
    ExpectRoundTrip<TypeParam>(this->Full());
    // 4294967295 is the largest 32-bit unsigned value; it must round trip, while "-1" in the
    // bad-value cases must not.
    ExpectRoundTrip<TypeParam>(this->Xml("Enable=\"0\" " + this->Second("4294967295")));
    // Imports into the same object that was just checked fresh, to show the dump changes with the
    // imported values.
    ImportText(element, this->Full());
    EXPECT_EQ(Text(element.Dump()), this->p.fullDump);
}

TYPED_TEST(SwitchElement, BadValuesResetAndThrow)
{
    const Policy& p = this->p;
    struct Case
    {
        std::string xml;
        const char* message;  // nullptr: imports
        std::string left;     // what the object exports afterwards
    };
    // A failed import must leave the object exporting like a new one.
    const std::string reset = p.newExport;
    const std::string emptyFirst = this->Xml("Enable=\"\" " + this->Second("1"));
    const std::string emptySecond = this->Xml("Enable=\"1\" " + this->Second(""));
    // The last two cases depend on the flags. For KroCommunication, emptyIsBadValue is false, so
    // Enable="" imports as absent and the export keeps only DisableKroCommunication="1". For
    // EAPAuthentication, secondRequired is true, so an empty EnableTransparentMode throws and
    // resets the object.
    const Case cases[] = {
        {this->Xml("Enable=\"x\" " + this->Second("1")), p.badFirst, reset},
        {this->Xml("Enable=\"1\" " + this->Second("-1")), p.badSecond, reset},
        {emptyFirst, p.emptyIsBadValue ? p.badFirst : nullptr,
         p.emptyIsBadValue ? reset : this->Xml(this->Second("1"))},
        {emptySecond, p.emptyIsBadValue || p.secondRequired ? p.badSecond : nullptr,
         p.emptyIsBadValue || p.secondRequired ? reset : this->Xml("Enable=\"1\"")},
    };
    for (const Case& c : cases)
    {
        TypeParam element;
        // Each case starts from the full state, so a reset shows up in the export.
        ImportText(element, this->Full());
        const auto thrown = Catch([&] { ImportText(element, c.xml); });
        // Compares against an empty string when nothing was thrown, so both an unexpected throw
        // and a missing one fail and print the XML.
        EXPECT_EQ(thrown ? thrown->message : "", c.message ? c.message : "") << c.xml;
        if (thrown)
        {
            EXPECT_EQ(thrown->file, p.source);
            EXPECT_EQ(thrown->reason, 0);
        }
        EXPECT_EQ(ExportText(element), c.left) << c.xml;
    }
}

TYPED_TEST(SwitchElement, SettersAndGetters)
{
    TypeParam element;
    int32_t value = 9;
    const int32_t one = 1;
    // Setters take a pointer; passing nullptr, as below, clears the value instead of setting it.
    element.SetEnable(&one);
    EXPECT_EQ(element.GetEnable(&value), 0);
    EXPECT_EQ(value, 1);
    element.SetEnable(nullptr);
    value = 9;
    // While Enable is absent, EAPAuthentication returns 0 with the value 1. The other classes
    // return -2 and leave the output untouched.
    if (std::is_same_v<TypeParam, CEAPAuthentication>)
    {
        // Enable reads as on while absent.
        EXPECT_EQ(element.GetEnable(&value), 0);
        EXPECT_EQ(value, 1);
    }
    else
    {
        EXPECT_EQ(element.GetEnable(&value), -2);
        EXPECT_EQ(value, 9);
    }
    // Clearing Enable brings the export back to the default-object text.
    EXPECT_EQ(ExportText(element), this->p.newExport);
    EXPECT_EQ(MessageOf([&] { element.GetEnable(nullptr); }), "Invalid paramter (NULL)");
}

TYPED_TEST(SwitchElement, ExportFailuresLeaveItUnchanged)
{
    TypeParam element;
    ImportText(element, this->Full());
    const std::string second = this->p.second;
    // One entry for each operation the export performs: creating the element, then setting Enable
    // and the second attribute, each with the message expected when that operation fails. second
    // is held in a local string so the pointer from c_str() stays valid for the whole call.
    ExpectExportFailures(element, {
                                      FailingCall{Op::kCreateElement, this->p.element.c_str(), this->p.createFailed},
                                      FailingCall{Op::kSetAttribute, "Enable", this->p.setFirstFailed},
                                      FailingCall{Op::kSetAttribute, second.c_str(), this->p.setSecondFailed},
                                  });
}

TYPED_TEST(SwitchElement, Copy)
{
    TypeParam element;
    ImportText(element, this->Full());
    const std::string full = ExportText(element);
    TypeParam copy;
    // Copies from another object; the copy must export the same text.
    copy.ImportFromConfig(&element);
    EXPECT_EQ(ExportText(copy), full);
    // Copying an object into itself must leave it unchanged.
    copy.ImportFromConfig(&copy);
    EXPECT_EQ(ExportText(copy), full);

    // An absent second value stays absent (EAPAuthentication always has one).
    if (!this->p.secondRequired)
    {
        // Enable="0" alone leaves the second value absent in the source.
        ImportText(element, this->Xml("Enable=\"0\""));
        copy.ImportFromConfig(&element);
        EXPECT_EQ(ExportText(copy), this->Xml("Enable=\"0\""));
    }

    ImportText(copy, this->Full());
    // A null source throws the class's bad-point message.
    EXPECT_EQ(MessageOf([&] { copy.ImportFromConfig(nullptr); }), this->p.nullSource);
    // Whether the values survive the failed copy depends on nullSourceResets.
    EXPECT_EQ(ExportText(copy), this->p.nullSourceResets ? std::string(this->p.newExport) : full);
}

TEST(EAPAuthentication, TransparentModeIsRequired)
{
    CEAPAuthentication eap;
    // Starts from a valid state so the reset after the failing import is visible.
    ImportText(eap, "<EAPAuthentication Enable=\"0\" EnableTransparentMode=\"1\"/>");
    EXPECT_EQ(MessageOf([&] { ImportText(eap, "<EAPAuthentication Enable=\"0\"/>"); }),
              "Fail to get EnableTransparentMode");
    // Once reset, transparent mode reads as 0 and is still exported.
    EXPECT_EQ(ExportText(eap), "<EAPAuthentication EnableTransparentMode=\"0\"/>");
    int32_t value = 7;
    EXPECT_EQ(eap.GetEnableTransparentMode(&value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(MessageOf([&] { eap.SetEnableTransparentMode(nullptr); }), "Invalid paramter (NULL)");

    // A copy keeps Enable's presence: absent stays absent (dump included), a present 1 stays present.
    CEAPAuthentication copy;
    // Enable is absent in eap here, so the copy must not gain it.
    copy.ImportFromConfig(&eap);
    EXPECT_EQ(ExportText(copy), "<EAPAuthentication EnableTransparentMode=\"0\"/>");
    // Compares the two dumps, so absent Enable must read the same in both.
    EXPECT_EQ(Text(copy.Dump()), Text(eap.Dump()));
    ImportText(eap, "<EAPAuthentication Enable=\"1\" EnableTransparentMode=\"1\"/>");
    copy.ImportFromConfig(&eap);
    EXPECT_EQ(ExportText(copy), "<EAPAuthentication Enable=\"1\" EnableTransparentMode=\"1\"/>");
}

TEST(PrestartingProtection, BadExportParametersCreateNothing)
{
    CPrestartingProtection protection;
    DmPtr dm = NewDocument();
    // An out-of-range handle and a null document both throw the same message.
    EXPECT_EQ(MessageOf([&] { protection.ExportToDm(dm.get(), static_cast<uint32_t>(-6)); }),
              "fail to export to profile due to bad parameter");
    EXPECT_EQ(MessageOf([&] { protection.ExportToDm(nullptr, DM_ROOT_HANDLE); }),
              "fail to export to profile due to bad parameter");
    // Neither failed call may leave a child in the document.
    EXPECT_EQ(ChildrenText(dm.get()), "");
}

TEST(PrestartingProtection, DumpShowsAllowInitTrafficOnlyWhenPresent)
{
    CPrestartingProtection protection;
    // Enable="2" is kept and dumped as it stands, and AllowInitTraffic="0" dumps as Off.
    ImportText(protection, "<PrestartingProtection Enable=\"2\" AllowInitTraffic=\"0\"/>");
    EXPECT_EQ(Text(protection.Dump()), "\n====== PrestartingProtection Dump ======\nEnable: 2\nAllowInitTraffic: Off \n");
    // Clearing AllowInitTraffic removes its line from the dump.
    protection.SetAllowInitTraffic(nullptr);
    EXPECT_EQ(Text(protection.Dump()), "\n====== PrestartingProtection Dump ======\nEnable: 2");
}

TEST(PrestartingProtection, FactoryFunctions)
{
    IPrestartingProtection* protection = CreatePrestartingProtection();
    ASSERT_NE(protection, nullptr);
    const int32_t on = 1;
    protection->SetEnable(&on);
    protection->SetAllowInitTraffic(&on);
    EXPECT_EQ(ExportText(*protection), "<PrestartingProtection Enable=\"1\" AllowInitTraffic=\"1\"/>");
    // CreateNew gives a default object, not a copy of the configured one.
    IPrestartingProtection* fresh = protection->CreateNew();
    EXPECT_EQ(ExportText(*fresh), "<PrestartingProtection/>");
    DeletePrestartingProtection(fresh);
    DeletePrestartingProtection(protection);
    // The factory delete must accept nullptr without throwing.
    DeletePrestartingProtection(nullptr);
}

}  // namespace
