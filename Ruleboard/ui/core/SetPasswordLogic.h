// The decision of the Set Password dialog's OK button, for the editor password and for the profile's
// administrator password.
#pragma once

#include "EditorPassword.h"
#include "Services.h"

#include <cstdint>
#include <string>

class IHalberdProfile;

enum class PasswordMode : int { kProfile = 0, kEditor = 1 };

// The password the dialog changes.
class IPasswordTarget
{
public:
    virtual ~IPasswordTarget() = default;
    // false when there is nothing to compare with (a profile without an administrator password).
    virtual bool IsAvailable() = 0;
    virtual bool IsSet() = 0;
    virtual bool Matches(const std::string& password) = 0;
    // Stores the new password, or clears it when newPassword is nullptr: 0, or -1 when nothing was
    // stored. May throw a CWoxException pointer.
    virtual int Store(const std::string* newPassword) = 0;
    // Why the last Store that returned -1 stored nothing, for the message's detail; empty when not known.
    virtual std::string StoreFailure() { return {}; }
};

// The editor password in the registry store, with the main window's copy kept in line.
class CEditorPasswordTarget : public IPasswordTarget
{
public:
    CEditorPasswordTarget(IEditorPasswordStore& store, CEditorSecret& copy,
                          uint32_t iterations = password::kDefaultIterations)
        : m_store(store), m_copy(copy), m_iterations(iterations)
    {
    }
    bool IsAvailable() override { return true; }
    bool IsSet() override { return m_copy.IsSet(); }
    bool Matches(const std::string& password) override { return m_copy.Verify(password); }
    int Store(const std::string* newPassword) override;
    std::string StoreFailure() override { return m_store.ChangeFailure(); }

private:
    IEditorPasswordStore& m_store;
    CEditorSecret& m_copy;
    uint32_t m_iterations;
};

// The profile's AdminPassword: the MD5 digest of the Windows-1252 bytes the agent checks.
class CDigestPasswordTarget : public IPasswordTarget
{
public:
    bool IsAvailable() override { return GetDigest() != nullptr; }
    bool IsSet() override;
    bool Matches(const std::string& password) override;
    int Store(const std::string* newPassword) override;

protected:
    // The 16-byte digest held, or nullptr when there is none.
    virtual const uint8_t* GetDigest() = 0;
    // Takes a copy of the 16 bytes; may throw a CWoxException pointer.
    virtual void SetDigest(const uint8_t digest[16]) = 0;
};

// The AdminPassword of a loaded profile; it reaches the file with the next save.
class CProfilePasswordTarget : public CDigestPasswordTarget
{
public:
    explicit CProfilePasswordTarget(IHalberdProfile& profile) : m_profile(profile) {}

protected:
    const uint8_t* GetDigest() override;
    void SetDigest(const uint8_t digest[16]) override;

private:
    IHalberdProfile& m_profile;
};

struct SetPasswordOutcome
{
    enum class Close { kStayOpen, kOk, kCancel };
    Close close = Close::kStayOpen;
    bool done = false;
    bool focusConfirm = false;
};

// Checks the three texts, stores the new password and says what the dialog does next; every message
// goes through the service.
SetPasswordOutcome SetPasswordOnOk(PasswordMode mode, IPasswordTarget& target, IMessageService& messages,
                                   const std::string& oldPassword, const std::string& newPassword,
                                   const std::string& confirmPassword);
