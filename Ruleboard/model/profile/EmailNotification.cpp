/*
 * Carries the email notification settings between the data manager document, another
 * IEmailNotification and a text dump. In the document, Enable sits on the EmailNotification
 * element and the rest goes in three child elements, MessageFlowControl, EmailContentConfig and
 * EmailServerConfig, which export always creates and import requires. The delay, the To address
 * and the SMTP server are plain fields; every other value is an Opt that can be absent, and an
 * absent optional text is not written. Both imports start with Reset, so whatever the source lacks
 * keeps its reset state.
 */
#include "EmailNotification.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

namespace {

constexpr const char* kSetContentFailed = "set emailContentConfig attribute failed";
constexpr const char* kSetServerFailed = "set emailServerConfig attribute failed";
constexpr const char* kGetServerFailed = "get EmailServerConfig attribute failed";
constexpr const char* kNullOut = "Invalid paramter (NULL)";
// Dump prints this in place of the password whenever one is present.
constexpr const char* kPasswordMask = "********";

// A text of a child element: absent until read; a read that fails throws without a reset, keeping what
// was read before it.
Got ReadChildText(const ChildIn& child, const char* attribute, CInlineString* text, const char* failed)
{
    const Got got = ReadText(child.Dm(), child.Handle(), attribute, text);
    // Only a bad value or a failed read throws; any other result, such as an absent attribute,
    // goes back to the caller.
    if (got == Got::kBadValue || got == Got::kFailed)
        Fail(failed);
    return got;
}

// The Opt is set only when a value was read, so an absent attribute leaves the field as it was,
// which is absent after Reset.
void ReadChildText(const ChildIn& child, const char* attribute, Opt<CInlineString>* text, const char* failed)
{
    CInlineString value;
    if (ReadChildText(child, attribute, &value, failed) == Got::kValue)
        text->Set(value);
}

const char* TrueFalse(int32_t value)
{
    // Any nonzero value counts as true: 2 prints TRUE and 0 prints FALSE.
    return value != 0 ? "TRUE" : "FALSE";
}

}  // namespace

// Optional fields are cleared, the To and SMTP texts are emptied and the delay goes back to 900
// seconds.
void CEmailNotification::Reset()
{
    m_enable.Clear();
    m_messageFlowEnable.Clear();
    m_messageDelay = kDefaultMessageDelay;
    m_subject.Clear();
    m_fromEmailAddr.Clear();
    m_toEmailAddr.Empty();
    m_ccEmailAddr.Clear();
    m_smtpServerAddress.Empty();
    m_requireAuthentication.Clear();
    m_authenticationServerAddress.Clear();
    m_userName.Clear();
    m_userPassword.Clear();
}

// The three child elements in turn: a failure leaves the object as it was.
int32_t CEmailNotification::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "EmailNotification", "create email notification element failed");
    out.Int("Enable", m_enable, "set EmailNotification Enable attribute failed");

    // MessageFlowControl is always created and holds the flow switch and the delay.
    out.SubElement("MessageFlowControl", "create email MessageFlowControl element failed")
        .Int("MessageFlowEnable", m_messageFlowEnable, "set email MessageFlowControl attribute failed")
        .Int("MessageDelay", m_messageDelay, "set email MessageFlowControl attribute failed");

    {
        ElementOut content = out.SubElement("EmailContentConfig", "create emailContentConfig element failed");
        TextIfPresent(content, "Subject", m_subject, kSetContentFailed);
        TextIfPresent(content, "FromEmailAddr", m_fromEmailAddr, kSetContentFailed);
        // ToEmailAddr is written even when empty, unlike the optional texts around it.
        content.Text("ToEmailAddr", m_toEmailAddr, kSetContentFailed);
        TextIfPresent(content, "CcEmailAddr", m_ccEmailAddr, kSetContentFailed);
    }
    {
        ElementOut server = out.SubElement("EmailServerConfig", "create emailServerConfig element failed");
        // SmtpServerAddress is also always written; the login texts after it are written only
        // while present.
        server.Text("SmtpServerAddress", m_smtpServerAddress, kSetServerFailed)
            .Int("RequireAuthentication", m_requireAuthentication, kSetServerFailed);
        TextIfPresent(server, "AuthenticationServerAddress", m_authenticationServerAddress, kSetServerFailed);
        TextIfPresent(server, "UserName", m_userName, kSetServerFailed);
        TextIfPresent(server, "UserPassword", m_userPassword, kSetServerFailed);
    }
    return out.Close();
}

// A bad integer or a missing child element resets the object; a text that cannot be read does not.
int32_t CEmailNotification::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    in.Int("Enable", &m_enable, "import action faild due to bad enable value in the profile");

    {
        ChildIn flow = in.FirstChild("MessageFlowControl");
        // A missing child element fails the whole import here, before any of its values are read.
        if (!flow)
            in.Fail("import action faild due to bad EmailFlowControl value in the profile");
        // Makes the flow switch present with its current value before the read, so its presence
        // follows from MessageFlowControl being there.
        m_messageFlowEnable.Set(m_messageFlowEnable.Value());
        flow.Int("MessageFlowEnable", &m_messageFlowEnable,
                 "import action faild due to bad MessageFlowEnable value in the profile");
        flow.Int("MessageDelay", &m_messageDelay, "import action faild due to bad MessageDelay value in the profile");
    }
    {
        ChildIn content = in.FirstChild("EmailContentConfig");
        if (!content)
            in.Fail("import action faild due to bad EmailContentConfig value in the profile");
        ReadChildText(content, "Subject", &m_subject, "get EmailContentConfig attribute Subject failed");
        ReadChildText(content, "FromEmailAddr", &m_fromEmailAddr,
                      "get EmailContentConfig attribute FromEmailAddr failed");
        // ToEmailAddr goes through the plain-text overload, so an absent attribute leaves it
        // empty, as Reset made it.
        ReadChildText(content, "ToEmailAddr", &m_toEmailAddr, "get EmailContentConfig attribute ToEmailAddr failed");
        ReadChildText(content, "CcEmailAddr", &m_ccEmailAddr, "get EmailContentConfig attribute CcEmailAddr failed");
    }
    ChildIn server = in.FirstChild("EmailServerConfig");
    if (!server)
        in.Fail("import action faild due to bad EmailServerConfig value in the profile");
    ReadChildText(server, "SmtpServerAddress", &m_smtpServerAddress, kGetServerFailed);
    server.Int("RequireAuthentication", &m_requireAuthentication,
               "import action faild due to bad RequireAuthentication value in the profile");
    ReadChildText(server, "AuthenticationServerAddress", &m_authenticationServerAddress, kGetServerFailed);
    ReadChildText(server, "UserName", &m_userName, kGetServerFailed);
    ReadChildText(server, "UserPassword", &m_userPassword, kGetServerFailed);
    // The result is that of closing the server child.
    return server.Close();
}

IEmailNotification* CEmailNotification::CreateNew() const
{
    return new (std::nothrow) CEmailNotification;
}

// Through the source's getters and this object's setters; a value the source lacks stays absent, so
// the copy writes the same document as its source.
void CEmailNotification::ImportFromConfig(const IEmailNotification* other)
{
    // A null source fails before Reset, so this object keeps its values.
    if (other == nullptr)
        Fail("import failed due to bad point");
    if (other == this)
        return;
    Reset();
    using I = IEmailNotification;
    CopyValue<I>(*other, *this, &I::GetEnable, &I::SetEnable);
    // The To and SMTP addresses and the delay have no absent state and are copied as they stand.
    SetToEmailAddr(other->GetToEmailAddr());
    SetSmtpServerAddress(other->GetSmtpServerAddress());
    CopyValue<I>(*other, *this, &I::GetMessageFlowEnable, &I::SetMessageFlowEnable);
    SetMessageDelay(other->GetMessageDelay());
    CopyValue<I>(*other, *this, &I::GetFromEmailAddr, &I::SetFromEmailAddr);
    CopyValue<I>(*other, *this, &I::GetCcEmailAddr, &I::SetCcEmailAddr);
    CopyValue<I>(*other, *this, &I::GetSubject, &I::SetSubject);
    // Copied only while present, because its getter gives a number either way.
    if (other->HasRequireAuthentication())
        SetRequireAuthentication(other->GetRequireAuthentication());
    CopyValue<I>(*other, *this, &I::GetAuthenticationServerAddress, &I::SetAuthenticationServerAddress);
    CopyValue<I>(*other, *this, &I::GetUserName, &I::SetUserName);
    CopyValue<I>(*other, *this, &I::GetUserPassword, &I::SetUserPassword);
}

// The password shows only as a mask.
CInlineString CEmailNotification::Dump() const
{
    // Enable prints as TRUE or FALSE from its stored value, whether present or not.
    CInlineString text = CInlineString("\n==============EmailNotification Dump==========\nEnable: ") +
                         TrueFalse(m_enable.Value()) + "\nMessageFlowcontrolEnable:\t";
    // With the flow switch absent, the delay shows as none, although it is still kept and written.
    text = m_messageFlowEnable.IsPresent() ? text + TrueFalse(m_messageFlowEnable.Value()) + "\nMessageDelay:   " +
                                                 static_cast<int>(m_messageDelay)
                                           : text + "\nMessageDelay:   none";
    text = DumpValue(text, "\nSubject:   ", m_subject, "none");
    text = DumpValue(text, "\nFromEmailAddr:   ", m_fromEmailAddr, "none");
    text = text + "\nToEmailAddr:   " + m_toEmailAddr;
    text = DumpValue(text, "\nCcEmailAddr:   ", m_ccEmailAddr, "none");
    text = text + "\nSmtpServerAddress:   " + m_smtpServerAddress + "\nRequireAuthentication:   " +
           TrueFalse(m_requireAuthentication.Value());
    text = DumpValue(text, "\nAuthenticationServerAddress:   ", m_authenticationServerAddress, "none");
    text = DumpValue(text, "\nUserName:   ", m_userName, "none");
    return text + "\nUserPassword:   " + (m_userPassword.IsPresent() ? kPasswordMask : "none") + "\n";
}

// Stored also while absent, with -1.
int32_t CEmailNotification::GetEnable(int32_t* enable) const
{
    return m_enable.GetStrictOrDefault(enable, kNullOut, -1);
}

// As with GetEnable, an absent switch still stores -1.
int32_t CEmailNotification::GetMessageFlowEnable(int32_t* enable) const
{
    return m_messageFlowEnable.GetStrictOrDefault(enable, kNullOut, -1);
}

int32_t CEmailNotification::GetSubject(CInlineString* subject) const
{
    // Each text getter reports through GetPresentText with its own message for a null pointer.
    return GetPresentText(m_subject, subject, "Subject pointer is NULL!");
}

int32_t CEmailNotification::GetFromEmailAddr(CInlineString* address) const
{
    return GetPresentText(m_fromEmailAddr, address, "FromEmailAddr pointer is NULL!");
}

int32_t CEmailNotification::GetCcEmailAddr(CInlineString* address) const
{
    return GetPresentText(m_ccEmailAddr, address, "CcEmailAddr pointer is NULL!");
}

int32_t CEmailNotification::GetAuthenticationServerAddress(CInlineString* address) const
{
    return GetPresentText(m_authenticationServerAddress, address, "AuthenticationServerAddress pointer is NULL!");
}

int32_t CEmailNotification::GetUserName(CInlineString* name) const
{
    return GetPresentText(m_userName, name, "UserName pointer is NULL!");
}

int32_t CEmailNotification::GetUserPassword(CInlineString* password) const
{
    return GetPresentText(m_userPassword, password, "UserPassword pointer is NULL!");
}
