/*
 * Checks and stores the editor password, kept in one registry value. Two stored forms are read.
 * One is a text "pbkdf2-sha256$count$salt$hash" with a hex salt of 16 bytes and a hex
 * PBKDF2-HMAC-SHA256 hash of 32 bytes. The other is a raw digest of up to 16 bytes, the MD5 of the
 * password's Windows-1252 bytes. CEditorSecret sorts a stored value into none, hash, legacy digest
 * or unusable and verifies a typed password against it; the registry store reads, writes and
 * deletes the value.
 */
#include "EditorPassword.h"

#include "Md5.h"
#include "Registry.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <nettle/memops.h>
#include <nettle/pbkdf2.h>
#include <sys/random.h>

namespace {

constexpr const char* kPasswordKey = "Tallmast";
constexpr const char* kPasswordValue = "PolicyRef";
constexpr std::string_view kHashPrefix = "pbkdf2-sha256$";
constexpr size_t kSaltSize = 16;
constexpr size_t kHashSize = 32;
// A stored count beyond this is refused rather than run: the check must end.
constexpr uint32_t kMaxIterations = 50'000'000;

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page has no character.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Decodes one UTF-8 character; false for a malformed or overlong sequence.
bool NextCodePoint(std::string_view& text, char32_t& cp)
{
    // The caller must pass non-empty text, since the lead byte is read before any length check.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    if (lead < 0x80) {
        cp = lead;
        length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
        cp = lead & 0x1F;
        length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        cp = lead & 0x0F;
        length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
        cp = lead & 0x07;
        length = 4;
    } else {
        return false;
    }
    // A sequence cut short by the end of the text is refused.
    if (text.size() < length)
        return false;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // Indexed by sequence length, this holds the smallest value each length may encode, so C0 80
    // decodes to 0 and is refused as overlong. C3 A9 gives lead bits 3, then (3 << 6) | 0x29,
    // which is 0xE9 and is accepted.
    static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    // The text advances only on success, so a failing call leaves it at the bad sequence.
    text.remove_prefix(length);
    return true;
}

int Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Uppercase digits are refused, so hash text must be lowercase, as AppendHex writes it.
    return -1;
}

bool FromHex(std::string_view text, uint8_t* out, size_t size)
{
    // The text must hold exactly two digits per byte: 32 for the salt, 64 for the hash.
    if (text.size() != size * 2)
        return false;
    for (size_t i = 0; i < size; ++i) {
        const int high = Hex(text[2 * i]);
        const int low = Hex(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        out[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

void AppendHex(std::string& out, const uint8_t* data, size_t size)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
}

struct ParsedHash
{
    uint32_t iterations = 0;
    uint8_t salt[kSaltSize] = {};
    uint8_t hash[kHashSize] = {};
};

bool ParseHashText(std::string_view text, ParsedHash& out)
{
    if (text.substr(0, kHashPrefix.size()) != kHashPrefix)
        return false;
    text.remove_prefix(kHashPrefix.size());
    const size_t first = text.find('$');
    if (first == std::string_view::npos)
        return false;
    const std::string_view count = text.substr(0, first);
    // from_chars takes plain decimal digits only. Anything after them, a zero count or a count
    // above the limit fails the parse.
    const auto parsed = std::from_chars(count.data(), count.data() + count.size(), out.iterations);
    if (parsed.ec != std::errc() || parsed.ptr != count.data() + count.size() || out.iterations == 0 ||
        out.iterations > kMaxIterations)
        return false;
    text.remove_prefix(first + 1);
    const size_t second = text.find('$');
    if (second == std::string_view::npos)
        return false;
    // The salt ends at the second dollar sign and the hash is all the rest, so a third dollar sign
    // leaves the hash the wrong length or not hex.
    return FromHex(text.substr(0, second), out.salt, kSaltSize) &&
           FromHex(text.substr(second + 1), out.hash, kHashSize);
}

void Pbkdf2(std::string_view password, uint32_t iterations, const uint8_t* salt, uint8_t* hash)
{
    pbkdf2_hmac_sha256(password.size(), reinterpret_cast<const uint8_t*>(password.data()), iterations, kSaltSize,
                       salt, kHashSize, hash);
}

}  // namespace

namespace password {

bool ToWindows1252(std::string_view utf8, std::string& out)
{
    std::string bytes;
    while (!utf8.empty()) {
        char32_t cp = 0;
        if (!NextCodePoint(utf8, cp))
            return false;
        // ASCII and 0xA0 to 0xFF map to the byte of the same value. Other code points must be in
        // the table, where the index found is the byte's offset from 0x80.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            bytes += static_cast<char>(cp);
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32 && found < 0; ++i)
            if (kHighControls[i] != 0 && kHighControls[i] == cp)
                found = i;
        // One character outside the code page fails the whole conversion, and out is left as it
        // was.
        if (found < 0)
            return false;
        bytes += static_cast<char>(0x80 + found);
    }
    out.swap(bytes);
    return true;
}

bool Md5Digest(std::string_view utf8, uint8_t digest[16])
{
    std::string bytes;
    // A password that cannot be put into Windows-1252 has no digest.
    if (!ToWindows1252(utf8, bytes))
        return false;
    CMd5 md5(bytes.data(), static_cast<uint32_t>(bytes.size()));
    md5.Final(digest);
    return true;
}

bool IsNoPasswordDigest(const uint8_t digest[16])
{
    static constexpr uint8_t kZero[16] = {};
    return std::memcmp(digest, kZero, 16) == 0;
}

size_t CharacterCount(std::string_view utf8)
{
    size_t count = 0;
    // Counts every byte that is not a UTF-8 continuation byte, which for valid text is the code
    // point count: "é" is two bytes but one character.
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

std::string HashEditorPassword(std::string_view password, uint32_t iterations, const uint8_t salt[16])
{
    uint8_t hash[kHashSize];
    Pbkdf2(password, iterations, salt, hash);
    std::string text(kHashPrefix);
    text += std::to_string(iterations);
    text += '$';
    AppendHex(text, salt, kSaltSize);
    text += '$';
    // The result reads prefix, count, salt and hash, joined by dollar signs, in the form
    // ParseHashText reads back.
    AppendHex(text, hash, kHashSize);
    return text;
}

std::string HashEditorPassword(std::string_view password, uint32_t iterations)
{
    uint8_t salt[kSaltSize];
    size_t got = 0;
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so it is called
    // until the salt is full. Any other error returns an empty string.
    while (got < sizeof salt) {
        const ssize_t n = ::getrandom(salt + got, sizeof salt - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {};
        }
        got += static_cast<size_t>(n);
    }
    return HashEditorPassword(password, iterations, salt);
}

}  // namespace password

CEditorSecret CEditorSecret::FromHashText(std::string text)
{
    CEditorSecret secret;
    ParsedHash parsed;
    // Text that fails to parse is kept but marked unusable, so Verify refuses every password for
    // it.
    secret.m_kind = ParseHashText(text, parsed) ? Kind::kHash : Kind::kUnusable;
    secret.m_hashText = std::move(text);
    return secret;
}

CEditorSecret CEditorSecret::FromStoredValue(uint32_t type, const uint8_t* data, uint32_t size)
{
    if (data == nullptr || size == 0)
        return None();
    // Only a string value starting with the prefix is read as hash text; every other value is
    // taken as a raw digest.
    if (type == REG_SZ && std::string_view(reinterpret_cast<const char*>(data), size).substr(0, kHashPrefix.size()) ==
                              kHashPrefix) {
        std::string text(reinterpret_cast<const char*>(data), size);
        text.resize(std::strlen(text.c_str()));  // the stored terminator
        return FromHashText(std::move(text));
    }
    CEditorSecret secret;
    // More than 16 bytes cannot be an MD5 digest, so the value is unusable rather than no
    // password.
    if (size > 16) {
        secret.m_kind = Kind::kUnusable;
        return secret;
    }
    std::memcpy(secret.m_digest, data, size);
    secret.m_kind = password::IsNoPasswordDigest(secret.m_digest) ? Kind::kNone : Kind::kLegacyDigest;
    return secret;
}

bool CEditorSecret::Verify(std::string_view password) const
{
    switch (m_kind) {
    case Kind::kLegacyDigest: {
        uint8_t digest[16];
        // memeql_sec compares in time independent of where the bytes differ and returns nonzero
        // when they are equal.
        return password::Md5Digest(password, digest) && memeql_sec(digest, m_digest, sizeof digest) != 0;
    }
    case Kind::kHash: {
        ParsedHash parsed;
        // The text is parsed again here, since the kind records only that it parsed once.
        if (!ParseHashText(m_hashText, parsed))
            return false;
        uint8_t hash[kHashSize];
        Pbkdf2(password, parsed.iterations, parsed.salt, hash);
        return memeql_sec(hash, parsed.hash, kHashSize) != 0;
    }
    // No password and an unusable value both refuse every password here.
    case Kind::kNone:
    case Kind::kUnusable:
        break;
    }
    return false;
}

int CRegistryEditorPasswordStore::Read(CEditorSecret& secret, std::string& reason)
{
    // An unusable store is no "no password": the caller must not let the editor open unprotected.
    if (RegistryStoreReadable(&reason) != 0)
        return -1;
    RegistryStoreKey key;
    // A missing key, or a missing or empty value, means no password and is not an error.
    if (key.Open(HKEY_CLASSES_ROOT, kPasswordKey) != 0) {
        secret = CEditorSecret::None();
        return 0;
    }
    uint32_t type = REG_NONE;
    uint32_t size = 0;
    // The first query passes no buffer and only learns the type and size.
    if (key.QueryValue(kPasswordValue, &type, nullptr, &size) != 0 || size == 0) {
        secret = CEditorSecret::None();
        return 0;
    }
    std::string data(size, '\0');
    // A failure on the second query, after the first succeeded, is reported with a reason rather
    // than as no password.
    if (key.QueryValue(kPasswordValue, &type, data.data(), &size) != 0) {
        reason = "the editor password changed while it was read";
        return -1;
    }
    secret = CEditorSecret::FromStoredValue(type, reinterpret_cast<const uint8_t*>(data.data()), size);
    return 0;
}

int CRegistryEditorPasswordStore::Write(const std::string& hashText)
{
    // Any nonzero result from the registry write becomes -1.
    return WriteRegistryString(HKEY_CLASSES_ROOT, kPasswordKey, kPasswordValue, hashText.c_str()) == 0 ? 0 : -1;
}

std::string CRegistryEditorPasswordStore::ChangeFailure()
{
    // The registry layer's last change failure, for a message after Write or Remove fails.
    return RegistryLastChangeFailure();
}

int CRegistryEditorPasswordStore::Remove()
{
    CEditorSecret current;
    std::string ignored;
    // When Read fails, the value is deleted anyway.
    if (Read(current, ignored) == 0 && !current.IsSet()) {
        // Nothing to remove, unless an all-zero old value is there: remove that too.
        uint8_t zero[16];
        uint32_t size = 0;
        // If no value can be read into 16 bytes, there is nothing to delete and 0 is returned.
        if (ReadRegistryValue(HKEY_CLASSES_ROOT, kPasswordKey, kPasswordValue, zero, sizeof zero, &size) != 0)
            return 0;
    }
    return DeleteRegistryKey(HKEY_CLASSES_ROOT, kPasswordKey, kPasswordValue, false) == 0 ? 0 : -1;
}
