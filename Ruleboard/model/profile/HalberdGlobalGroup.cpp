/*
 * Holds the zones under the GlobalGroups element. Six required zones are made once in the
 * constructor; three optional ones, the network interface, service and arbitration rule group
 * zones, are made only when a document or source holds them. Most zones come through the class
 * loader m_loader, and each ZoneTexts entry names a zone's element and its failure messages.
 * Import and copy both start with Reset and then fill each zone in turn, and a copy that fails
 * resets the whole group. Export and Dump go over all nine zones.
 */
#include "HalberdGlobalGroup.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

namespace {

// What each zone is called in the document and in the messages.
struct ZoneTexts
{
    // The zone's element name under GlobalGroups, looked up on import.
    const char* element;
    const char* missing;       // import: a required zone's element is not there
    const char* importFailed;  // import: the zone failed to read itself (or could not be made)
    const char* exportFailed;
    const char* notMade;       // a required zone the loader could not make
};
constexpr ZoneTexts kSecuritySettingZone{"SecuritySettingZone", "import HALBERD_SECURITYSETTING_ZONE element failed",
                                         "fail to import security setting zone from DM",
                                         "fail to export security setting zone to DM",
                                         "fail to get SecuritySettingZone point"};
constexpr ZoneTexts kAppGroupZone{"ApplicationGroupZone", "import QOR_APPGROUP_ZONE element failed",
                                  "fail to import application group zone from DM",
                                  "fail to export application group zone to DM", "fail to get ApplicationGroupZone point"};
constexpr ZoneTexts kActionGroupZone{"ActionGroupZone", "import QOR_ACTIONGROUP_ZONE element failed",
                                     "fail to import action group zone from DM",
                                     "fail to export action group zone to DM", "fail to get ActionGroupZone point"};
constexpr ZoneTexts kSecurityRuleGroupZone{"SecurityRuleGroupZone", "import QOR_SECURITYRULEGROUP_ZONE element failed",
                                           "fail to import securityrule group zone from DM",
                                           "fail to export security rule zone to DM",
                                           "fail to get SecurityGroupZone point"};
constexpr ZoneTexts kHostGroupZone{"HostGroupZone", "import QOR_HOSTGROUP_ZONE element failed",
                                   "fail to import host group zone from DM", "fail to export host group zone to DM",
                                   "fail to get HostGroupZone point"};
constexpr ZoneTexts kTimeGroupZone{"TimeGroupZone", "import QOR_TIMEGROUP_ZONE element failed",
                                   "fail to import timegroup zone from DM", "fail to export time group zone to DM",
                                   "fail to get TimeGroupZone point"};
// The three optional zones carry no missing or notMade text, because their absence is not an
// error, and Held is never used on them.
constexpr ZoneTexts kInterfaceGroupZone{"NetworkInterfaceGroupZone", nullptr,
                                        "fail to import NetworkInterfaceGroupZone from DM",
                                        "fail to export NetworkInterfaceGroupZone to DM", nullptr};
constexpr ZoneTexts kServiceGroupZone{"ServiceGroupZone", nullptr, "fail to import ServiceGroupZone from DM",
                                      "fail to export ServiceGroupZone to DM", nullptr};
constexpr ZoneTexts kArbitrationZone{"ArbitrationRuleGroupZone", nullptr, "fail to import ArbitraionRuleGroupZone from DM",
                                     "fail to export ArbitrationRuleGroupZone to DM", nullptr};

// Used when the source is null or lacks any of its six required zones.
const char kBadSource[] = "fail to import because the object import from is a bad object who has NULL point";
const char kCopyFailed[] = "fail to import from another object";

// Gives the held required zone, failing with its notMade text when the zone could not be made; the
// default argument captures the caller's site for that message.
template <class I>
I& Held(const OwnedChild<I>& zone, const ZoneTexts& texts, Site where = Site::current())
{
    return Required(zone, texts.notMade, where);
}

// Writes the zone as a child of GlobalGroups and wraps its failure in the exportFailed text.
template <class I>
void Write(ElementOut& out, const I* zone, const ZoneTexts& texts)
{
    out.Child(zone, Wrap(texts.exportFailed));
}

// Reads into the zone object already held; a missing element fails with missing, and a failed read
// fails with importFailed and a reset.
template <class I>
void Read(ElementIn& in, const OwnedChild<I>& zone, const ZoneTexts& texts)
{
    ReadZone(in, *zone.Get(), texts.element, texts.missing, WrapAndReset(texts.importFailed));
}

// Makes and reads the zone only when its element is there; importFailed covers both a zone that
// cannot be made and one that fails to read.
template <class I, class Make>
void ReadOptional(ElementIn& in, OwnedChild<I>& zone, Make&& make, const ZoneTexts& texts)
{
    ReadOptionalZone(in, zone, make, texts.element, texts.importFailed, WrapAndReset(texts.importFailed));
}

}  // namespace

// Only the six required zones are made here: the security setting zone by TryNew, and the rest
// through the class loader.
CHalberdGlobalGroup::CHalberdGlobalGroup()
{
    m_actionGroupZone.Emplace(m_loader.Maker(&IQorClassLoader::CreateActionGroupZone));
    m_hostGroupZone.Emplace(m_loader.Maker(&IQorClassLoader::CreateHostGroupZone));
    m_securityRuleGroupZone.Emplace(m_loader.Maker(&IQorClassLoader::CreateSecurityRuleGroupZone));
    m_securitySettingZone.Emplace(TryNew<CHalberdSecuritySettingZone>);
    m_timeGroupZone.Emplace(m_loader.Maker(&IQorClassLoader::CreateTimeGroupZone));
    m_appGroupZone.Emplace(m_loader.Maker(&IQorClassLoader::CreateAppGroupZone));
}

CHalberdGlobalGroup::~CHalberdGlobalGroup()
{
    m_securitySettingZone.Clear();
    m_actionGroupZone.Clear();
    m_hostGroupZone.Clear();
    m_securityRuleGroupZone.Clear();
    m_timeGroupZone.Clear();
    m_appGroupZone.Clear();
    m_interfaceGroupZone.Clear();
    m_serviceGroupZone.Clear();
    m_arbitrationZone.Clear();
}

// Required zones are reset in place and kept; optional zones are dropped, so a later import or
// copy remakes them only if its source holds them.
void CHalberdGlobalGroup::Reset()
{
    Held(m_actionGroupZone, kActionGroupZone).Reset();
    Held(m_hostGroupZone, kHostGroupZone).Reset();
    Held(m_securityRuleGroupZone, kSecurityRuleGroupZone).Reset();
    Held(m_timeGroupZone, kTimeGroupZone).Reset();
    Held(m_appGroupZone, kAppGroupZone).Reset();
    Held(m_securitySettingZone, kSecuritySettingZone).Reset();
    m_interfaceGroupZone.Clear();
    m_serviceGroupZone.Clear();
    m_arbitrationZone.Clear();
}

int32_t CHalberdGlobalGroup::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "GlobalGroups", "create global group element failed");
    // Children are written in this order, required zones first; import reads them in its own
    // order.
    Write(out, &Held(m_actionGroupZone, kActionGroupZone), kActionGroupZone);
    Write(out, &Held(m_appGroupZone, kAppGroupZone), kAppGroupZone);
    Write(out, &Held(m_hostGroupZone, kHostGroupZone), kHostGroupZone);
    Write(out, &Held(m_securityRuleGroupZone, kSecurityRuleGroupZone), kSecurityRuleGroupZone);
    Write(out, &Held(m_securitySettingZone, kSecuritySettingZone), kSecuritySettingZone);
    Write(out, &Held(m_timeGroupZone, kTimeGroupZone), kTimeGroupZone);
    // An absent optional zone is handed to Child as null.
    Write(out, m_interfaceGroupZone.Get(), kInterfaceGroupZone);
    Write(out, m_serviceGroupZone.Get(), kServiceGroupZone);
    Write(out, m_arbitrationZone.Get(), kArbitrationZone);
    return out.Close();
}

void CHalberdGlobalGroup::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Reset also drops the optional zones, so a document without them leaves them absent.
    Reset();
    ElementIn in(dm, h, this);
    Read(in, m_securitySettingZone, kSecuritySettingZone);
    Read(in, m_appGroupZone, kAppGroupZone);
    Read(in, m_actionGroupZone, kActionGroupZone);
    Read(in, m_securityRuleGroupZone, kSecurityRuleGroupZone);
    Read(in, m_hostGroupZone, kHostGroupZone);
    Read(in, m_timeGroupZone, kTimeGroupZone);
    ReadOptional(in, m_interfaceGroupZone, m_loader.Maker(&IQorClassLoader::CreateNetworkInterfaceGroupZone),
                 kInterfaceGroupZone);
    ReadOptional(in, m_serviceGroupZone, m_loader.Maker(&IQorClassLoader::CreateServiceGroupZone), kServiceGroupZone);
    ReadOptional(in, m_arbitrationZone, m_loader.Maker(&IQorClassLoader::CreateArbitrationRuleGroupZone),
                 kArbitrationZone);
}

IHalberdGlobalGroup* CHalberdGlobalGroup::CreateNew() const
{
    return new (std::nothrow) CHalberdGlobalGroup;
}

void CHalberdGlobalGroup::ImportFromConfig(const IHalberdGlobalGroup* other)
{
    if (other == this)
        return;
    Reset();
    // The source is checked after Reset, so a bad source leaves this group reset as well.
    if (other == nullptr || other->GetActionGroupZone() == nullptr || other->GetApplicationGroupZone() == nullptr ||
        other->GetHostGroupZone() == nullptr || other->GetSecurityRuleGroupZone() == nullptr ||
        other->GetSecuritySettingZone() == nullptr || other->GetTimeGroupZone() == nullptr)
        Fail(kBadSource);
    CopyFrom(*other);
}

// Copies in two steps, each wrapping its failure and running Reset: first the required zones with
// the interface and service zones, then the arbitration zone with its own message.
void CHalberdGlobalGroup::CopyFrom(const IHalberdGlobalGroup& other)
{
    const auto reset = [this] { Reset(); };
    RunChildStep(
        WrapAndReset(kCopyFailed),
        [&] {
            // Get needs no check, because the Reset in ImportFromConfig went through Held for each
            // required zone.
            m_actionGroupZone.Get()->ImportFromConfig(other.GetActionGroupZone());
            m_appGroupZone.Get()->ImportFromConfig(other.GetApplicationGroupZone());
            m_hostGroupZone.Get()->ImportFromConfig(other.GetHostGroupZone());
            m_securityRuleGroupZone.Get()->ImportFromConfig(other.GetSecurityRuleGroupZone());
            m_securitySettingZone.Get()->ImportFromConfig(other.GetSecuritySettingZone());
            m_timeGroupZone.Get()->ImportFromConfig(other.GetTimeGroupZone());
            // Optional zones are copied only when the source has them; otherwise they stay dropped
            // from Reset.
            if (other.GetNetworkInterfaceGroupZone() != nullptr)
                SetNetworkInterfaceGroupZone(other.GetNetworkInterfaceGroupZone());
            if (other.GetServiceGroupZone() != nullptr)
                SetServiceGroupZone(other.GetServiceGroupZone());
        },
        NoReset, reset);
    if (other.GetArbitrationRuleGroupZone() != nullptr)
        RunChildStep(
            WrapAndReset("fail to import ArbitrationRuleGroup Zone from another object"),
            [&] { SetArbitrationRuleGroupZone(other.GetArbitrationRuleGroupZone()); }, NoReset, reset);
}

CInlineString CHalberdGlobalGroup::Dump() const
{
    // The header, then the nine zones in export order.
    CInlineString text("===========Global Group Dump==========\n");
    AppendDump(text, m_actionGroupZone);
    AppendDump(text, m_appGroupZone);
    AppendDump(text, m_hostGroupZone);
    AppendDump(text, m_securityRuleGroupZone);
    AppendDump(text, m_securitySettingZone);
    AppendDump(text, m_timeGroupZone);
    AppendDump(text, m_interfaceGroupZone);
    AppendDump(text, m_serviceGroupZone);
    AppendDump(text, m_arbitrationZone);
    return text;
}

void CHalberdGlobalGroup::SetNetworkInterfaceGroupZone(const INetworkInterfaceGroupZone* zone)
{
    // Stores a copy made by the loader's maker, not the caller's zone.
    m_interfaceGroupZone.SetCopyOf(zone, m_loader.Maker(&IQorClassLoader::CreateNetworkInterfaceGroupZone));
}

void CHalberdGlobalGroup::SetServiceGroupZone(const IServiceGroupZone* zone)
{
    m_serviceGroupZone.SetCopyOf(zone, m_loader.Maker(&IQorClassLoader::CreateServiceGroupZone));
}

void CHalberdGlobalGroup::SetArbitrationRuleGroupZone(const IArbitrationRuleGroupZone* zone)
{
    m_arbitrationZone.SetCopyOf(zone, m_loader.Maker(&IQorClassLoader::CreateArbitrationRuleGroupZone));
}
