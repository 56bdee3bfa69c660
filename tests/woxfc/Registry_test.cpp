/*
 * Tests the registry store, a text file of keys and typed values under hives that the program
 * keeps loaded and writes back on each change. The fixture points the store at a file in a fresh
 * temporary folder before each test and clears that setting and the lock wait after it, and Reload
 * sets the same path again so the next call loads from disk. The cases check values and their
 * types after a reload, names that compare without regard to case, sizes and return codes on
 * failure, enumeration, deletes, and stores that are refused for their form, owner, mode, folder,
 * version or a missing end line. They also cover a failing write function, writers in several
 * processes, a lock held by another user, the size limit and very deep keys. The last test drives
 * the text form alone through registry::RoundTripStoreText.
 */
#include "AtomicFile.h"
#include "Lock.h"
#include "PlatformTestKit.h"
#include "Registry.h"

#include <ctime>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using namespace platformtest;

namespace {

// A key path with spaces, a comma and a period in one name, used by several tests and opened again
// at 363 with its case changed.
const char kProduct[] = "SOFTWARE\\Velmor Technologies, Inc.\\Velmor Personal Firewall";

class RegistryStore : public ::testing::Test
{
protected:
    // The store's folder state/ruleboard is not made here, so the first write must make it; the
    // test below checks that it then has mode 0700 and the file 0600.
    void SetUp() override { SetRegistryStoreFile(m_path.c_str()); }
    void TearDown() override
    {
        // Both settings are process-wide, so they are put back after each test; without the wait
        // reset a later test would keep the 200 millisecond wait set by the lock test.
        SetRegistryStoreFile(nullptr);
        SetFileLockWait(std::chrono::milliseconds(-1));
    }
    // A fresh load from the file, as the next start of the editor sees it.
    void Reload() { SetRegistryStoreFile(m_path.c_str()); }

    // m_folder is declared before m_path on purpose: members are built in declaration order, and
    // m_path's initializer calls m_folder.Path.
    TempFolder m_folder;
    std::string m_path = m_folder.Path("state/ruleboard/registry");
};

TEST_F(RegistryStore, ValuesSurviveAReloadWithTheirTypes)
{
    // The digest holds zero bytes and 0xFF, so a binary value must keep NUL and high bytes through
    // the text form.
    const uint8_t digest[16] = {0x90, 0x01, 0x50, 0x98, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xFF};
    ASSERT_EQ(WriteRegistryBinary(HKEY_CLASSES_ROOT, "Tallmast", "PolicyRef", digest, sizeof digest), 0);
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, kProduct, "PolicyRefNum", 103), 0);
    // A quote, a backslash and a line feed must all be escaped in the text and come back
    // unchanged: 23 characters, so 24 bytes with the NUL at 369.
    ASSERT_EQ(WriteRegistryString(HKEY_LOCAL_MACHINE, kProduct, "Title", "quote \" back \\ line\nend"), 0);
    ASSERT_EQ(WriteRegistryString(HKEY_LOCAL_MACHINE, kProduct, nullptr, "default"), 0);

    // The store holds a secret, so the file is expected to be readable by its owner alone, and its
    // folder too.
    struct stat st {};
    ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(::stat((m_folder.Path("state/ruleboard")).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    Reload();

    uint8_t buffer[32];
    uint32_t size = 0;
    // Key and value names are given in lower case here and still match what was written in mixed
    // case.
    ASSERT_EQ(ReadRegistryValue(HKEY_CLASSES_ROOT, "tallmast", "policyref", buffer, sizeof buffer, &size), 0);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(0, std::memcmp(buffer, digest, 16));
    // Only 16 of the 32 bytes are written by the value; byte 16 shows that the rest was cleared.
    EXPECT_EQ(buffer[16], 0);  // the rest of the buffer zero-filled
    uint32_t number = 0;
    ASSERT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, kProduct, "PolicyRefNum", &number), 0);
    EXPECT_EQ(number, 103u);

    RegistryStoreKey key;
    ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, "software\\VELMOR TECHNOLOGIES, INC.\\velmor personal firewall", KEY_ALL_ACCESS), 0);
    uint32_t type = 0;
    char text[64];
    // size goes in as the buffer's capacity and comes out as the bytes stored.
    size = sizeof text;
    ASSERT_EQ(key.QueryValue("Title", &type, text, &size), 0);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 24u);  // stored with its NUL
    EXPECT_STREQ(text, "quote \" back \\ line\nend");
    size = sizeof text;
    ASSERT_EQ(key.QueryValue("", &type, text, &size), 0);
    EXPECT_STREQ(text, "default");
}

TEST_F(RegistryStore, ReadsFailAsTheCallersExpect)
{
    // The buffer is preset to ones so that the zeroing on failure can be seen.
    uint8_t buffer[4] = {1, 1, 1, 1};
    uint32_t size = 0;
    EXPECT_EQ(ReadRegistryValue(HKEY_CLASSES_ROOT, "Tallmast", "PolicyRef", buffer, sizeof buffer, &size), -1);
    // After the failed read, size comes back as 4, the buffer's length, not the 0 it held before.
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(buffer[0], 0);  // zeroed even when nothing is read

    // 18 bytes do not fit the 4-byte buffer: the read fails, and size tells the caller how much to
    // allocate.
    ASSERT_EQ(WriteRegistryBinary(HKEY_CLASSES_ROOT, "Tallmast", "PolicyRef", "0123456789abcdefXX", 18), 0);
    EXPECT_EQ(ReadRegistryValue(HKEY_CLASSES_ROOT, "Tallmast", "PolicyRef", buffer, sizeof buffer, &size), -1);
    EXPECT_EQ(size, 18u);  // longer than the buffer: the size it needs

    // A direct 4-byte read of a missing value leaves the preset 0.
    RegistryStoreKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, kProduct), 0);
    // The type pointer may be null; four carries the capacity of the 4-byte number.
    uint32_t reverseDns = 0, four = 4;
    EXPECT_EQ(key.QueryValue("ReverseDNS", nullptr, &reverseDns, &four), -1);
    EXPECT_EQ(reverseDns, 0u);
    uint32_t number = 7;
    // A missing key, unlike a missing value read through ReadRegistryValue at 380, leaves the
    // caller's number as it was: 7 stays 7.
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nothing", "PolicyRefNum", &number), -1);
    EXPECT_EQ(number, 7u);
    EXPECT_EQ(CountRegistryValues(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nothing"), -1);
    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nothing"), -1);
    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, kProduct), 0);
    // The same check with an access mask given explicitly.
    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, kProduct, KEY_READ), 0);
    // 7 is not one of the hive constants, so nothing can be found under it.
    EXPECT_EQ(RegistryKeyExists(static_cast<RegistryRoot>(7), kProduct), -1);
}

TEST_F(RegistryStore, EnumerationAndCounts)
{
    // Sub-keys and values are written out of order so that enumeration order can be checked.
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\A\\beta", "x", 1), 0);
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\A\\Alpha", "x", 1), 0);
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", "second", 2), 0);
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", "first", 1), 0);
    // Names ignore case, so this changes the value written as "second" to 3 rather than adding a
    // third value: two values remain.
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", "SECOND", 3), 0);  // same value
    EXPECT_EQ(CountRegistrySubKeys(HKEY_LOCAL_MACHINE, "SOFTWARE\\A"), 2);
    EXPECT_EQ(CountRegistryValues(HKEY_LOCAL_MACHINE, "SOFTWARE\\A"), 2);

    uint32_t index = 0;
    char name[16];
    // Each successful call returns the entry at index and moves index on by one, so two calls
    // leave it at 2 and the third finds nothing.
    ASSERT_EQ(EnumRegistrySubKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", &index, name, sizeof name), 0);
    EXPECT_STREQ(name, "Alpha");
    ASSERT_EQ(EnumRegistrySubKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", &index, name, sizeof name), 0);
    EXPECT_STREQ(name, "beta");
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(EnumRegistrySubKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", &index, name, sizeof name), -1);
    index = 0;
    // A buffer of 5 cannot hold "Alpha" with its NUL; the failed call does not move index.
    EXPECT_EQ(EnumRegistrySubKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", &index, name, 5), -1);  // "Alpha" needs 6
    EXPECT_EQ(index, 0u);

    uint32_t size = sizeof name;
    // At index 0 the value "second" comes first although "first" sorts before it, and it keeps the
    // spelling of its first write; size 6 is the name's length without the NUL.
    ASSERT_EQ(EnumRegistryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", &index, name, &size), 0);
    EXPECT_STREQ(name, "second");
    EXPECT_EQ(size, 6u);
    // Size 5 is one short of what "second" needs with its NUL, so the call fails.
    size = 5;
    EXPECT_EQ(EnumRegistryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", &index, name, &size), -1);
    uint32_t value = 0;
    // The value under the first spelling holds 3 from the write under "SECOND".
    ASSERT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", "second", &value), 0);
    EXPECT_EQ(value, 3u);
}

TEST_F(RegistryStore, DeleteKeysAndValues)
{
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\K", "v", 1), 0);
    // Writing the deep key makes Sub too, so K has one value and one sub-key.
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\K\\Sub\\Deep", "v", 1), 0);
    // Without the recursive flag a key with values or sub-keys stays whole.
    EXPECT_EQ(DeleteRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\K", nullptr, false), -1);
    EXPECT_EQ(CountRegistryValues(HKEY_LOCAL_MACHINE, "SOFTWARE\\K"), 1);
    EXPECT_EQ(CountRegistrySubKeys(HKEY_LOCAL_MACHINE, "SOFTWARE\\K"), 1);
    // With a value name only that value goes.
    EXPECT_EQ(DeleteRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\K", "V", false), 0);
    EXPECT_EQ(DeleteRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\K", "V", false), -1);
    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\K"), 0);
    // The recursive delete takes K with Sub and Deep, but not SOFTWARE above it.
    EXPECT_EQ(DeleteRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\K", nullptr, true), 0);
    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\K"), -1);
    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE"), 0);
    EXPECT_EQ(DeleteRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\K", nullptr, true), -1);  // gone already
    // An empty path would name the hive itself, which is never deleted.
    EXPECT_EQ(DeleteRegistryKey(HKEY_LOCAL_MACHINE, "", nullptr, true), -1);             // never a hive
    // After a reload the deleted keys stay gone, so the delete reached the file.
    Reload();
    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\K\\Sub"), -1);
}

TEST_F(RegistryStore, MalformedStoreIsReportedAndNeverOverwritten)
{
    // A dword needs eight hex digits, so the second line is malformed while the first parses.
    const std::string broken = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\n\"a\"=dword:1\n";
    std::filesystem::create_directories(m_folder.Path("state/ruleboard"));
    WriteFile(m_path, broken);
    Reload();
    TraceCapture trace;
    uint32_t value = 0;
    // A store that does not parse is refused for reads and writes alike, and the file is left as
    // it was, with the trace naming the bad line.
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", "a", &value), -1);
    EXPECT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", "a", 5), -1);
    EXPECT_EQ(ReadFile(m_path), broken);
    EXPECT_TRUE(trace.Contains("line 2"));
}

// The store holds the editor password: it is used only as ruleboard.conf is (root's or the running
// user's, writable by its owner only), and one that is damaged is refused with its reason, never read
// as an empty store.
TEST_F(RegistryStore, AStoreIsUsedOnlyWhenItIsTrustedAndWhole)
{
    // Without root the cases that need chown to another owner are skipped at 503.
    const bool root = ::geteuid() == 0;
    const std::string good = "[HKEY_CLASSES_ROOT\\Tallmast]\n\"PolicyRef\"=hex:01\n";
    const std::string folder = m_folder.Path("state/ruleboard");
    const std::string elsewhere = m_folder.Path("elsewhere");
    const struct
    {
        const char* what;
        std::string text;  // the store's text; empty with a link: nothing at the link's end
        mode_t mode;
        uid_t owner;       // used only when running as root
        int link;          // 1: the store's name is a link to the file; 2: its folder is a link to nothing
        const char* reason;  // nullptr: used
    } cases[] = {
        {"a store of root's", good, 0600, 0, 0, nullptr},
        {"others may read it", good, 0644, 0, 0, nullptr},
        {"set-user-id bit", good, 04600, 0, 0, nullptr},
        {"a link to a good store", good, 0600, 0, 1, nullptr},
        {"another user's store", good, 0600, 65534, 0, "it belongs to user id 65534"},
        {"others may write it", good, 0666, 0, 0, "(mode 0666;"},
        {"its group may write it", good, 0620, 0, 0, "(mode 0620;"},
        {"a link to nothing", "", 0600, 0, 1, "it is a link to a file that does not exist"},
        {"a folder that links to nothing", "", 0600, 0, 2, "is a link to something that does not exist"},
        {"an empty file", "", 0600, 0, 0, "it is empty"},
        {"comments only", "; Ruleboard registry store\n\n", 0600, 0, 0, "it holds no key"},
    };
    // Each case builds the store and its folders anew and checks either that the store is used or
    // that it is refused with its reason.
    for (const auto& c : cases) {
        if (c.owner != 0 && !root)
            continue;
        // Both folders are removed so that a link or file from the case before does not carry
        // over.
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(elsewhere);
        std::filesystem::create_directories(elsewhere);
        // The store's folder is itself a dangling link, so neither the folder nor the file can be
        // reached.
        if (c.link == 2) {
            // As a folder on a disk that is not mounted.
            ASSERT_EQ(::symlink((elsewhere + "/gone").c_str(), folder.c_str()), 0);
        } else {
            std::filesystem::create_directories(folder);
        }
        // With a link of kind 1 the real file lives in elsewhere and m_path is a symbolic link to
        // it.
        const std::string file = c.link == 1 ? elsewhere + "/registry" : m_path;
        if (c.link == 1) {
            ASSERT_EQ(::symlink(file.c_str(), m_path.c_str()), 0);
        }
        // An empty text with a link means nothing is written, so the link points at a file that
        // does not exist.
        if (c.link == 0 || !c.text.empty()) {
            WriteFile(file, c.text);
            ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
            // As root the owner is always set, to root in most cases; without root the file stays
            // the running user's.
            if (root) {
                ASSERT_EQ(::chown(file.c_str(), c.owner, c.owner), 0);
            }
        }
        Reload();
        TraceCapture trace;
        std::string reason;
        // RegistryStoreReadable gives 0, or -1 with the reason filled in.
        const int readable = RegistryStoreReadable(&reason);
        if (c.reason == nullptr) {
            EXPECT_EQ(readable, 0) << c.what << ": " << reason;
            uint8_t byte = 0;
            uint32_t size = 0;
            // A used store must yield its one-byte value hex:01, which fits the one-byte buffer.
            EXPECT_EQ(ReadRegistryValue(HKEY_CLASSES_ROOT, "Tallmast", "PolicyRef", &byte, 1, &size), 0) << c.what;
            continue;
        }
        EXPECT_EQ(readable, -1) << c.what;
        // rfind from position 0 tests that the reason begins with this prefix.
        EXPECT_EQ(reason.rfind("the registry store " + m_path + " is not used: ", 0), 0u) << c.what << ": " << reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        EXPECT_TRUE(trace.Contains(c.reason)) << c.what;
        // Refused for every call, and never overwritten.
        EXPECT_EQ(RegistryKeyExists(HKEY_CLASSES_ROOT, "Tallmast"), -1) << c.what;
        EXPECT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", "a", 5), -1) << c.what;
        EXPECT_EQ(ReadFile(file), c.text) << c.what;
    }
}

TEST_F(RegistryStore, EveryCutOfAStoreIsRefusedOrReadWhole)
{
    // Three writes build a store in the editor's own form, ending with its end line.
    const uint8_t digest[16] = {0x90, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, kProduct, "PolicyRefNum", 103), 0);
    ASSERT_EQ(WriteRegistryBinary(HKEY_CLASSES_ROOT, "Tallmast", "PolicyRef", digest, sizeof digest), 0);
    ASSERT_EQ(WriteRegistryString(HKEY_CLASSES_ROOT, "Tallmast", "Note", "after the password"), 0);
    const std::string whole = ReadFile(m_path);
    // Every prefix of the written text, from empty to one byte short, is tried as a store.
    for (size_t length = 0; length < whole.size(); ++length) {
        WriteFile(m_path, whole.substr(0, length));
        Reload();
        std::string reason;
        // An empty prefix is refused as empty; every other refused prefix as cut short.
        if (RegistryStoreReadable(&reason) != 0) {
            EXPECT_NE(reason.find(length == 0 ? "it is empty" : "cut short"), std::string::npos) << length << ": " << reason;
            continue;
        }
        // Only the end line's own line feed may be missing: then nothing was lost.
        EXPECT_EQ(length, whole.size() - 1);
        // The one prefix that is read must hold every value: two under the first key and one under
        // the product key.
        EXPECT_EQ(CountRegistryValues(HKEY_CLASSES_ROOT, "Tallmast"), 2) << length;
        EXPECT_EQ(CountRegistryValues(HKEY_LOCAL_MACHINE, kProduct), 1) << length;
    }
}

TEST_F(RegistryStore, AStoreWithoutTheEndLineIsReadWhenItWasNotWrittenSo)
{
    // Written by hand, or by an editor that wrote no end line: nothing tells a cut, so it is read.
    std::filesystem::create_directories(m_folder.Path("state/ruleboard"));
    // No version appears in the first line, so a missing end line is not taken as a cut.
    WriteFile(m_path, "; Ruleboard registry store. Key and value names compare without regard to case.\n\n"
                      "[HKEY_CLASSES_ROOT\\Tallmast]\n\"PolicyRef\"=hex:01\n");
    Reload();
    EXPECT_EQ(CountRegistryValues(HKEY_CLASSES_ROOT, "Tallmast"), 1);
    // The next change writes the end line.
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", "a", 5), 0);
    const std::string text = ReadFile(m_path);
    // 60 is the length of the end line with its line feed.
    EXPECT_EQ(text.substr(text.size() - 60), "; End of the store: a file without this line was cut short.\n");
}

// The first line names the version of the store's form. A version this editor does not know is refused
// whole, even when what it holds parses (a later form may keep the password where this one does not
// look); a versioned store without its end line was cut short.
TEST_F(RegistryStore, AStoreOfAnUnknownVersionIsRefusedAndAVersionedOneMustBeWhole)
{
    // The same end line the editor writes, as checked at 580.
    const std::string end = "; End of the store: a file without this line was cut short.\n";
    // Cut short before its password line: another key comes first.
    const std::string keys = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\n\"a\"=dword:00000001\n";
    const struct
    {
        const char* what;
        std::string text;
        const char* reason;  // nullptr: read
    } cases[] = {
        {"version 3, cut short", "; Ruleboard registry store, version 3. Other words.\n\n" + keys,
         "its first line names version \"3\" of the store, which this editor does not know (it reads version 2)"},
        {"version 3, whole", "; Ruleboard registry store, version 3.\n" + keys + end, "version \"3\" of the store"},
        {"version 10", "; Ruleboard registry store, version 10.\n" + keys + end, "version \"10\" of the store"},
        {"version 2x", "; Ruleboard registry store, version 2x.\n" + keys + end, "version \"2x\" of the store"},
        {"no version number", "; Ruleboard registry store, version .\n" + keys + end, "version \"\" of the store"},
        {"version 2 in other words, cut short", "; Ruleboard registry store, version 2. Said otherwise.\n" + keys,
         "it was cut short"},
        {"version 2 alone, cut short", "; Ruleboard registry store, version 2\n" + keys, "it was cut short"},
        {"version 2 in other words, whole", "; Ruleboard registry store, version 2. Said otherwise.\n" + keys + end,
         nullptr},
        {"no version: an earlier editor's", "; Ruleboard registry store. Key and value names.\n" + keys, nullptr},
        {"no header", keys, nullptr},
    };
    // One folder serves every case; each case overwrites the file and reloads.
    std::filesystem::create_directories(m_folder.Path("state/ruleboard"));
    for (const auto& c : cases) {
        WriteFile(m_path, c.text);
        Reload();
        TraceCapture trace;
        std::string reason;
        const int readable = RegistryStoreReadable(&reason);
        if (c.reason == nullptr) {
            EXPECT_EQ(readable, 0) << c.what << ": " << reason;
            EXPECT_EQ(CountRegistryValues(HKEY_LOCAL_MACHINE, "SOFTWARE\\X"), 1) << c.what;
            continue;
        }
        // Any version other than 2 is refused, whether it is 3, 10, 2x or empty; version 2 in any
        // wording must have the end line; a header without a version, or none, is read without it.
        EXPECT_EQ(readable, -1) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        EXPECT_TRUE(trace.Contains(c.reason)) << c.what;
        // Never "no password", and never rewritten as this editor's version.
        uint8_t byte = 0;
        uint32_t size = 0;
        // No case holds this value, so a refused store must fail the read rather than look like a
        // store without it.
        EXPECT_EQ(ReadRegistryValue(HKEY_CLASSES_ROOT, "Tallmast", "PolicyRef", &byte, 1, &size), -1) << c.what;
        EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\X"), -1) << c.what;
        const uint8_t digest[1] = {1};
        // The write must also be refused and leave the file unchanged, not rewrite it in this
        // editor's version.
        EXPECT_EQ(WriteRegistryBinary(HKEY_CLASSES_ROOT, "Tallmast", "PolicyRef", digest, 1), -1) << c.what;
        EXPECT_EQ(ReadFile(m_path), c.text) << c.what;
    }
}

// Matches the signature of ::write and fails every call as a full disk would, with ENOSPC.
ssize_t DiskFull(int, const void*, size_t)
{
    errno = ENOSPC;
    return -1;
}

TEST_F(RegistryStore, FailedWriteLeavesStoreAndCacheUnchanged)
{
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", "a", 1), 0);
    const std::string before = ReadFile(m_path);
    TraceCapture trace;
    // Only the two writes between installing this function and passing nullptr see the failure.
    SetAtomicFileWriteFunction(DiskFull);
    EXPECT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", "a", 2), -1);
    EXPECT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Y", "b", 2), -1);
    SetAtomicFileWriteFunction(nullptr);
    EXPECT_TRUE(trace.Contains("cannot write"));
    uint32_t value = 0;
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", "a", &value), 0);
    EXPECT_EQ(value, 1u);  // the cache kept what is on disk
    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Y"), -1);
    EXPECT_EQ(ReadFile(m_path), before);
}

TEST_F(RegistryStore, WritersInSeveralProcessesKeepEachOthersChanges)
{
    // Every process has read the store before the others change it.
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared", "start", 1), 0);
    // Three writers of 25 values each, all with names unique to writer and step.
    constexpr int kWriters = 3;
    constexpr int kWrites = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // In the child, _exit ends the process without unwinding, so the child does not run the
        // fixture's cleanup or remove the temporary folder.
        if (pid == 0) {
            int failures = 0;
            for (int i = 0; i < kWrites; ++i) {
                const std::string name = "w" + std::to_string(w) + "-" + std::to_string(i);
                failures += WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared", name.c_str(), i) != 0;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // This process sees their changes without being told, and its own next change keeps them.
    EXPECT_EQ(CountRegistryValues(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared"), 1 + kWriters * kWrites);
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared", "end", 1), 0);
    Reload();
    EXPECT_EQ(CountRegistryValues(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared"), 2 + kWriters * kWrites);
}

TEST_F(RegistryStore, AnotherUsersLockEndsTheWaitWithAFailureAndChangesNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start a process of another user";
    // In a folder everyone may write, another user can make the lock file first and hold it: that
    // lock file is not used. One the editor made and others may read, they can hold all the same.
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0755), 0);
    const std::string shared = m_folder.Path("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string store = shared + "/registry";
    // The store lives in the shared folder, and a 200 millisecond wait makes a held lock end the
    // write quickly.
    SetRegistryStoreFile(store.c_str());
    SetFileLockWait(std::chrono::milliseconds(200));
    {
        // Here the lock file is expected to belong to user 65534, as the trace at 710 shows.
        OtherUserLock holder(store + ".lock", false);
        ASSERT_TRUE(holder.Held());
        TraceCapture trace;
        EXPECT_EQ(WriteRegistryDword(HKEY_CLASSES_ROOT, "Tallmast", "a", 1), -1);
        EXPECT_TRUE(trace.Contains("Registry: cannot write " + store + ": the file " + store + ".lock (owner 65534"));
        // The failed write never made the store.
        EXPECT_EQ(::access(store.c_str(), F_OK), -1);
    }
    // The other user's lock file is removed and replaced by one made by this process and readable
    // by others.
    ASSERT_EQ(::unlink((store + ".lock").c_str()), 0);
    WriteFile(store + ".lock", "");
    ASSERT_EQ(::chmod((store + ".lock").c_str(), 0644), 0);
    {
        // Now the lock file is this process's own, yet another process holds it, as the trace at
        // 721 shows.
        OtherUserLock holder(store + ".lock", true);
        ASSERT_TRUE(holder.Held());
        TraceCapture trace;
        EXPECT_EQ(WriteRegistryDword(HKEY_CLASSES_ROOT, "Tallmast", "a", 1), -1);
        EXPECT_TRUE(trace.Contains("Registry: cannot write " + store + ": " + store + ".lock is held by another process"));
        EXPECT_EQ(::access(store.c_str(), F_OK), -1);
    }
    // With the wait set back and no holder, the same write succeeds.
    SetFileLockWait(std::chrono::milliseconds(-1));
    EXPECT_EQ(WriteRegistryDword(HKEY_CLASSES_ROOT, "Tallmast", "a", 1), 0);
}

TEST_F(RegistryStore, AStoreBehindAFolderOthersMayWriteIsNeitherUsedNorWrittenAndAWriteKeepsItsAccessList)
{
    // A folder everyone may write that is not sticky: the store there is not used, and no write makes it.
    const std::string open = m_folder.Path("open");
    // Made 0700 first and then set to 0777 with chmod, so the mode does not depend on the umask.
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    SetRegistryStoreFile((open + "/state/registry").c_str());
    TraceCapture trace;
    EXPECT_EQ(WriteRegistryDword(HKEY_CLASSES_ROOT, "Tallmast", "a", 1), -1);
    EXPECT_TRUE(trace.Contains("the folder " + open + " (owner "));
    EXPECT_TRUE(trace.Contains("mode 0777) may be written by other users and is not sticky"));
    // The refused write made no folder beneath the open one.
    EXPECT_FALSE(std::filesystem::exists(open + "/state"));

    // A store an administrator let another user read keeps that entry through a write.
    SetRegistryStoreFile(m_path.c_str());
    ASSERT_EQ(WriteRegistryDword(HKEY_CLASSES_ROOT, "Tallmast", "a", 1), 0);
    // setfacl adds a read entry for user 65534; the command must exist and succeed.
    ASSERT_EQ(std::system(("setfacl -m u:65534:r '" + m_path + "'").c_str()), 0);
    // Gives the raw access list as stored, or empty when the file has none.
    const auto accessList = [&] {
        char value[256];
        const ssize_t n = ::getxattr(m_path.c_str(), "system.posix_acl_access", value, sizeof value);
        return n > 0 ? std::string(value, static_cast<size_t>(n)) : std::string();
    };
    const std::string before = accessList();
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(WriteRegistryDword(HKEY_CLASSES_ROOT, "Tallmast", "a", 2), 0);
    // The list after the write must match the one before, byte for byte.
    EXPECT_EQ(accessList(), before);
    uint32_t value = 0;
    EXPECT_EQ(ReadRegistryDword(HKEY_CLASSES_ROOT, "Tallmast", "a", &value), 0);
    EXPECT_EQ(value, 2u);
}

TEST_F(RegistryStore, AChangeThatWouldOutgrowTheStoreIsRefused)
{
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", "a", 1), 0);
    const std::string before = ReadFile(m_path);
    // Three characters of text per byte: 6 MB of data make an 18 MB store, more than is read.
    const std::string big(6u << 20, 'x');
    TraceCapture trace;
    // The change is refused before anything is written, so the file and the cache keep one value.
    EXPECT_EQ(WriteRegistryBinary(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", "big", big.data(), static_cast<uint32_t>(big.size())), -1);
    EXPECT_TRUE(trace.Contains("larger than a store can be read"));
    EXPECT_EQ(ReadFile(m_path), before);
    EXPECT_EQ(CountRegistryValues(HKEY_LOCAL_MACHINE, "SOFTWARE\\X"), 1);
    // Somewhat less still fits, and reads back.
    ASSERT_EQ(WriteRegistryBinary(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", "big", big.data(), 4u << 20), 0);
    Reload();
    uint32_t size = 0;
    RegistryStoreKey key;
    ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\X"), 0);
    // Null type and data pointers ask only for the value's size.
    ASSERT_EQ(key.QueryValue("big", nullptr, nullptr, &size), 0);
    EXPECT_EQ(size, 4u << 20);
}

TEST_F(RegistryStore, DeepKeyPaths)
{
    // The path is "k" and then 199999 more "\k", 399999 characters in all.
    constexpr int kDepth = 200000;
    std::string path;
    for (int i = 0; i < kDepth; ++i)
        path += i == 0 ? "k" : "\\k";
    ASSERT_EQ(WriteRegistryDword(HKEY_CURRENT_USER, path.c_str(), "leaf", 7), 0);
    // Only the deepest key has a section of its own.
    EXPECT_LT(ReadFile(m_path).size(), path.size() + 200);
    Reload();
    uint32_t value = 0;
    ASSERT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, path.c_str(), "leaf", &value), 0);
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(CountRegistrySubKeys(HKEY_CURRENT_USER, path.substr(0, path.size() / 2 - 1).c_str()), 1);
    // Deleting the top key takes the whole chain; the empty path names the hive when counting.
    EXPECT_EQ(DeleteRegistryKey(HKEY_CURRENT_USER, "k", nullptr, true), 0);
    EXPECT_EQ(CountRegistrySubKeys(HKEY_CURRENT_USER, ""), 0);
}

TEST_F(RegistryStore, AStoreAtTheSizeLimitLoads)
{
    // Many values under one key, and many sub-keys under one key in reverse order: what a store of
    // quadratic cost reads slowest. Its speed is measured by bench/registry_bench.
    std::string text = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Values]\n";
    // Values fill about 9 MB of text under one key, then sub-keys with falling numbers fill it to
    // 64 bytes short of 16 MB.
    for (int i = 0; text.size() < (9u << 20); ++i)
        text += "\"value number " + std::to_string(i) + "\"=dword:0000002a\n";
    for (int i = 999999; text.size() < (16u << 20) - 64; --i)
        text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keys\\key " + std::to_string(i) + "]\n";
    std::filesystem::create_directories(m_folder.Path("state/ruleboard"));
    WriteFile(m_path, text);
    Reload();

    // Each value line is under 40 characters, so 9 MB holds well over 200000 of them.
    EXPECT_GT(CountRegistryValues(HKEY_LOCAL_MACHINE, "SOFTWARE\\Values"), 200000);
    uint32_t index = 0;
    char name[32];
    ASSERT_EQ(EnumRegistrySubKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Keys", &index, name, sizeof name), 0);
    EXPECT_EQ(std::string(name).substr(0, 4), "key ");
    // The first sub-key written, "key 999999", is found with its name given in upper case.
    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\KEYS\\KEY 999999"), 0);
}

TEST(RegistryText, FormsRoundTripAndBadLinesAreFound)
{
    // The text mixes a lower-case hive, upper-case hex digits, an empty binary, escapes, a default
    // value written @, a typed hex value and a key with nothing in it.
    const std::string text =
        "; comment\n"
        "[hkey_local_machine\\SOFTWARE\\V]\n"
        "\"Num\"=dword:0000ABCD\n"
        "\"Bin\"=hex:00,ff\n"
        "\"Empty\"=hex:\n"
        "\"Multi\"=hex(7):41,00,00\n"
        "\"Esc\"=\"a\\x0ab\\\"\"\n"
        "@=\"dflt\"\n"
        "[HKEY_USERS]\n"
        "\"top\"=hex(4):01,02\n"
        "[HKEY_USERS\\Lone]\n";
    std::string out;
    // A second pass over the output must give it back unchanged, so the form written is stable.
    ASSERT_EQ(registry::RoundTripStoreText(text, out), 0);
    std::string again;
    ASSERT_EQ(registry::RoundTripStoreText(out, again), 0);
    EXPECT_EQ(out, again);
    // The output names the hive in upper case, writes hex digits in lower case and keeps the \x0a
    // escape.
    EXPECT_NE(out.find("\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\V]\n\"Num\"=dword:0000abcd\n"
                       "\"Bin\"=hex:00,ff\n\"Empty\"=hex:\n\"Multi\"=hex(7):41,00,00\n\"Esc\"=\"a\\x0ab\\\"\"\n@=\"dflt\"\n"),
              std::string::npos) << out;
    EXPECT_NE(out.find("[HKEY_USERS]\n\"top\"=hex(4):01,02\n"), std::string::npos);
    // A key with neither values nor sub-keys keeps a section; one above other keys needs none.
    EXPECT_NE(out.find("[HKEY_USERS\\Lone]\n"), std::string::npos);
    EXPECT_EQ(out.find("[HKEY_LOCAL_MACHINE\\SOFTWARE]"), std::string::npos);

    // Each bad text is paired with the line on which it must be reported.
    const std::pair<const char*, uint32_t> bad[] = {
        {"\"a\"=dword:00000001\n", 1},                       // a value before any key
        {"[HKEY_NOWHERE\\X]\n", 1},
        {"[HKEY_USERS\\X\n", 1},
        {"[HKEY_USERS\\X]\n\"a\"=dword:001\n", 2},
        {"[HKEY_USERS\\X]\n\"a\"=hex:0,1\n", 2},
        {"[HKEY_USERS\\X]\n\"a\"=hex(zz):00\n", 2},
        {"[HKEY_USERS\\X]\n\"a=\"x\"\n", 2},
        {"[HKEY_USERS\\X]\n\"a\"=\"x\\q\"\n", 2},
        {"[HKEY_USERS\\X]\n\"a\"=\"x\" trailing\n", 2},
        {"[HKEY_USERS\\X]\nplain text\n", 2},
    };
    for (const auto& [input, line] : bad) {
        uint32_t errorLine = 0;
        // A text that does not parse gives -1 and sets errorLine to the first bad line.
        EXPECT_EQ(registry::RoundTripStoreText(input, out, &errorLine), -1) << input;
        EXPECT_EQ(errorLine, line) << input;
    }
}

}  // namespace
