/*
 * Exercises the element helpers: the getter and setter return codes of Opt, table-driven attribute
 * writes and reads over a Flat element, the four ChildFailure patterns for a failing child step,
 * copying into OwnedChild, and text reads that tell a missing attribute from an empty one.
 * Documents come from Parse or NewDocument, and failures are caught through MessageOf or Catch so
 * that messages, reset counts and trace lines can be compared.
 */
#include "ElementKit.h"
#include "Host.h"

#include "TestKit.h"

#include <gtest/gtest.h>

using namespace rbkit;
using namespace rbtest;

namespace {

TEST(Opt, GetterForms)
{
    Opt<int32_t> enable(1);
    int32_t out = 7;
    // On an unmarked Opt, GetStrict returns -2 and leaves out untouched, while GetStrictOrDefault
    // also returns -2 but writes the default 1; a null destination gives -1 from both the quiet
    // and strict forms.
    EXPECT_EQ(enable.GetStrict(&out), -2);
    EXPECT_EQ(out, 7);
    EXPECT_EQ(enable.GetStrictOrDefault(&out), -2);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(enable.GetQuiet(&out), -1);
    EXPECT_EQ(enable.GetQuiet(nullptr), -1);
    EXPECT_EQ(enable.GetStrict(nullptr), -1);
    // Given a message, GetStrict on a null destination throws that message instead of only
    // returning -1.
    EXPECT_EQ(MessageOf([&] { enable.GetStrict(nullptr, "get enalbe failed"); }), "get enalbe failed");

    enable.Set(0);
    EXPECT_EQ(enable.GetStrict(&out), 0);
    EXPECT_EQ(out, 0);
    const int32_t five = 5;
    // SetOrUnmark with a value stores 5; with nullptr it unmarks the Opt but keeps the stored 5,
    // as the next two checks show.
    enable.SetOrUnmark(&five);
    enable.SetOrUnmark(nullptr);
    EXPECT_FALSE(enable.IsPresent());
    EXPECT_EQ(enable.Value(), 5);
    // SetFrom(nullptr) brings back the default 1 rather than keeping the stored value.
    enable.SetFrom(nullptr);
    EXPECT_EQ(enable.Value(), 1);
    // GetGuarded with a null destination returns -7.
    EXPECT_EQ(GetGuarded(enable.Value(), static_cast<int32_t*>(nullptr)), -7);
}

// A flat element described by an attribute table.
struct Flat
{
    // The default 1 is what Value reports while unmarked; Reset clears both and counts its calls,
    // so tests can tell whether a failed read reset the element.
    Opt<int32_t> enable{1};
    Opt<int32_t> alert;
    int resets = 0;
    void Reset()
    {
        enable.Clear();
        alert.Clear();
        ++resets;
    }
};

// Each row names the attribute, its member, the message thrown when writing it fails and the
// message thrown when a read value is bad; Enable has nullptr there, so a bad Enable is left
// absent without failing.
const IntAttribute<Flat> kFlatAttributes[] = {
    {"Enable", &Flat::enable, "set enable failed", nullptr},
    {"Alert", &Flat::alert, "set alert failed", "import flat faild due to bad alert value in the profile"},
};

TEST(AttributeTable, WritesPresentValuesAndReadsThemBack)
{
    Flat flat;
    flat.alert.Set(3);
    DmPtr dm = NewDocument();
    {
        ElementOut out(dm.get(), DM_ROOT_HANDLE, "Flat", "create flat failed");
        WriteAttributes(out, flat, kFlatAttributes);
    }
    // Only the marked Alert is written; enable holds its default 1 but is unmarked, so it is left
    // out.
    EXPECT_EQ(ChildrenText(dm.get()), "<Flat Alert=\"3\"/>");

    struct Case
    {
        const char* xml;
        const char* message;  // nullptr: read without failure
        int32_t enable;
        bool enablePresent;
    } const cases[] = {
        {"<Flat Enable=\"0\" Alert=\"1\"/>", nullptr, 0, true},
        {"<Flat Enable=\"x\"/>", nullptr, 1, false},  // not tested: absent
        {"<Flat Enable=\"0\" Alert=\"\"/>", "import flat faild due to bad alert value in the profile", 1, false},
        {"<Flat Enable=\"0\" Alert=\"-1\"/>", "import flat faild due to bad alert value in the profile", 1, false},
    };
    // A non-number Enable is left absent without failure, while an empty or negative Alert throws
    // its message, resets the element once and takes Enable back to its unmarked default even
    // though it was read as 0.
    for (const Case& c : cases)
    {
        DmPtr in = Parse(c.xml);
        Flat read;
        ElementIn element(in.get(), DM_ROOT_HANDLE, &read);
        const auto thrown = Catch([&] { ReadAttributes(element, read, kFlatAttributes); });
        EXPECT_EQ(thrown ? thrown->message : "", c.message ? c.message : "") << c.xml;
        EXPECT_EQ(read.enable.Value(), c.enable) << c.xml;
        EXPECT_EQ(read.enable.IsPresent(), c.enablePresent) << c.xml;
        EXPECT_EQ(read.resets, c.message ? 1 : 0) << c.xml;
    }
}

TEST(ChildFailure, Patterns)
{
    struct Case
    {
        ChildFailure how;
        const char* message;  // what reaches the caller
        size_t traced;
        bool reset;
    } const cases[] = {
        {PassOn(), "child", 0, false},
        {Wrap("parent"), "parent", 1, false},
        {WrapAndReset("parent"), "parent", 1, true},
        {ResetAndRethrow(), "child", 0, true},
    };
    for (const Case& c : cases)
    {
        TraceCapture trace;
        bool cleaned = false;
        bool reset = false;
        const auto thrown = Catch([&] {
            // The cleanup callback runs in every pattern, the reset callback only in the two reset
            // patterns, and the Wrap forms replace the child message with the parent one and add
            // one trace line.
            RunChildStep(c.how, [] { Fail("child"); }, [&] { cleaned = true; }, [&] { reset = true; });
        });
        ASSERT_TRUE(thrown);
        EXPECT_EQ(thrown->message, c.message);
        EXPECT_EQ(thrown->file, "ElementKit_test.cpp");
        EXPECT_TRUE(cleaned);
        EXPECT_EQ(reset, c.reset);
        EXPECT_EQ(trace.Lines().size(), c.traced);
    }
}

TEST(OwnedChild, SetterCopiesBeforeReplacing)
{
    OwnedChild<IHost> child;
    CHost host;
    host.SetDNSHost("a");
    // SetCopyOf stores a copy made through the factory, so the later change to host does not reach
    // the child.
    child.SetCopyOf(&host, New<CHost>);
    host.SetDNSHost("b");
    EXPECT_STREQ(child.Get()->GetDNSHost(), "a");
    // The child's own object as source must still leave a copy holding "a", so the copy is made
    // before the held object is replaced.
    child.SetCopyOf(child.Get(), New<CHost>);  // its own child
    EXPECT_STREQ(child.Get()->GetDNSHost(), "a");
    // A null source empties the child.
    child.SetCopyOf(nullptr, New<CHost>);
    EXPECT_EQ(child.Get(), nullptr);
}

TEST(DmIo, TextReadsTellMissingFromEmpty)
{
    DmPtr dm = Parse("<E A=\"\" B=\"x\"/>");
    CInlineString text("kept");
    // A missing attribute returns kMissing and leaves the text as it was; an empty attribute
    // returns kValue and overwrites it with "".
    EXPECT_EQ(ReadText(dm.get(), DM_ROOT_HANDLE, "C", &text), Got::kMissing);
    EXPECT_EQ(Text(text), "kept");
    EXPECT_EQ(ReadText(dm.get(), DM_ROOT_HANDLE, "A", &text), Got::kValue);
    EXPECT_EQ(Text(text), "");
    EXPECT_EQ(ReadText(dm.get(), DM_ROOT_HANDLE, "B", &text), Got::kValue);
    EXPECT_EQ(Text(text), "x");
    // The self-closed root has no text content, so ReadElementText reports kMissing, and it has no
    // children.
    EXPECT_EQ(ReadElementText(dm.get(), DM_ROOT_HANDLE, &text), Got::kMissing);
    EXPECT_EQ(CountChildren(dm.get(), DM_ROOT_HANDLE), 0u);
}

}  // namespace
