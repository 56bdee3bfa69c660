// Passwords: the Windows-1252 MD5 digest the profile's AdminPassword holds (the agent reads it), and
// the editor password, kept as a salted PBKDF2-HMAC-SHA256 text in the registry store ("PolicyRef"
// under HKEY_CLASSES_ROOT\Tallmast). A 16-byte MD5 value written by an older editor is still
// accepted and replaced by the salted form at the next Set Password.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace password {

// UTF-8 to the single-byte Windows-1252 code page; false for invalid UTF-8 or a character the code
// page lacks.
bool ToWindows1252(std::string_view utf8, std::string& out);

// The MD5 digest of the password's Windows-1252 bytes; false when it cannot be converted.
bool Md5Digest(std::string_view utf8, uint8_t digest[16]);

// 16 zero bytes: no password set.
bool IsNoPasswordDigest(const uint8_t digest[16]);

// Characters (code points) of a UTF-8 text.
size_t CharacterCount(std::string_view utf8);

// The longest password the start-up prompt accepts, in characters.
constexpr size_t kMaxEditorPasswordLength = 16;

// At least this many PBKDF2 rounds for a new editor password.
constexpr uint32_t kDefaultIterations = 600000;

// "pbkdf2-sha256$<iterations>$<salt, 32 hex digits>$<hash, 64 hex digits>".
std::string HashEditorPassword(std::string_view password, uint32_t iterations, const uint8_t salt[16]);
// The same with a fresh random salt; empty when no random bytes can be had.
std::string HashEditorPassword(std::string_view password, uint32_t iterations);

}  // namespace password

// The editor password as stored: none, an old MD5 digest, a salted hash, or a value that is set but
// cannot be read (it matches nothing, so a damaged value keeps the editor locked rather than open).
class CEditorSecret
{
public:
    enum class Kind { kNone, kLegacyDigest, kHash, kUnusable };

    static CEditorSecret None() { return {}; }
    static CEditorSecret FromHashText(std::string text);
    // A registry value: a binary (or any) value of 1 to 16 bytes is an old digest (zero-padded; 16 zero
    // bytes mean none), a string in the salted form is a hash, anything else is unusable.
    static CEditorSecret FromStoredValue(uint32_t type, const uint8_t* data, uint32_t size);

    Kind GetKind() const { return m_kind; }
    bool IsSet() const { return m_kind != Kind::kNone; }
    // Compares in constant time.
    bool Verify(std::string_view password) const;

private:
    Kind m_kind = Kind::kNone;
    uint8_t m_digest[16] = {};
    std::string m_hashText;
};

class IEditorPasswordStore
{
public:
    virtual ~IEditorPasswordStore() = default;
    // 0 with the stored secret (none when the value is absent); -1 when the store cannot be read or
    // trusted, with the reason (never a secret) in reason.
    virtual int Read(CEditorSecret& secret, std::string& reason) = 0;
    // 0, or -1 when the store was not changed.
    virtual int Write(const std::string& hashText) = 0;
    // Removes the value; 0 also when there was none, -1 when the store was not changed.
    virtual int Remove() = 0;
    // Why the last Write or Remove that returned -1 changed nothing; empty when not known.
    virtual std::string ChangeFailure() { return {}; }
};

class CRegistryEditorPasswordStore : public IEditorPasswordStore
{
public:
    int Read(CEditorSecret& secret, std::string& reason) override;
    int Write(const std::string& hashText) override;
    int Remove() override;
    std::string ChangeFailure() override;
};
