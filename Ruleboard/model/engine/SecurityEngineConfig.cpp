/*
 * Imports, exports, copies and dumps one security-engine configuration. It is made of six fixed
 * child zones, which the constructor creates, and three optional zones, which start empty. Each
 * child's element name and messages sit in a ChildTexts row, and the helpers Write, Read,
 * ReadOptional and Copy turn one row into one step. Every operation is therefore a fixed sequence
 * of such steps. Import and copy begin with Reset and give the child steps a reset callback, so a
 * failed step leaves the configuration reset rather than half filled. Fixed children are reached
 * through Required, which throws the row's notMade message when the child is missing.
 */
#include "SecurityEngineConfig.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

namespace {

// What each child is called in the document and in the messages.
struct ChildTexts
{
    // Name looked up among the children on import; export takes its name from the child's own
    // ExportToDm.
    const char* element;
    const char* notMade;    // a fixed child memory could not be found for
    const char* missing;    // import: a fixed child's element is not there
    const char* badLookup;  // import: an optional zone's element could not be looked for
    // Export, import and copy messages, used by Write, Read or ReadOptional, and Copy or CopyFrom.
    const char* exportFailed;
    const char* importFailed;
    const char* copyFailed;
};
// The fixed rows leave badLookup NULL, because only ReadOptional reads it.
constexpr ChildTexts kActionGroupZone{"ActionGroupZone",
                                      "fail to get ActionGroupZone point",
                                      "fail to import from profile because no action group zone",
                                      nullptr,
                                      "fail to export ActionGroupZone",
                                      "fail to import action group zone from profile",
                                      "fail to import action group zone from another config"};
constexpr ChildTexts kTimeGroupZone{"TimeGroupZone",
                                    "fail to get TimeGroupZone point",
                                    "fail to import from profile because no time group zone",
                                    nullptr,
                                    "fail to export TimeGroupZone",
                                    "fail to import time group zone from profile",
                                    "fail to import time group zone from another config"};
constexpr ChildTexts kHostGroupZone{"HostGroupZone",
                                    "fail to get HostGroupZone point",
                                    "fail to import from profile because no host group zone",
                                    nullptr,
                                    "fail to export HostGroupZone",
                                    "fail to import host group zone from profile",
                                    "fail to import host group zone from another config"};
// The element looked up on import is "ApplicationGroupZone", although the messages say
// AppGroupZone.
constexpr ChildTexts kAppGroupZone{"ApplicationGroupZone",
                                   "fail to get AppGroupZone point",
                                   "fail to import from profile because no application group zone",
                                   nullptr,
                                   "fail to export AppGroupZone",
                                   "fail to import application group zone from profile",
                                   "fail to import application group zone from another config"};
constexpr ChildTexts kSecuritySetting{"SecuritySetting",
                                      "fail to get SecuritySetting point",
                                      "fail to import from profile because no securitysetting group zone",
                                      nullptr,
                                      "fail to export SecuritySetting",
                                      "fail to import security setting from profile",
                                      "fail to import security setting from another config"};
constexpr ChildTexts kSecurityRuleGroupZone{"SecurityRuleGroupZone",
                                            "fail to get SecurityRuleGroupZone point",
                                            "fail to import from profile because no securityrule group zone",
                                            nullptr,
                                            "fail to export SecurityRuleGroupZone",
                                            "fail to import securityrule group zone from profile",
                                            "fail to import securityrule group zone from another config"};
// The optional rows leave notMade and missing NULL: an optional zone is never required, and an
// absent element is not an error.
constexpr ChildTexts kInterfaceGroupZone{"NetworkInterfaceGroupZone",
                                         nullptr,
                                         nullptr,
                                         "get NetworkInterfaceGroupZone failed due to bad value",
                                         "fail to export NetworkInterfaceGroupZone",
                                         "fail to import NetworkInterfaceGroupZone from profile",
                                         "fail to import networkinterface group zone from another config"};
constexpr ChildTexts kServiceGroupZone{"ServiceGroupZone",
                                       nullptr,
                                       nullptr,
                                       "get ServiceGroupZone failed due to bad value",
                                       "fail to export ServiceGroupZone",
                                       "fail to import ServiceGroupZone from profile",
                                       "fail to import service group zone from another config"};
constexpr ChildTexts kArbitrationZone{"ArbitrationRuleGroupZone",
                                      nullptr,
                                      nullptr,
                                      "get ArbitrationRuleGroupZone failed due to bad value",
                                      "fail to export ArbitrationRuleGroupZone",
                                      "fail to import ArbitrationRuleGroupZone from profile",
                                      "fail to import ArbitrationRuleGroupZone from another config"};

// Throws notMade when the fixed child is missing; otherwise the child writes itself under out, and
// a failure is rethrown wrapped in exportFailed.
template <class I>
void Write(ElementOut& out, const OwnedChild<I>& child, const ChildTexts& texts)
{
    out.Child(&Required(child, texts.notMade), Wrap(texts.exportFailed));
}

// Finds the child's element by name. An absent element throws the row's missing message, and a
// failed child import is wrapped in importFailed with a reset.
template <class I>
void Read(ElementIn& in, const OwnedChild<I>& child, const ChildTexts& texts)
{
    ReadZone(in, Required(child, texts.notMade), texts.element, texts.missing, WrapAndReset(texts.importFailed));
}

// An element that cannot be looked for (its children cannot be read) is a bad profile, not a missing zone.
template <class C, class I>
void ReadOptional(ElementIn& in, OwnedChild<I>& zone, const ChildTexts& texts)
{
    // TryNew<C> makes the zone when its element is present. Any result other than the two checked
    // codes is accepted.
    const int32_t found =
        ReadOptionalZone(in, zone, TryNew<C>, texts.element, texts.importFailed, WrapAndReset(texts.importFailed));
    if (found == DM_NO_CHILD_NODES || found == DM_INVALID_PATH)
        in.Fail(texts.badLookup);
}

// Runs the child's own ImportFromConfig. On failure the message is wrapped in copyFailed and reset
// runs, which in CopyFrom empties the whole configuration.
template <class I, class ResetFn>
void Copy(I& to, const I* from, const ChildTexts& texts, ResetFn&& reset)
{
    RunChildStep(WrapAndReset(texts.copyFailed), [&] { to.ImportFromConfig(from); }, NoReset, reset);
}

template <class I>
int32_t GetOptional(const OwnedChild<I>& zone, I** out)
{
    return GetHeld(zone, out, -1);
}

// Empties the child in place, so the fixed child objects, and pointers already handed out by the
// getters, survive a Reset.
template <class I>
void ResetHeld(const OwnedChild<I>& child)
{
    if (child.Get() != nullptr)
        child.Get()->Reset();
}

}  // namespace

// Only the fixed children are made here; the three optional zones stay empty until imported or
// set.
CSecurityEngineConfig::CSecurityEngineConfig()
{
    m_actionGroupZone.Emplace(TryNew<CActionGroupZone>);
    m_timeGroupZone.Emplace(TryNew<CTimeGroupZone>);
    m_appGroupZone.Emplace(TryNew<CAppGroupZone>);
    m_hostGroupZone.Emplace(TryNew<CHostGroupZone>);
    m_securityRuleGroupZone.Emplace(TryNew<CSecurityRuleGroupZone>);
    m_securitySetting.Emplace(TryNew<CSecuritySetting>);
}

// A fixed child that is missing has nothing to empty.
void CSecurityEngineConfig::Reset()
{
    // Fixed children are emptied in place, while optional zones are dropped with Clear.
    ResetHeld(m_actionGroupZone);
    ResetHeld(m_timeGroupZone);
    ResetHeld(m_hostGroupZone);
    ResetHeld(m_appGroupZone);
    ResetHeld(m_securitySetting);
    ResetHeld(m_securityRuleGroupZone);
    m_interfaceGroupZone.Clear();
    m_serviceGroupZone.Clear();
    m_arbitrationZone.Clear();
}

ISecurityEngineConfig* CSecurityEngineConfig::CreateNew() const
{
    return new (std::nothrow) CSecurityEngineConfig;
}

void CSecurityEngineConfig::ImportFromConfig(const ISecurityEngineConfig* other)
{
    // Checked before the self test and Reset, so a NULL source throws with the configuration
    // untouched.
    if (other == nullptr)
        Fail("fail to import security engine from another config due to bad point");
    // A self import would otherwise Reset and then copy from its own emptied children.
    if (other == this)
        return;
    Reset();
    CopyFrom(*other);
}

void CSecurityEngineConfig::CopyFrom(const ISecurityEngineConfig& other)
{
    // Passed to every child step, so a failure at any point leaves the configuration reset.
    const auto reset = [this] { Reset(); };
    // All six are checked before any child is copied. Whichever one is missing, the message is the
    // action-zone copyFailed text.
    if (other.GetActionGroupZone() == nullptr || other.GetTimeGroupZone() == nullptr ||
        other.GetHostGroupZone() == nullptr || other.GetApplicationGroupZone() == nullptr ||
        other.GetSecuritySetting() == nullptr || other.GetSecurityRuleGroupZone() == nullptr)
        Fail(kActionGroupZone.copyFailed);
    Copy(Required(m_actionGroupZone, kActionGroupZone.notMade), other.GetActionGroupZone(), kActionGroupZone, reset);
    Copy(Required(m_timeGroupZone, kTimeGroupZone.notMade), other.GetTimeGroupZone(), kTimeGroupZone, reset);
    Copy(Required(m_hostGroupZone, kHostGroupZone.notMade), other.GetHostGroupZone(), kHostGroupZone, reset);
    Copy(Required(m_appGroupZone, kAppGroupZone.notMade), other.GetApplicationGroupZone(), kAppGroupZone, reset);
    Copy(Required(m_securitySetting, kSecuritySetting.notMade), other.GetSecuritySetting(), kSecuritySetting, reset);
    Copy(Required(m_securityRuleGroupZone, kSecurityRuleGroupZone.notMade), other.GetSecurityRuleGroupZone(),
         kSecurityRuleGroupZone, reset);

    // An optional zone is copied only when the source's getter returns 0. Otherwise it stays
    // dropped by the earlier Reset.
    INetworkInterfaceGroupZone* interfaces = nullptr;
    if (other.GetNetworkInterfaceGroupZone(&interfaces) == 0)
        RunChildStep(WrapAndReset(kInterfaceGroupZone.copyFailed), [&] { SetNetworkInterfaceGroupZone(interfaces); },
                     NoReset, reset);
    IServiceGroupZone* services = nullptr;
    if (other.GetServiceGroupZone(&services) == 0)
        RunChildStep(WrapAndReset(kServiceGroupZone.copyFailed), [&] { SetServiceGroupZone(services); }, NoReset,
                     reset);
    IArbitrationRuleGroupZone* arbitration = nullptr;
    if (other.GetArbitrationRuleGroupZone(&arbitration) == 0)
        RunChildStep(WrapAndReset(kArbitrationZone.copyFailed), [&] { SetArbitrationRuleGroupZone(arbitration); },
                     NoReset, reset);
}

void CSecurityEngineConfig::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Validated before Reset, so bad arguments throw and change nothing.
    if (dm == nullptr || h == static_cast<DmHandle>(DM_INVALID_HANDLE))
        Fail("fail to import from profile due to bad parameter");
    Reset();
    ElementIn in(dm, h, this);
    // The read order differs from the export order; this is harmless because each child is found
    // by name.
    Read(in, m_actionGroupZone, kActionGroupZone);
    Read(in, m_appGroupZone, kAppGroupZone);
    Read(in, m_hostGroupZone, kHostGroupZone);
    Read(in, m_securityRuleGroupZone, kSecurityRuleGroupZone);
    Read(in, m_securitySetting, kSecuritySetting);
    Read(in, m_timeGroupZone, kTimeGroupZone);
    ReadOptional<CNetworkInterfaceGroupZone>(in, m_interfaceGroupZone, kInterfaceGroupZone);
    ReadOptional<CServiceGroupZone>(in, m_serviceGroupZone, kServiceGroupZone);
    ReadOptional<CArbitrationRuleGroupZone>(in, m_arbitrationZone, kArbitrationZone);
}

void CSecurityEngineConfig::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    if (dm == nullptr || parent == static_cast<DmHandle>(DM_INVALID_HANDLE))
        Fail("fail to export to profile due to bad parameter");
    // A failure to open the element throws before any child is written.
    ElementOut out(dm, parent, "SecurityEngineConfig", "fail to export to profile because can't open element");
    // Export order is action, time, host, application, security setting, rule group, then the
    // optional interface, service and arbitration zones.
    Write(out, m_actionGroupZone, kActionGroupZone);
    Write(out, m_timeGroupZone, kTimeGroupZone);
    Write(out, m_hostGroupZone, kHostGroupZone);
    Write(out, m_appGroupZone, kAppGroupZone);
    Write(out, m_securitySetting, kSecuritySetting);
    Write(out, m_securityRuleGroupZone, kSecurityRuleGroupZone);
    out.Child(m_interfaceGroupZone.Get(), Wrap(kInterfaceGroupZone.exportFailed))
        .Child(m_serviceGroupZone.Get(), Wrap(kServiceGroupZone.exportFailed))
        .Child(m_arbitrationZone.Get(), Wrap(kArbitrationZone.exportFailed));
    out.Close();
}

CInlineString CSecurityEngineConfig::Dump() const
{
    // The dump follows the export order, with the three optional zones last.
    CInlineString text("\nSecurityEngine config dump:");
    AppendDump(text, m_actionGroupZone);
    AppendDump(text, m_timeGroupZone);
    AppendDump(text, m_hostGroupZone);
    AppendDump(text, m_appGroupZone);
    AppendDump(text, m_securitySetting);
    AppendDump(text, m_securityRuleGroupZone);
    AppendDump(text, m_interfaceGroupZone);
    AppendDump(text, m_serviceGroupZone);
    AppendDump(text, m_arbitrationZone);
    return text;
}

// Returns -1 and leaves *zone unchanged when no interface zone is held.
int32_t CSecurityEngineConfig::GetNetworkInterfaceGroupZone(INetworkInterfaceGroupZone** zone) const
{
    return GetOptional(m_interfaceGroupZone, zone);
}

int32_t CSecurityEngineConfig::GetServiceGroupZone(IServiceGroupZone** zone) const
{
    return GetOptional(m_serviceGroupZone, zone);
}

int32_t CSecurityEngineConfig::GetArbitrationRuleGroupZone(IArbitrationRuleGroupZone** zone) const
{
    return GetOptional(m_arbitrationZone, zone);
}

// New<CNetworkInterfaceGroupZone> makes the object that holds the copy.
void CSecurityEngineConfig::SetNetworkInterfaceGroupZone(const INetworkInterfaceGroupZone* zone)
{
    m_interfaceGroupZone.SetCopyOf(zone, New<CNetworkInterfaceGroupZone>);
}

void CSecurityEngineConfig::SetServiceGroupZone(const IServiceGroupZone* zone)
{
    m_serviceGroupZone.SetCopyOf(zone, New<CServiceGroupZone>);
}

void CSecurityEngineConfig::SetArbitrationRuleGroupZone(const IArbitrationRuleGroupZone* zone)
{
    m_arbitrationZone.SetCopyOf(zone, New<CArbitrationRuleGroupZone>);
}
