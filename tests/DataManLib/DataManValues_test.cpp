// Typed values: attributes, element text, CDATA and the value codecs.
#include "DmTestUtil.h"
#include "DmText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// A sentinel preset into outputs; a getter that fails must leave it in place.
constexpr uint32_t kUntouched = 0xDEADBEEF;

// One attribute text with the result code it must give and the number it must store, or kUntouched
// if it must store nothing.
struct NumberCase
{
    const char* text;
    int32_t result;
    uint32_t value;
};

TEST(DataManValues, IntegerAttributes)
{
    // Leading zeros are accepted, and numbers above the 32-bit range clamp to 4294967295. Signs, a
    // hex prefix and blanks anywhere give DM_BAD_VALUE_FORMAT, while an empty value has its own
    // DM_EMPTY_VALUE.
    const NumberCase cases[] = {
        {"80", DM_OK, 80},          {"080", DM_OK, 80},         {"0", DM_OK, 0},
        {"99999999999", DM_OK, 4294967295u}, {"4294967295", DM_OK, 4294967295u},
        {"-1", DM_BAD_VALUE_FORMAT, kUntouched}, {"0x10", DM_BAD_VALUE_FORMAT, kUntouched},
        {" 80", DM_BAD_VALUE_FORMAT, kUntouched}, {"8 0", DM_BAD_VALUE_FORMAT, kUntouched},
        {"+8", DM_BAD_VALUE_FORMAT, kUntouched},  {"", DM_EMPTY_VALUE, kUntouched},
    };
    for (const NumberCase& c : cases) {
        DataManPtr dm = Load(std::string("<A v='") + c.text + "'/>");
        // The length is the size of a uint32_t, and it must still be 4 after every case, whether
        // the read succeeded or failed.
        uint32_t value = kUntouched, length = 4;
        EXPECT_EQ(dm->GetAttributeValue(100, nullptr, "v", DM_TYPE_UINT32, &length, &value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(length, 4u);
    }
    DataManPtr dm = Load("<A v='80'/>");
    uint32_t value = 0, length = 3;
    // Three bytes is too small for a uint32_t, and the getter writes back the 4 it needs.
    EXPECT_EQ(dm->GetAttributeValue(100, nullptr, "v", DM_TYPE_UINT32, &length, &value), DM_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 4u);
    length = 4;
    // A null buffer counts as too small even when the length is right.
    EXPECT_EQ(dm->GetAttributeValue(100, nullptr, "v", DM_TYPE_UINT32, &length, nullptr), DM_BUFFER_TOO_SMALL);
}

TEST(DataManValues, ByteAttributes)
{
    DataManPtr dm = Load("<A a='0a0B' b='abc' c='0g' d='' e='a'/>");
    uint8_t bytes[4] = {0, 0, 0, 0};
    uint32_t length = 2;
    EXPECT_EQ(dm->GetAttributeValue(100, nullptr, "a", DM_TYPE_BYTES, &length, bytes), DM_OK);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0x0B);
    length = 4;
    // An odd count of hex digits gives (3 + 1) / 2 = 2 bytes, and the last lone digit fills the
    // high half, so "abc" gives 0xAB and 0xC0.
    EXPECT_EQ(dm->GetAttributeValue(100, nullptr, "b", DM_TYPE_BYTES, &length, bytes), DM_OK);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(bytes[0], 0xAB);
    EXPECT_EQ(bytes[1], 0xC0);
    length = 4;
    EXPECT_EQ(dm->GetAttributeValue(100, nullptr, "c", DM_TYPE_BYTES, &length, bytes), DM_BAD_VALUE_FORMAT);
    length = 4;
    // An empty value decodes to zero bytes and succeeds, unlike the number getter, which gives
    // DM_EMPTY_VALUE.
    EXPECT_EQ(dm->GetAttributeValue(100, nullptr, "d", DM_TYPE_BYTES, &length, bytes), DM_OK);
    EXPECT_EQ(length, 0u);
    length = 1;
    // Room for one byte cannot hold the two bytes that "0a0B" makes, and the getter reports the 2
    // it needs.
    EXPECT_EQ(dm->GetAttributeValue(100, nullptr, "a", DM_TYPE_BYTES, &length, bytes), DM_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 2u);
    length = 1;
    EXPECT_EQ(dm->GetAttributeValue(100, nullptr, "e", DM_TYPE_BYTES, &length, bytes), DM_OK);
    EXPECT_EQ(bytes[0], 0xA0);  // a lone digit is the high half
}

TEST(DataManValues, TextAttributesAndMissingOnes)
{
    DataManPtr dm = Load("<A t='abc' e=''/>");
    char buffer[8];
    uint32_t length = 3;
    // The needed length counts the terminator, so "abc" needs 4.
    EXPECT_EQ(dm->GetAttributeValue(100, nullptr, "t", DM_TYPE_TEXT, &length, buffer), DM_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(dm->GetAttributeValue(100, nullptr, "t", DM_TYPE_TEXT, &length, buffer), DM_OK);
    EXPECT_STREQ(buffer, "abc");
    // On success the length stays the terminated size and is not reduced to the number of
    // characters.
    EXPECT_EQ(length, 4u);
    length = 1;
    buffer[0] = 'x';
    // An empty value writes only the terminator, which needs a length of 1.
    EXPECT_EQ(dm->GetAttributeValue(100, nullptr, "e", 7, &length, buffer), DM_OK);  // any other type is text
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(length, 1u);
    for (int32_t type : {0, 1, 2}) {
        length = 5;
        // A missing attribute gives DM_ERROR for every type and leaves the length untouched.
        EXPECT_EQ(dm->GetAttributeValue(100, nullptr, "missing", type, &length, buffer), DM_ERROR);
        EXPECT_EQ(length, 5u);
    }
    EXPECT_EQ(dm->GetAttributeValue(100, "Nowhere", "t", DM_TYPE_TEXT, &length, buffer), DM_INVALID_PATH);

    CInlineString out("unchanged");
    // GetAttributeString leaves its output unchanged when it fails.
    EXPECT_EQ(dm->GetAttributeString(100, nullptr, "missing", out), DM_ERROR);
    EXPECT_STREQ(out.GetText(), "unchanged");
    // 1000 characters is far longer than any buffer used above, and the value is set and read
    // whole.
    const std::string longText(1000, 'q');
    ASSERT_EQ(dm->setAttributeValue(100, nullptr, "long", DM_TYPE_TEXT, 0, longText.c_str()), DM_OK);
    EXPECT_EQ(Attr(*dm, 100, nullptr, "long"), longText);
}

TEST(DataManValues, SetAttributeForms)
{
    DataManPtr dm = Load("<A><B/></A>");
    const uint32_t zero = 0, all = 0xFFFFFFFF, negative = static_cast<uint32_t>(-2);
    const uint8_t bytes[] = {0xAB, 0x01};
    // A UINT32 value is stored as decimal text and BYTES as lowercase hex, as the body below
    // shows.
    EXPECT_EQ(dm->setAttributeValue(100, nullptr, "z", DM_TYPE_UINT32, 4, &zero), DM_OK);
    EXPECT_EQ(dm->setAttributeValue(100, nullptr, "m", DM_TYPE_UINT32, 4, &all), DM_OK);
    EXPECT_EQ(dm->setAttributeValue(100, nullptr, "b", DM_TYPE_BYTES, 2, bytes), DM_OK);
    // A null text value sets an empty attribute.
    EXPECT_EQ(dm->setAttributeValue(100, nullptr, "t", DM_TYPE_TEXT, 0, nullptr), DM_OK);
    // A cast from -2 is stored as the unsigned 4294967294.
    EXPECT_EQ(dm->setAttributeValue(100, "B", "n", DM_TYPE_UINT32, 4, &negative), DM_OK);
    // Setting an existing name replaces the value where it stands, so z remains first in the body.
    EXPECT_EQ(dm->setAttributeValue(100, nullptr, "z", DM_TYPE_TEXT, 0, "second"), DM_OK);  // replaced in place
    EXPECT_EQ(Body(*dm), "<A z=\"second\" m=\"4294967295\" b=\"ab01\" t=\"\"><B n=\"4294967294\"/></A>");

    // Values and names the document cannot hold are refused, and nothing changes.
    EXPECT_EQ(dm->setAttributeValue(100, nullptr, "bad name", DM_TYPE_TEXT, 0, "x"), DM_ERROR);
    EXPECT_EQ(dm->setAttributeValue(100, nullptr, nullptr, DM_TYPE_TEXT, 0, "x"), DM_ERROR);
    EXPECT_EQ(dm->setAttributeValue(100, nullptr, "c", DM_TYPE_TEXT, 0, "bell\x07"), DM_ERROR);
    EXPECT_EQ(dm->setAttributeValue(100, nullptr, "c", DM_TYPE_TEXT, 0, "half \xC3"), DM_ERROR);
    EXPECT_EQ(dm->setAttributeValue(100, nullptr, "c", DM_TYPE_TEXT, 0, "\xED\xA0\x80"), DM_ERROR);  // a surrogate
    // A UINT32 value with a null pointer is refused.
    EXPECT_EQ(dm->setAttributeValue(100, nullptr, "c", DM_TYPE_UINT32, 4, nullptr), DM_ERROR);
    EXPECT_EQ(dm->setAttributeValue(100, "Nowhere", "c", DM_TYPE_TEXT, 0, "x"), DM_INVALID_PATH);
    EXPECT_EQ(Body(*dm), "<A z=\"second\" m=\"4294967295\" b=\"ab01\" t=\"\"><B n=\"4294967294\"/></A>");
}

TEST(DataManValues, DeleteAndEnumerateAttributes)
{
    DataManPtr dm = Load("<A first='x' second='yy'><E/></A>");
    uint32_t index = 0, length = 8;
    char buffer[8];
    // The index passed in selects the attribute, and on return it holds the element's attribute
    // count, so it reads 2 for both of A's attributes and 0 for E. The buffer receives the value,
    // not the name, and on success the length is left as given.
    EXPECT_EQ(dm->EnumAttribute(100, nullptr, &index, buffer, &length), DM_OK);
    EXPECT_STREQ(buffer, "x");
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(length, 8u);
    index = 1;
    length = 2;
    // The value "yy" needs 3 bytes with its terminator, and that is what the length reports.
    EXPECT_EQ(dm->EnumAttribute(100, nullptr, &index, buffer, &length), DM_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(index, 2u);
    // An index equal to the count gives DM_NO_MORE_ITEMS.
    EXPECT_EQ(dm->EnumAttribute(100, nullptr, &index, buffer, &length), DM_NO_MORE_ITEMS);
    EXPECT_EQ(index, 2u);
    index = 5;
    EXPECT_EQ(dm->EnumAttribute(100, "E", &index, buffer, &length), DM_NO_MORE_ITEMS);
    EXPECT_EQ(index, 0u);

    EXPECT_EQ(dm->DeleteAttribute(100, nullptr, "missing"), DM_ERROR);
    // A null name gives DM_INVALID_ATTRIBUTE_NAME here, while the setter gives DM_ERROR for the
    // same input.
    EXPECT_EQ(dm->DeleteAttribute(100, nullptr, nullptr), DM_INVALID_ATTRIBUTE_NAME);
    EXPECT_EQ(dm->DeleteAttribute(100, "Nowhere", "first"), DM_INVALID_PATH);
    EXPECT_EQ(dm->DeleteAttribute(100, nullptr, "first"), DM_OK);
    EXPECT_EQ(Body(*dm), "<A second=\"yy\"><E/></A>");
}

TEST(DataManValues, AnAttributeAddedAfterAWalkFoundNoneIsEnumerated)
{
    // The walk stood on an element without attributes when the first one was set.
    DataManPtr dm = Load("<A><E/></A>");
    uint32_t index = 0, length = 8;
    char buffer[8];
    EXPECT_EQ(dm->EnumAttribute(100, "E", &index, buffer, &length), DM_NO_MORE_ITEMS);
    ASSERT_EQ(dm->setAttributeValue(100, "E", "first", DM_TYPE_TEXT, 0, "x"), DM_OK);
    ASSERT_EQ(dm->setAttributeValue(100, "E", "second", DM_TYPE_TEXT, 0, "yy"), DM_OK);
    std::string seen;
    // Walks the indexes upward until the call stops returning DM_OK, and each successful call
    // reports the new count of 2.
    for (uint32_t i = 0;; ++i) {
        index = i;
        length = sizeof buffer;
        if (dm->EnumAttribute(100, "E", &index, buffer, &length) != DM_OK)
            break;
        seen += std::string(buffer) + ";";
        EXPECT_EQ(index, 2u);
    }
    EXPECT_EQ(seen, "x;yy;");
}

TEST(DataManValues, ElementText)
{
    DataManPtr dm = Load("<A><Empty/><Parent><C/></Parent><N>12</N><Bad>1x</Bad><Hex>0A0b</Hex><NoHex>zz</NoHex>"
                         "<Mixed>first<C/>second</Mixed></A>");
    uint32_t value = kUntouched, length = 4;
    char text[16];
    // An element with no children gives DM_NO_CHILD_NODES, one with only an element child gives
    // DM_ERROR, and a path that does not resolve gives DM_INVALID_PATH.
    EXPECT_EQ(dm->GetElementValue(100, "Empty", DM_TYPE_TEXT, &length, text), DM_NO_CHILD_NODES);
    EXPECT_EQ(dm->GetElementValue(100, "Parent", DM_TYPE_TEXT, &length, text), DM_ERROR);
    EXPECT_EQ(dm->GetElementValue(100, "Missing", DM_TYPE_TEXT, &length, text), DM_INVALID_PATH);
    EXPECT_EQ(dm->GetElementValue(100, "N", DM_TYPE_UINT32, &length, &value), DM_OK);
    EXPECT_EQ(value, 12u);
    // Malformed numbers and hexadecimal text fail as attributes do.
    value = kUntouched;
    EXPECT_EQ(dm->GetElementValue(100, "Bad", DM_TYPE_UINT32, &length, &value), DM_BAD_VALUE_FORMAT);
    EXPECT_EQ(value, kUntouched);
    uint8_t bytes[2];
    length = 2;
    EXPECT_EQ(dm->GetElementValue(100, "Hex", DM_TYPE_BYTES, &length, bytes), DM_OK);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0x0B);
    EXPECT_EQ(dm->GetElementValue(100, "NoHex", DM_TYPE_BYTES, &length, bytes), DM_BAD_VALUE_FORMAT);
    // The first text node is read: the one the setter writes.
    length = sizeof text;
    EXPECT_EQ(dm->GetElementValue(100, "Mixed", DM_TYPE_TEXT, &length, text), DM_OK);
    EXPECT_STREQ(text, "first");

    int32_t h = 0;
    ASSERT_EQ(dm->CreateElement(100, "New", &h), DM_OK);
    // The length limits the value to "abc", and a later set replaces it.
    ASSERT_EQ(dm->SetElementValue(static_cast<uint32_t>(h), nullptr, DM_TYPE_TEXT, 3, "abcdef"), DM_OK);
    // Only the first text node is replaced; "second" after the child element stays.
    ASSERT_EQ(dm->SetElementValue(100, "Mixed", DM_TYPE_TEXT, 3, "new"), DM_OK);
    const uint8_t digest[] = {0xFE, 0x01};
    // An element holding only an element child gets its text added after that child, written as
    // lowercase hex.
    ASSERT_EQ(dm->SetElementValue(100, "Parent", DM_TYPE_BYTES, 2, digest), DM_OK);
    const uint32_t number = 7;
    ASSERT_EQ(dm->SetElementValue(100, "N", DM_TYPE_UINT32, 4, &number), DM_OK);
    // A second set replaces the existing text node instead of adding another, and the next line
    // checks that it is still the only child.
    ASSERT_EQ(dm->SetElementValue(static_cast<uint32_t>(h), nullptr, DM_TYPE_TEXT, 2, "xy"), DM_OK);
    EXPECT_EQ(dm->OpenElement(static_cast<uint32_t>(h), 1), 0) << "still one text child";
    EXPECT_EQ(Body(*dm), "<A><Empty/><Parent><C/>fe01</Parent><N>7</N><Bad>1x</Bad><Hex>0A0b</Hex><NoHex>zz</NoHex>"
                         "<Mixed>new<C/>second</Mixed><New>xy</New></A>");
    EXPECT_EQ(dm->SetElementValue(100, "New", DM_TYPE_TEXT, 4, "a\x01" "bc"), DM_ERROR);
    // A parse drops text made only of blanks as layout, so the setter refuses it and the old text stays
    // (blanks holding a carriage return are no layout: they read back).
    for (const char* blank : {" ", "\t\n "})
        EXPECT_EQ(dm->SetElementValue(100, "New", DM_TYPE_TEXT, static_cast<uint32_t>(std::strlen(blank)), blank),
                  DM_ERROR)
            << blank;
    DataManPtr reloaded = Load(Export(*dm));
    length = sizeof text;
    EXPECT_EQ(reloaded->GetElementValue(100, "New", DM_TYPE_TEXT, &length, text), DM_OK);
    EXPECT_STREQ(text, "xy");

    // Setting an empty text succeeds, but a read afterwards still finds no text child.
    ASSERT_EQ(dm->SetElementValue(100, "Empty", DM_TYPE_TEXT, 0, ""), DM_OK);
    length = 4;
    EXPECT_EQ(dm->GetElementValue(100, "Empty", DM_TYPE_UINT32, &length, &value), DM_NO_CHILD_NODES);
}

TEST(DataManValues, CDataSections)
{
    DataManPtr dm = Load("<A><T>text</T><C><![CDATA[one]]><![CDATA[ two]]></C></A>");
    char buffer[32];
    uint32_t length = sizeof buffer;
    EXPECT_EQ(dm->GetElementCDATAValue(100, "C", DM_TYPE_TEXT, &length, buffer), DM_OK);
    // Adjacent sections are read together, as if they were one text.
    EXPECT_STREQ(buffer, "one two");  // adjacent sections read as one text
    length = sizeof buffer;
    // An element with only plain text has no CDATA value: the call gives DM_ERROR and leaves the
    // length alone.
    EXPECT_EQ(dm->GetElementCDATAValue(100, "T", DM_TYPE_TEXT, &length, buffer), DM_ERROR);
    EXPECT_EQ(length, sizeof buffer);

    const char script[] = "if (a[b[0]]>1) x = \"<&>\";";
    // The script holds "]]>" (from "]]>1"). The writer ends the section after "]]" and starts a
    // new one with ">", so no section contains its own terminator, and a read joins them back. The
    // existing text "text" of T stays before the section.
    ASSERT_EQ(dm->SetElementCDATAValue(100, "T", DM_TYPE_TEXT, sizeof script - 1, script), DM_OK);
    // The two sections of C are replaced by one. Inside CDATA the UTF-8 bytes are written raw, not
    // as references.
    ASSERT_EQ(dm->SetElementCDATAValue(100, "C", DM_TYPE_TEXT, 2, "\xC3\xA9"), DM_OK);
    const std::string body = Body(*dm);
    EXPECT_EQ(body, "<A><T>text<![CDATA[if (a[b[0]]]]><![CDATA[>1) x = \"<&>\";]]></T>"
                    "<C><![CDATA[\xC3\xA9]]></C></A>");
    DataManPtr again = Load(Export(*dm));
    length = sizeof buffer;
    EXPECT_EQ(again->GetElementCDATAValue(100, "T", DM_TYPE_TEXT, &length, buffer), DM_OK);
    EXPECT_STREQ(buffer, script);
}

// A parser reads every line end in a document as a line feed; a value the data manager accepted reads
// back as it was, and a second export is the first one.
TEST(DataManValues, CDataWithCarriageReturnsReadsBackUnchanged)
{
    // Carriage returns alone, before line feeds, at either end, and next to "]]>" or blanks, each
    // set both as a CDATA value and as an attribute.
    const std::string values[] = {"line 1\r\nline 2\r\n", "\r", "\r\r\n\r", "\rx", "x\r", "a]]>\r\n]]>b",
                                  "]]\r>", "\r\n", " \r "};
    for (const std::string& value : values) {
        DataManPtr dm = NewDataMan();
        ASSERT_EQ(dm->CreateEmpty("A"), DM_OK);
        int32_t script = 0;
        ASSERT_EQ(dm->CreateElement(100, "Script", &script), DM_OK);
        ASSERT_EQ(dm->SetElementCDATAValue(static_cast<uint32_t>(script), nullptr, DM_TYPE_TEXT,
                                           static_cast<uint32_t>(value.size()), value.c_str()),
                  DM_OK);
        ASSERT_EQ(dm->setAttributeValue(100, nullptr, "v", DM_TYPE_TEXT, 0, value.c_str()), DM_OK);
        const std::string exported = Export(*dm);
        DataManPtr again = Load(exported);
        char buffer[64];
        uint32_t length = sizeof buffer;
        ASSERT_EQ(again->GetElementCDATAValue(100, "Script", DM_TYPE_TEXT, &length, buffer), DM_OK) << exported;
        EXPECT_EQ(std::string(buffer), value) << exported;
        EXPECT_EQ(Attr(*again, 100, nullptr, "v"), value) << exported;
        // A second export must match the first, byte for byte.
        EXPECT_EQ(Export(*again), exported);
    }
}

// Another writer may put a carriage return outside a CDATA section as a reference, with or without
// blanks around it. The parser reads every line end as a line feed, so such a carriage return is never
// layout: it reads as written, next to the sections as part of their value, and alone as text, while
// the indentation of the elements around stays dropped.
TEST(DataManValues, CarriageReturnReferencesAroundCDataReadAsWritten)
{
    const struct
    {
        const char* what;
        const char* body;   // the content of C
        const char* text;   // the text value; nullptr: none
        const char* cdata;  // the CDATA value; nullptr: none
    } cases[] = {
        {"before", "&#13;<![CDATA[a]]>", nullptr, "\ra"},
        {"two before", "&#xD;&#13;<![CDATA[a]]>", nullptr, "\r\ra"},
        {"between", "<![CDATA[a]]>&#13;<![CDATA[b]]>", nullptr, "a\rb"},
        {"after", "<![CDATA[a]]>&#13;", nullptr, "a\r"},
        {"after, with a line feed", "<![CDATA[a]]>&#13;\n", nullptr, "a\r\n"},
        {"blanks between sections", "<![CDATA[a]]> &#13;\n<![CDATA[b]]>", nullptr, "a \r\nb"},
        {"blanks before", "\n&#13;\t<![CDATA[a]]>", nullptr, "\n\r\ta"},
        {"across a comment", "&#13;<!-- c --><![CDATA[a]]>", nullptr, "\ra"},
        {"alone", "&#13;", "\r", nullptr},
        {"alone, with blanks", " &#13;\n", " \r\n", nullptr},
        {"text before a section", "x&#13;<![CDATA[a]]>", "x\r", "a"},
        {"indentation around a section", "\n    <![CDATA[a]]>\n  ", nullptr, "a"},
        {"indentation between sections", "<![CDATA[a]]>\n    <![CDATA[b]]>", nullptr, "ab"},
    };
    // The first call, with length 0 and no buffer, learns the terminated size. Any result other
    // than DM_BUFFER_TOO_SMALL means no such value and gives nullopt. The second call fills the
    // buffer, and the resize drops the terminator.
    const auto read = [](IDataMan& dm, bool cdata) -> std::optional<std::string> {
        uint32_t length = 0;
        const int32_t size = cdata ? dm.GetElementCDATAValue(100, "C", DM_TYPE_TEXT, &length, nullptr)
                                   : dm.GetElementValue(100, "C", DM_TYPE_TEXT, &length, nullptr);
        if (size != DM_BUFFER_TOO_SMALL)
            return std::nullopt;
        std::string value(length, '\0');
        const int32_t result = cdata ? dm.GetElementCDATAValue(100, "C", DM_TYPE_TEXT, &length, value.data())
                                     : dm.GetElementValue(100, "C", DM_TYPE_TEXT, &length, value.data());
        EXPECT_EQ(result, DM_OK);
        value.resize(length - 1);
        return value;
    };
    const auto expect = [](const char* value) {
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    for (const auto& c : cases) {
        // The body is wrapped in indented layout with a sibling D, so each case also checks that
        // the layout around C is dropped.
        DataManPtr dm = Load(std::string("<A>\n  <C>") + c.body + "</C>\n  <D/>\n</A>");
        EXPECT_EQ(read(*dm, false), expect(c.text)) << c.what;
        EXPECT_EQ(read(*dm, true), expect(c.cdata)) << c.what;
        // The indentation of A is no text of A.
        const std::string exported = Export(*dm);
        EXPECT_NE(exported.find("<A><C>"), std::string::npos) << c.what << ": " << exported;
        EXPECT_NE(exported.find("</C><D/></A>"), std::string::npos) << c.what << ": " << exported;

        // Read, write, read: the tree written out, and the values set anew in a fresh document.
        DataManPtr again = Load(exported);
        EXPECT_EQ(read(*again, false), expect(c.text)) << c.what << ": " << exported;
        EXPECT_EQ(read(*again, true), expect(c.cdata)) << c.what << ": " << exported;
        EXPECT_EQ(Export(*again), exported) << c.what;
        // A fresh document is built from the expected values through the setters and must read
        // back the same, so setter and parser agree.
        DataManPtr fresh = NewDataMan();
        ASSERT_EQ(fresh->CreateEmpty("A"), DM_OK);
        int32_t h = 0;
        ASSERT_EQ(fresh->CreateElement(100, "C", &h), DM_OK);
        if (c.text != nullptr) {
            ASSERT_EQ(fresh->SetElementValue(100, "C", DM_TYPE_TEXT, static_cast<uint32_t>(std::strlen(c.text)), c.text),
                      DM_OK)
                << c.what;
        }
        if (c.cdata != nullptr) {
            ASSERT_EQ(fresh->SetElementCDATAValue(100, "C", DM_TYPE_TEXT, static_cast<uint32_t>(std::strlen(c.cdata)),
                                                  c.cdata),
                      DM_OK)
                << c.what;
        }
        DataManPtr reread = Load(Export(*fresh));
        EXPECT_EQ(read(*reread, false), expect(c.text)) << c.what;
        EXPECT_EQ(read(*reread, true), expect(c.cdata)) << c.what;
    }
}

// Blanks holding a carriage-return reference between elements are still layout: kept as text, they would
// stand among the children that lists open by node index, and a read and write would not give the text
// written before.
TEST(DataManValues, CarriageReturnReferencesBetweenElementsStayLayout)
{
    const char* const written = "<A><B/><C>x</C><D><E/></D></A>";
    // Each layout contains a carriage-return reference, alone or among blanks and line ends.
    for (const char* layout : {"&#13;", "&#13;&#10;", "&#13;\n  ", " &#13; "}) {
        std::string xml = "<A>";
        // The layout is put before every tag inside A, at both nesting levels.
        for (const char* part : {"<B/>", "<C>x</C>", "<D>", "<E/>", "</D>"})
            xml += std::string(layout) + part;
        xml += std::string(layout) + "</A>";
        DataManPtr dm = Load(xml);
        EXPECT_EQ(Body(*dm), written) << xml;
        // Child 1 is C: no text node stands before it.
        const int32_t c = dm->OpenElement(100, 1);
        ASSERT_GT(c, 0) << xml;
        EXPECT_EQ(Name(*dm, c), "C") << xml;
        // The handle from OpenElement is released once the checks on it are done.
        EXPECT_EQ(dm->CloseElement(static_cast<uint32_t>(c)), DM_OK);
    }
    // So the setter takes such blanks only for an element without other children.
    DataManPtr dm = Load(written);
    // D has an element child, so a text made only of a carriage return is refused there.
    EXPECT_EQ(dm->SetElementValue(100, "D", DM_TYPE_TEXT, 1, "\r"), DM_ERROR);
    EXPECT_EQ(dm->SetElementValue(100, "C", DM_TYPE_TEXT, 2, "\r\n"), DM_OK);
    // The carriage return is written as a reference and the line feed raw, which the reload in the
    // next check reads back unchanged.
    EXPECT_EQ(Body(*dm), "<A><B/><C>&#13;\n</C><D><E/></D></A>");
    EXPECT_EQ(Body(*Load(Export(*dm))), Body(*dm));
}

// A text beyond the parser's default limit of 10,000,000 bytes (a 16 MB script body) still loads.
TEST(DataManValues, CDataBeyondTenMegabytes)
{
    // 16 MB minus one byte is well over the limit named above.
    const std::string body(16 * 1024 * 1024 - 1, 's');
    DataManPtr dm = Load("<A><![CDATA[" + body + "]]></A>");
    uint32_t length = 0;
    // The size query returns the body length plus one for the terminator.
    EXPECT_EQ(dm->GetElementCDATAValue(100, nullptr, DM_TYPE_TEXT, &length, nullptr), DM_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, body.size() + 1);
}

TEST(DataManCodecs, DecimalHexAndUtf8)
{
    // An empty text counts as decimal here; the empty case is rejected only by the attribute
    // getter's separate DM_EMPTY_VALUE check.
    EXPECT_TRUE(dataman::IsDecimalText(""));
    EXPECT_TRUE(dataman::IsDecimalText("0123456789"));
    EXPECT_FALSE(dataman::IsDecimalText("12a"));
    // One past the 32-bit range clamps to the maximum.
    EXPECT_EQ(dataman::DecimalTextToUint32("4294967296"), 4294967295u);
    std::string hex;
    const uint8_t bytes[] = {0x0A, 0xFF, 0x00};
    dataman::BytesToHexText(bytes, 3, hex);
    EXPECT_EQ(hex, "0aff00");
    uint8_t byte = 0;
    // A single digit fills the high half of the byte, as in the byte attributes above.
    EXPECT_TRUE(dataman::HexPairToByte("A", &byte));
    EXPECT_EQ(byte, 0xA0);
    EXPECT_FALSE(dataman::HexPairToByte("g0", &byte));

    struct Utf8Case
    {
        // UTF-16 input, the count of units to convert, and the UTF-8 bytes it must give.
        std::u16string text;
        int32_t count;
        std::vector<uint8_t> bytes;
    };
    // A count of -1 converts up to and including the terminator, so "A" gives two bytes. A
    // surrogate is encoded on its own as three bytes.
    const Utf8Case cases[] = {
        {u"\u00E9", 1, {0xC3, 0xA9}},
        {u"\u20AC", 1, {0xE2, 0x82, 0xAC}},
        {u"A", -1, {0x41, 0x00}},
        {u"\xD83D", 1, {0xED, 0xA0, 0xBD}},  // surrogates one by one
    };
    for (const Utf8Case& c : cases) {
        const auto size = static_cast<int32_t>(c.bytes.size());
        // With no output buffer, the call returns the size it needs.
        EXPECT_EQ(dataman::Ucs2ToUtf8(c.text.c_str(), c.count, nullptr, 0), size);
        std::vector<uint8_t> out(c.bytes.size());
        EXPECT_EQ(dataman::Ucs2ToUtf8(c.text.c_str(), c.count, reinterpret_cast<char*>(out.data()),
                                      static_cast<uint32_t>(out.size())),
                  size);
        EXPECT_EQ(out, c.bytes);
        // An output one byte short gives -1.
        EXPECT_EQ(dataman::Ucs2ToUtf8(c.text.c_str(), c.count, reinterpret_cast<char*>(out.data()),
                                      static_cast<uint32_t>(out.size() - 1)),
                  -1);
    }
}

}  // namespace
