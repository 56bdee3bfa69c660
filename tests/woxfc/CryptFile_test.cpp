/*
 * Tests CryptFile, which keeps a text as a 144-byte header and a Twofish-enciphered body, through
 * Save, Load and their helpers. The fixture gives each test a scratch folder under /tmp holding
 * stddef.dat and its backup name stddef.dat.bak, and routes traces into g_traced. The write and
 * sync hooks and the lock wait are process-wide: tests set them around the call under test and
 * TearDown puts all back. Covered are exact header and body bytes, the fallback to the backup, how
 * the backup is made, refused links and folders of other users when run as root, kept modes and
 * access lists, size limits, the stamp that guards a save against a file changed since its load,
 * and injected write and flush failures.
 */
#include "AtomicFile.h"
#include "CryptFile.h"
#include "Lock.h"
#include "PlatformTestKit.h"
#include "Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <future>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <csignal>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <set>
#include <thread>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The tests' own pass phrases; no real file is enciphered under them.
constexpr char kPhrase[] = "test-pass";
// A second phrase, for containers that kPhrase cannot decipher.
constexpr char kOtherPhrase[] = "other-test-pass";

using Bytes = std::vector<uint8_t>;

// Joins two byte vectors; a is taken by value and returned extended.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Reads two hex digits at a time; a trailing odd digit is dropped, and a pair that is not hex
// makes std::stoul throw.
Bytes FromHex(const std::string& hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The 144 bytes MakeHeader must write: the 16 signature bytes as given, 8 bytes of fields whose
// first byte alone differs between key variants 0 and 1, then zeros to the end.
Bytes HeaderBytes(uint32_t keyVariant)
{
    Bytes bytes = FromHex("2D5C3E05A85C2C4BAC953BF4F2E1BBB5");
    const Bytes fields = FromHex(keyVariant == 0 ? "0000200002000000" : "0100200002000000");
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    bytes.resize(144, 0);
    return bytes;
}

// Seven-bit letters cycling from a to z, started at the shift: Text(3, 1) is "bcd". It holds no
// NUL, so c_str() carries the whole text.
std::string Text(size_t length, size_t shift = 0)
{
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += static_cast<char>('a' + (i + shift) % 26);
    return text;
}

std::vector<std::string> g_traced;
// Trace function for SetTraceFunction: keeps each text in order and returns 0.
int CaptureTrace(const char* text)
{
    g_traced.emplace_back(text);
    return 0;
}

// Write-failure injection: each call to the write function follows the script, then writes whole.
enum class WriteStep
{
    kWhole,
    kPart,  // stores 100 bytes
    kFail,  // a full disk
};
// The step of each write call by its index; g_writeCalls counts the calls of a whole save and must
// be reset along with the script.
std::vector<WriteStep> g_writeScript;
size_t g_writeCalls = 0;
// A kPart step stores at most 100 bytes and returns that short count, so the writer sees a partial
// write and calls again; a kFail step reports a full disk through errno.
ssize_t ScriptedWrite(int fd, const void* data, size_t size)
{
    const WriteStep step = g_writeCalls < g_writeScript.size() ? g_writeScript[g_writeCalls] : WriteStep::kWhole;
    ++g_writeCalls;
    if (step == WriteStep::kFail) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, step == WriteStep::kPart ? std::min<size_t>(size, 100) : size);
}

constexpr uid_t kRoot = 0;
// The user the expected reasons name "owner 65534 nobody"; giving a file or link to it needs root.
constexpr uid_t kOther = 65534;

// A symbolic link and the user it belongs to.
struct Link
{
    std::string name;
    std::string to;
    uid_t owner;
};

class CryptFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/cryptfile_test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = m_dir + "/stddef.dat";
        // The name Load falls back to and Save puts the previous file under.
        m_bak = m_path + ".bak";
        g_traced.clear();
        SetTraceFunction(CaptureTrace);
    }

    void TearDown() override
    {
        // These settings outlive a test, so each is put back here, also when an assertion stopped
        // the test before its own reset.
        SetTraceFunction(nullptr);
        SetAtomicFileWriteFunction(nullptr);
        SetAtomicFileSyncFunction(nullptr);
        // -1 is the wait the tests return to after shortening it.
        SetFileLockWait(std::chrono::milliseconds(-1));
        std::string command = "rm -rf '" + m_dir + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    static Bytes ReadBytes(const std::string& path)
    {
        // A missing file gives an empty vector rather than an error.
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteBytes(const std::string& path, const Bytes& bytes)
    {
        // Truncates, so a shorter file never keeps the tail of an earlier one.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

    // A container of the text under a phrase, written through Save into a scratch name.
    Bytes Container(const std::string& text, const char* phrase = kPhrase)
    {
        // A name of its own, so the test's file and backup stay untouched; the traces of this Save
        // are cleared so they never count in a test's expectations.
        const std::string scratch = m_dir + "/scratch";
        EXPECT_EQ(CryptFile::Save(phrase, scratch.c_str(), CInlineString(text.c_str())), 0);
        Bytes bytes = ReadBytes(scratch);
        ::unlink(scratch.c_str());
        g_traced.clear();
        return bytes;
    }

    // A container whose deciphered body is exactly the given bytes (whole blocks), padding or not.
    static Bytes RawContainer(Bytes plain)
    {
        // Fills up to whole 16-byte blocks with 0xFF: 25 bytes become 32, and the file is 144 + 32
        // = 176 bytes.
        plain.resize((plain.size() + 15) / 16 * 16, 0xFF);
        CTwofishCipher cipher;
        EXPECT_EQ(cipher.SetKey(kPhrase), 0);
        Bytes file = HeaderBytes(1);
        // Room for the body plus 17 bytes, for the padding block Encrypt adds, which the resize
        // below drops.
        file.resize(144 + plain.size() + 17);
        size_t length = 0;
        EXPECT_EQ(cipher.Encrypt(plain.data(), plain.size(), file.data() + 144, plain.size() + 17, &length), 0);
        file.resize(144 + plain.size());  // without the padding block Encrypt adds
        return file;
    }

    // The text, its NUL and the pad-count byte (RawContainer adds the filler).
    static Bytes Padded(const std::string& text)
    {
        // Worked case: 141 characters and their NUL are 142 bytes, 142 % 16 = 14, so the count
        // byte is 1, and RawContainer fills those 143 bytes with one byte to reach 144.
        Bytes plain(text.begin(), text.end());
        plain.push_back(0);
        plain.push_back(static_cast<uint8_t>(15 - plain.size() % 16));
        return plain;
    }

    // A sticky folder everyone may write, like /tmp.
    static void MakeSharedFolder(const std::string& folder, uid_t owner)
    {
        // mkdir's mode is cut by the umask, so the full 01777 is set by chmod after the owner
        // change.
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chown(folder.c_str(), owner, owner), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    }
    static void Plant(const std::vector<Link>& links)
    {
        for (const Link& link : links) {
            ASSERT_EQ(::symlink(link.to.c_str(), link.name.c_str()), 0);
            // lchown gives the link itself, not its target, to the user; the refusal rules go by
            // who owns the link.
            ASSERT_EQ(::lchown(link.name.c_str(), link.owner, link.owner), 0);
        }
    }

    // Lists the scratch folder, so a test can see that no temporary or extra file was left.
    std::set<std::string> FolderEntries() const
    {
        std::set<std::string> names;
        DIR* dir = ::opendir(m_dir.c_str());
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(dir);
        return names;
    }

    std::string m_dir;
    std::string m_path;
    std::string m_bak;
};

TEST(CryptFileHeader, LayoutAndExactMatch)
{
    CryptFileHeader header;
    // Every byte starts as 0x77, so a byte MakeHeader skipped would fail the comparison.
    std::memset(&header, 0x77, sizeof header);
    CryptFile::MakeHeader(&header, 1);
    const Bytes expected = HeaderBytes(1);
    EXPECT_EQ(std::memcmp(&header, expected.data(), 144), 0);
    CryptFile::MakeHeader(&header, 0);
    EXPECT_EQ(std::memcmp(&header, HeaderBytes(0).data(), 144), 0);
    CryptFile::MakeHeader(nullptr, 1);  // does nothing

    Bytes file = expected;
    // IsHeader wants at least one byte after the 144: a header with no body is refused.
    EXPECT_EQ(CryptFile::IsHeader(file.data(), file.size(), 1), 0);  // a header alone is not a container
    file.push_back('x');
    EXPECT_EQ(CryptFile::IsHeader(file.data(), file.size(), 1), 1);
    EXPECT_EQ(CryptFile::IsHeader(file.data(), file.size(), 0), 0);
    EXPECT_EQ(CryptFile::IsHeader(nullptr, 500, 1), 0);
    // A single changed bit anywhere in the 144 bytes, reserved ones too, is refused: the match is
    // exact.
    for (size_t i = 0; i < 144; ++i) {
        Bytes changed = file;
        changed[i] ^= 0x01;
        EXPECT_EQ(CryptFile::IsHeader(changed.data(), changed.size(), 1), 0) << "byte " << i;
    }
}

TEST(CryptFileHeader, SevenBitTestLooksAtTheFirst128BytesOnly)
{
    std::string text = Text(200);
    EXPECT_EQ(CryptFile::IsSevenBitText(text.data(), text.size()), 1);
    // Index 127 is the last byte looked at: with a size of 127 it lies outside, and index 128
    // never counts.
    text[127] = '\xE9';
    EXPECT_EQ(CryptFile::IsSevenBitText(text.data(), text.size()), 0);
    EXPECT_EQ(CryptFile::IsSevenBitText(text.data(), 127), 1);
    text[127] = 'a';
    text[128] = '\xE9';
    EXPECT_EQ(CryptFile::IsSevenBitText(text.data(), text.size()), 1);
}

TEST_F(CryptFileTest, GoldenBytesOfASavedFile)
{
    // The body was enciphered with another Twofish implementation under the key text "test-pass".
    ASSERT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("<Profile Version=\"2\"/>")), 0);
    // 22 characters and the NUL make 23 bytes: one whole block and a second that padding
    // completes, a 32-byte body after the header.
    Bytes expected = HeaderBytes(1);
    const Bytes body = FromHex("AF8FC9CE7BD785CAA9F5ED6E542219C3801CDE358DC07DD6BF785FD3B7C65D94");
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(ReadBytes(m_path), expected);
}

TEST_F(CryptFileTest, SavedTextsReadBackUnchanged)
{
    for (size_t length : {0, 1, 14, 15, 16, 17, 127, 128, 143, 144, 159, 160, 5000}) {
        const std::string text = Text(length);
        ASSERT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString(text.c_str())), 0) << length;
        // Header, the whole blocks that text and NUL fill, and one block more: 14 characters give
        // 144 + 0 + 16 = 160 bytes, and 15 give 144 + 16 + 16 = 176, since their NUL ends a block
        // and a whole padding block follows.
        EXPECT_EQ(ReadBytes(m_path).size(), 144 + (length + 1) / 16 * 16 + 16) << length;
        // Preset, so an empty text read back shows that Load replaced it.
        CInlineString out("previous");
        ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out), 0) << length;
        EXPECT_EQ(out.View(), text) << length;
    }
    // Characters after the sixteenth do not take part in the key.
    ASSERT_EQ(CryptFile::Save("0123456789abcdefXY", m_path.c_str(), CInlineString("long phrase")), 0);
    CInlineString out;
    ASSERT_EQ(CryptFile::Load("0123456789abcdefZZZ", m_path.c_str(), out), 0);
    EXPECT_EQ(out, "long phrase");
}

TEST_F(CryptFileTest, LoadFallsBackToTheBackupWhenTheFileIsNotAGoodContainer)
{
    const Bytes good = Container("backup text");
    // 300 characters and the NUL take 301 bytes: 18 whole blocks hold 288, so the NUL at offset
    // 300 lies in the last block, and the file is 144 + 288 + 16 = 448 bytes.
    const Bytes current = Container(Text(300));  // the NUL lies in the last block
    // Flips one bit of the byte at the offset, enough to change a header field or a block.
    auto changedAt = [&](size_t offset) {
        Bytes b = current;
        b[offset] ^= 0x20;
        return b;
    };
    auto cut = [&](size_t size) { return Bytes(current.begin(), current.begin() + static_cast<long>(size)); };
    // Save no longer writes such a text; built by hand.
    Bytes nonAscii = RawContainer(Padded(Text(120) + "\xE9" + Text(20)));
    // Where nonAscii has 0xE9 at offset 120, inside the first 128 bytes, this has it at offset
    // 128, just past the bytes the seven-bit test looks at, and Save still writes it.
    Bytes lateNonAscii = Container(Text(128) + "\xE9");

    // Each case writes a file, or none, under the name; loads tells whether that file itself must
    // be read. The body must end with the NUL's block, or with one block more when the NUL ends
    // its block: 31 letters and a NUL fill two blocks exactly and load, while 10 letters, a NUL
    // and 21 more bytes leave a whole block after the NUL's block and are refused.
    const struct
    {
        const char* what;
        std::function<Bytes()> file;  // empty: no file
        bool loads;                   // the file itself, not the backup, is read
    } cases[] = {
        {"good file", [&] { return current; }, true},
        {"missing file", nullptr, false},
        {"empty file", [] { return Bytes(); }, false},
        {"other pass phrase", [&] { return Container(Text(300), kOtherPhrase); }, false},
        {"short other pass phrase", [&] { return Container("<a/>", kOtherPhrase); }, false},
        {"signature changed", [&] { return changedAt(0); }, false},
        {"key variant changed", [&] { return changedAt(16); }, false},
        {"version changed", [&] { return changedAt(20); }, false},
        {"reserved byte changed", [&] { return changedAt(100); }, false},
        {"last reserved byte changed", [&] { return changedAt(143); }, false},
        {"header only", [&] { return cut(144); }, false},
        {"cut at a block boundary", [&] { return cut(current.size() - 16); }, false},
        {"cut between block boundaries", [&] { return cut(current.size() - 5); }, false},
        {"one byte too many", [&] { Bytes b = current; b.push_back(0); return b; }, false},
        {"non-ASCII in the first 128 bytes", [&] { return nonAscii; }, false},
        {"non-ASCII after the first 128 bytes", [&] { return lateNonAscii; }, true},
        {"no NUL at all", [&] { return RawContainer(Bytes(256, 'a')); }, false},
        // A writer fills the NUL's block, or adds one block when the NUL ends its block; the filler may
        // be anything.
        {"filler of any value", [&] { return RawContainer(Bytes(20, 'a') + Bytes{0, 0x80, 0, 0xFE, 0x7F}); }, true},
        {"a block of filler after a NUL ending its block",
         [&] { return RawContainer(Bytes(15, 'a') + Bytes(17, 0)); }, true},
        {"a NUL ending the last block", [&] { return RawContainer(Bytes(31, 'a') + Bytes(1, 0)); }, true},
        // Anything beyond is not a container's: padded out, or damaged.
        {"a block more after the NUL's block", [&] { return RawContainer(Bytes(10, 'a') + Bytes(1, 0) + Bytes(21, 0xFF)); }, false},
        {"more bytes after the NUL", [&] { return RawContainer(Bytes(200, 'a') + Bytes(1, 0) + Bytes(70, 'z')); }, false},
        {"long padding", [&] { return RawContainer(Bytes{'a', 0, 157} + Bytes(157, 0xFF)); }, false},
        {"zero bytes appended to a saved file", [&] { return current + Bytes(64 * 16, 0); }, false},
    };
    // The exact trace of a fallback, naming both files.
    const std::string fellBack =
        "CryptFile::Load read the backup " + m_bak + " because " + m_path + " is not a valid encrypted file\n";
    // Every case runs with a good backup and without one: with it, each refused file gives the
    // backup's text and that one trace; without it, Load returns -1 and leaves out as it was.
    for (bool withBackup : {true, false}) {
        for (const auto& c : cases) {
            ::unlink(m_path.c_str());
            ::unlink(m_bak.c_str());
            if (c.file)
                WriteBytes(m_path, c.file());
            if (withBackup)
                WriteBytes(m_bak, good);
            CInlineString out("unchanged");
            g_traced.clear();
            const int result = CryptFile::Load(kPhrase, m_path.c_str(), out);
            if (c.loads) {
                EXPECT_EQ(result, 0) << c.what;
                EXPECT_TRUE(g_traced.empty()) << c.what;
                // The text must come from the file itself, neither the preset nor the backup's
                // text.
                EXPECT_NE(out, "unchanged") << c.what;
                EXPECT_NE(out, "backup text") << c.what;
            } else if (withBackup) {
                EXPECT_EQ(result, 0) << c.what;
                EXPECT_EQ(out, "backup text") << c.what;
                EXPECT_EQ(g_traced, std::vector<std::string>{fellBack}) << c.what;
            } else {
                EXPECT_EQ(result, -1) << c.what;
                EXPECT_EQ(out, "unchanged") << c.what;
            }
            // Save treats the same files as valid or not when deciding on the backup.
            if (c.file) {
                // c.file() is called again here; each call builds the same bytes.
                const Bytes file = c.file();
                EXPECT_EQ(CryptFile::IsValidContainer(kPhrase, file.data(), file.size()), c.loads ? 1 : 0) << c.what;
                CInlineString decoded;
                EXPECT_EQ(CryptFile::Decode(kPhrase, file.data(), file.size(), decoded), c.loads ? 0 : -1) << c.what;
            }
        }
    }
}

TEST_F(CryptFileTest, DefaultKeyFilesNeedTheSuppliedKey)
{
    // Sixteen given key bytes, used with an empty phrase under a variant-0 header.
    CryptDefaultKey key;
    for (int i = 0; i < 16; ++i)
        key.bytes[i] = static_cast<uint8_t>(0xA0 + i);
    CTwofishCipher cipher;
    ASSERT_EQ(cipher.SetKey("", &key), 0);
    const char text[] = "<Profile/>";
    Bytes file = HeaderBytes(0);
    file.resize(144 + 17);
    size_t length = 0;
    // sizeof text counts the NUL, so 11 bytes go in, and length tells how many came out.
    ASSERT_EQ(cipher.Encrypt(reinterpret_cast<const uint8_t*>(text), sizeof text, file.data() + 144, 17, &length), 0);
    file.resize(144 + length);
    WriteBytes(m_path, file);

    CInlineString out;
    // Without the key the file cannot be read, and with no backup there Load fails.
    EXPECT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out), -1);
    ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out, &key), 0);
    EXPECT_EQ(out, text);

    // Saving over it keeps it as the backup only when it can be read.
    ASSERT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new"), &key), 0);
    // The old file could be read under the key, so Save kept its bytes as the backup.
    EXPECT_EQ(ReadBytes(m_bak), file);
}

TEST_F(CryptFileTest, RefusesMissingNamesAndPassPhrases)
{
    const CInlineString text("x");
    CInlineString out("unchanged");
    EXPECT_EQ(CryptFile::Save(kPhrase, nullptr, text), -1);
    // A null and an empty name or phrase are each refused, as is a name in a folder that does not
    // exist; no file is made.
    EXPECT_EQ(CryptFile::Save(kPhrase, "", text), -1);
    EXPECT_EQ(CryptFile::Save(nullptr, m_path.c_str(), text), -1);
    EXPECT_EQ(CryptFile::Save("", m_path.c_str(), text), -1);
    EXPECT_EQ(CryptFile::Save(kPhrase, (m_dir + "/missing/stddef.dat").c_str(), text), -1);
    EXPECT_FALSE(Exists(m_path));

    WriteBytes(m_path, Container("x"));
    EXPECT_EQ(CryptFile::Load(kPhrase, nullptr, out), -1);
    EXPECT_EQ(CryptFile::Load(kPhrase, "", out), -1);
    EXPECT_EQ(CryptFile::Load(nullptr, m_path.c_str(), out), -1);
    EXPECT_EQ(CryptFile::Load("", m_path.c_str(), out), -1);
    // None of the refused loads touched out.
    EXPECT_EQ(out, "unchanged");
}

TEST_F(CryptFileTest, SaveOverAValidContainerMakesACopyOfItTheBackup)
{
    // Once with a text of one block and once with one of many blocks.
    for (const std::string& oldText : {std::string("old text"), Text(1000)}) {
        const Bytes old = Container(oldText);
        WriteBytes(m_path, old);
        // An older backup to be replaced, so the check below tells a new backup from a kept one.
        WriteBytes(m_bak, Container("older text"));
        ::chmod(m_path.c_str(), 0640);
        struct stat before;
        ASSERT_EQ(::stat(m_path.c_str(), &before), 0);

        ASSERT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new text")), 0);
        EXPECT_EQ(ReadBytes(m_bak), old);
        CInlineString out;
        ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out), 0);
        EXPECT_EQ(out, "new text");
        EXPECT_TRUE(g_traced.empty());
        // Only the file and its backup remain: no temporary file is left.
        EXPECT_EQ(FolderEntries(), (std::set<std::string>{"stddef.dat", "stddef.dat.bak"}));

        // The backup is a file of its own, not another name for the old one; the replaced file and the
        // copy keep the old file's permissions.
        struct stat info;
        ASSERT_EQ(::stat(m_bak.c_str(), &info), 0);
        // Another inode than the old file's: this unguarded save copied the old bytes rather than
        // giving the old file the backup's name.
        EXPECT_NE(info.st_ino, before.st_ino);
        EXPECT_EQ(info.st_nlink, 1u);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
    }
}

// Counts sync calls; each case resets it before its setup.
int g_syncs = 0;
// Fails the first flush only.
int FailFirstSync(int fd)
{
    // The comma expression sets errno to EIO before the first call returns -1; later calls flush
    // for real.
    return g_syncs++ == 0 ? (errno = EIO, -1) : ::fsync(fd);
}

// A guarded save (the editor's) keeps the saver's own file with no other name as the backup by giving
// it the backup's name: the same bytes, mode and inode, nothing copied. Whatever else would change
// hands, touch another name or keep a special mode bit, or where the old bytes cannot be flushed
// first, is copied as before, with the permission bits only.
TEST_F(CryptFileTest, AGuardedSaveMakesTheSaversOwnFileTheBackupWithoutACopy)
{
    const std::string other = m_dir + "/other-name";
    // Each case changes one thing before the guarded save; linked tells whether the backup must be
    // the old file itself, by inode, and mode gives the backup's expected permission bits.
    struct Case
    {
        const char* what;
        std::function<void()> make;
        bool linked;
        mode_t mode = 0640;  // of the backup
    } const cases[] = {
        {"the saver's own file", [] {}, true},
        {"a file with a second name", [&] { ASSERT_EQ(::link(m_path.c_str(), other.c_str()), 0); }, false},
        {"another user's file",
         [&] {
             // Only root can give the file away; otherwise the file stays the saver's own, and
             // linked, ::geteuid() != 0, then expects the old file kept as the backup.
             if (::geteuid() == 0) {
                 ASSERT_EQ(::chown(m_path.c_str(), 65534, 65534), 0);
             }
         },
         ::geteuid() != 0},
        {"a file whose bytes cannot be flushed", [] { SetAtomicFileSyncFunction(FailFirstSync); }, false},
        {"a set-group-id file", [&] { ASSERT_EQ(::chmod(m_path.c_str(), 02640), 0); }, false},
        {"a file its group may write", [&] { ASSERT_EQ(::chmod(m_path.c_str(), 0660), 0); }, false, 0660},
    };
    for (const Case& c : cases) {
        // Removes the file, its backup and the second name, so every case starts without them.
        std::system(("rm -f '" + m_path + "' '" + m_bak + "' '" + other + "'").c_str());
        const Bytes old = Container(std::string("old text of ") + c.what);
        WriteBytes(m_path, old);
        ::chmod(m_path.c_str(), 0640);
        CryptLoadReport report;
        CInlineString out;
        // This load gives the stamp the guard expects, so the save does not see a file changed
        // since it was read.
        ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out, nullptr, &report), 0);
        struct stat before;
        ASSERT_EQ(::stat(m_path.c_str(), &before), 0);
        CryptSaveGuard guard;
        guard.expected = &report.stamp;
        // Reset before make(), so the first sync FailFirstSync sees is the save's own.
        g_syncs = 0;
        c.make();
        const int saved = CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new text"), nullptr, &guard);
        // Put back before the checks, so the saves of the next case flush normally.
        SetAtomicFileSyncFunction(nullptr);
        ASSERT_EQ(saved, 0) << c.what << ": " << guard.reason;

        EXPECT_EQ(ReadBytes(m_bak), old) << c.what;
        ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out), 0);
        EXPECT_EQ(out, "new text");
        struct stat info;
        ASSERT_EQ(::stat(m_bak.c_str(), &info), 0);
        EXPECT_EQ(info.st_ino == before.st_ino, c.linked) << c.what;
        EXPECT_EQ(info.st_nlink, 1u) << c.what;
        // An old file kept as the backup keeps its owner; a copy belongs to the saver.
        EXPECT_EQ(info.st_uid, c.linked ? before.st_uid : ::geteuid()) << c.what;
        EXPECT_EQ(info.st_mode & 07777, c.mode) << c.what;
        // The second name still holds the old bytes: the backup copy left it alone.
        if (Exists(other)) {
            EXPECT_EQ(ReadBytes(other), old) << c.what;
        }
        std::set<std::string> names{"stddef.dat", "stddef.dat.bak"};
        if (Exists(other))
            names.insert("other-name");
        EXPECT_EQ(FolderEntries(), names) << c.what;
    }
}

TEST_F(CryptFileTest, SaveThroughSymbolicLinksReplacesTheFileTheyLeadTo)
{
    ASSERT_EQ(::mkdir((m_dir + "/real").c_str(), 0700), 0);
    // The file the links lead to, in a folder of its own.
    const std::string real = m_dir + "/real/profile.dat";
    const Bytes old = Container("old text");
    const struct
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, where it points
        bool realExists;
    } cases[] = {
        {"relative link", {{m_path, "real/profile.dat"}}, true},
        {"absolute link to a link", {{m_path, m_dir + "/hop"}, {m_dir + "/hop", real}}, true},
        {"link to a file not there yet", {{m_path, "real/profile.dat"}}, false},
    };
    for (const auto& c : cases) {
        for (const auto& [name, to] : c.links) {
            ::unlink(name.c_str());
            ASSERT_EQ(::symlink(to.c_str(), name.c_str()), 0);
        }
        ::unlink(m_bak.c_str());
        ::unlink(real.c_str());
        // In the third case the link leads nowhere until the save creates the file.
        if (c.realExists)
            WriteBytes(real, old);

        ASSERT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new text")), 0) << c.what;
        // Every name given or passed through is still a link after the save: the file is replaced
        // where the chain ends.
        for (const auto& [name, to] : c.links) {
            struct stat info;
            ASSERT_EQ(::lstat(name.c_str(), &info), 0) << c.what;
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.what << ": " << name;
        }
        CInlineString out;
        ASSERT_EQ(CryptFile::Load(kPhrase, real.c_str(), out), 0) << c.what;
        EXPECT_EQ(out, "new text") << c.what;
        // The backup lies where Load looks for it, beside the name given, and is a real file.
        struct stat info;
        // With no old file there is nothing to back up, and no backup is made.
        if (c.realExists) {
            ASSERT_EQ(::lstat(m_bak.c_str(), &info), 0) << c.what;
            EXPECT_TRUE(S_ISREG(info.st_mode)) << c.what;
            EXPECT_EQ(ReadBytes(m_bak), old) << c.what;
        } else {
            EXPECT_FALSE(Exists(m_bak)) << c.what;
        }
        // No temporary file of that name is left beside the given name.
        EXPECT_EQ(FolderEntries().count(".stddef.dat.rbtmp"), 0u);
        for (const auto& [name, to] : c.links)
            ::unlink(name.c_str());
    }

    // A loop of links is refused.
    ASSERT_EQ(::symlink("loop-b", m_path.c_str()), 0);
    ASSERT_EQ(::symlink("stddef.dat", (m_dir + "/loop-b").c_str()), 0);
    // Two links naming each other: the save is refused with -1.
    EXPECT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new text")), -1);
}

TEST_F(CryptFileTest, LinksInASharedStickyFolderAreFollowedOnlyWhenATrustedUserMadeThem)
{
    // Giving links and files to another user needs root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user";
    const std::string shared = m_dir + "/shared";  // like /tmp
    const std::string planted = shared + "/rules.qrl";
    const std::string victim = m_dir + "/victim";  // a file the planted link names
    const Bytes victimBytes = Container("victim");
    const struct
    {
        const char* what;
        std::vector<Link> links;  // the save goes to the first
        uid_t folderOwner;
        bool victimExists;
        std::string refusal;  // how the reason begins; "" when followed
    } cases[] = {
        {"another user's link", {{planted, victim, kOther}}, kRoot, true, "the link " + planted + " (owner 65534"},
        {"another user's dangling link", {{planted, victim, kOther}}, kRoot, false, "the link " + planted + " (owner 65534"},
        {"the writer's own link", {{planted, victim, kRoot}}, kRoot, true, ""},
        {"a shared folder of another user", {{planted, victim, kOther}}, kOther, true,
         "the folder " + shared + " (owner 65534 nobody, mode 1777)"},
        {"a chain through another user's link",
         {{m_dir + "/start", planted, kRoot}, {planted, victim, kOther}}, kRoot, true, "the link " + planted + " (owner 65534"},
    };
    // Each case rebuilds the shared folder, the file the link names and the start link.
    for (const auto& c : cases) {
        std::system(("rm -rf '" + shared + "' '" + victim + "' '" + m_dir + "/start'*").c_str());
        MakeSharedFolder(shared, c.folderOwner);
        if (c.victimExists)
            WriteBytes(victim, victimBytes);
        Plant(c.links);
        // The save goes to the first link's name; in the chain case that link is root's and leads
        // to the other user's link.
        const std::string saved = c.links.front().name;
        g_traced.clear();

        const bool followed = c.refusal.empty();
        // A refused case must return -1 and write nothing; a followed one returns 0.
        EXPECT_EQ(CryptFile::Save(kPhrase, saved.c_str(), CInlineString("new text")), followed ? 0 : -1) << c.what;
        // Followed or refused, each link is still a link.
        for (const Link& link : c.links) {
            struct stat info;
            ASSERT_EQ(::lstat(link.name.c_str(), &info), 0) << c.what;
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.what;
        }
        if (followed) {
            CInlineString out;
            ASSERT_EQ(CryptFile::Load(kPhrase, victim.c_str(), out), 0) << c.what;
            EXPECT_EQ(out, "new text") << c.what;
            continue;
        }
        // Nothing written: the file the link names is as it was, or still not there, and no backup.
        if (c.victimExists)
            EXPECT_EQ(ReadBytes(victim), victimBytes) << c.what;
        else
            EXPECT_FALSE(Exists(victim)) << c.what;
        EXPECT_FALSE(Exists(saved + ".bak")) << c.what;
        ASSERT_EQ(g_traced.size(), 1u) << c.what;
        // rfind(..., 0) == 0 checks that the trace begins with the refusal; the rest of it is not
        // fixed here.
        EXPECT_EQ(g_traced[0].rfind("CryptFile::Save refused to write " + saved + ": " + c.refusal, 0), 0u)
            << g_traced[0];
    }
}

// The other user's ways around the rule: a folder of theirs one level down in a shared folder, and a
// folder everyone may write that is not sticky. Neither a load nor a save goes through, nothing of the
// root-only profile is read or written, and the reason names the folder, its owner and its mode.
TEST_F(CryptFileTest, AWayThroughAnotherUsersFolderOrAFolderAnyoneMayWriteIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give folders and links to another user";
    const std::string shared = m_dir + "/shared";  // like /tmp
    const std::string guarded = m_dir + "/guarded";
    // A folder anyone may write, without the sticky bit.
    const std::string open = m_dir + "/open";
    MakeSharedFolder(shared, kRoot);
    ASSERT_EQ(::mkdir(guarded.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    // A folder of the other user's own, one level down in the shared folder.
    ASSERT_EQ(::mkdir((shared + "/evil").c_str(), 0755), 0);
    ASSERT_EQ(::chown((shared + "/evil").c_str(), kOther, kOther), 0);
    // Both links lead to the root-only profile: one is the other user's, inside their folder; the
    // other is root's own, in the open folder.
    Plant({{shared + "/evil/p.dat", guarded + "/p.dat", kOther}, {open + "/p.dat", guarded + "/p.dat", kRoot}});
    const Bytes guardedBytes = Container("root's own profile");
    WriteBytes(guarded + "/p.dat", guardedBytes);
    // A root-owned file in the open folder: the folder's mode alone refuses it.
    WriteBytes(open + "/q.dat", Container("a profile in an open folder"));
    const Bytes plantedBytes = Container("the other user's profile");
    // A file of the other user's lying directly in the shared folder, readable by them only.
    WriteBytes(shared + "/planted.dat", plantedBytes);
    ASSERT_EQ(::chown((shared + "/planted.dat").c_str(), kOther, kOther), 0);
    ASSERT_EQ(::chmod((shared + "/planted.dat").c_str(), 0600), 0);
    // The endings shared by the expected reasons.
    const std::string whom = " belongs to none of root, the user at work and the login session's user";
    const std::string notSticky = " may be written by other users and is not sticky";
    const struct
    {
        std::string path;
        std::string refusal;
    } cases[] = {
        {shared + "/evil/p.dat", "the folder " + shared + "/evil (owner 65534 nobody, mode 0755)" + whom},
        {open + "/p.dat", "the folder " + open + " (owner 0 root, mode 0777)" + notSticky},
        {open + "/q.dat", "the folder " + open + " (owner 0 root, mode 0777)" + notSticky},
        {shared + "/planted.dat",
         "the file " + shared + "/planted.dat (owner 65534 nobody, mode 0600) in the shared folder " + shared + whom},
    };
    // The names in a folder, to show that nothing was added or removed.
    const auto entries = [](const std::string& folder) {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> openBefore = entries(open);
    const std::set<std::string> sharedBefore = entries(shared);
    for (const auto& c : cases) {
        CInlineString out("unchanged");
        CryptLoadReport report;
        // The load's reason begins with the path and "is not read:", then the same refusal the
        // guard's reason gives after the path.
        EXPECT_EQ(CryptFile::Load(kPhrase, c.path.c_str(), out, nullptr, &report), -1) << c.path;
        EXPECT_EQ(out, "unchanged") << c.path;
        EXPECT_EQ(report.reason.find(c.path + " is not read: " + c.refusal), 0u) << report.reason;
        // A save is refused with or without a guard; only the guard carries the reason.
        for (const bool guarded : {true, false}) {
            CryptSaveGuard guard;
            EXPECT_EQ(CryptFile::Save(kPhrase, c.path.c_str(), CInlineString("new text"), nullptr,
                                      guarded ? &guard : nullptr), -1) << c.path;
            if (guarded) {
                EXPECT_EQ(guard.reason, c.path + ": " + c.refusal);
            }
        }
        // After each case every folder holds what it held, and the root-only profile and the
        // planted file keep their bytes.
        EXPECT_EQ(entries(guarded), std::set<std::string>{"p.dat"}) << c.path;
        EXPECT_EQ(ReadBytes(guarded + "/p.dat"), guardedBytes) << c.path;
        EXPECT_EQ(entries(shared + "/evil"), std::set<std::string>{"p.dat"}) << c.path;
        EXPECT_EQ(entries(open), openBefore) << c.path;
        EXPECT_EQ(entries(shared), sharedBefore) << c.path;
        EXPECT_EQ(ReadBytes(shared + "/planted.dat"), plantedBytes) << c.path;
        EXPECT_FALSE(Exists(shared + "/planted.dat.bak")) << c.path;
    }
}

// The other user exchanges its folder and its own link to the root-only folder in a loop while root
// saves and loads through the path: whatever the interleaving, nothing lands in or is read from the
// root-only folder, and no temporary file is left anywhere.
TEST_F(CryptFileTest, SwappingAFolderAndALinkDuringSavesAndLoadsReachesNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start a process of another user";
    // The other user's process must reach the shared folder inside the scratch folder, which
    // mkdtemp made 0700.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
    const std::string shared = m_dir + "/shared";
    const std::string guarded = m_dir + "/guarded";
    MakeSharedFolder(shared, kRoot);
    ASSERT_EQ(::mkdir(guarded.c_str(), 0700), 0);
    const Bytes guardedBytes = Container("root's own profile");
    WriteBytes(guarded + "/p.dat", guardedBytes);
    const Bytes theirs = Container("the other user's profile");
    // In the shared folder itself, and inside a folder of the other user's own.
    const std::string own = shared + "/own";
    ASSERT_EQ(::mkdir(own.c_str(), 0755), 0);
    ASSERT_EQ(::chown(own.c_str(), kOther, kOther), 0);
    const struct
    {
        std::string folder;  // where the swapped pair lies
    } cases[] = {{shared}, {own}};
    for (const auto& c : cases) {
        const std::string real = c.folder + "/d";
        const std::string link = c.folder + "/l";
        // d is the other user's real folder with their own profile, and l is their link to the
        // root-only folder; the path the test uses runs through d.
        ASSERT_EQ(::mkdir(real.c_str(), 0755), 0);
        WriteBytes(real + "/p.dat", theirs);
        ASSERT_EQ(::chown((real + "/p.dat").c_str(), kOther, kOther), 0);
        ASSERT_EQ(::chown(real.c_str(), kOther, kOther), 0);
        Plant({{link, guarded, kOther}});
        // The child becomes the other user and swaps the two names for as long as it lives.
        const pid_t swapper = ::fork();
        if (swapper == 0) {
            // Supplementary groups, then the group, then the user: the first two need root, which
            // setresuid gives up. Exit code 126 marks a failed change of user.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kOther, kOther, kOther) != 0 ||
                ::setresuid(kOther, kOther, kOther) != 0)
                ::_exit(126);
            for (;;) {
                // RENAME_EXCHANGE swaps d and l in one step, so at any moment the path leads into
                // the other user's folder or through their link into the root-only one. Exit code
                // 125 marks a failed swap.
                if (::renameat2(AT_FDCWD, real.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) != 0)
                    ::_exit(125);
            }
        }
        ASSERT_GT(swapper, 0);
        const std::string path = real + "/p.dat";
        // Loads that returned the root-only profile's text; each would be a read through the link.
        int readRoots = 0;
        for (int round = 0; round < 200; ++round) {
            CInlineString out;
            if (CryptFile::Load(kPhrase, path.c_str(), out) == 0 && out == "root's own profile")
                ++readRoots;
            CryptSaveGuard guard;
            // Every other save carries a guard with no stamp expected, so saves with and without a
            // guard both meet the swaps.
            CryptFile::Save(kPhrase, path.c_str(), CInlineString("new text"), nullptr, round % 2 == 0 ? &guard : nullptr);
        }
        ::kill(swapper, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(swapper, &status, 0), swapper);
        // The child must still be swapping when killed: had it ended with 125 or 126, no swap
        // would have been going on.
        EXPECT_TRUE(WIFSIGNALED(status)) << "the other user could not swap the two";
        EXPECT_EQ(readRoots, 0) << c.folder;
        std::set<std::string> guardedEntries;
        for (const auto& entry : std::filesystem::directory_iterator(guarded))
            guardedEntries.insert(entry.path().filename().string());
        // The root-only folder holds only its profile, with the bytes it had.
        EXPECT_EQ(guardedEntries, std::set<std::string>{"p.dat"}) << c.folder;
        EXPECT_EQ(ReadBytes(guarded + "/p.dat"), guardedBytes) << c.folder;
        // No temporary file is left anywhere under the scratch folder.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir))
            EXPECT_EQ(entry.path().filename().string().find(".rbtmp."), std::string::npos) << entry.path();
    }
}

// Where users keep their profiles stays usable: a folder mktemp made in a shared folder, root's link
// to root's folder, a link of the user at work in a shared folder, the demo's own folder as its user,
// and the logged-on user's own folder for a program run under sudo.
TEST_F(CryptFileTest, TrustedWaysStayUsable)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can act as another user";
    // Other users must reach the folders under the scratch folder.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
    const std::string shared = m_dir + "/shared";
    MakeSharedFolder(shared, kRoot);
    // mkdtemp makes a 0700 folder of root's, which is then moved into the shared folder; the
    // scratch folder lies under /tmp as well.
    char pattern[] = "/tmp/rbscratch.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string made = shared + "/tmp.made";  // as mktemp -d makes it
    ASSERT_EQ(::rename(pattern, made.c_str()), 0);
    const std::string rootOnly = m_dir + "/root-only";
    ASSERT_EQ(::mkdir(rootOnly.c_str(), 0700), 0);
    // Root's link in the shared folder to root's own 0700 folder.
    Plant({{shared + "/root-link", rootOnly, kRoot}});
    const std::string theirs = shared + "/theirs";  // the other user's own folder
    ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(::chown(theirs.c_str(), kOther, kOther), 0);
    // The other user's link in the shared folder to a file in their own folder, not there yet.
    Plant({{shared + "/their-link", theirs + "/linked.dat", kOther}});

    // Two rounds: the first load finds no file, the second finds the first save's, and each save
    // is guarded by that load's stamp. Returns 1 when a save fails, and 2 when the text read back
    // is wrong or the load's success does not fit its round, where text[0] == 's' marks the
    // second.
    const auto saveAndLoad = [&](const std::string& path) {
        for (const char* text : {"first", "second"}) {
            CryptLoadReport report;
            CInlineString out;
            CryptSaveGuard guard;
            const bool loaded = CryptFile::Load(kPhrase, path.c_str(), out, nullptr, &report) == 0;
            guard.expected = &report.stamp;
            if (CryptFile::Save(kPhrase, path.c_str(), CInlineString(text), nullptr, &guard) != 0)
                return 1;
            if (CryptFile::Load(kPhrase, path.c_str(), out) != 0 || out != text || loaded != (text[0] == 's'))
                return 2;
        }
        return 0;
    };
    EXPECT_EQ(saveAndLoad(made + "/p.dat"), 0);
    EXPECT_EQ(saveAndLoad(shared + "/root-link/p.dat"), 0);
    // The second save put the first one's file as the backup inside root's folder, through the
    // link.
    EXPECT_TRUE(Exists(rootOnly + "/p.dat.bak"));
    // The other user at work, or logged on as an administrator: their own folder and link are theirs
    // to use.
    EXPECT_EQ(platformtest::RunAsUser(kOther, [&] { return saveAndLoad(theirs + "/demo.dat"); }), 0);
    EXPECT_EQ(platformtest::RunAsUser(kOther, [&] { return saveAndLoad(shared + "/their-link"); }), 0);
    {
        // The login session's user is the other user: while they are in the sudo group their
        // folder is used, and once the group is emptied the save or load through it fails.
        platformtest::FakeUsers users;
        users.accounts = {{0, 0, "root"}, {kOther, kOther, "nobody"}};
        users.groups = {{27, "sudo", {"nobody"}}, {kOther, "nogroup", {}}};
        users.login = UserIdentity{kOther, kOther, "nobody", "/nonexistent"};
        EXPECT_EQ(saveAndLoad(theirs + "/rules.qrl"), 0);
        users.groups[0].members.clear();  // no administrator: their folder is no longer trusted
        EXPECT_NE(saveAndLoad(theirs + "/rules.qrl"), 0);
    }
    // The link is still a link, and the file made through it belongs to the other user who saved
    // it.
    struct stat info;
    ASSERT_EQ(::lstat((shared + "/their-link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(::stat((theirs + "/linked.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kOther);
}

// A save keeps the access list of the file it replaces, as it keeps its owner and mode.
TEST_F(CryptFileTest, ASaveKeepsTheAccessListOfTheFileItReplaces)
{
    // The access list as kept in its extended attribute, or empty when there is none.
    const auto accessList = [](const std::string& path) {
        char value[256];
        const ssize_t n = ::getxattr(path.c_str(), "system.posix_acl_access", value, sizeof value);
        return n > 0 ? std::string(value, static_cast<size_t>(n)) : std::string();
    };
    // Both kinds of save, each over a fresh file whose access list names user 65534.
    for (const bool guarded : {true, false}) {
        WriteBytes(m_path, Container("old text"));
        ASSERT_EQ(::chmod(m_path.c_str(), 0640), 0);
        ASSERT_EQ(std::system(("setfacl -m u:65534:r '" + m_path + "'").c_str()), 0);
        const std::string before = accessList(m_path);
        ASSERT_FALSE(before.empty());
        CryptLoadReport report;
        CInlineString out;
        // Loads first, so the guarded save has a stamp to expect.
        ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out, nullptr, &report), 0);
        CryptSaveGuard guard;
        guard.expected = &report.stamp;
        ASSERT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new text"), nullptr, guarded ? &guard : nullptr), 0);
        EXPECT_EQ(accessList(m_path), before) << guarded;
        struct stat info;
        ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        ::unlink(m_bak.c_str());
    }
}

// A backup written as a copy has the file's permission bits only. With an access list the group bits
// shown are the list's mask: the copy's group gets the group's own entry, never the mask.
TEST_F(CryptFileTest, ACopiedBackupGivesItsGroupNoMoreThanTheFileDid)
{
    const struct
    {
        mode_t mode;
        const char* entries;  // for setfacl -m
        mode_t backup;
    } cases[] = {
        {0600, "u:65534:r", 0600},            // only the named user may read: the mask shows r for the group
        {0640, "u:65534:rw", 0640},           // the group's own r, under a mask of rw
        {0660, "u:65534:r,g::rw,m::r", 0640},  // the group's rw cut by the mask
    };
    // In the third row the group's rw is cut by the mask r, so the copy's group may only read:
    // 0640.
    for (const auto& c : cases) {
        ::unlink(m_path.c_str());  // a file of its own: a mode change leaves an access list's group entry
        WriteBytes(m_path, Container("old text"));
        ASSERT_EQ(::chmod(m_path.c_str(), c.mode), 0);
        ASSERT_EQ(std::system(("setfacl -m " + std::string(c.entries) + " '" + m_path + "'").c_str()), 0);
        // Unguarded, so the backup is a copy of the old file.
        ASSERT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new text")), 0) << c.entries;
        struct stat info;
        ASSERT_EQ(::stat(m_bak.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.backup) << c.entries;
        ::unlink(m_bak.c_str());
    }
}

TEST_F(CryptFileTest, NewFilesAreForTheirOwnerOnlyAndReplacedFilesKeepTheirMode)
{
    // A zero umask, so the 0600 of the new file comes from Save, not from the umask.
    const mode_t umask = ::umask(0);
    ASSERT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("first")), 0);
    struct stat info;
    ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // A file made readable on purpose stays so; its backup is as readable as the file it copies.
    ASSERT_EQ(::chmod(m_path.c_str(), 0644), 0);
    ASSERT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("second")), 0);
    ::umask(umask);
    for (const std::string& path : {m_path, m_bak}) {
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0644u) << path;
    }
}

TEST_F(CryptFileTest, LoadReportsWhichFileItReadAndWhatLayUnderTheName)
{
    const Bytes good = Container("backup text");
    WriteBytes(m_bak, good);
    CInlineString out;
    CryptLoadReport report;
    // No file under the name: the backup is read, and the stamp records that the name was empty.
    ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out, nullptr, &report), 0);
    EXPECT_TRUE(report.fromBackup);
    EXPECT_EQ(report.readPath, m_bak);
    EXPECT_EQ(report.reason, m_path + " does not exist");
    EXPECT_FALSE(report.stamp.exists);

    // 164 bytes of 0x01: long enough for a container, but with no header.
    WriteBytes(m_path, Bytes(144 + 20, 1));
    ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out, nullptr, &report), 0);
    EXPECT_TRUE(report.fromBackup);
    EXPECT_EQ(report.reason, m_path + " is not an encrypted file: its header is not one");
    // Read but not valid, so a guarded save against this stamp does not make that file the backup.
    EXPECT_TRUE(report.stamp.exists && report.stamp.read && !report.stamp.valid);

    WriteBytes(m_path, Container("current"));
    ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out, nullptr, &report), 0);
    EXPECT_FALSE(report.fromBackup);
    EXPECT_EQ(report.readPath, m_path);
    EXPECT_TRUE(report.reason.empty());
    EXPECT_TRUE(report.stamp.valid);

    // Under another phrase and with no backup, Load fails and joins both reasons with "; ".
    WriteBytes(m_path, Container("other key", kOtherPhrase));
    ::unlink(m_bak.c_str());
    out = "unchanged";
    EXPECT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out, nullptr, &report), -1);
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(report.reason, m_path + " cannot be deciphered with the configured pass phrase, or is damaged; " +
                                 m_bak + " does not exist");

    // A link to nothing under the name is told as such: a file was meant to be there.
    WriteBytes(m_bak, good);
    ::unlink(m_path.c_str());
    // A link to nothing lies under the name.
    ASSERT_EQ(::symlink((m_dir + "/gone.dat").c_str(), m_path.c_str()), 0);
    ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out, nullptr, &report), 0);
    EXPECT_TRUE(report.fromBackup);
    EXPECT_EQ(report.reason, m_path + " is a link to a file that does not exist");
}

// A file is checked by its size and header before it is read, and a padded one is refused: nothing of
// either is held, kept as the backup, or loaded. Sparse files keep the large cases cheap.
TEST_F(CryptFileTest, OversizedAndPaddedFilesAreRefusedAndNeverBecomeTheBackup)
{
    const Bytes good = Container("backup text");
    const Bytes current = Container(Text(300));
    // Writes the start, then sets the size; the bytes added read back as zeros.
    const auto grow = [&](const Bytes& start, off_t size) {
        WriteBytes(m_path, start);
        ASSERT_EQ(::truncate(m_path.c_str(), size), 0);
    };
    // Worked case: the 448-byte container padded to 64 MiB is under the 536870912-byte default, so
    // it is read, and 67108864 - 448 = 67108416 bytes follow the block that ends its text.
    const struct
    {
        const char* what;
        std::function<void()> make;
        // The size limit passed to both Load and Save.
        uint64_t limit;
        std::string reason;  // after the file's name
    } cases[] = {
        {"a valid file padded with zeros to 1 GiB", [&] { grow(current, off_t{1} << 30); },
         CryptFile::kDefaultMaxFileSize,
         " is 1073741824 bytes, more than the 536870912 bytes a container file may have"},
        {"a file of zeros, 1 GiB", [&] { grow(Bytes(), off_t{1} << 30); }, CryptFile::kDefaultMaxFileSize,
         " is 1073741824 bytes, more than the 536870912 bytes a container file may have"},
        {"a valid file padded with zeros to 64 MiB", [&] { grow(current, off_t{64} << 20); },
         CryptFile::kDefaultMaxFileSize,
         " holds 67108416 bytes after the block that ends its text, where a container has at most its padding"},
        {"a valid file over a lower limit", [&] { WriteBytes(m_path, current); }, 447,
         " is 448 bytes, more than the 447 bytes a container file may have"},
    };
    for (const auto& c : cases) {
        c.make();
        WriteBytes(m_bak, good);
        CInlineString out("unchanged");
        CryptLoadReport report;
        // The limit is Load's last argument, after the report and an empty text check.
        ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out, nullptr, &report, nullptr, c.limit), 0) << c.what;
        EXPECT_EQ(out, "backup text") << c.what;
        EXPECT_TRUE(report.fromBackup) << c.what;
        EXPECT_EQ(report.reason, m_path + c.reason) << c.what;
        EXPECT_FALSE(report.stamp.valid) << c.what;

        // Saving over it, guarded by that load or not, keeps the good backup.
        for (const bool guarded : {true, false}) {
            // The guarded save has replaced the file, so the refused file is made again for the
            // save without a guard.
            if (!guarded)
                c.make();
            CryptSaveGuard guard;
            // The stamp of the refused file: the guarded save replaces the file it loaded, but
            // keeps the good backup.
            guard.expected = &report.stamp;
            ASSERT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new"), nullptr, guarded ? &guard : nullptr,
                                      c.limit),
                      0)
                << c.what << guard.reason;
            EXPECT_EQ(ReadBytes(m_bak), good) << c.what;
            ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out, nullptr, nullptr, nullptr, c.limit), 0) << c.what;
            EXPECT_EQ(out, "new") << c.what;
        }
    }
}

TEST_F(CryptFileTest, SaveWritesNoTextThatWouldNotReadBackWhole)
{
    WriteBytes(m_path, Container("old"));
    CryptSaveGuard guard;
    // A NUL at offset 20 among 31 characters; a CInlineString made from c_str would stop at it, so
    // the buffer is filled by hand and its length set.
    const std::string withNul = Text(20) + std::string(1, '\0') + Text(10);
    CInlineString text;
    char* buffer = text.PrepareBuffer(static_cast<uint32_t>(withNul.size()));
    std::memcpy(buffer, withNul.data(), withNul.size());
    text.SetLength(static_cast<uint32_t>(withNul.size()));
    EXPECT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), text, nullptr, &guard), -1);
    EXPECT_EQ(guard.reason, m_path + ": the text holds a NUL character at offset 20, where it would be read to end");

    // The limit counts the whole file: header, text, NUL and padding.
    EXPECT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString(Text(300).c_str()), nullptr, &guard, 447), -1);
    // Text(300) makes the 448-byte file worked out above: one byte over a limit of 447, and
    // exactly at a limit of 448.
    EXPECT_EQ(guard.reason, m_path + ": the text is too long: its file would be 448 bytes, more than the 447 bytes a "
                                     "container file may have");
    // Neither refused save left a file behind.
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"stddef.dat"});
    EXPECT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString(Text(300).c_str()), nullptr, &guard, 448), 0);
}

// A caller's check of the text (that it parses) counts like damage: the backup is read instead, and the
// refused file is known not valid, so the next save does not make it the backup.
TEST_F(CryptFileTest, ATextTheCallerRefusesFallsBackToTheBackupWhichTheNextSaveKeeps)
{
    const Bytes good = Container("<good/>");
    const Bytes damaged = Container("<damaged");
    WriteBytes(m_path, damaged);
    WriteBytes(m_bak, good);
    // why is set on every call; the check passes only texts that end in "/>", so "<damaged" fails
    // it.
    const CryptFile::TextCheck parses = [](const CInlineString& text, std::string& why) {
        why = "its text is not a well-formed XML document";
        return text.View().ends_with("/>");
    };
    CInlineString out("unchanged");
    CryptLoadReport report;
    ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out, nullptr, &report, parses), 0);
    EXPECT_EQ(out, "<good/>");
    EXPECT_TRUE(report.fromBackup);
    EXPECT_EQ(report.reason, m_path + ": its text is not a well-formed XML document");
    // Read and deciphered, but refused by the check, so the stamp records it as not valid.
    EXPECT_TRUE(report.stamp.read && !report.stamp.valid);

    CryptSaveGuard guard;
    guard.expected = &report.stamp;
    ASSERT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("<new/>"), nullptr, &guard), 0) << guard.reason;
    // The good backup stays: the refused file was replaced without becoming the backup.
    EXPECT_EQ(ReadBytes(m_bak), good);

    // Both refused: nothing is read.
    WriteBytes(m_path, damaged);
    WriteBytes(m_bak, damaged);
    EXPECT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out, nullptr, &report, parses), -1);
    // A failed load leaves out with the text of the last good one.
    EXPECT_EQ(out, "<good/>");
    EXPECT_EQ(report.reason, m_path + ": its text is not a well-formed XML document; " + m_bak +
                                 ": its text is not a well-formed XML document");
}

TEST_F(CryptFileTest, AGuardedSaveWritesNothingOverAFileChangedSinceItWasRead)
{
    const Bytes loaded = Container("loaded");
    // Loads only for the stamp, which a failed load fills as well.
    const auto stampNow = [&] {
        CryptLoadReport report;
        CInlineString out;
        CryptFile::Load(kPhrase, m_path.c_str(), out, nullptr, &report);
        return report.stamp;
    };
    // A guarded save of "new text" against the given stamp, through the caller's guard when one is
    // given so its reason can be read.
    const auto save = [&](const CryptFileStamp& expected, CryptSaveGuard* guard = nullptr) {
        CryptSaveGuard own;
        CryptSaveGuard& g = guard != nullptr ? *guard : own;
        g.expected = &expected;
        return CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new text"), nullptr, &g);
    };
    const Bytes other = Container("another editor's text");
    const struct
    {
        const char* what;
        std::function<void()> change;  // after the load, before the save
        const char* reason;
    } cases[] = {
        {"another writer replaced it", [&] { CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("theirs")); },
         " was changed since it was read"},
        {"rewritten in place, same size and time",
         [&] {
             struct stat before;
             ::stat(m_path.c_str(), &before);
             // The same size, one bit of the last byte changed, and both times put back with
             // utimensat: the stamp must still see the change.
             Bytes changed = loaded;
             changed.back() ^= 1;
             std::fstream file(m_path, std::ios::in | std::ios::out | std::ios::binary);
             file.write(reinterpret_cast<const char*>(changed.data()), static_cast<std::streamsize>(changed.size()));
             file.close();
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             ::utimensat(AT_FDCWD, m_path.c_str(), times, 0);
         },
         " was changed since it was read"},
        {"removed", [&] { ::unlink(m_path.c_str()); }, " was removed since it was read"},
    };
    for (const auto& c : cases) {
        WriteBytes(m_path, loaded);
        ::unlink(m_bak.c_str());
        const CryptFileStamp stamp = stampNow();
        c.change();
        // What lies under both names after the change, to check that the refused save left them as
        // they were.
        const bool existed = Exists(m_path);
        const Bytes before = existed ? ReadBytes(m_path) : Bytes();
        const bool backedUp = Exists(m_bak);
        const Bytes backup = backedUp ? ReadBytes(m_bak) : Bytes();
        CryptSaveGuard guard;
        // A file changed since the load gives kChangedSinceLoad and the reason, and nothing is
        // written.
        EXPECT_EQ(save(stamp, &guard), CryptFile::kChangedSinceLoad) << c.what;
        EXPECT_EQ(guard.reason, m_path + c.reason) << c.what;
        EXPECT_EQ(Exists(m_path), existed) << c.what;
        if (existed) {
            EXPECT_EQ(ReadBytes(m_path), before) << c.what;
        }
        EXPECT_EQ(Exists(m_bak), backedUp) << c.what;
        if (backedUp) {
            EXPECT_EQ(ReadBytes(m_bak), backup) << c.what;
        }
        // Without the guard it is written.
        EXPECT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new text")), 0) << c.what;
    }

    // Unchanged: written, and the stamp of the new file serves the next save.
    WriteBytes(m_path, loaded);
    CryptSaveGuard guard;
    ASSERT_EQ(save(stampNow(), &guard), 0);
    EXPECT_EQ(ReadBytes(m_bak), loaded);
    // The stamp of the file the save wrote equals the one a new load takes, so it can guard the
    // next save with no load between.
    const CryptFileStamp written = guard.written;
    const CryptFileStamp reread = stampNow();
    EXPECT_EQ(written.inode, reread.inode);
    EXPECT_EQ(written.fingerprint, reread.fingerprint);
    EXPECT_EQ(written.modified, reread.modified);
    EXPECT_EQ(save(written), 0);

    // Not there at load (the backup was read): one made meanwhile is not replaced.
    ::unlink(m_path.c_str());
    // The stamp of an empty name has exists false: a file made after it counts as a change, and
    // once the file is gone again the save goes ahead.
    const CryptFileStamp absent = stampNow();
    ASSERT_FALSE(absent.exists);
    WriteBytes(m_path, other);
    EXPECT_EQ(save(absent), CryptFile::kChangedSinceLoad);
    EXPECT_EQ(ReadBytes(m_path), other);
    ::unlink(m_path.c_str());
    EXPECT_EQ(save(absent), 0);
}

TEST_F(CryptFileTest, TwoGuardedSavesOfTheSameLoadTakeTurnsAndOnlyTheFirstWrites)
{
    SetTraceFunction(nullptr);  // the savers run on two threads
    for (int round = 0; round < 20; ++round) {
        WriteBytes(m_path, Container("loaded"));
        CryptLoadReport report;
        CInlineString out;
        ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out, nullptr, &report), 0);
        int results[2] = {1, 1};
        const auto saver = [&](int which) {
            CryptSaveGuard guard;
            guard.expected = &report.stamp;
            const std::string text = "editor " + std::to_string(which);
            results[which] = CryptFile::Save(kPhrase, m_path.c_str(), CInlineString(text.c_str()), nullptr, &guard);
        };
        // Both threads save against the same stamp; twenty rounds give their starts room to fall
        // in different orders.
        std::thread first(saver, 0);
        std::thread second(saver, 1);
        first.join();
        second.join();
        std::vector<int> sorted{results[0], results[1]};
        std::sort(sorted.begin(), sorted.end());
        // One save wrote, and the other found the file changed, whichever came first.
        EXPECT_EQ(sorted, (std::vector<int>{CryptFile::kChangedSinceLoad, 0})) << "round " << round;
        ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out), 0);
        // The file holds the text of the saver that got 0.
        EXPECT_EQ(out.View(), "editor " + std::to_string(results[0] == 0 ? 0 : 1));
    }
}

// Runs once, on the first write of a save, then writes as usual.
std::function<void()> g_duringFirstWrite;
// Moves the hook out and clears the global before running it, so the save the hook starts, which
// writes through this same function, does not run it again.
ssize_t WriteAfterHook(int fd, const void* data, size_t size)
{
    if (g_duringFirstWrite) {
        const std::function<void()> hook = std::move(g_duringFirstWrite);
        g_duringFirstWrite = nullptr;
        hook();
    }
    return ::write(fd, data, size);
}

TEST_F(CryptFileTest, AnOverwritingSaveWaitsForAGuardedSaveAtWorkAndComesLast)
{
    // The user answered that their edits overwrite the other change: a save that was already checking
    // and writing when they answered must not then put its file over theirs.
    SetTraceFunction(nullptr);  // the savers run on two threads
    WriteBytes(m_path, Container("loaded"));
    CryptLoadReport report;
    CInlineString out;
    ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out, nullptr, &report), 0);

    std::thread overwriter;
    std::promise<int> overwritten;
    std::future<int> overwriteResult = overwritten.get_future();
    // Runs inside the guarded save's first write call: starts the overwriting save on another
    // thread and waits at most 300 ms for it.
    g_duringFirstWrite = [&] {
        overwriter = std::thread([&] {
            CryptSaveGuard overwrite;  // no file expected: whatever is there is replaced
            overwritten.set_value(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("overwrite"), nullptr, &overwrite));
        });
        // Only bounds the test's time: a save that waits its turn is still waiting after this.
        overwriteResult.wait_for(std::chrono::milliseconds(300));
    };
    SetAtomicFileWriteFunction(WriteAfterHook);
    CryptSaveGuard guard;
    guard.expected = &report.stamp;
    EXPECT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("guarded"), nullptr, &guard), 0);
    overwriter.join();
    SetAtomicFileWriteFunction(nullptr);

    // The overwriting save ended after the guarded one: its text is the file, and the guarded text
    // became the backup.
    EXPECT_EQ(overwriteResult.get(), 0);
    ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out), 0);
    EXPECT_EQ(out.View(), "overwrite");
    ASSERT_EQ(CryptFile::Load(kPhrase, m_bak.c_str(), out), 0);
    EXPECT_EQ(out.View(), "guarded");
}

TEST_F(CryptFileTest, SaveRemovesTemporaryFilesThatNoWriterHolds)
{
    // Ten bytes of 'x' under a name in the scratch folder.
    const auto touch = [&](const std::string& name) { WriteBytes(m_dir + "/" + name, Bytes(10, 'x')); };
    touch(".stddef.dat.rbtmp.k3j5h2ab");      // left by a writer that died
    touch(".stddef.dat.bak.rbtmp.00000000");  // the same, of the backup
    touch(".stddef.dat.rbtmp.orig");      // not the form of a temporary name
    touch(".other.dat.rbtmp.k3j5h2ab");       // another file's
    // A writer at work holds its temporary file locked.
    CAtomicFile busy(m_path);
    // The busy writer's temporary file is made before m_path exists, and Save must leave it while
    // it is held.
    ASSERT_EQ(busy.Create(), CAtomicFile::kOk);
    WriteBytes(m_path, Container("old"));

    ASSERT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new text")), 0);
    std::set<std::string> left = FolderEntries();
    // The file, its backup, the two names not removed, and the busy writer's temporary file.
    EXPECT_EQ(left.size(), 5u);
    EXPECT_EQ(left.count(".stddef.dat.rbtmp.orig"), 1u);
    EXPECT_EQ(left.count(".other.dat.rbtmp.k3j5h2ab"), 1u);
    EXPECT_EQ(left.count(".stddef.dat.rbtmp.k3j5h2ab"), 0u);
    EXPECT_EQ(left.count(".stddef.dat.bak.rbtmp.00000000"), 0u);

    // The busy writer still finishes.
    const char text[] = "other writer";
    ASSERT_EQ(busy.Append(text, sizeof text), CAtomicFile::kOk);
    ASSERT_EQ(busy.Finish(), CAtomicFile::kOk);
    ASSERT_EQ(busy.Commit(), CAtomicFile::kOk);
    // The busy writer's commit put its file under the name, so its temporary name is gone.
    left = FolderEntries();
    EXPECT_EQ(left, (std::set<std::string>{"stddef.dat", "stddef.dat.bak", ".stddef.dat.rbtmp.orig",
                                           ".other.dat.rbtmp.k3j5h2ab"}));
}

TEST_F(CryptFileTest, SaveRefusesATextLoadWouldRefuseAndChangesNothing)
{
    const Bytes old = Container("old text");
    const Bytes older = Container("older text");
    const struct
    {
        std::string text;
        bool saved;
    } cases[] = {
        {"\xE9t\xE9", false},
        {Text(127) + "\xE9", false},
        {Text(128) + "\xE9", true},  // Load reads it
    };
    // Save refuses a text with a byte beyond seven bits in its first 128 bytes, leaving both files
    // and folder as they were with one trace; a text whose first such byte is at 128 is written.
    for (const auto& c : cases) {
        WriteBytes(m_path, old);
        WriteBytes(m_bak, older);
        g_traced.clear();
        EXPECT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString(c.text.c_str())), c.saved ? 0 : -1);
        EXPECT_EQ(FolderEntries(), (std::set<std::string>{"stddef.dat", "stddef.dat.bak"}));
        CInlineString out;
        ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out), 0);
        if (c.saved) {
            EXPECT_EQ(out.View(), c.text);
            EXPECT_EQ(ReadBytes(m_bak), old);
        } else {
            EXPECT_EQ(ReadBytes(m_path), old);
            EXPECT_EQ(ReadBytes(m_bak), older);
            ASSERT_EQ(g_traced.size(), 1u);
            EXPECT_NE(g_traced[0].find("CryptFile::Save refused to write " + m_path), std::string::npos);
        }
    }
}

TEST_F(CryptFileTest, SaveOverAnythingElseLeavesTheBackupAlone)
{
    const Bytes older = Container("older text");
    // The expected trace, exactly as Save writes it.
    const std::string notBackedUp =
        "The file :" + m_path + " does not seems to valid encrypted file. It is not backedup\n";
    // An old file under another phrase, and no old file at all, each leave the older backup as it
    // was.
    for (const bool exists : {true, false}) {
        ::unlink(m_path.c_str());
        if (exists)
            WriteBytes(m_path, Container("other key", kOtherPhrase));
        WriteBytes(m_bak, older);
        g_traced.clear();
        ASSERT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new text")), 0);
        EXPECT_EQ(ReadBytes(m_bak), older);
        EXPECT_EQ(g_traced, std::vector<std::string>{notBackedUp});
        CInlineString out;
        ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out), 0);
        EXPECT_EQ(out, "new text");
    }
}

TEST_F(CryptFileTest, AFailedWriteLeavesTargetBackupAndFolderAsTheyWere)
{
    using enum WriteStep;
    // Shifted letters, so the old text, the older backup and the new text all differ.
    const std::string oldText = Text(300, 1);
    const Bytes old = Container(oldText);
    const Bytes older = Container(Text(300, 2));
    const std::string newText = Text(500);
    const std::string failed = "CryptFile::Fail to write to file " + m_path + "\n";
    const std::string backupFailed = "backup " + m_path + " failed\n";
    // The backup copy is written before the new file; a save that cannot keep the previous version
    // writes nothing.
    const struct
    {
        const char* what;
        std::vector<WriteStep> script;
        int result;
        std::vector<std::string> traces;
    } cases[] = {
        {"the backup copy fails part-way", {kPart, kFail}, -1, {backupFailed}},
        {"the new file's write fails after the copy", {kWhole, kPart, kFail}, -1, {failed}},
    };
    for (const auto& c : cases) {
        WriteBytes(m_path, old);
        WriteBytes(m_bak, older);
        g_traced.clear();
        // The script runs per write call from the start of the save: the first case shortens, then
        // fails, the backup copy; the second copies whole, then does the same to the new file.
        g_writeScript = c.script;
        g_writeCalls = 0;
        SetAtomicFileWriteFunction(ScriptedWrite);
        EXPECT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString(newText.c_str())), c.result) << c.what;
        SetAtomicFileWriteFunction(nullptr);

        // Exactly one trace, for the write that failed.
        EXPECT_EQ(g_traced, c.traces) << c.what;
        EXPECT_EQ(ReadBytes(m_bak), older) << c.what;
        // No temporary file is left, and file and backup keep their bytes.
        EXPECT_EQ(FolderEntries(), (std::set<std::string>{"stddef.dat", "stddef.dat.bak"})) << c.what;
        EXPECT_EQ(ReadBytes(m_path), old) << c.what;
    }
}

TEST_F(CryptFileTest, ALinkAnywhereInThePathIsFollowedOnlyWhenATrustedUserMadeIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user";
    // A folder everyone may write (like /tmp), and a folder only root may use that a link in it names.
    const std::string shared = m_dir + "/shared";
    const std::string guarded = m_dir + "/guarded";
    const Bytes guardedBytes = Container("root's own profile");
    const struct
    {
        const char* what;
        std::vector<Link> links;
        std::string path;  // what is saved and loaded
        uid_t folderOwner;
        std::string refused;  // the link or folder named in the refusal; "" when followed
    } cases[] = {
        {"another user's folder link", {{shared + "/evil", guarded, kOther}}, shared + "/evil/p.dat", kRoot,
         "the link " + shared + "/evil (owner 65534 nobody, mode 0777)"},
        {"another user's link met inside the writer's own link",
         {{shared + "/mine", "evil/p.dat", kRoot}, {shared + "/evil", guarded, kOther}}, shared + "/mine", kRoot,
         "the link " + shared + "/evil (owner 65534 nobody, mode 0777)"},
        {"another user's link reached through a folder link outside",
         {{m_dir + "/via", shared, kRoot}, {shared + "/evil", guarded, kOther}}, m_dir + "/via/evil/p.dat", kRoot,
         "the link " + shared + "/evil (owner 65534 nobody, mode 0777)"},
        {"the user's own folder link", {{shared + "/mine", guarded, kRoot}}, shared + "/mine/p.dat", kRoot, ""},
        {"a shared folder of another user", {{shared + "/theirs", guarded, kOther}}, shared + "/theirs/p.dat",
         kOther, "the folder " + shared + " (owner 65534 nobody, mode 1777)"},
    };
    // Every case rebuilds the shared and root-only folders and the links from nothing.
    for (const auto& c : cases) {
        std::system(("rm -rf '" + shared + "' '" + guarded + "' '" + m_dir + "/via'").c_str());
        ASSERT_EQ(::mkdir(guarded.c_str(), 0700), 0);
        MakeSharedFolder(shared, c.folderOwner);
        Plant(c.links);
        // Both valid: a load that reads neither fails.
        WriteBytes(guarded + "/p.dat", guardedBytes);
        WriteBytes(guarded + "/p.dat.bak", guardedBytes);
        const auto guardedEntries = [&] {
            std::set<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(guarded))
                names.insert(entry.path().filename().string());
            return names;
        };

        CInlineString out;
        CryptLoadReport report;
        CryptSaveGuard guard;
        // The load, then a save through the same path; the save's guard expects no stamp and
        // serves only for its reason.
        const int loaded = CryptFile::Load(kPhrase, c.path.c_str(), out, nullptr, &report);
        const int saved = CryptFile::Save(kPhrase, c.path.c_str(), CInlineString("new text"), nullptr, &guard);
        // Followed: the load reads root's profile, and the save replaces it with its backup inside
        // the root-only folder.
        if (c.refused.empty()) {
            EXPECT_EQ(loaded, 0) << c.what;
            EXPECT_EQ(out, "root's own profile") << c.what;
            EXPECT_EQ(saved, 0) << c.what << ": " << guard.reason;
            EXPECT_EQ(guardedEntries(), (std::set<std::string>{"p.dat", "p.dat.bak"})) << c.what;
            ASSERT_EQ(CryptFile::Load(kPhrase, (guarded + "/p.dat").c_str(), out), 0);
            EXPECT_EQ(out, "new text") << c.what;
            continue;
        }
        // Neither read nor written, and both say which link in which folder.
        const std::string why = c.refused + " belongs to none of root, the user at work and the login session's user";
        EXPECT_EQ(loaded, -1) << c.what;
        EXPECT_NE(report.reason.find(c.path + " is not read: " + why), std::string::npos) << report.reason;
        EXPECT_EQ(saved, -1) << c.what;
        // The guard's reason begins with the path and that text; the load's reason holds it
        // somewhere within.
        EXPECT_EQ(guard.reason.rfind(c.path + ": " + why, 0), 0u) << guard.reason;
        EXPECT_EQ(guardedEntries(), (std::set<std::string>{"p.dat", "p.dat.bak"})) << c.what;
        EXPECT_EQ(ReadBytes(guarded + "/p.dat"), guardedBytes) << c.what;
        EXPECT_EQ(ReadBytes(guarded + "/p.dat.bak"), guardedBytes) << c.what;
    }
}

TEST_F(CryptFileTest, AReaderHoldingALockMakesTheSaveFailInsteadOfHanging)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start a process of another user";
    // A profile other users may read, so that one of them may lock it.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
    const Bytes old = Container("loaded");
    WriteBytes(m_path, old);
    ASSERT_EQ(::chmod(m_path.c_str(), 0644), 0);
    CryptLoadReport report;
    CInlineString out;
    ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out, nullptr, &report), 0);
    // A lock wait of 200 ms makes the save give up rather than wait for the reader.
    SetFileLockWait(std::chrono::milliseconds(200));
    {
        // A process of another user holds a lock on the file while the saves run.
        platformtest::OtherUserLock reader(m_path, true);
        ASSERT_TRUE(reader.Held());
        // With an expected stamp and without one, the save fails at the lock and writes nothing:
        // no new file, backup or temporary file.
        for (const bool checked : {true, false}) {
            CryptSaveGuard guard;
            guard.expected = checked ? &report.stamp : nullptr;
            EXPECT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new text"), nullptr, &guard), -1);
            EXPECT_EQ(guard.reason.rfind("the profile is in use by another process: it holds a lock on " + m_path, 0), 0u)
                << guard.reason;
            EXPECT_EQ(ReadBytes(m_path), old);
            EXPECT_EQ(FolderEntries(), std::set<std::string>{"stddef.dat"});
        }
    }
    // Once the lock is gone and the wait put back, the same stamp still matches, since nothing was
    // written.
    SetFileLockWait(std::chrono::milliseconds(-1));
    CryptSaveGuard guard;
    guard.expected = &report.stamp;
    EXPECT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new text"), nullptr, &guard), 0);
}

TEST_F(CryptFileTest, ASaveThatCannotPlaceTheBackupWritesNothing)
{
    const Bytes old = Container("old text");
    const struct
    {
        const char* what;
        std::function<void()> make;  // something at the backup's name
        bool saved;
    } cases[] = {
        {"an empty folder", [&] { ::mkdir(m_bak.c_str(), 0700); }, false},
        {"a folder with a file", [&] { ::mkdir(m_bak.c_str(), 0700); WriteBytes(m_bak + "/kept", old); }, false},
        // Not a file either, but a name the copy can take.
        {"a FIFO", [&] { ::mkfifo(m_bak.c_str(), 0600); }, true},
    };
    // Each case starts from the old file and one thing at the backup's name.
    for (const auto& c : cases) {
        std::system(("rm -rf '" + m_bak + "'").c_str());
        WriteBytes(m_path, old);
        c.make();
        CryptSaveGuard guard;
        // A folder at the backup's name fails the save and leaves the file as it was; a FIFO's
        // name is taken by a regular file holding the old bytes.
        EXPECT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new text"), nullptr, &guard),
                  c.saved ? 0 : -1) << c.what;
        EXPECT_EQ(FolderEntries(), (std::set<std::string>{"stddef.dat", "stddef.dat.bak"})) << c.what;
        struct stat info;
        ASSERT_EQ(::lstat(m_bak.c_str(), &info), 0);
        if (c.saved) {
            EXPECT_TRUE(S_ISREG(info.st_mode)) << c.what;
            EXPECT_EQ(ReadBytes(m_bak), old) << c.what;
            continue;
        }
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << c.what;
        EXPECT_EQ(ReadBytes(m_path), old) << c.what;
        // The reason begins with the backup's name; what follows is not fixed here.
        EXPECT_EQ(guard.reason.rfind("the backup " + m_bak + " cannot be put in place: ", 0), 0u) << guard.reason;
    }
}

TEST_F(CryptFileTest, ABackupTakesThePermissionBitsOnly)
{
    // Another user's set-user-id file must not become the saver's set-user-id copy.
    WriteBytes(m_path, Container("old text"));
    // As root the old file also goes to the other user, so the copy's owner shows it belongs to
    // the saver rather than keeping the old owner.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(m_path.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(m_path.c_str(), 06755), 0);
    ASSERT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new text")), 0);
    struct stat info;
    ASSERT_EQ(::stat(m_bak.c_str(), &info), 0);
    // 06755 loses its set-user-id and set-group-id bits: the copy has 0755.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_EQ(info.st_uid, ::geteuid());
}

TEST_F(CryptFileTest, AFolderThatCannotBeFlushedLeavesTheFileReplacedAndSaysSo)
{
    const Bytes old = Container("old text");
    WriteBytes(m_path, old);
    CryptLoadReport report;
    CInlineString out;
    ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out, nullptr, &report), 0);
    CryptSaveGuard guard;
    guard.expected = &report.stamp;
    SetAtomicFileSyncFunction(platformtest::FailFolderSync);
    const int result = CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("new text"), nullptr, &guard);
    SetAtomicFileSyncFunction(nullptr);
    // kNotDurable: the file was replaced, but the change may not survive a crash.
    EXPECT_EQ(result, CryptFile::kNotDurable);
    EXPECT_EQ(guard.reason, m_path + " was replaced, but its folder could not be flushed to disk: the change may "
                                     "not survive a crash or a power failure");
    ASSERT_EQ(CryptFile::Load(kPhrase, m_path.c_str(), out), 0);
    EXPECT_EQ(out, "new text");
    EXPECT_EQ(ReadBytes(m_bak), old);
    // What was written is what the next save expects: it is not taken for another program's change.
    const CryptFileStamp written = guard.written;
    guard.expected = &written;
    EXPECT_EQ(CryptFile::Save(kPhrase, m_path.c_str(), CInlineString("third"), nullptr, &guard), 0) << guard.reason;
}

}  // namespace
