// Mailing the agent's security alerts: on or off, at once or once per delay, what the mails carry and
// the SMTP server that sends them, with an optional login.
#pragma once

#include "DmIo.h"

#include <cstdint>

// Optional texts pass through CInlineString pointers with int-returning getters; the To address
// and SMTP server pass as plain character strings and the delay as a bare number, and none of
// these three can be absent.
class IEmailNotification
{
public:
    virtual ~IEmailNotification() = default;
    virtual void Reset() = 0;
    virtual int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) = 0;
    virtual int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const = 0;
    virtual IEmailNotification* CreateNew() const = 0;
    virtual void ImportFromConfig(const IEmailNotification* other) = 0;
    virtual CInlineString Dump() const = 0;
    virtual int32_t GetEnable(int32_t* enable) const = 0;
    virtual void SetEnable(const int32_t* enable) = 0;
    virtual int32_t GetMessageFlowEnable(int32_t* enable) const = 0;
    virtual void SetMessageFlowEnable(const int32_t* enable) = 0;
    // No absent state: a plain number of seconds, 900 after Reset.
    virtual int32_t GetMessageDelay() const = 0;
    virtual void SetMessageDelay(int32_t seconds) = 0;
    virtual int32_t GetSubject(CInlineString* subject) const = 0;
    virtual void SetSubject(const CInlineString* subject) = 0;
    virtual int32_t GetFromEmailAddr(CInlineString* address) const = 0;
    virtual void SetFromEmailAddr(const CInlineString* address) = 0;
    // Never absent; after Reset the address is empty.
    virtual const char* GetToEmailAddr() const = 0;
    virtual void SetToEmailAddr(const char* address) = 0;
    virtual int32_t GetCcEmailAddr(CInlineString* address) const = 0;
    virtual void SetCcEmailAddr(const CInlineString* address) = 0;
    virtual const char* GetSmtpServerAddress() const = 0;
    virtual void SetSmtpServerAddress(const char* address) = 0;
    virtual int32_t GetRequireAuthentication() const = 0;
    virtual void SetRequireAuthentication(int32_t require) = 0;
    virtual int32_t GetAuthenticationServerAddress(CInlineString* address) const = 0;
    virtual void SetAuthenticationServerAddress(const CInlineString* address) = 0;
    virtual int32_t GetUserName(CInlineString* name) const = 0;
    virtual void SetUserName(const CInlineString* name) = 0;
    virtual int32_t GetUserPassword(CInlineString* password) const = 0;
    virtual void SetUserPassword(const CInlineString* password) = 0;
    // Whether RequireAuthentication is present: its getter cannot tell, and a copy keeps the presence.
    virtual bool HasRequireAuthentication() const = 0;
};

// Each Opt field can be absent; Reset clears them, and an import sets back only what its source
// holds.
class CEmailNotification final : public IEmailNotification
{
public:
    CEmailNotification() = default;

    void Reset() override;
    int32_t ImportFromDm(IDataMan* dm, rbkit::DmHandle h) override;
    int32_t ExportToDm(IDataMan* dm, rbkit::DmHandle parent) const override;
    IEmailNotification* CreateNew() const override;
    void ImportFromConfig(const IEmailNotification* other) override;
    CInlineString Dump() const override;
    int32_t GetEnable(int32_t* enable) const override;
    void SetEnable(const int32_t* enable) override { m_enable.SetFrom(enable); }
    int32_t GetMessageFlowEnable(int32_t* enable) const override;
    void SetMessageFlowEnable(const int32_t* enable) override { m_messageFlowEnable.SetFrom(enable); }
    int32_t GetMessageDelay() const override { return m_messageDelay; }
    // Any number is taken as it is; no range is checked.
    void SetMessageDelay(int32_t seconds) override { m_messageDelay = seconds; }
    int32_t GetSubject(CInlineString* subject) const override;
    void SetSubject(const CInlineString* subject) override { m_subject.SetFrom(subject); }
    int32_t GetFromEmailAddr(CInlineString* address) const override;
    void SetFromEmailAddr(const CInlineString* address) override { m_fromEmailAddr.SetFrom(address); }
    const char* GetToEmailAddr() const override { return m_toEmailAddr.GetText(); }
    void SetToEmailAddr(const char* address) override { m_toEmailAddr.Assign(rbkit::TextOf(address)); }
    int32_t GetCcEmailAddr(CInlineString* address) const override;
    void SetCcEmailAddr(const CInlineString* address) override { m_ccEmailAddr.SetFrom(address); }
    const char* GetSmtpServerAddress() const override { return m_smtpServerAddress.GetText(); }
    void SetSmtpServerAddress(const char* address) override { m_smtpServerAddress.Assign(rbkit::TextOf(address)); }
    // Gives the stored number even while absent; HasRequireAuthentication tells the two cases
    // apart.
    int32_t GetRequireAuthentication() const override { return m_requireAuthentication.Value(); }
    // Unlike the pointer setters, this always makes the value present.
    void SetRequireAuthentication(int32_t require) override { m_requireAuthentication.Set(require); }
    int32_t GetAuthenticationServerAddress(CInlineString* address) const override;
    void SetAuthenticationServerAddress(const CInlineString* address) override
    {
        m_authenticationServerAddress.SetFrom(address);
    }
    int32_t GetUserName(CInlineString* name) const override;
    void SetUserName(const CInlineString* name) override { m_userName.SetFrom(name); }
    int32_t GetUserPassword(CInlineString* password) const override;
    void SetUserPassword(const CInlineString* password) override { m_userPassword.SetFrom(password); }
    bool HasRequireAuthentication() const override { return m_requireAuthentication.IsPresent(); }

private:
    // The delay's value after construction and after Reset.
    static constexpr int32_t kDefaultMessageDelay = 900;  // seconds

    // Constructed holding 0; Dump prints its stored value as TRUE or FALSE even while absent.
    rbkit::Opt<int32_t> m_enable{0};
    // Constructed holding 1; while it is absent, Dump shows the delay as none.
    rbkit::Opt<int32_t> m_messageFlowEnable{1};
    int32_t m_messageDelay = kDefaultMessageDelay;  // always written
    // Optional texts are written, copied and dumped only while present; otherwise Dump shows none.
    rbkit::Opt<CInlineString> m_subject;
    rbkit::Opt<CInlineString> m_fromEmailAddr;
    CInlineString m_toEmailAddr;  // always written
    rbkit::Opt<CInlineString> m_ccEmailAddr;
    CInlineString m_smtpServerAddress;  // always written
    // Constructed holding 0; a copy takes it only while the source has it present.
    rbkit::Opt<int32_t> m_requireAuthentication{0};
    rbkit::Opt<CInlineString> m_authenticationServerAddress;
    rbkit::Opt<CInlineString> m_userName;
    // The SMTP login the agent uses: kept as the profile's text, never dumped.
    rbkit::Opt<CInlineString> m_userPassword;
};

// A free-standing object for the user interface (NULL when memory runs out), and its release (NULL is
// ignored).
IEmailNotification* CreateEmailNotification();
void DeleteEmailNotification(IEmailNotification* notification);
