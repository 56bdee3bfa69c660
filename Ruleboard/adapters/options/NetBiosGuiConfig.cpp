/*
 * Maps file-and-printer-sharing choices onto security rule-group links of a location's security
 * setting, reached through the location walk. Readers match links by rule-group tag and, per
 * adapter, by interface name with letter case ignored. Each browse link must have a share link for
 * the same adapter and type, and for the same IP when one is known. Writers set Enable on an
 * existing link or, through LinkTemplates, add the switch link together with a block link for that
 * adapter. Most public methods take m_lock. GetSharing relies on ReadSharing's lock, SetSharing
 * locks once per record through WriteSharing, and RemoveSharingLinks takes no lock.
 */
#include "NetBiosGuiConfig.h"

#include "AdapterRaii.h"
#include "AdapterTags.h"
#include "LocationWalk.h"
#include "NameMatch.h"
#include "NetworkAdapterList.h"

#include "HalberdProfile.h"
#include "NetworkInterface.h"
#include "QorClassLoader.h"
#include "SecurityRuleGroupOnNI.h"
#include "SecuritySetting.h"
#include "WoxException.h"

#include <optional>
#include <vector>

namespace {

using rbadapt::Match;
using rbadapt::NameMatches;
namespace tag = rbadapt::tag;

// Removing links: a profile without security settings has no links to remove.
const rbadapt::LocationWalkTexts kRemovalWalk{
    .noLocation = rbadapt::kLocationWalkTexts.noLocation,
    .locationNotFound = rbadapt::kLocationWalkTexts.locationNotFound,
    .noSecuritySetting = nullptr,
    .settingNotFound = rbadapt::kLocationWalkTexts.settingNotFound,
};

constexpr const char kNoShareLink[] =
    "Profile error!!! I find SecurityRuleGroupLink for enable browsing but I can't find it for enable sharing";

// enable is preset to 1 and GetEnable's result is ignored, so 1 is returned whenever the call
// writes no value.
int32_t EnableOf(const ISecurityRuleGroupOnNI& link)
{
    int32_t enable = 1;
    link.GetEnable(&enable);
    return enable;
}

CInlineString AdapterNameOf(const INetworkInterface& ni)
{
    CInlineString name;
    ni.GetNpNiName(&name);
    return name;
}

// Whether the link names the tag's rule group and, for one adapter, carries that adapter's interface.
bool LinkMatches(const ISecurityRuleGroupOnNI* link, const char* groupTag, const CInlineString* adapter)
{
    if (link == nullptr || !NameMatches(link->GetSecurityRuleGroupLink(), groupTag, Match::kNoCase))
        return false;
    // A null adapter matches any link with the tag, whatever its interface, and this is how the
    // default links are found.
    if (adapter == nullptr)
        return true;
    const INetworkInterface* ni = link->GetNetworkInterface();
    return ni != nullptr && NameMatches(AdapterNameOf(*ni).GetText(), adapter->GetText(), Match::kNoCase);
}

// The first matching link from `from` on, or -1.
int64_t FindLink(const ISecuritySetting& setting, const char* groupTag, const CInlineString* adapter,
                 uint32_t from = 0)
{
    // The result is int64_t so every uint32_t index fits alongside -1. Callers cast it back only
    // after checking that it is not negative.
    for (uint32_t i = from; i < setting.GetSecurityRuleGroupOnNICount(); ++i)
        if (LinkMatches(rbadapt::LinkAt(setting, i), groupTag, adapter))
            return i;
    return -1;
}

void RequireLinks(const rbadapt::LocationSetting& found)
{
    if (found.setting->GetSecurityRuleGroupOnNICount() == 0)
        ThrowWoxException(CInlineString("Profile error!!! The number of SecurityRuleGroupOnNi of SecuritySetting ") +
                          found.settingName + " is 0.");
}

// "when the description is empty, the name"; trailing blanks go, the first character always stays.
CInlineString ShownDescription(const NetworkAdapterEntry& entry)
{
    // For example, showName 0 and description "LAN  " give "LAN". A description of three blanks
    // keeps one blank, because the loop stops at size 1.
    const CInlineString& chosen =
        entry.showName != 0 || entry.description.GetLength() == 0 ? entry.name : entry.description;
    std::string text(chosen.View());
    while (text.size() > 1 && text.back() == ' ')
        text.pop_back();
    return CInlineString(text.c_str());
}

// The link and interface objects new links are copied from, made on first need.
class LinkTemplates
{
public:
    // Adds the switch link of one kind and a block link for the record's adapter, both copies.
    void AddPair(ISecuritySetting& setting, const char* groupTag, int32_t enable, const CInlineString& adapter)
    {
        Make();
        // Both templates are reset first so a name, Include or Enable from an earlier pair cannot
        // carry over. With an empty adapter the interface stays reset, as a default link's does.
        m_link->Reset();
        m_ni->Reset();
        if (adapter.GetLength() != 0) {
            m_ni->SetNpNiName(&adapter);
            m_ni->SetInclude(1);
        }
        m_link->SetNetworkInterface(m_ni.Get());
        m_link->SetEnable(&enable);
        m_link->SetSecurityRuleGroupLink(groupTag);
        setting.AddSecurityRuleGroupOnNI(m_link.Get());
        // The block link reuses the same link and interface, so it carries the same adapter and is
        // always enabled. It is added only after the switch link has been added.
        const int32_t on = 1;
        m_link->SetSecurityRuleGroupLink(tag::kNbBlockRuleGroup);
        m_link->SetEnable(&on);
        setting.AddSecurityRuleGroupOnNI(m_link.Get());
    }

private:
    void Make()
    {
        // The loader scope and both objects are made once per LinkTemplates and then reused by
        // every AddPair. WriteSharing makes a fresh LinkTemplates for each record.
        if (m_scope)
            return;
        m_scope.emplace();
        if (m_scope->Get() == nullptr)
            ThrowWoxException("System error!!! Can't create classloader");
        m_link = rbadapt::LoaderObject<ISecurityRuleGroupOnNI>(m_scope->Get());
        m_ni = rbadapt::LoaderObject<INetworkInterface>(m_scope->Get());
        if (!m_link || !m_ni)
            ThrowWoxException("System error!!! Can't create securityrulegrouponni");
    }

    // Declared before the objects, so they are destroyed before the scope that made them.
    std::optional<QorLoaderScope> m_scope;
    rbadapt::LoaderObject<ISecurityRuleGroupOnNI> m_link;
    rbadapt::LoaderObject<INetworkInterface> m_ni;
};

// Sets one adapter's switch link of a kind, or adds it with a block link when it is missing.
void WriteSwitch(ISecuritySetting& setting, LinkTemplates& templates, const char* groupTag, int32_t enable,
                 const CInlineString& adapter)
{
    const int64_t at = FindLink(setting, groupTag, &adapter);
    // A missing switch link adds both itself and a block link. An existing one leaves any block
    // link as it is.
    if (at < 0) {
        templates.AddPair(setting, groupTag, enable, adapter);
        return;
    }
    ISecurityRuleGroupOnNI* link = setting.GetSecurityRuleGroupOnNIAt(static_cast<uint32_t>(at));
    INetworkInterface* ni = link->GetNetworkInterface();
    ni->SetInclude(1);
    link->SetEnable(&enable);
    // An adapter name of length 0 is passed as null instead of as the adapter string.
    ni->SetNpNiName(adapter.GetLength() != 0 ? &adapter : nullptr);
}

void SetDefaultSwitch(const rbadapt::LocationSetting& found, const CInlineString& location, const char* groupTag,
                      int32_t enable)
{
    // Takes the first link with the tag, whatever its interface. That interface, when present,
    // gets Include 1.
    const int64_t at = FindLink(*found.setting, groupTag, nullptr);
    if (at < 0)
        ThrowWoxException(CInlineString("Profile error!!! I can't find the SRuleGroupLink ") + groupTag +
                          " in the profile. But the location " + location +
                          "you ask you to change has a link to the securitysetting.");
    ISecurityRuleGroupOnNI* link = found.setting->GetSecurityRuleGroupOnNIAt(static_cast<uint32_t>(at));
    if (INetworkInterface* ni = link->GetNetworkInterface())
        ni->SetInclude(1);
    link->SetEnable(&enable);
}

}  // namespace

int32_t CNetBiosGuiConfig::GetDefaultSharing(IHalberdProfile* profile, NetBiosSharingRecord* record)
{
    CScopedLock lock(&m_lock);
    const CInlineString location(profile->GetDefaultLocation());
    const rbadapt::LocationSetting found = rbadapt::WalkToSecuritySetting(*profile, location, rbadapt::kLocationWalkTexts);
    RequireLinks(found);
    const ISecuritySetting& setting = *found.setting;
    // Every default browse link is visited and each one overwrites the record, so with several the
    // last one wins. With none, the record is left untouched and 0 is still returned.
    for (uint32_t i = 0; i < setting.GetSecurityRuleGroupOnNICount(); ++i) {
        const ISecurityRuleGroupOnNI* link = rbadapt::LinkAt(setting, i);
        if (!LinkMatches(link, tag::kNbEnableYouDefaultRuleGroup, nullptr))
            continue;
        record->AllowBrowse = EnableOf(*link);
        // The share link is looked up from the start of the list, so every default browse link
        // pairs with the first default share link.
        const int64_t share = FindLink(setting, tag::kNbEnableOtherDefaultRuleGroup, nullptr);
        if (share < 0)
            ThrowWoxException(kNoShareLink);
        record->AllowShare = EnableOf(*setting.GetSecurityRuleGroupOnNIAt(static_cast<uint32_t>(share)));
    }
    return 0;
}

void CNetBiosGuiConfig::SetDefaultSharing(IHalberdProfile* profile, const NetBiosSharingRecord* record)
{
    CScopedLock lock(&m_lock);
    const CInlineString location(profile->GetDefaultLocation());
    const rbadapt::LocationSetting found = rbadapt::WalkToSecuritySetting(*profile, location, rbadapt::kLocationWalkTexts);
    // Browse is set before share, so if the share link is missing the browse change has already
    // been made.
    SetDefaultSwitch(found, location, tag::kNbEnableYouDefaultRuleGroup, record->AllowBrowse);
    SetDefaultSwitch(found, location, tag::kNbEnableOtherDefaultRuleGroup, record->AllowShare);
}

int32_t CNetBiosGuiConfig::ReadSharing(IHalberdProfile* profile, const CInlineString& location,
                                       NetBiosSharingRecord* records, int32_t capacity, int32_t* count)
{
    CScopedLock lock(&m_lock);
    const rbadapt::LocationSetting found = rbadapt::WalkToSecuritySetting(*profile, location, rbadapt::kLocationWalkTexts);
    RequireLinks(found);
    const ISecuritySetting& setting = *found.setting;
    const uint32_t links = setting.GetSecurityRuleGroupOnNICount();
    int32_t browseLinks = 0;
    // This count includes browse links without an interface, which the fill loop skips, so the
    // capacity demanded can exceed what is filled.
    for (uint32_t i = 0; i < links; ++i)
        if (LinkMatches(rbadapt::LinkAt(setting, i), tag::kNbEnableYouRuleGroup, nullptr))
            ++browseLinks;
    // A buffer that is too small gets nothing written and receives the needed size. For example, 3
    // browse links and capacity 2 give -1 with *count 3.
    if (capacity < browseLinks) {
        *count = browseLinks;
        return -1;
    }
    int32_t filled = 0;
    for (uint32_t i = 0; i < links; ++i) {
        const ISecurityRuleGroupOnNI* link = rbadapt::LinkAt(setting, i);
        if (!LinkMatches(link, tag::kNbEnableYouRuleGroup, nullptr) || link->GetNetworkInterface() == nullptr)
            continue;
        const INetworkInterface& ni = *link->GetNetworkInterface();
        NetBiosSharingRecord& record = records[filled];
        record.AllowBrowse = EnableOf(*link);
        record.AdapterName = AdapterNameOf(ni);
        ni.GetNetworkInterfaceType(&record.AdapterType);
        ni.GetIpAddress(&record.AdapterIp);

        // The share link must carry the same adapter name. Its type must match, and so must its
        // address when the record's IP is nonzero.
        const int64_t at = FindLink(setting, tag::kNbEnableOtherRuleGroup, &record.AdapterName);
        if (at < 0)
            ThrowWoxException(kNoShareLink);
        const ISecurityRuleGroupOnNI& share = *setting.GetSecurityRuleGroupOnNIAt(static_cast<uint32_t>(at));
        record.AllowShare = EnableOf(share);
        const INetworkInterface& shareNi = *share.GetNetworkInterface();
        // Preset to 3, so a read that writes nothing compares as 3.
        int32_t shareType = 3;
        shareNi.GetNetworkInterfaceType(&shareType);
        if (shareType != record.AdapterType)
            ThrowWoxException("Profile error!!! The adapter type is different but the name is the same.");
        uint32_t shareIp = 0;
        if (record.AdapterIp != 0 && (shareNi.GetIpAddress(&shareIp) != 0 || shareIp != record.AdapterIp))
            ThrowWoxException(CInlineString("Profile error!!! The adapter ip is different for the same adaptor ") +
                              record.AdapterName);
        ++filled;
    }
    *count = filled;
    return 0;
}

int32_t CNetBiosGuiConfig::GetSharing(IHalberdProfile* profile, INetworkAdapterList* adapters,
                                      const CInlineString& location, NetBiosSharingRecord* records, int32_t capacity,
                                      int32_t* count)
{
    // EnumAdapters with a null buffer is used only for the count of live adapters it puts in live.
    // A failure, or no list, counts as 0.
    int32_t ignored = 0;
    int32_t live = 0;
    if (adapters == nullptr || adapters->EnumAdapters(nullptr, &ignored, &live, 0) != 0)
        live = 0;
    // On a short buffer, ReadSharing's needed size is raised by every live adapter, as if none
    // were already in the profile. For example, 2 profile adapters and 3 live ones give 5.
    if (ReadSharing(profile, location, records, capacity, count) != 0) {
        *count += live;
        return -1;
    }
    const int32_t read = *count;
    // Room is reserved for every live adapter, even ones the profile already names or dial-up ones
    // that get skipped. With read 2 and live 3, capacity 5 is needed.
    if (capacity - read < live) {
        *count = read + live;
        return -1;
    }
    std::vector<NetworkAdapterEntry> entries(static_cast<size_t>(live));
    int32_t filled = live;
    // filled starts at the buffer size. A failure, or no live adapters, leaves only the profile
    // records.
    if (live == 0 || adapters->EnumAdapters(entries.data(), &filled, &ignored, 0) != 0)
        filled = 0;
    int32_t total = read;
    for (int32_t i = 0; i < filled; ++i) {
        const NetworkAdapterEntry& entry = entries[static_cast<size_t>(i)];
        if (entry.type == kAdapterTypeDialUp)
            continue;
        NetBiosSharingRecord* known = nullptr;
        // Only the profile's records are searched, so two live entries with the same name both
        // become new records.
        for (int32_t r = 0; r < read && known == nullptr; ++r)
            if (NameMatches(records[r].AdapterName.GetText(), entry.name.GetText(), Match::kNoCase))
                known = &records[r];
        // An adapter the profile does not know gets type 3, browsing allowed and sharing off.
        if (known == nullptr) {
            known = &records[total++];
            known->AdapterName = entry.name;
            known->AdapterType = 3;
            known->AllowBrowse = 1;
            known->AllowShare = 0;
        }
        // IP and description come from the live entry, for known and new records alike.
        known->AdapterIp = entry.ipAddress;
        known->AdapterDescription = ShownDescription(entry);
    }
    *count = total;
    return 0;
}

void CNetBiosGuiConfig::WriteSharing(IHalberdProfile* profile, const CInlineString& location,
                                     const NetBiosSharingRecord* record)
{
    CScopedLock lock(&m_lock);
    ISecuritySetting& setting = *rbadapt::WalkToSecuritySetting(*profile, location, rbadapt::kLocationWalkTexts).setting;
    LinkTemplates templates;
    // An empty link list gets the browse and share pairs added directly, without any search, and
    // each pair brings its own block link.
    if (setting.GetSecurityRuleGroupOnNICount() == 0) {
        templates.AddPair(setting, tag::kNbEnableYouRuleGroup, record->AllowBrowse, record->AdapterName);
        templates.AddPair(setting, tag::kNbEnableOtherRuleGroup, record->AllowShare, record->AdapterName);
        return;
    }
    // Browse is written before share, so if adding the share link throws, the browse change stays.
    WriteSwitch(setting, templates, tag::kNbEnableYouRuleGroup, record->AllowBrowse, record->AdapterName);
    WriteSwitch(setting, templates, tag::kNbEnableOtherRuleGroup, record->AllowShare, record->AdapterName);
}

void CNetBiosGuiConfig::SetSharing(IHalberdProfile* profile, const CInlineString& location,
                                   const NetBiosSharingRecord* records, int32_t count)
{
    // A count of 0 or less is rejected before anything is written.
    if (count <= 0)
        ThrowWoxException("Bad parameters!!! You pass 0 as the buffer size");
    for (int32_t i = 0; i < count; ++i)
        WriteSharing(profile, location, &records[i]);
}

void RemoveSharingLinks(IHalberdProfile* profile, const CInlineString& location, const NetBiosSharingRecord* record)
{
    ISecuritySetting* setting = rbadapt::WalkToSecuritySetting(*profile, location, kRemovalWalk).setting;
    // A walk that ends without a security setting leaves nothing to remove, so the function
    // returns quietly.
    if (setting == nullptr)
        return;
    // Each kind is searched from the start again after a removal, so shifted indices do not
    // matter. The block tag is listed twice to match the two block links AddPair adds for an
    // adapter, one per pair.
    for (const char* kind : {tag::kNbEnableYouRuleGroup, tag::kNbBlockRuleGroup, tag::kNbEnableOtherRuleGroup,
                             tag::kNbBlockRuleGroup}) {
        const int64_t at = FindLink(*setting, kind, &record->AdapterName);
        if (at >= 0)
            setting->RemoveSecurityRuleGroupOnNIAt(static_cast<uint32_t>(at));
    }
}
