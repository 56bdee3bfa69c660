/*
 * Tests the password handling behind the set-password dialog: converting UTF-8 text to
 * Windows-1252 bytes, the MD5 digest of those bytes that profiles hold, the salted PBKDF2 text the
 * editor password is kept as, and how CEditorSecret classifies a stored value. A registry-file
 * store is exercised against a temporary file, including files it must refuse. SetPasswordOnOk is
 * driven through two targets, the editor store and a fake 16-byte profile digest, with
 * ScriptedMessages recording every message it shows, so the tests can check both the outcome and
 * the text.
 */
#include "EditorPassword.h"
#include "Lock.h"
#include "Fakes.h"
#include "Md5.h"
#include "Registry.h"
#include "SetPasswordLogic.h"
#include "TempDir.h"
#include "UiText.h"
#include "WoxException.h"

#include <fstream>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Lower-case hex of n bytes; the 3-byte buffer holds two digits and the terminator snprintf
// writes.
std::string Hex(const uint8_t* d, size_t n)
{
    std::string s;
    char b[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", d[i]);
        s += b;
    }
    return s;
}

TEST(Password, Windows1252Conversion)
{
    // Each pair maps UTF-8 input to the code-page bytes expected; the last three are characters
    // outside Latin-1 that the code page places in its 0x80–0x9F range.
    const std::pair<const char*, const char*> good[] = {
        {"abc", "abc"},
        {"caf\xC3\xA9", "caf\xE9"},        // é
        {"\xE2\x82\xAC", "\x80"},          // euro sign
        {"\xC5\xB8", "\x9F"},              // Y with diaeresis
        {"\xE2\x84\xA2", "\x99"},          // trade mark sign
    };
    for (const auto& [utf8, bytes] : good) {
        std::string out;
        EXPECT_TRUE(password::ToWindows1252(utf8, out)) << utf8;
        EXPECT_EQ(out, bytes);
    }
    // Each of these must fail: a character the code page lacks, and malformed UTF-8.
    const char* bad[] = {
        "\xE4\xB8\xAD",      // CJK
        "\xC2\x81",          // a C1 control the code page leaves undefined
        "\xC3",              // cut short
        "\xC0\xAF",          // overlong
        "\xED\xA0\x80",      // surrogate
    };
    for (const char* text : bad) {
        // A failed conversion must leave the output as it was, so out is preset and checked
        // afterwards.
        std::string out = "kept";
        EXPECT_FALSE(password::ToWindows1252(text, out));
        EXPECT_EQ(out, "kept");
    }
}

TEST(Password, Md5DigestOfTheCodePageBytes)
{
    uint8_t digest[16];
    ASSERT_TRUE(password::Md5Digest("abc", digest));
    // The expected values are the standard MD5 digests of "abc" and of empty input.
    EXPECT_EQ(Hex(digest, 16), "900150983cd24fb0d6963f7d28e17f72");
    ASSERT_TRUE(password::Md5Digest("", digest));
    EXPECT_EQ(Hex(digest, 16), "d41d8cd98f00b204e9800998ecf8427e");
    uint8_t latin[16];
    // The digest is taken over the code-page bytes, not the UTF-8: the two-byte é becomes the
    // single byte 0xE9 before hashing, so both digests match.
    ASSERT_TRUE(password::Md5Digest("caf\xC3\xA9", digest));
    CMd5("caf\xE9").Final(latin);
    EXPECT_EQ(Hex(digest, 16), Hex(latin, 16));
    // Text that cannot be converted yields no digest at all.
    EXPECT_FALSE(password::Md5Digest("\xE4\xB8\xAD", digest));
}

TEST(Password, SaltedHashVerifiesOnlyTheSamePassword)
{
    const uint8_t salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::string text = password::HashEditorPassword("secret", 1000, salt);
    // rfind at position 0 is a starts-with check on the scheme, the iteration count and the
    // 16-byte salt as 32 hex digits. The total length is 19 + 32 + 1 + 64 = 116 characters.
    EXPECT_EQ(text.rfind("pbkdf2-sha256$1000$0102030405060708090a0b0c0d0e0f10$", 0), 0u);
    EXPECT_EQ(text.size(), std::string("pbkdf2-sha256$1000$").size() + 32 + 1 + 64);
    const CEditorSecret secret = CEditorSecret::FromHashText(text);
    EXPECT_EQ(secret.GetKind(), CEditorSecret::Kind::kHash);
    // Verification is case-sensitive, and an empty attempt does not match.
    EXPECT_TRUE(secret.Verify("secret"));
    EXPECT_FALSE(secret.Verify("Secret"));
    EXPECT_FALSE(secret.Verify(""));
    // Two hashes of one password differ by their salt.
    EXPECT_NE(password::HashEditorPassword("secret", 1000), password::HashEditorPassword("secret", 1000));
}

TEST(Password, StoredValuesAreRecognised)
{
    uint8_t digest[16];
    ASSERT_TRUE(password::Md5Digest("old", digest));
    // A 16-byte REG_BINARY value is read as an unsalted MD5 digest and still verifies.
    const CEditorSecret legacy = CEditorSecret::FromStoredValue(REG_BINARY, digest, 16);
    EXPECT_EQ(legacy.GetKind(), CEditorSecret::Kind::kLegacyDigest);
    EXPECT_TRUE(legacy.Verify("old"));
    EXPECT_FALSE(legacy.Verify("new"));

    // A digest that begins with a zero byte is a digest like any other.
    uint8_t leadingZero[16] = {0, 9};
    EXPECT_EQ(CEditorSecret::FromStoredValue(REG_BINARY, leadingZero, 16).GetKind(),
              CEditorSecret::Kind::kLegacyDigest);

    const uint8_t zero[16] = {};
    const uint8_t longer[17] = {1};
    const std::string damaged = "pbkdf2-sha256$x$00$00";
    const std::string huge = "pbkdf2-sha256$4000000000$0102030405060708090a0b0c0d0e0f10$" + std::string(64, '0');
    struct Case
    {
        uint32_t type;
        const uint8_t* data;
        uint32_t size;
        CEditorSecret::Kind kind;
    };
    // Each case pairs a stored value with the kind it must give; string sizes include the
    // terminating NUL. A non-numeric iteration count and one of 4000000000 both make the hash
    // unusable, as does binary data longer than 16 bytes.
    const Case cases[] = {
        {REG_BINARY, zero, 16, CEditorSecret::Kind::kNone},
        {REG_BINARY, zero, 0, CEditorSecret::Kind::kNone},
        {REG_BINARY, digest, 4, CEditorSecret::Kind::kLegacyDigest},
        {REG_BINARY, longer, 17, CEditorSecret::Kind::kUnusable},
        {REG_SZ, reinterpret_cast<const uint8_t*>(damaged.c_str()), uint32_t(damaged.size() + 1),
         CEditorSecret::Kind::kUnusable},
        {REG_SZ, reinterpret_cast<const uint8_t*>(huge.c_str()), uint32_t(huge.size() + 1),
         CEditorSecret::Kind::kUnusable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CEditorSecret::FromStoredValue(c.type, c.data, c.size).GetKind(), c.kind) << c.size;
    // The damaged text refuses the empty attempt too.
    EXPECT_FALSE(CEditorSecret::FromHashText(damaged).Verify(""));
}

class RegistryPassword : public ::testing::Test
{
protected:
    // Points the registry store at a file in the test's own folder and puts the default back
    // afterwards, so no test touches a real store and none sees another's file.
    void SetUp() override { SetRegistryStoreFile(m_dir.File("registry").c_str()); }
    void TearDown() override { SetRegistryStoreFile(nullptr); }
    TempDir m_dir;
    CRegistryEditorPasswordStore m_store;
    std::string m_reason;
};

TEST_F(RegistryPassword, WrittenReadAndRemoved)
{
    CEditorSecret secret;
    // A missing store reads as success with no secret, and removing from it is no error.
    ASSERT_EQ(m_store.Read(secret, m_reason), 0);
    EXPECT_FALSE(secret.IsSet());
    EXPECT_EQ(m_store.Remove(), 0);  // nothing there: nothing to do

    ASSERT_EQ(m_store.Write(password::HashEditorPassword("pw", 100)), 0);
    ASSERT_EQ(m_store.Read(secret, m_reason), 0);
    EXPECT_TRUE(secret.Verify("pw"));

    ASSERT_EQ(m_store.Remove(), 0);
    ASSERT_EQ(m_store.Read(secret, m_reason), 0);
    EXPECT_FALSE(secret.IsSet());
}

TEST_F(RegistryPassword, AStoreThatDoesNotParseIsNoMissingPassword)
{
    {
        std::ofstream file(m_dir.File("registry"));
        file << "this is not a registry store\n";
    }
    CEditorSecret secret;
    // A file that does not parse fails the read with -1 and a reason naming the bad line, instead
    // of reading as no password.
    EXPECT_EQ(m_store.Read(secret, m_reason), -1);
    EXPECT_NE(m_reason.find("line 1 is not a registry store line"), std::string::npos) << m_reason;
}

TEST_F(RegistryPassword, AStoreThatAnotherUserCouldHaveWrittenIsNoMissingPassword)
{
    // Holds no password, as whoever could write it would have made it.
    const std::string store = m_dir.Write("registry", "[HKEY_CLASSES_ROOT\\Tallmast]\n", 0666);
    // Mode 0666 lets any user write the file, so the read refuses it rather than take it as
    // holding no password. Under root the file is also given to another user id, which is refused
    // for its owner.
    CEditorSecret secret;
    EXPECT_EQ(m_store.Read(secret, m_reason), -1);
    EXPECT_EQ(m_reason, "the registry store " + store +
                            " is not used: users other than its owner may change it (mode 0666; only its owner may write it)");
    if (::geteuid() == 0) {
        ::chmod(store.c_str(), 0600);
        ASSERT_EQ(::chown(store.c_str(), 65534, 65534), 0);
        EXPECT_EQ(m_store.Read(secret, m_reason), -1);
        EXPECT_NE(m_reason.find("it belongs to user id 65534"), std::string::npos) << m_reason;
    }
}

TEST_F(RegistryPassword, OldDigestIsAcceptedAndReplacedAtTheNextSetPassword)
{
    uint8_t digest[16];
    ASSERT_TRUE(password::Md5Digest("old", digest));
    // Writes a 16-byte digest straight into the store, as a value from before the salted hash.
    ASSERT_EQ(WriteRegistryBinary(HKEY_CLASSES_ROOT, "Tallmast", "PolicyRef", digest, 16), 0);
    CEditorSecret copy;
    ASSERT_EQ(m_store.Read(copy, m_reason), 0);
    EXPECT_TRUE(copy.Verify("old"));

    ScriptedMessages messages;
    // The target holds copy by reference with 100 iterations: a successful set replaces the stored
    // value with a salted hash and updates copy in place, as the last two checks show.
    CEditorPasswordTarget target(m_store, copy, 100);
    const SetPasswordOutcome outcome = SetPasswordOnOk(PasswordMode::kEditor, target, messages, "old", "new", "new");
    EXPECT_EQ(outcome.close, SetPasswordOutcome::Close::kOk);
    CEditorSecret stored;
    ASSERT_EQ(m_store.Read(stored, m_reason), 0);
    EXPECT_EQ(stored.GetKind(), CEditorSecret::Kind::kHash);
    EXPECT_TRUE(stored.Verify("new"));
    EXPECT_TRUE(copy.Verify("new"));
}

// The profile's AdminPassword, held as 16 bytes.
struct DigestTarget : CDigestPasswordTarget
{
    // present false makes GetDigest return null, as for a profile without AdminPassword;
    // throwOnSet makes the write throw a WoxException, as a failing profile would.
    bool present = true;
    bool throwOnSet = false;
    uint8_t digest[16] = {};
    const uint8_t* GetDigest() override { return present ? digest : nullptr; }
    void SetDigest(const uint8_t d[16]) override
    {
        if (throwOnSet)
            ThrowWoxException("fail to set adminpassword");
        std::memcpy(digest, d, 16);
    }
};

TEST(SetPassword, DecisionsOfTheOkButton)
{
    using Close = SetPasswordOutcome::Close;
    // Strings 86 and 87 are the mismatch and wrong-old-password messages the dialog shows.
    const std::string mismatch = uitext::LoadString(86);
    const std::string oldWrong = uitext::LoadString(87);
    struct Case
    {
        const char* stored;  // nullptr: none set
        const char* oldPw;
        const char* newPw;
        const char* confirm;
        Close close;
        std::string message;
    };
    // The table encodes these rules: the old field must match the stored password exactly, or be
    // empty when none is set; new and confirm must be equal; both empty clears the password. Each
    // refusal keeps the dialog open with one error message.
    const Case cases[] = {
        {nullptr, "", "abc", "abc", Close::kOk, ""},
        {nullptr, "", "", "", Close::kOk, ""},
        {nullptr, "x", "abc", "abc", Close::kStayOpen, oldWrong},  // none set: the field must stay empty
        {"pw", "", "abc", "abc", Close::kStayOpen, oldWrong},
        {"pw", "PW", "abc", "abc", Close::kStayOpen, oldWrong},
        {"pw", "pw", "abc", "abc", Close::kOk, ""},
        {"pw", "pw", "abc", "ABC", Close::kStayOpen, mismatch},
        {"pw", "pw", "abc", "", Close::kStayOpen, mismatch},
        {"pw", "pw", "", "abc", Close::kStayOpen, mismatch},
        {"pw", "pw", "", "", Close::kOk, ""},
    };
    for (const Case& c : cases) {
        // Both modes must decide alike, so each case runs against the editor store and against the
        // profile digest.
        for (const PasswordMode mode : {PasswordMode::kEditor, PasswordMode::kProfile}) {
            SCOPED_TRACE(std::string(c.stored ? c.stored : "-") + "/" + c.oldPw + "/" + c.newPw + "/" + c.confirm);
            ScriptedMessages messages;
            MemoryPasswordStore store;
            CEditorSecret copy;
            DigestTarget digest;
            // Both targets start from the same password: a salted hash for the editor, its MD5
            // digest for the profile.
            if (c.stored != nullptr) {
                copy = CEditorSecret::FromHashText(password::HashEditorPassword(c.stored, 10));
                password::Md5Digest(c.stored, digest.digest);
            }
            CEditorPasswordTarget editor(store, copy, 10);
            IPasswordTarget& target = mode == PasswordMode::kEditor ? static_cast<IPasswordTarget&>(editor) : digest;
            const SetPasswordOutcome outcome = SetPasswordOnOk(mode, target, messages, c.oldPw, c.newPw, c.confirm);
            EXPECT_EQ(outcome.close, c.close);
            // done is set exactly when the dialog closes.
            EXPECT_EQ(outcome.done, c.close != Close::kStayOpen);
            if (c.message.empty()) {
                EXPECT_TRUE(messages.shown.empty());
                // After a successful close the target holds the new password, or none when the new
                // field was empty.
                const bool cleared = std::string(c.newPw).empty();
                EXPECT_EQ(target.IsSet(), !cleared);
                EXPECT_EQ(target.Matches(c.newPw), !cleared);
            } else {
                ASSERT_EQ(messages.shown.size(), 1u);
                EXPECT_EQ(messages.shown[0].text, c.message);
                EXPECT_EQ(messages.shown[0].icon, MsgIcon::kError);
                // After a refusal the focus goes to the confirm field.
                EXPECT_TRUE(outcome.focusConfirm);
            }
        }
    }
}

TEST(SetPassword, EditorPasswordCannotOutgrowThePrompt)
{
    ScriptedMessages messages;
    MemoryPasswordStore store;
    CEditorSecret copy;
    CEditorPasswordTarget target(store, copy, 10);
    // The limit counts characters, not bytes: é takes two bytes, so this is 16 characters in 17
    // bytes and is accepted.
    const std::string sixteen = "\xC3\xA9" + std::string(15, 'a');  // 16 characters, 17 bytes
    EXPECT_EQ(SetPasswordOnOk(PasswordMode::kEditor, target, messages, "", sixteen, sixteen).close,
              SetPasswordOutcome::Close::kOk);
    const std::string seventeen(17, 'a');
    // Seventeen characters are refused with the too-long message, and the password set before
    // stays in force.
    EXPECT_EQ(SetPasswordOnOk(PasswordMode::kEditor, target, messages, sixteen, seventeen, seventeen).close,
              SetPasswordOutcome::Close::kStayOpen);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{uitext::kPasswordTooLong});
    EXPECT_TRUE(copy.Verify(sixteen));
}

TEST(SetPassword, FailedStoreWriteKeepsTheDialogOpen)
{
    ScriptedMessages messages;
    MemoryPasswordStore store;
    // A failed write must leave the in-memory copy unset, or the editor would accept a password
    // that was never stored.
    store.failWrites = true;
    CEditorSecret copy;
    CEditorPasswordTarget target(store, copy, 10);
    const SetPasswordOutcome outcome = SetPasswordOnOk(PasswordMode::kEditor, target, messages, "", "a", "a");
    EXPECT_EQ(outcome.close, SetPasswordOutcome::Close::kStayOpen);
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{uitext::kPasswordNotStored});
    EXPECT_FALSE(copy.IsSet());
}

// The store's reason reaches the message, not only the trace: a lock another process holds is shown.
TEST_F(RegistryPassword, AStoreThatCannotBeWrittenSaysWhyInTheMessage)
{
    const std::string lockPath = m_dir.File("registry") + ".lock";
    // Takes an exclusive flock on the store's lock file and shortens the wait to 50 ms so the save
    // gives up quickly; the wait is set back to -1 before the lock is released.
    const int holder = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    SetFileLockWait(std::chrono::milliseconds(50));
    ScriptedMessages messages;
    CEditorSecret copy;
    CEditorPasswordTarget target(m_store, copy, 10);
    const SetPasswordOutcome outcome = SetPasswordOnOk(PasswordMode::kEditor, target, messages, "", "a", "a");
    SetFileLockWait(std::chrono::milliseconds(-1));
    ::close(holder);
    EXPECT_EQ(outcome.close, SetPasswordOutcome::Close::kStayOpen);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, uitext::kPasswordNotStored);
    // The detail of the shown message names the lock file and says another process holds it.
    EXPECT_NE(messages.shown[0].detail.find(lockPath + " is held by another process"), std::string::npos)
        << messages.shown[0].detail;
    EXPECT_FALSE(copy.IsSet());
}

TEST(SetPassword, ProfileModeMessages)
{
    ScriptedMessages messages;
    DigestTarget target;
    // No digest in the profile cancels the dialog with an internal-failure message that carries no
    // icon.
    target.present = false;
    SetPasswordOutcome outcome = SetPasswordOnOk(PasswordMode::kProfile, target, messages, "", "a", "a");
    EXPECT_EQ(outcome.close, SetPasswordOutcome::Close::kCancel);
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Internal failure: AdminPassword is NULL."});
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::kNone);

    messages.shown.clear();
    target.present = true;
    // A character the code page lacks is refused before anything is stored, and the dialog stays
    // open.
    outcome = SetPasswordOnOk(PasswordMode::kProfile, target, messages, "", "\xE4\xB8\xAD", "\xE4\xB8\xAD");
    EXPECT_EQ(outcome.close, SetPasswordOutcome::Close::kStayOpen);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{uitext::kPasswordCharacters});

    // A profile error is shown with its text and the dialog still closes.
    messages.shown.clear();
    // A throwing SetDigest is reported with its text after "Reason:", and the outcome is still
    // kOk.
    target.throwOnSet = true;
    outcome = SetPasswordOnOk(PasswordMode::kProfile, target, messages, "", "a", "a");
    EXPECT_EQ(outcome.close, SetPasswordOutcome::Close::kOk);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("Reason:fail to set adminpassword"), std::string::npos);
}

}  // namespace
