/*
 * Builds program files in memory, byte by byte, to test how AppFileInfo reads a file's description
 * and version. Node and its helpers lay out a version information tree, and PeFile wraps the tree
 * in a minimal PE32 file whose one resource section holds it. Describe hands such a buffer to the
 * reader under a path whose file name, Tool.exe, is the fallback description. The tests cover the
 * string table of the file's own translation, the 040904E4 table as a second choice, truncated and
 * patched files, reading from a file on disk, and the rewriting of version texts.
 */
#include "AppFileInfo.h"
#include "PlatformTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platformtest;
using woxfc::AppFileInfo;

namespace {

// ---- a version information tree, built node by node ----

void Pad4(std::string& s)
{
    // Pads with zero bytes to a multiple of 4, the boundary each value and each child starts on.
    while (s.size() % 4 != 0)
        s += '\0';
}

// Little-endian, into bytes that must already exist: it overwrites and never grows the string.
void Put16(std::string& s, size_t at, uint32_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}

void Put32(std::string& s, size_t at, uint32_t v)
{
    Put16(s, at, v & 0xFFFF);
    Put16(s, at + 2, v >> 16);
}

// Little-endian UTF-16 code units, then a two-byte NUL; a character outside the 16-bit range is
// already a surrogate pair of two units in the u16string.
std::string Utf16(const std::u16string& text)
{
    std::string out;
    for (const char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out + std::string(2, '\0');
}

// A six-byte head of total length, value length and type, then the key, padding, the value, and
// each child on a 4-byte boundary. The head is written last, once the size is known: a node with
// key "A" and no value is 6 + 4 bytes of key and NUL + 2 of padding = 12 bytes.
std::string Node(const std::u16string& key, uint16_t type, const std::string& value, uint16_t valueLength,
                 const std::vector<std::string>& children = {})
{
    std::string n(6, '\0');
    n += Utf16(key);
    Pad4(n);
    n += value;
    for (const std::string& child : children) {
        Pad4(n);
        n += child;
    }
    Put16(n, 0, static_cast<uint32_t>(n.size()));
    Put16(n, 2, valueLength);
    Put16(n, 4, type);
    return n;
}

std::string String(const std::u16string& key, const std::u16string& text)
{
    // Type 1 marks text; the value length counts UTF-16 units including the NUL, not bytes.
    return Node(key, 1, Utf16(text), static_cast<uint16_t>(text.size() + 1));
}

std::string Translation(uint16_t language, uint16_t codePage)
{
    std::string value(4, '\0');
    Put16(value, 0, language);
    Put16(value, 2, codePage);
    // The value is the language then the code page, the two halves of a string table's key: 0x0407
    // and 0x04B0 name the table "040704B0".
    return Node(u"VarFileInfo", 1, "", 0, {Node(u"Translation", 0, value, 4)});
}

std::string VersionInfo(const std::vector<std::string>& children)
{
    // The root's value is 52 zero bytes in the place of the fixed file information.
    return Node(u"VS_VERSION_INFO", 0, std::string(52, '\0'), 52, children);
}

// ---- a PE32 file with one resource section that holds the version block ----

constexpr size_t kSection = 0x200;   // file offset of the resource section
constexpr uint32_t kRva = 0x1000;    // its relative virtual address
constexpr size_t kBlock = 0x58;      // the version block within the section

std::string PeFile(const std::string& block)
{
    // All zeros at first, so every field the function does not set stays 0.
    std::string f(kSection + kBlock + block.size(), '\0');
    f[0] = 'M', f[1] = 'Z';
    // The pointer at 0x3C gives 64 as the place of the signature; the file header follows at 68
    // and the optional header at 88 = 64 + 4 + 20, with the one section header after its 224
    // bytes.
    Put32(f, 0x3C, 64);
    f.replace(64, 4, std::string("PE\0\0", 4));
    Put16(f, 68, 0x14C);
    Put16(f, 70, 1);     // one section
    Put16(f, 84, 224);   // optional header size
    const size_t opt = 88;
    Put16(f, opt, 0x10B);
    Put32(f, opt + 92, 16);
    // The resource entry of the data directory and the section header both give the virtual
    // address kRva and a size of kBlock plus the block, and the section lies raw at kSection.
    Put32(f, opt + 96 + 16, kRva);
    Put32(f, opt + 96 + 20, static_cast<uint32_t>(kBlock + block.size()));
    const size_t sec = opt + 224;
    f.replace(sec, 5, ".rsrc");
    Put32(f, sec + 8, static_cast<uint32_t>(kBlock + block.size()));
    Put32(f, sec + 12, kRva);
    Put32(f, sec + 16, static_cast<uint32_t>(kBlock + block.size()));
    Put32(f, sec + 20, kSection);
    // Type 16 -> name 1 -> language 0x409 -> data entry.
    Put16(f, kSection + 14, 1);
    Put32(f, kSection + 16, 16);
    Put32(f, kSection + 20, 0x80000000u | 0x18);
    Put16(f, kSection + 0x18 + 14, 1);
    Put32(f, kSection + 0x18 + 16, 1);
    Put32(f, kSection + 0x18 + 20, 0x80000000u | 0x30);
    Put16(f, kSection + 0x30 + 14, 1);
    Put32(f, kSection + 0x30 + 16, 0x409);
    Put32(f, kSection + 0x30 + 20, 0x48);
    Put32(f, kSection + 0x48, kRva + kBlock);
    Put32(f, kSection + 0x4C, static_cast<uint32_t>(block.size()));
    f.replace(kSection + kBlock, block.size(), block);
    return f;
}

// Reads the buffer as the file at the path; the path's file name is what a missing description
// falls back to.
int Describe(const std::string& file, AppFileInfo::Record& record, const char* path = "C:\\Apps\\Tool.exe")
{
    return AppFileInfo::GetDescriptionAndVersion(reinterpret_cast<const uint8_t*>(file.data()), file.size(), path, record);
}

// The description holds U+00DC and U+1D11E, which must come out in UTF-8 as 2 and 4 bytes.
const std::string kFull = PeFile(VersionInfo({
    Node(u"StringFileInfo", 1, "", 0,
         {Node(u"040704B0", 1, "", 0,
               {String(u"FileDescription", u"Regelwerk \u00dc \U0001D11E"), String(u"FileVersion", u"2, 10, 0, 7 (build 12)")})}),
    Translation(0x0407, 0x04B0),
}));

TEST(AppFileInfo, DescriptionAndVersionOfTheFilesOwnTranslation)
{
    AppFileInfo::Record record;
    // A field the reader has no reason to set keeps its preset text.
    record.unused.Assign("kept");
    ASSERT_EQ(Describe(kFull, record), 1);
    EXPECT_STREQ(record.description.GetText(), "Regelwerk \xC3\x9C \xF0\x9D\x84\x9E");
    // ", " between the numbers becomes ".", and the text after the fourth number stays.
    EXPECT_STREQ(record.version.GetText(), "2.10.0.7 (build 12)");
    EXPECT_STREQ(record.unused.GetText(), "kept");
}

TEST(AppFileInfo, FallbacksOfDescriptionAndVersion)
{
    struct Case
    {
        const char* name;
        std::string file;
        int result;
        const char* description;
        const char* version;
    };
    // "040904b0" in lower case is found for 0x0409 and 0x04B0, as "040704B0" is in kFull: either
    // spelling of the key must match.
    const Case cases[] = {
        {"version without a description gives the file name",
         PeFile(VersionInfo({Node(u"StringFileInfo", 1, "", 0, {Node(u"040904b0", 1, "", 0, {String(u"FileVersion", u"1, 0, 0, 1")})}),
                             Translation(0x0409, 0x04B0)})),
         1, "Tool.exe", "1.0.0.1"},
        {"the 040904E4 table when the own one lacks the values",
         PeFile(VersionInfo({Node(u"StringFileInfo", 1, "", 0,
                                  {Node(u"040904b0", 1, "", 0, {String(u"FileDescription", u"")}),
                                   Node(u"040904e4", 1, "", 0, {String(u"FileDescription", u"Fallback"), String(u"FileVersion", u"3.1")})}),
                             Translation(0x0409, 0x04B0)})),
         1, "Fallback", "3.1"},
        {"no version: the description is set all the same",
         PeFile(VersionInfo({Node(u"StringFileInfo", 1, "", 0, {Node(u"040904b0", 1, "", 0, {String(u"FileDescription", u"Only")})}),
                             Translation(0x0409, 0x04B0)})),
         0, "Only", "preset"},
        {"no translation: nothing changes",
         PeFile(VersionInfo({Node(u"StringFileInfo", 1, "", 0, {Node(u"040904e4", 1, "", 0, {String(u"FileVersion", u"1")})})})),
         0, "preset", "preset"},
        {"not a program file", std::string("#!/bin/sh\necho hello\n") + std::string(600, 'x'), 0, "preset", "preset"},
    };
    // Each case starts from "preset" texts, so a value left alone can be told from one set to
    // empty.
    for (const Case& c : cases) {
        AppFileInfo::Record record;
        record.description.Assign("preset");
        record.version.Assign("preset");
        EXPECT_EQ(Describe(c.file, record), c.result) << c.name;
        EXPECT_STREQ(record.description.GetText(), c.description) << c.name;
        EXPECT_STREQ(record.version.GetText(), c.version) << c.name;
    }
}

TEST(AppFileInfo, TruncatedFilesFail)
{
    // Every prefix shorter than the whole file, down to the empty buffer, gives 0 and leaves the
    // description empty.
    for (size_t size = 0; size < kFull.size(); ++size) {
        AppFileInfo::Record record;
        EXPECT_EQ(Describe(kFull.substr(0, size), record), 0) << size;
        EXPECT_STREQ(record.description.GetText(), "") << size;
    }
}

TEST(AppFileInfo, LyingSizesAndOffsetsNeverReadOutside)
{
    struct Patch { const char* name; size_t at; uint32_t value; bool wide; };
    const size_t block = kSection + kBlock;
    // Each patch lies about one size or offset. Clearing the root entry's offset to 0 while
    // keeping the subdirectory bit makes that entry lead back to the root; 88 + 224 + 16 is the
    // section's raw size.
    const Patch patches[] = {
        {"header offset past the end", 0x3C, 0xFFFFFFF0u, true},
        {"65535 sections", 70, 0xFFFF, false},
        {"optional header too small", 84, 8, false},
        {"resource data size huge", kSection + 0x4C, 0xFFFFFFF0u, true},
        {"resource data outside the section", kSection + 0x48, 0x7FFFFFF0u, true},
        {"directory entry pointing at itself", kSection + 20, 0x80000000u, true},
        {"section raw size past the file", 88 + 224 + 16, 0x7FFFFFFFu, true},
        {"root node longer than the block", block, 0xFFFF, false},
        {"root node shorter than its header", block, 4, false},
        {"value length past the node", block + 2, 0xFFFF, false},
    };
    for (const Patch& p : patches) {
        std::string file = kFull;
        if (p.wide)
            Put32(file, p.at, p.value);
        else
            Put16(file, p.at, p.value);
        AppFileInfo::Record record;
        Describe(file, record);  // any answer, but within the file (the sanitizer build checks)
    }
    // Every single byte flipped.
    for (size_t i = 0; i < kFull.size(); ++i) {
        std::string file = kFull;
        // XOR with 0xFF inverts every bit of one byte; the result is not checked, only that each
        // read stays within the buffer.
        file[i] = static_cast<char>(file[i] ^ 0xFF);
        AppFileInfo::Record record;
        Describe(file, record);
    }
}

TEST(AppFileInfo, ReadsFromAFile)
{
    TempFolder folder;
    const std::string path = folder.Path("Tool.exe");
    const std::string noDescription = PeFile(VersionInfo(
        {Node(u"StringFileInfo", 1, "", 0, {Node(u"040904b0", 1, "", 0, {String(u"FileVersion", u"5, 1")})}), Translation(0x0409, 0x04B0)}));
    WriteFile(path, noDescription);
    AppFileInfo::Record record;
    // The file overload gives the same fallbacks: no description, so the file name, and "5, 1"
    // reads as "5.1".
    ASSERT_EQ(AppFileInfo::GetDescriptionAndVersion(path.c_str(), record), 1);
    EXPECT_STREQ(record.description.GetText(), "Tool.exe");
    EXPECT_STREQ(record.version.GetText(), "5.1");
    // A missing file, a folder and a null path each give 0.
    EXPECT_EQ(AppFileInfo::GetDescriptionAndVersion(folder.Path("missing.exe").c_str(), record), 0);
    EXPECT_EQ(AppFileInfo::GetDescriptionAndVersion(folder.Path().c_str(), record), 0);
    EXPECT_EQ(AppFileInfo::GetDescriptionAndVersion(nullptr, record), 0);
}

TEST(AppFileInfo, CorrectFileVersionFormat)
{
    // Worked case: "1 , 2" gives "1.2", with the blanks on both sides of the comma dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"2, 10, 0, 7 (build 12)", "2.10.0.7 (build 12)"},
        {"1, 0, 0, 1", "1.0.0.1"},
        {"1, 2, 3, 4 5", "1.2.3.4 5"},
        {"1, 2, 3, 4  5 6", "1.2.3.4  5 6"},
        // The first blank after the third dot is the last one dropped, wherever it stands.
        {"1,2,3,4 5", "1.2.3.45"},
        {"1, 2, 3,  4", "1.2.3. 4"},
        {"1.2.3.4  (x)", "1.2.3.4 (x)"},
        {"5.1.2600.2180 (xpsp_sp2_rtm.040803-2158)", "5.1.2600.2180 (xpsp_sp2_rtm.040803-2158)"},
        {"1 , 2", "1.2"},
        {"(only a tail, 1)", "(only a tail, 1)"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_STREQ(AppFileInfo::CorrectFileVersionFormat(in).GetText(), out) << in;
    // A null version gives an empty text and traces the error, which the capture collects.
    TraceCapture trace;
    EXPECT_STREQ(AppFileInfo::CorrectFileVersionFormat(nullptr).GetText(), "");
    EXPECT_TRUE(trace.Contains("Error: woxfc::AppFileInfo::CorrectFileVersionFormat received empty file version!"));
}

}  // namespace
