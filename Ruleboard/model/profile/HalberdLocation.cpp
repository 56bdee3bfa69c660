/*
 * Reads, writes, copies and prints one profile location. ImportFromDm and ImportFromConfig both
 * start with Reset and then fill the fields through the same public setters, so the setters'
 * length and NULL checks guard every path in. ExportToDm writes the attributes first, then the two
 * link subelements, then the signatures and the four optional child objects. Gateway addresses are
 * kept as 6-byte arrays with a separate presence flag and count. They become comma-separated text
 * only at the data-manager boundary, through ReadGatewayText and GatewayText.
 */
#include "HalberdLocation.h"

#include "AddressText.h"
#include "CodedRead.h"
#include "Dump.h"
#include "FixedText.h"
#include "SingleChild.h"

#include <cstdio>
#include <cstring>
#include <new>

using namespace rbkit;

namespace {

// Field sizes, the terminating NUL included.
constexpr uint32_t kNameSize = 256;
constexpr uint32_t kTextSize = 1024;
constexpr DmHandle kBadHandle = static_cast<DmHandle>(-6);

// True when the text plus its NUL fits in size bytes. With kNameSize 256, a 255-character name
// fits and a 256-character one does not.
bool Fits(const char* text, uint32_t size)
{
    return std::strlen(text) < size;
}

// A text setter's tests: NULL, then empty or too long.
void CheckText(const char* text, uint32_t size, const char* badParameter, const char* badLength,
               Site where = Site::current())
{
    if (text == nullptr)
        Fail(badParameter, where);
    if (*text == '\0' || !Fits(text, size))
        Fail(badLength, where);
}

const char kNotMac[] = "Thos in AIGateWayMac is not a mac address";

}  // namespace

void CHalberdLocation::Reset()
{
    m_signatures.Clear();
    m_name.Empty();
    m_description.Empty();
    m_securitySettingLink.Empty();
    m_sharingSettingLink.Empty();
    std::memset(m_gatewayMacs, 0, sizeof m_gatewayMacs);
    m_gatewayMacsPresent = false;
    m_descriptionPresent = false;
    m_sharingSettingLinkPresent = false;
    m_gatewayMacCount = 0;
    m_enable.Clear();
    m_excludedFromAl.Clear();
    m_kroCommunication.Clear();
    m_hostIntegrity.Clear();
    m_controlMode.Clear();
    m_eapAuthentication.Clear();
}

int32_t CHalberdLocation::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    if (dm == nullptr || parent == kBadHandle)
        Fail("export location failed due to bad parameters");
    // Name and local security setting link are the two required values. An object fresh from Reset
    // has neither, so it cannot be exported.
    if (m_name.GetLength() == 0 || m_securitySettingLink.GetLength() == 0)
        Fail("can't export because this is not a voild object");
    // A present flag with no addresses would write an empty AlGatewayMac value, which
    // ReadGatewayText rejects on the way back in.
    if (m_gatewayMacsPresent && m_gatewayMacCount == 0)
        Fail("BUGGGG!!! We have AIGateWayMac setting but the number of mac is 0");
    ElementOut out(dm, parent, "Location", "create location element failed");
    out.Text("Name", m_name, "set name attribute failed")
        .Int("Enable", m_enable, "set location Enable attribute failed")
        .Int("ExcludedFromAl", m_excludedFromAl, "set location ExcludedFromAl attribute failed");
    if (m_descriptionPresent)
        out.Text("Description", m_description, "set description attribute failed");
    if (m_gatewayMacsPresent)
        out.Text("AlGatewayMac", GatewayText(), "set AlGatewayMac value failed");
    out.SubElement("LocalSecuritySettingLink", "create security setting link element failed")
        .ElementText(m_securitySettingLink, "set security setting name attribute failed");
    if (m_sharingSettingLinkPresent)
        out.SubElement("SharingSettingLink", "create security setting link element failed")
            .ElementText(m_sharingSettingLink, "set sharing setting name attribute failed");
    // A failing child leaves the location as it was: a failed save must not wipe it.
    out.Children(m_signatures, Wrap("Fail to export alsignature to profile"))
        .Child(m_controlMode.Get(), Wrap("Fail to export ControlMode to profile"))
        .Child(m_kroCommunication.Get(), Wrap("Fail to export KroCommunication to profile"))
        .Child(m_hostIntegrity.Get(), Wrap("Fail to export HostIntegrity to profile"))
        .Child(m_eapAuthentication.Get(), Wrap("Fail to export EAP Authentication to profile"));
    return out.Close();
}

void CHalberdLocation::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Resets first, so every value absent from the element keeps the state Reset gives it.
    Reset();
    if (dm == nullptr || h == kBadHandle)
        Fail("import location failed due to bad parameters");
    ElementIn in(dm, h, this);
    in.Int("Enable", &m_enable, "import laction faild due to bad enable value in the enable");
    in.Int("ExcludedFromAl", &m_excludedFromAl, "import laction faild due to bad excludedfromAl value in the enable");

    CInlineString text;
    // The read stops at kNameSize. SetName then rejects an empty result with its own message.
    if (ReadTextUpTo(dm, h, "Name", kNameSize, &text) != DM_OK)
        in.Fail("import location failed because no name");
    SetName(text.GetText());
    if (ReadTextUpTo(dm, h, "Description", kTextSize, &text) == DM_OK)
    {
        SetDescription(text.GetText());
        // Set here even for empty text, which SetDescription alone would not mark, so an empty
        // Description survives a later export.
        m_descriptionPresent = true;
    }

    {
        ChildIn link = in.FirstChild("LocalSecuritySettingLink");
        if (!link)
            in.Fail("import location failed because no local security setting");
        if (ReadElementTextUpTo(dm, link.Handle(), kTextSize, &text) != DM_OK)
            in.Fail("import location failed because no local security setting value");
        // SetLocalSecuritySettingLink throws on empty text. Wrapping it resets the location
        // instead of leaving it half imported.
        in.ResettingOnFailure([&] { SetLocalSecuritySettingLink(text.GetText()); });
    }

    in.NamedChildren(m_signatures, New<CAlSignature>, "AlSignature", "Fail to import AlSignature from profile",
                     WrapAndReset("Fail to import AlSignature from profile"));

    ReadFirstChild(in, "KroCommunication", m_kroCommunication, New<CKroCommunication>,
                   WrapAndReset("Fail to import KroCommunication from profile"));
    ReadFirstChild(in, "HostIntegrity", m_hostIntegrity, New<CHostIntegrity>,
                   WrapAndReset("Fail to import HostIntegrity from profile"));
    ReadFirstChild(in, "EAPAuthentication", m_eapAuthentication, New<CEAPAuthentication>,
                   WrapAndReset("Fail to import EAP Authentication from profile"));
    ReadFirstChild(in, "ControlMode", m_controlMode, New<CControlMode>,
                   WrapAndReset("Fail to import ControlMode from profile"));

    if (ChildIn sharing = in.FirstChild("SharingSettingLink"))
    {
        if (ReadElementTextUpTo(dm, sharing.Handle(), kTextSize, &text) != DM_OK)
            in.Fail("import location failed because no sharing setting value");
        in.ResettingOnFailure([&] { SetSharingSettingLink(text.GetText()); });
        // Set only after the setter has succeeded, so a failed read never leaves the flag on
        // without a value.
        m_sharingSettingLinkPresent = true;
    }

    // Read last. A malformed value fails the whole import.
    if (ReadTextUpTo(dm, h, "AlGatewayMac", kTextSize, &text) == DM_OK)
        ReadGatewayText(in, text.GetText());
}

// "00-11-22-33-44-55,66-77-88-99-aa-bb": groups of 17 characters, each followed by a comma or the end.
void CHalberdLocation::ReadGatewayText(const ElementIn& in, const char* text)
{
    // Trace for "00-11-22-33-44-55,66-77-88-99-aa-bb" (length 35): the group at 0 ends at the
    // comma at 17, and the group at 18 ends at the NUL at 35. The next start, 36, ends the loop
    // with count 2. A trailing comma (length 18) fails at start 18, because 0 characters remain.
    const size_t length = std::strlen(text);
    if (length < 17)
        in.Fail(kNotMac);
    uint32_t count = 0;
    for (size_t start = 0; start < length; start += 18)
    {
        if (length - start < 17)
            in.Fail(kNotMac);
        // Index start+17 is at most length here, so it reads the NUL terminator at worst.
        if (text[start + 17] != ',' && text[start + 17] != '\0')
            in.Fail(kNotMac);
        char group[18];
        std::memcpy(group, text + start, 17);
        group[17] = '\0';
        unsigned int bytes[6];
        if (std::sscanf(group, "%02x-%02x-%02x-%02x-%02x-%02x", &bytes[0], &bytes[1], &bytes[2], &bytes[3],
                        &bytes[4], &bytes[5]) < 6)
            in.Fail("Those in AIGateWayMac is not a mac address");
        // Checked before storing, so it fails on the 17th group and at most kMaxGatewayMacs are
        // ever written.
        if (count == kMaxGatewayMacs)
            in.Fail((CInlineString("There are more than ") + kMaxGatewayMacs +
                     " gatewat mac in AlGateWayMac which is incorrect by spec")
                        .GetText());
        for (uint32_t i = 0; i < 6; ++i)
            m_gatewayMacs[count][i] = static_cast<uint8_t>(bytes[i]);
        ++count;
        m_gatewayMacsPresent = true;
    }
    // The count is stored only after the loop, so GatewayText and export see the addresses only
    // once all have parsed.
    m_gatewayMacCount = count;
}

CInlineString CHalberdLocation::GatewayText() const
{
    CInlineString text;
    for (uint32_t i = 0; i < m_gatewayMacCount; ++i)
        text = AppendMacText(i == 0 ? text : text + ",", m_gatewayMacs[i]);
    return text;
}

IHalberdLocation* CHalberdLocation::CreateNew() const
{
    // Returns NULL rather than throwing when allocation fails.
    return new (std::nothrow) CHalberdLocation;
}

void CHalberdLocation::ImportFromConfig(const IHalberdLocation* other)
{
    // Must come before Reset: copying from itself would otherwise wipe the source it is about to
    // read.
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        Fail("import failed due to bad point");
    const auto badObject = [this] {
        Reset();
        Fail("import failed due to bad object");
    };
    // Each later step that throws leaves the location reset and says which step failed.
    const auto step = [this](const char* message, auto&& body) {
        RunChildStep(WrapAndReset(message), body, NoReset, [this] { Reset(); });
    };

    int32_t value = 0;
    // Copied only when the source's getter returns 0. Otherwise the value left by Reset stays.
    if (other->GetEnable(&value) == 0)
        m_enable.Set(value);
    if (other->GetExcludedFromAl(&value) == 0)
        m_excludedFromAl.Set(value);

    const char* name = other->GetName();
    const char* description = other->GetDescription();
    const char* link = other->GetLocalSecuritySettingLink();
    const char* sharing = other->GetSharingSettingLink();
    // GetName and GetLocalSecuritySettingLink return NULL for empty values, so a source without a
    // name or link is refused here, before anything is set. Description may be empty but not NULL.
    if (name == nullptr || !Fits(name, kNameSize) || description == nullptr || !Fits(description, kTextSize) ||
        IsEmpty(link) || !Fits(link, kTextSize))
        badObject();
    // Sharing link is optional: NULL means none, but a present empty one is refused.
    if (sharing != nullptr && (*sharing == '\0' || !Fits(sharing, kTextSize)))
    {
        Reset();
        Fail("import failed due to sharingsetting length");
    }
    step("Fail to import from profile", [&] {
        SetName(name);
        // An empty description is not set. The presence flag is taken from the source on the next
        // line instead.
        if (*description != '\0')
            SetDescription(description);
        // The source's presence, so that an empty Description it holds is written by the copy too.
        m_descriptionPresent = other->HasDescription();
        SetLocalSecuritySettingLink(link);
        if (sharing != nullptr)
        {
            SetSharingSettingLink(sharing);
            m_sharingSettingLinkPresent = true;
        }
    });

    GatewayMac macs[kMaxGatewayMacs];
    uint32_t copied = 0;
    uint32_t total = 0;
    // The source returns nonzero when it holds no addresses, and then the copy keeps none too. The
    // buffer holds kMaxGatewayMacs, the most a CHalberdLocation keeps.
    if (other->GetAlGatewayMacs(macs, kMaxGatewayMacs, &copied, &total) == 0)
        step("Fail to import from profile when I try to set AIGateWayMac", [&] { SetAlGatewayMacs(macs, copied); });

    step("Fail to import AlSignatures from profile", [&] {
        // Inserting at i, for i rising from 0, keeps the source's order.
        for (uint32_t i = 0; i < other->GetAlSignatureCount(); ++i)
            AddAlSignatureAt(i, other->GetAlSignatureAt(i));
    });
    step("Fail to import KroCommunication from profile", [&] { SetKroCommunication(other->GetKroCommunication()); });
    step("Fail to import HostIntegrity from profile", [&] { SetHostIntegrity(other->GetHostIntegrity()); });
    step("Fail to import EAP Authentication from profile",
         [&] { SetEAPAuthentication(other->GetEAPAuthentication()); });
    step("Fail to import ControlMode from profile", [&] { SetControlMode(other->GetControlMode()); });
}

CInlineString CHalberdLocation::Dump() const
{
    CInlineString text("====== Halberd Location Dump ======");
    text = DumpValue(text, m_enable.IsPresent() ? "\nEnable:\t" : "\nEnable:", m_enable, " net set");
    text = DumpValue(text, m_excludedFromAl.IsPresent() ? "\nExcludedFromAl:\t" : "\nExcludedFromAl:", m_excludedFromAl,
                     " net set");
    text = text + "\nName: " + m_name + "\nDescription: " + (m_descriptionPresent ? m_description : "None") +
           "\nLocalSecuritySetting: " + m_securitySettingLink;
    text = m_sharingSettingLinkPresent ? text + "\nSharingSettingLink: " + m_sharingSettingLink
                                       : text + "\nNo SharingSettingLink";
    if (m_signatures.Count() != 0)
    {
        text = text + "AlSignatures: \n";
        for (uint32_t i = 0; i < m_signatures.Count(); ++i)
        {
            // A signature whose Dump throws is traced and skipped, so the rest of the dump is
            // still produced.
            try
            {
                text = text + m_signatures.Item(i)->Dump();
            }
            catch (CWoxException* exception)
            {
                TraceAndDelete(exception);
            }
        }
    }
    if (m_kroCommunication.Get() != nullptr)
        text = text + m_kroCommunication.Get()->Dump();
    if (m_hostIntegrity.Get() != nullptr)
        text = text + m_hostIntegrity.Get()->Dump();
    if (m_eapAuthentication.Get() != nullptr)
        text = text + m_eapAuthentication.Get()->Dump();
    if (m_controlMode.Get() != nullptr)
        text = text + m_controlMode.Get()->Dump();
    return text;
}

int32_t CHalberdLocation::GetEnable(int32_t* out) const
{
    return m_enable.GetStrictOrDefault(out, "Invalid paramter (NULL)in Enable (Location)", -1);
}

int32_t CHalberdLocation::GetExcludedFromAl(int32_t* out) const
{
    return m_excludedFromAl.GetStrictOrDefault(out, "Invalid paramter (NULL) in EXCLUDEDFROMAL (Location)", -1);
}

const char* CHalberdLocation::GetName() const
{
    // Empty is returned as NULL, not "". ImportFromConfig relies on this to detect a missing name.
    return m_name.GetLength() != 0 ? m_name.GetText() : nullptr;
}

int32_t CHalberdLocation::SetName(const char* text)
{
    // Rejects NULL, empty, and text of 256 or more characters, before the held name changes.
    CheckText(text, kNameSize, "Fail to set name due to bad parameter", "Fail to set name due to length parameter");
    m_name.Assign(text);
    return 0;
}

void CHalberdLocation::SetDescription(const char* text)
{
    if (text == nullptr)
        Fail("Fail to set description due to bad parameter");
    // Unlike the name and links, an empty description is accepted.
    if (!Fits(text, kTextSize))
        Fail("Fail to set description due to length parameter");
    m_description.Assign(text);
    // Only nonempty text turns the flag on. Setting empty text never turns it off.
    if (*text != '\0')
        m_descriptionPresent = true;
}

const char* CHalberdLocation::GetLocalSecuritySettingLink() const
{
    return m_securitySettingLink.GetLength() != 0 ? m_securitySettingLink.GetText() : nullptr;
}

int32_t CHalberdLocation::SetLocalSecuritySettingLink(const char* text)
{
    CheckText(text, kTextSize, "Fail to set security setting name due to bad parameter",
              "Fail to set security setting name due to length parameter");
    m_securitySettingLink.Assign(text);
    return 0;
}

const char* CHalberdLocation::GetSharingSettingLink() const
{
    // NULL unless a sharing link was both set and marked present. A CHalberdLocation source
    // therefore hands ImportFromConfig either NULL or nonempty text.
    return m_sharingSettingLinkPresent && m_sharingSettingLink.GetLength() != 0 ? m_sharingSettingLink.GetText()
                                                                                 : nullptr;
}

int32_t CHalberdLocation::SetSharingSettingLink(const char* text)
{
    CheckText(text, kTextSize, "Fail to set sharing setting name due to bad parameter",
              "Fail to set sharing setting name due to length parameter");
    m_sharingSettingLink.Assign(text);
    return 0;
}

int32_t CHalberdLocation::GetAlGatewayMacs(GatewayMac* entries, uint32_t capacity, uint32_t* copied,
                                           uint32_t* total) const
{
    // -2 means no addresses are held. -1 means a bad parameter.
    if (!m_gatewayMacsPresent)
        return -2;
    if (entries == nullptr)
    {
        if (total != nullptr)
        {
            *total = m_gatewayMacCount;
            if (copied != nullptr)
                *copied = 0;
        }
        return -1;
    }
    if (copied == nullptr || total == nullptr)
        return -1;
    // Copies at most capacity entries. Example: capacity 4 with 6 held copies 4, sets total to 6,
    // and returns 0.
    const uint32_t n = capacity < m_gatewayMacCount ? capacity : m_gatewayMacCount;
    std::memcpy(entries, m_gatewayMacs, n * sizeof(GatewayMac));
    *total = m_gatewayMacCount;
    *copied = n;
    return 0;
}

void CHalberdLocation::SetAlGatewayMacs(const GatewayMac* entries, uint32_t count)
{
    // An oversized count throws before anything is cleared, so the held addresses stay as they
    // were.
    if (entries != nullptr && count > kMaxGatewayMacs)
        Fail(CInlineString("Error!!! The max number of AlGatewayMac is ") + kMaxGatewayMacs + " but you want to set " +
             count);
    std::memset(m_gatewayMacs, 0, sizeof m_gatewayMacs);
    // NULL entries clear the addresses and the presence flag, whatever count is.
    if (entries == nullptr)
    {
        m_gatewayMacCount = 0;
        m_gatewayMacsPresent = false;
        return;
    }
    // memmove, because entries may be the held array itself. A non-null array with count 0 marks
    // addresses present with none held, which ExportToDm then refuses.
    std::memmove(m_gatewayMacs, entries, count * sizeof(GatewayMac));
    m_gatewayMacCount = count;
    m_gatewayMacsPresent = true;
}

// The child setters copy first and replace only then: a failing copy leaves the location as it was.
void CHalberdLocation::SetKroCommunication(const IKroCommunication* child)
{
    m_kroCommunication.SetCopyOf(child, New<CKroCommunication>);
}

void CHalberdLocation::SetHostIntegrity(const IHostIntegrity* child)
{
    m_hostIntegrity.SetCopyOf(child, New<CHostIntegrity>);
}

void CHalberdLocation::SetEAPAuthentication(const IEAPAuthentication* child)
{
    m_eapAuthentication.SetCopyOf(child, New<CEAPAuthentication>);
}

void CHalberdLocation::SetControlMode(const IControlMode* child)
{
    m_controlMode.SetCopyOf(child, New<CControlMode>);
}

IAlSignature* CHalberdLocation::GetAlSignatureAt(uint32_t index) const
{
    return m_signatures.GetAt(index, OnBadIndex::kNullOrIgnore);
}

void CHalberdLocation::AddLocalHostAddress(const IAlSignature* signature)
{
    // The signature is copied, and the caller keeps ownership of the one it passed.
    if (signature == nullptr)
        Fail("CHalberdLocation::AddLocalHostAddress() parameter = NULL");
    // Appends at the end of the list, unlike AddAlSignatureAt.
    m_signatures.AddCopy(signature, New<CAlSignature>, Wrap("Fail to add AlSignature"));
}

void CHalberdLocation::AddAlSignatureAt(uint32_t index, const IAlSignature* signature)
{
    if (signature == nullptr)
        Fail("CHalberdLocation::AddAlSignatureAt() parameter = NULL");
    // Inserts a copy at index and shifts later signatures on by one.
    m_signatures.InsertCopy(index, signature, New<CAlSignature>,
                            Wrap("Failed to import AlSignature in CHalberdLocation::AddAlSignatureAt()"));
}

void CHalberdLocation::RemoveAlSignatureAt(uint32_t index)
{
    m_signatures.RemoveAt(index, OnBadIndex::kNullOrIgnore);
}
