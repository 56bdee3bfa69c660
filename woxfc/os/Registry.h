// The registry store: hives, keys and typed values kept in one text file (the [Registry] File
// setting), cached in memory and rewritten atomically with mode 0600 on every change. Key and value
// names compare without regard to case; a key path separates its keys with backslashes.
#pragma once

#include <cstdint>
#include <string>

enum RegistryRoot : uint32_t
{
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
    HKEY_USERS = 0x80000003u,
};

// Value types.
constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;

// Access masks. The store keeps no rights per key (the file's own permissions guard it), so every
// mask opens an existing key.
constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_WRITE = 0x20006;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

// An open key, for callers that read or write values directly. Closing is automatic.
class RegistryStoreKey
{
public:
    RegistryStoreKey() = default;
    RegistryStoreKey(const RegistryStoreKey&) = delete;
    RegistryStoreKey& operator=(const RegistryStoreKey&) = delete;
    ~RegistryStoreKey() { Close(); }

    // Opens an existing key: 0, or -1 when it does not exist or the store cannot be read.
    int Open(RegistryRoot root, const char* subKey, uint32_t access = KEY_READ);
    // Creates the key (and the keys above it) or opens it: 0 or -1.
    int Create(RegistryRoot root, const char* subKey);
    // Reads a value (NULL or "" names the default value). With a NULL data pointer only *size is set.
    // A buffer smaller than the data gives -1 with the needed size and leaves the buffer untouched.
    int QueryValue(const char* name, uint32_t* type, void* data, uint32_t* size) const;
    // Sets or replaces a value: 0 or -1.
    int SetValue(const char* name, uint32_t type, const void* data, uint32_t size);
    void Close();
    bool IsOpen() const { return m_open; }

private:
    RegistryRoot m_root = HKEY_LOCAL_MACHINE;
    std::string m_subKey;
    bool m_open = false;
};

// Points the store at another file and drops the cache; NULL returns to the [Registry] File setting.
void SetRegistryStoreFile(const char* path);

int ReadRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, void* buffer, uint32_t bufferSize,
                      uint32_t* outSize);
int ReadRegistryDword(RegistryRoot root, const char* subKey, const char* valueName, uint32_t* value);
int WriteRegistryBinary(RegistryRoot root, const char* subKey, const char* valueName, const void* data, uint32_t size);
int WriteRegistryString(RegistryRoot root, const char* subKey, const char* valueName, const char* text);
int WriteRegistryDword(RegistryRoot root, const char* subKey, const char* valueName, uint32_t value);
int DeleteRegistryKey(RegistryRoot root, const char* subKey, const char* valueName, bool recursive);
int CountRegistrySubKeys(RegistryRoot root, const char* subKey);
int CountRegistryValues(RegistryRoot root, const char* subKey);
int EnumRegistrySubKey(RegistryRoot root, const char* subKey, uint32_t* index, char* name, uint32_t nameSize);
int EnumRegistryValue(RegistryRoot root, const char* subKey, uint32_t* index, char* name, uint32_t* nameSize);
int RegistryKeyExists(RegistryRoot root, const char* subKey);
int RegistryKeyExists(RegistryRoot root, const char* subKey, uint32_t access);
// 0 when the store can be read (a store file not yet written is an empty store), -1 when it cannot be
// read or does not parse: callers that must tell "no such key" from "store unusable" ask this.
int RegistryStoreReadable();
// The same, with why the store is not used in *reason: it cannot be read, it belongs to another user
// or others may write it, it does not parse, or it is empty or cut short.
int RegistryStoreReadable(std::string* reason);
// Why the last write or delete of this process did not reach the store (its lock is held by another
// process, the file cannot be written or trusted); empty after one that did or when nothing is known.
std::string RegistryLastChangeFailure();

namespace registry {

// The store's text form, for tests and the fuzz target: parses text and formats it again;
// -1 (with the failing line in *errorLine) when it does not parse.
int RoundTripStoreText(const std::string& text, std::string& out, uint32_t* errorLine = nullptr);

}  // namespace registry
