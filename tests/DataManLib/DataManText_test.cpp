// The document text: what a parse keeps, the seven-bit writer, and the file forms.
#include "AtomicFile.h"
#include "DmTestUtil.h"
#include "DmText.h"
#include "Trace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads in binary so the "\r\n" and "\r\r\n" line ends of exported files are compared byte for
// byte; a file that cannot be opened yields an empty string, which the fixture test checks before
// it parses anything.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Puts the process id in the name, so test processes running side by side in the shared temporary
// folder do not overwrite each other's files.
std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() /
            (std::string("datamanlib_") + std::to_string(::getpid()) + "_" + name))
        .string();
}

// True when no byte has its high bit set, and true for an empty text.
bool SevenBit(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

TEST(DataManText, ProfileFixtureRoundTripsToTheExpectedBytes)
{
    // Both fixtures are read from the folder named by DATAMANLIB_FIXTURES, which the build
    // defines.
    const std::string indented = ReadFile(DATAMANLIB_FIXTURES "/profile_indented.xml");
    const std::string expected = ReadFile(DATAMANLIB_FIXTURES "/profile_expected.xml");
    ASSERT_FALSE(indented.empty());
    DataManPtr dm = Load(indented);
    const std::string exported = Export(*dm);
    EXPECT_EQ(exported, expected);
    // Outside CDATA every character is seven-bit.
    const size_t cdata = exported.find("<![CDATA[");
    EXPECT_TRUE(SevenBit(exported.substr(0, cdata)));
    // Blank text, the comment and the processing instruction are gone, so the children count true.
    uint32_t count = 0;
    // CountChildElements reports the count through its pointer and returns DM_NO_MORE_ITEMS once
    // it has walked all the children.
    EXPECT_EQ(dm->CountChildElements(100, "HalberdProfile/GlobalGroups", &count), DM_NO_MORE_ITEMS);
    EXPECT_EQ(count, 3u);
    // Attribute values read back as raw UTF-8 bytes, not as the numeric references the writer puts
    // in the file.
    EXPECT_EQ(Attr(*dm, 100, "HalberdProfile/GlobalGroups/SecurityRule", "Name"), "R\xC3\xA8gle 1");
    // The stored value holds the angle brackets, quotes and tab decoded, whatever form they had in
    // the fixture.
    EXPECT_EQ(Attr(*dm, 100, "HalberdProfile/GlobalGroups/HostGroup", "Description"),
              "Zugriff <intern> \"alle\"\tTab");
    // And the written text reads back to the same document.
    DataManPtr again = Load(exported);
    // Exporting the reloaded text gives the expected bytes again, so the written form is stable
    // under a second round.
    EXPECT_EQ(Export(*again), expected);
}

TEST(DataManText, EscapingOfAttributesAndText)
{
    DataManPtr dm = NewDataMan();
    ASSERT_EQ(dm->CreateEmpty("R"), DM_OK);
    // Covers every character the writer escapes, plus UTF-8 sequences of two, three and four
    // bytes.
    const char value[] = "a&b<c>d\"e'f\tg\nh\ri \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\x92";
    // A length of 0 with a text value makes the setter read up to the terminating NUL.
    ASSERT_EQ(dm->setAttributeValue(100, nullptr, "v", DM_TYPE_TEXT, 0, value), DM_OK);
    // sizeof counts the terminator, so subtracting one passes exactly the characters.
    ASSERT_EQ(dm->SetElementValue(100, nullptr, DM_TYPE_TEXT, sizeof value - 1, value), DM_OK);
    // Attributes and element text escape differently. An attribute writes &quot; and turns tab,
    // line feed and carriage return into references, but leaves '>' and the apostrophe. Text
    // writes &gt; and keeps tab, line feed and quote raw. Both sides write each non-ASCII
    // character as one decimal reference, so the four-byte sequence becomes a single reference and
    // not a pair.
    EXPECT_EQ(Body(*dm), "<R v=\"a&amp;b&lt;c>d&quot;e'f&#9;g&#10;h&#13;i &#233; &#8364; &#128274;\">"
                         "a&amp;b&lt;c&gt;d\"e'f\tg\nh&#13;i &#233; &#8364; &#128274;</R>");
    DataManPtr again = Load(Export(*dm));
    EXPECT_EQ(Attr(*again, 100, nullptr, "v"), value);
    char text[64];
    uint32_t length = sizeof text;
    // length goes in as the buffer's capacity; the 64 bytes are enough for the value and its
    // terminator.
    ASSERT_EQ(again->GetElementValue(100, nullptr, DM_TYPE_TEXT, &length, text), DM_OK);
    EXPECT_STREQ(text, value);
}

// Long texts are looked at many characters at a time: a character that needs a reference, or that no
// document may hold, is found wherever it stands in such a run; and a text of references, far longer
// written than held, is written whole.
TEST(DataManText, EveryCharacterIsFoundWhereverItStandsInALongText)
{
    // The setter accepts every one of these, and each must come back unchanged while the export
    // stays seven-bit.
    const std::vector<std::string> marked = {"&", "<", ">", "\"", "\t", "\n", "\r", "\x7F", "\xC3\xA9", "\xF0\x9F\x94\x92"};
    for (size_t at = 0; at <= 40; ++at) {
        for (const std::string& mark : marked) {
            // The value is 40 filler characters with the mark placed after at of them, so across
            // the loop the mark moves from the first position to the last.
            const std::string value = std::string(at, 'x') + mark + std::string(40 - at, 'y');
            DataManPtr dm = NewDataMan();
            ASSERT_EQ(dm->CreateEmpty("R"), DM_OK);
            ASSERT_EQ(dm->setAttributeValue(100, nullptr, "v", DM_TYPE_TEXT, 0, value.c_str()), DM_OK);
            ASSERT_EQ(dm->SetElementValue(100, nullptr, DM_TYPE_TEXT, static_cast<uint32_t>(value.size()),
                                          value.c_str()),
                      DM_OK);
            const std::string exported = Export(*dm);
            EXPECT_TRUE(SevenBit(exported)) << at;
            DataManPtr again = Load(exported);
            EXPECT_EQ(Attr(*again, 100, nullptr, "v"), value) << at;
            // One byte more than the value leaves room exactly for the terminator.
            std::vector<char> text(value.size() + 1);
            uint32_t length = static_cast<uint32_t>(text.size());
            ASSERT_EQ(again->GetElementValue(100, nullptr, DM_TYPE_TEXT, &length, text.data()), DM_OK);
            EXPECT_EQ(std::string(text.data()), value) << at;
        }
        // Control characters other than tab, line feed and carriage return, a lone lead byte, the
        // byte 0xFF and an encoded surrogate are all refused, wherever they stand in the run.
        for (const std::string& refused : {std::string("\x01"), std::string("\x1F"), std::string("\xC3"),
                                          std::string("\xFF"), std::string("\xED\xA0\x80")}) {
            const std::string value = std::string(at, 'x') + refused + std::string(40 - at, 'y');
            DataManPtr dm = NewDataMan();
            ASSERT_EQ(dm->CreateEmpty("R"), DM_OK);
            EXPECT_EQ(dm->setAttributeValue(100, nullptr, "v", DM_TYPE_TEXT, 0, value.c_str()), DM_ERROR) << at;
        }
    }
    // 20000 repetitions of a three-byte sequence plus '&' make 80000 bytes. Going by the escaping
    // test, each repetition is written as a seven-byte reference and &amp; (12 bytes), about
    // 240000 in all, which is more than the 160000 the next check requires.
    std::string euros;
    for (int i = 0; i < 20000; ++i)
        euros += "\xE2\x82\xAC&";
    DataManPtr dm = NewDataMan();
    ASSERT_EQ(dm->CreateEmpty("R"), DM_OK);
    ASSERT_EQ(dm->setAttributeValue(100, nullptr, "v", DM_TYPE_TEXT, 0, euros.c_str()), DM_OK);
    const std::string exported = Export(*dm);
    EXPECT_GT(exported.size(), 2 * euros.size());
    // The whole value reads back, so the writer did not stop short even though its output far
    // exceeds the stored size.
    EXPECT_EQ(Attr(*Load(exported), 100, nullptr, "v"), euros);
}

TEST(DataManText, ParseKeepsElementsTextsAndCData)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Each pair is a parser input and the body it must export. The cases show that comments,
    // processing instructions and layout blanks are dropped, that the encoding declaration is
    // honoured, that references are decoded and re-escaped on output, and that namespace
    // declarations are kept as ordinary attributes in their written order.
    const Case cases[] = {
        {"<a>\n  <b/>\n  <!-- c -->\n  <b/>\n</a>", "<a><b/><b/></a>"},
        {"<a>x<!--c-->y<?pi?>z</a>", "<a>xyz</a>"},               // neighbours joined once the comment goes
        {"<a>x <!--c--> <b/> y</a>", "<a>x <b/> y</a>"},          // a blank run between markup is no text
        {"<a> x </a>", "<a> x </a>"},                             // text with content keeps its blanks
        {"<a><![CDATA[ ]]></a>", "<a><![CDATA[ ]]></a>"},         // a blank CDATA section stays
        {"<a>&#233;&amp;&#x41;</a>", "<a>&#233;&amp;A</a>"},
        {"<?xml version='1.0' encoding='ISO-8859-1'?><a v='\xE9'/>", "<a v=\"&#233;\"/>"},
        {"<p:a xmlns:p='urn:x' p:b='1'><p:c/></p:a>", "<p:a xmlns:p=\"urn:x\" p:b=\"1\"><p:c/></p:a>"},
        {"<a xmlns='urn:d' v='1'><b/></a>", "<a xmlns=\"urn:d\" v=\"1\"><b/></a>"},
        {"<a xml:lang='de'/>", "<a xml:lang=\"de\"/>"},
        {"<a xmlns:p='&amp;'/>", "<a xmlns:p=\"&amp;\"/>"},              // found by the fuzzer
        {"<a xmlns='&amp;' v='&amp;#38;&#38;#38;'/>", "<a xmlns=\"&amp;\" v=\"&amp;#38;&amp;#38;\"/>"},
        {"<a b='1' xmlns:p='' c='&#38;'/>", "<a b=\"1\" xmlns:p=\"\" c=\"&amp;\"/>"},  // declarations as written
    };
    // Every case also goes through a second export and parse, so the expected body must be a fixed
    // point of reading and writing.
    for (const Case& c : cases) {
        DataManPtr dm = Load(c.in);
        EXPECT_EQ(Body(*dm), c.out) << c.in;
        DataManPtr again = Load(Export(*dm));
        EXPECT_EQ(Body(*again), c.out) << "second pass of " << c.in;
    }
    // Prefixed names are stored as written; lookups by name or path use the prefix, and the xmlns
    // declaration reads like any other attribute.
    DataManPtr dm = Load("<p:a xmlns:p='urn:x' p:b='1'><p:c/></p:a>");
    EXPECT_EQ(Name(*dm, 100), "p:a");
    EXPECT_EQ(Attr(*dm, 100, nullptr, "p:b"), "1");
    EXPECT_EQ(Attr(*dm, 100, nullptr, "xmlns:p"), "urn:x");
    // The first handle opened below the root, which has handle 100, is 101.
    EXPECT_EQ(dm->OpenElement("p:a/p:c"), 101);
}

std::string Repeat(const std::string& part, size_t times)
{
    std::string text;
    // Reserving first avoids regrowing a string that can be thousands of parts long; zero times
    // gives an empty string.
    text.reserve(part.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

// Returns the raw result code of a parse on a fresh data manager; the third argument is a name
// passed along with the text.
int32_t Import(const std::string& xml)
{
    DataManPtr dm = NewDataMan();
    return dm->ImportFromStream(xml.c_str(), static_cast<uint32_t>(xml.size()), "limits.xml");
}

// Whatever the setters build, a parse reads back; one step beyond, both refuse.
TEST(DataManText, SettersAndParseShareTheLimits)
{
    using dataman::kMaxDepth;
    using dataman::kMaxNameLength;
    using dataman::kMaxValueLength;

    DataManPtr deep = NewDataMan();
    ASSERT_EQ(deep->CreateEmpty("D"), DM_OK);
    // The root made by CreateEmpty has handle 100 and counts as depth 1, so the loop adds depths 2
    // through kMaxDepth, and each new child becomes the next parent through the loop's increment.
    uint32_t h = 100;
    int32_t child = 0;
    for (size_t depth = 2; depth <= kMaxDepth; ++depth, h = static_cast<uint32_t>(child))
        ASSERT_EQ(deep->CreateElement(h, "D", &child), DM_OK) << depth;
    // One level below kMaxDepth is refused.
    EXPECT_EQ(deep->CreateElement(h, "D", &child), DM_ELEMENT_NOT_CREATED);
    // A two-step path from the handle just before the deepest one is refused as a whole, and the
    // next check shows no element was left at child index 1.
    EXPECT_EQ(deep->CreateElement(h - 1, "E/F", &child), DM_ELEMENT_NOT_CREATED);
    EXPECT_EQ(deep->OpenElement(h - 1, 1), 0) << "nothing half-built";
    const std::string deepest = Export(*deep);
    EXPECT_EQ(Export(*Load(deepest)), deepest);
    // A parse nested one level past kMaxDepth fails with DM_NO_DOCUMENT_ELEMENT instead of
    // building a partial tree.
    EXPECT_EQ(Import(Repeat("<D>", kMaxDepth + 1) + Repeat("</D>", kMaxDepth + 1)), DM_NO_DOCUMENT_ELEMENT);

    // The longest values, with the longest escapes.
    const std::string quotes(kMaxValueLength, '"');
    const std::string angles(kMaxValueLength, '<');
    const std::string plain(kMaxValueLength, 'x');
    const std::string name(kMaxNameLength, 'n');
    DataManPtr large = NewDataMan();
    ASSERT_EQ(large->CreateEmpty("L"), DM_OK);
    ASSERT_EQ(large->setAttributeValue(100, nullptr, "q", DM_TYPE_TEXT, 0, quotes.c_str()), DM_OK);
    ASSERT_EQ(large->SetElementValue(100, nullptr, DM_TYPE_TEXT, kMaxValueLength, angles.c_str()), DM_OK);
    ASSERT_EQ(large->SetElementCDATAValue(100, nullptr, DM_TYPE_TEXT, kMaxValueLength, plain.c_str()), DM_OK);
    // The longest name is used both as an element name and as an attribute name.
    ASSERT_EQ(large->CreateElement(100, name.c_str(), &child), DM_OK);
    ASSERT_EQ(large->setAttributeValue(100, nullptr, name.c_str(), DM_TYPE_TEXT, 0, "1"), DM_OK);
    const std::string largest = Export(*large);
    DataManPtr reloaded = Load(largest);
    EXPECT_EQ(Export(*reloaded), largest);
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing both very long strings.
    EXPECT_TRUE(Attr(*reloaded, 100, nullptr, "q") == quotes);

    // Each value or name is one character over its limit.
    const std::string longer = plain + 'x';
    const std::string longerName = name + 'n';
    EXPECT_EQ(large->setAttributeValue(100, nullptr, "q", DM_TYPE_TEXT, 0, longer.c_str()), DM_ERROR);
    EXPECT_EQ(large->SetElementValue(100, nullptr, DM_TYPE_TEXT, kMaxValueLength + 1, longer.c_str()), DM_ERROR);
    EXPECT_EQ(large->SetElementCDATAValue(100, nullptr, DM_TYPE_TEXT, kMaxValueLength + 1, longer.c_str()), DM_ERROR);
    EXPECT_EQ(large->CreateElement(100, longerName.c_str(), &child), DM_ERROR);
    EXPECT_EQ(large->setAttributeValue(100, nullptr, longerName.c_str(), DM_TYPE_TEXT, 0, "1"), DM_ERROR);
    EXPECT_EQ(Export(*large), largest) << "refused values change nothing";
    // Each text goes one step past a limit on the parse side. The third relies on the comment
    // being dropped: the text before and after it joins into kMaxValueLength + 1 characters, so
    // joined text is measured as a whole.
    for (const std::string& text : {"<L q='" + longer + "'/>", "<L>" + longer + "</L>",
                                    "<L>" + plain + "<!-- -->x</L>", "<L><![CDATA[" + longer + "]]></L>",
                                    "<" + longerName + "/>", "<L " + longerName + "='1'/>"})
        EXPECT_EQ(Import(text), DM_NO_DOCUMENT_ELEMENT) << text.substr(0, 40);
}

// Collects every line handed to the trace function; each test clears it before installing
// CaptureTrace.
std::vector<std::string> g_traces;
int CaptureTrace(const char* text)
{
    g_traces.emplace_back(text);
    return 0;
}

TEST(DataManFiles, ExportWritesTextModeLinesAndImportReadsThemBack)
{
    const std::string path = TempPath("export.xml");
    DataManPtr dm = Load("<Profile a='1'><Rule/></Profile>");
    ASSERT_EQ(dm->ExportToFile(path.c_str()), DM_OK);
    // The file starts with the declaration using apostrophes, followed by "\r\n", the body, and a
    // closing "\r\r\n".
    EXPECT_EQ(ReadFile(path),
              "<?xml version='1.0' encoding='UTF-8' ?>\r\n<Profile a=\"1\"><Rule/></Profile>\r\r\n");
    const int32_t rule = dm->OpenElement("Rule");
    const std::string subPath = TempPath("sub.xml");
    // Exporting a subtree writes only the element behind the handle, with the same declaration and
    // line ends.
    ASSERT_EQ(dm->ExportSubTreeToFile(static_cast<uint32_t>(rule), subPath.c_str()), DM_OK);
    EXPECT_EQ(ReadFile(subPath), "<?xml version='1.0' encoding='UTF-8' ?>\r\n<Rule/>\r\r\n");

    DataManPtr loaded = NewDataMan();
    // ImportFromFile reports success on standard error, and the capture checks that exact line.
    testing::internal::CaptureStderr();
    EXPECT_EQ(loaded->ImportFromFile(path.c_str()), DM_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "XML document loaded successfully\n");
    EXPECT_EQ(Body(*loaded), "<Profile a=\"1\"><Rule/></Profile>");
    // A loaded document is refused before anything is parsed.
    EXPECT_EQ(loaded->ImportFromFile(subPath.c_str()), DM_ERROR);
    EXPECT_EQ(Body(*loaded), "<Profile a=\"1\"><Rule/></Profile>");
    std::remove(path.c_str());
    std::remove(subPath.c_str());
}

TEST(DataManFiles, FileFailures)
{
    DataManPtr none = NewDataMan();
    // A null name, an empty name, a missing file and a directory all give the same
    // DM_INVALID_FILE_NAME.
    EXPECT_EQ(none->ImportFromFile(nullptr), DM_INVALID_FILE_NAME);
    EXPECT_EQ(none->ImportFromFile(""), DM_INVALID_FILE_NAME);
    EXPECT_EQ(none->ImportFromFile("/nonexistent/profile.xml"), DM_INVALID_FILE_NAME);
    EXPECT_EQ(none->ImportFromFile(std::filesystem::temp_directory_path().c_str()), DM_INVALID_FILE_NAME);

    const std::string bad = TempPath("bad.xml");
    std::ofstream(bad) << "<a>\n<b></a>";
    testing::internal::CaptureStderr();
    EXPECT_EQ(none->ImportFromFile(bad.c_str()), DM_ERROR);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("\nError on line 2, position"), std::string::npos) << report;  // after the reason
    EXPECT_NE(report.find(bad), std::string::npos) << report;
    std::remove(bad.c_str());

    // Nothing to export: an existing file is left as it was.
    const std::string keep = TempPath("keep.xml");
    std::ofstream(keep) << "old";
    // With no document loaded, both exports give DM_INVALID_FILE_NAME even when the name is valid.
    EXPECT_EQ(none->ExportToFile(keep.c_str()), DM_INVALID_FILE_NAME);
    EXPECT_EQ(none->ExportSubTreeToFile(100, keep.c_str()), DM_INVALID_FILE_NAME);
    EXPECT_EQ(ReadFile(keep), "old");
    std::remove(keep.c_str());

    DataManPtr dm = Load("<Profile Digest='0123456789abcdef'/>");
    EXPECT_EQ(dm->ExportToFile(nullptr), DM_INVALID_FILE_NAME);
    EXPECT_EQ(dm->ExportSubTreeToFile(100, ""), DM_INVALID_FILE_NAME);
    // A missing folder gives DM_EXPORT_NOT_WRITTEN, and no file is created.
    EXPECT_EQ(dm->ExportToFile("/nonexistent/dir/out.xml"), DM_EXPORT_NOT_WRITTEN);
    EXPECT_FALSE(std::filesystem::exists("/nonexistent/dir/out.xml"));
    // A failed write reports the file, never the document's text, and leaves the old file whole.
    std::ofstream(keep) << "old";
    g_traces.clear();
    SetTraceFunction(CaptureTrace);
    // Every write through the atomic file now fails with ENOSPC, which forces the failure path
    // without a full disk.
    SetAtomicFileWriteFunction([](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    });
    EXPECT_EQ(dm->ExportToFile(keep.c_str()), DM_EXPORT_NOT_WRITTEN);
    // Both hooks are reset before the ASSERT below, which would otherwise return from the test
    // with them still installed.
    SetAtomicFileWriteFunction(nullptr);
    SetTraceFunction(nullptr);
    ASSERT_EQ(g_traces.size(), 1u);
    // The trace line is compared whole, so neither the Digest value nor any other part of the
    // document can appear in it.
    EXPECT_EQ(g_traces[0], "Error!!! : Failed to Export the file, Name  " + keep + "\n");
    EXPECT_EQ(ReadFile(keep), "old");
    std::remove(keep.c_str());
}

TEST(DataManFiles, ExportReplacesTheFileWholeAndOwnerOnly)
{
    const std::filesystem::path folder = TempPath("export_folder");
    std::filesystem::create_directory(folder);
    const std::string path = (folder / "profile.xml").string();
    std::ofstream(path) << "old";
    // The old file starts readable by group and others (0644), so the check after the export shows
    // that the new file does not inherit that mode.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    DataManPtr dm = Load("<Profile Digest='0123456789abcdef'/>");
    ASSERT_EQ(dm->ExportToFile(path.c_str()), DM_OK);
    EXPECT_EQ(ReadFile(path), "<?xml version='1.0' encoding='UTF-8' ?>\r\n<Profile Digest=\"0123456789abcdef\"/>\r\r\n");
    // The replaced file is owner read and write only.
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(folder);
}

TEST(DataManFiles, AnExportThroughAFolderAnyoneMayWriteIsRefused)
{
    const std::filesystem::path folder = TempPath("export_open_folder");
    std::filesystem::create_directory(folder);
    // Write permission for everyone without the sticky bit is the case the export refuses.
    std::filesystem::permissions(folder, std::filesystem::perms::all);  // 0777, not sticky
    const std::string path = (folder / "profile.xml").string();
    std::ofstream(path) << "old";
    DataManPtr dm = Load("<Profile/>");
    g_traces.clear();
    SetTraceFunction(CaptureTrace);
    EXPECT_EQ(dm->ExportToFile(path.c_str()), DM_EXPORT_NOT_WRITTEN);
    SetTraceFunction(nullptr);
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    bool named = false;
    // The trace may hold several lines; the test needs one that names the folder, its owner and
    // its mode.
    for (const std::string& line : g_traces)
        named = named || (line.find("the folder " + folder.string() + " (owner ") != std::string::npos &&
                          line.find("mode 0777) may be written by other users and is not sticky") != std::string::npos);
    EXPECT_TRUE(named);
    std::filesystem::remove_all(folder);
}

}  // namespace
