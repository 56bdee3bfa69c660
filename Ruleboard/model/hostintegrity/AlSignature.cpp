/*
 * Implements the location signature: five host lists, a few plain values and four owned criteria,
 * carried between a document, another signature and a text dump. The five lists share one set of
 * private helpers indexed by HostList, and kForms supplies what differs per list: element name,
 * mode kind, messages and, for copies, the source's accessors. Every import starts with Reset,
 * then fills members in the order ExportToDm and Dump also use: Enable, Include, the lists, the
 * CMS status, then the criteria. Several failure paths reset the whole signature before the
 * exception continues.
 */
#include "AlSignature.h"

#include "ElementKit.h"
#include "QorClassLoader.h"

#include <new>

using namespace rbkit;

namespace {

// Decides whether a list's Mode attribute is read, written, copied and dumped, and whether it is
// written even when no mode was set.
enum class ModeKind : uint8_t
{
    kNone,      // no match mode
    kOptional,  // a mode with its own presence, written only while present
    kAlways,    // a mode always defined and always written
};

// What tells the five lists apart, in the order of CAlSignature::HostList.
struct HostListForm
{
    // Name of the list's child element under AlSignature, used both for writing and for finding
    // the first such child on import.
    const char* element;
    ModeKind mode;
    const char* nullHost;      // Add or Insert given NULL
    const char* copyFailed;    // a host that cannot be copied in
    const char* createFailed;  // export: the list element
    const char* modeFailed;    // export: its Mode
    const char* importFailed;  // import: a host that cannot be read
    const char* dumpHeader;
    const char* dumpEmpty;
    // The source's accessors, for copies.
    int32_t (IAlSignature::*has)() const;
    // Pointers to members of the source interface, so CopyHosts can read any IAlSignature, not
    // only a CAlSignature.
    uint32_t (IAlSignature::*count)() const;
    IHost* (IAlSignature::*at)(uint32_t) const;
    // NULL in the gateway and DHCP rows; CopyHosts calls it only when the row's mode is not kNone.
    int32_t (IAlSignature::*getMode)(int32_t*) const;
};

// Rows are indexed by the integer value of HostList, so their order must follow the enum: swapping
// two rows would give a list another list's element name, messages and accessors.
constexpr HostListForm kForms[CAlSignature::kHostLists] = {
    {"GatewayAddress", ModeKind::kNone, "Fail to import GatewayAddress due to bad pointer",
     "Fail to import GatewayAddress from another config", "create halberd GatewayAddress element failed", nullptr,
     "Fail to import GatewayAddress from profile", "\n======GatewayAddress Dump======\n", "\nGatewayAddress empty",
     &IAlSignature::HasGatewayAddress, &IAlSignature::GetGatewayAddressCount, &IAlSignature::GetGatewayAddressAt,
     nullptr},
    {"DhcpServerAddress", ModeKind::kNone, "Fail to import DhcpServerAddress due to bad pointer",
     "Fail to import DhcpServerAddress from another config", "create halberd DhcpServerAddress element failed", nullptr,
     "Fail to import DhcpServerAddress from profile", "\n======DhcpServerAddress Dump======\n",
     "\nDhcpServerAddress empty", &IAlSignature::HasDhcpServerAddress, &IAlSignature::GetDhcpServerAddressCount,
     &IAlSignature::GetDhcpServerAddressAt, nullptr},
    {"LocalHostAddress", ModeKind::kOptional, "Fail to import LocalHostAddress due to bad pointer",
     "Fail to import LocalHostAddress from another config", "create halberd LocalHostAddress element failed",
     "set halberd LocalHostAddress atribute Mode failed", "Fail to import LocalHostAddress from profile",
     "\n======LocalHostAddress Dump======\n", "\nLocalHostAddress empty", &IAlSignature::HasLocalHostAddress,
     &IAlSignature::GetLocalHostAddressCount, &IAlSignature::GetLocalHostAddressAt,
     &IAlSignature::GetLocalHostAddressMode},
    {"DnsServerAddress", ModeKind::kAlways, "Fail to import DnsServerAddress due to bad pointer",
     "Fail to import DnsServerAddress from another config", "Create halberd DnsServerAddress element failed",
     "set halberd DnsServerAddress atribute Mode failed", "Fail to import DnsServerAddress from profile",
     "\n======DnsServerAddress Dump======\n", "\nDnsServerAddress is empty", &IAlSignature::HasDnsServerAddress,
     &IAlSignature::GetDnsServerAddressCount, &IAlSignature::GetDnsServerAddressAt,
     &IAlSignature::GetDnsServerAddressMode},
    {"WinsServerAddress", ModeKind::kAlways, "Fail to import WinsServerAddress due to bad pointer",
     "Fail to import WinsServerAddress from another config", "create halberd WinsServerAddress element failed",
     "set halberd WinsServerAddress atribute Mode failed", "Fail to import WinsServerAddress from profile",
     "\n======WinsServerAddress Dump======\n", "\nWinsAddress is empty", &IAlSignature::HasWinsServerAddress,
     &IAlSignature::GetWinsServerAddressCount, &IAlSignature::GetWinsServerAddressAt,
     &IAlSignature::GetWinsServerAddressMode},
};

// No range check: every HostList value is below kHostLists, which sizes kForms.
const HostListForm& FormOf(CAlSignature::HostList list)
{
    return kForms[static_cast<int>(list)];
}

// Iterated by export, import, copy and dump, so all four handle the lists in the same gateway,
// DHCP, local, DNS, WINS order.
constexpr CAlSignature::HostList kAllLists[] = {CAlSignature::HostList::kGateway, CAlSignature::HostList::kDhcp,
                                                CAlSignature::HostList::kLocal, CAlSignature::HostList::kDns,
                                                CAlSignature::HostList::kWins};

// Only MATCH_ANY_HOST_ADDR gets its own name; any other value, for example a raw 7 copied into the
// local mode, is written and dumped as MATCH_ALL_HOST_ADDR.
const char* ModeText(int32_t mode)
{
    return mode == MATCH_ANY_HOST_ADDR ? "MATCH_ANY_HOST_ADDR" : "MATCH_ALL_HOST_ADDR";
}

// A criterion getter: the held criterion (NULL when none) into out; 0 when held, else noneResult.
template <class I>
int32_t GetCriterion(I* held, I** out, const char* nullMessage, int32_t noneResult, Site where = Site::current())
{
    // where defaults to the call site of this helper, so Fail reports the public getter that
    // called it.
    if (out == nullptr)
        Fail(nullMessage, where);
    *out = held;
    // The out pointer is written even when nothing is held, so callers get NULL rather than a
    // stale value.
    return held != nullptr ? 0 : noneResult;
}

// Passes a caught exception's text to the trace hook; the exception goes on.
void Trace(const CWoxException* exception)
{
    // Format(false) builds the text; every caller rethrows afterwards, so tracing never ends the
    // failure.
    TraceMessage(CInlineString() + exception->Format(false));
}

}  // namespace

// Run first by every import and copy and again on several of their failure paths; the lists lose
// their presence as well as their hosts, so a reset signature writes no list elements.
void CAlSignature::Reset()
{
    m_hostIntegrity.reset();
    m_tpm.Clear();
    m_connection.Clear();
    m_enable.Clear();
    for (Hosts& list : m_lists)
    {
        list.present = false;
        list.mode.Clear();
        list.hosts.Clear();
    }
    m_cmsStatus.Clear();
    m_registry.Clear();
    // Back to the member initializer's value; since ExportToDm writes Include only when it is 0, a
    // reset signature writes no Include attribute.
    m_include = 1;
}

// Lists

IHost* CAlSignature::At(HostList list, uint32_t index) const
{
    return List(list).hosts.GetAt(index, OnBadIndex::kNullOrIgnore);
}

void CAlSignature::Add(HostList list, const IHost* host)
{
    // Appending is inserting at the current count, so both share the NULL check and copy-failure
    // handling of Insert.
    Insert(list, Count(list), host);
}

// A host that cannot be copied leaves the list as it was.
void CAlSignature::Insert(HostList list, uint32_t index, const IHost* host)
{
    const HostListForm& form = FormOf(list);
    // A NULL host fails before any loader scope is opened or the list is touched.
    if (host == nullptr)
        Fail(form.nullHost);
    // The scope supplies the class loader whose CreateHost makes the list's own copy of host.
    QorLoaderScope loader;
    List(list).hosts.InsertCopy(index, host, loader.Maker(&IQorClassLoader::CreateHost), Wrap(form.copyFailed));
}

void CAlSignature::RemoveAt(HostList list, uint32_t index)
{
    List(list).hosts.RemoveAt(index, OnBadIndex::kNullOrIgnore);
}

int32_t CAlSignature::GetLocalHostAddressMode(int32_t* mode) const
{
    // The local mode is optional: GetQuiet reports absence instead of a value, unlike the DNS and
    // WINS getters.
    return List(HostList::kLocal).mode.GetQuiet(mode);
}

int32_t CAlSignature::GetDefinedMode(HostList list, int32_t* mode) const
{
    // Only a NULL pointer gives -1; presence of the mode is never checked here, which is what
    // makes the DNS and WINS modes always defined.
    if (mode == nullptr)
        return -1;
    *mode = List(list).mode.Value();
    return 0;
}

// Any mode but MATCH_ANY_HOST_ADDR is MATCH_ALL_HOST_ADDR.
void CAlSignature::SetMode(HostList list, const int32_t* mode)
{
    // A NULL pointer changes nothing. Example: *mode == 5 is stored as MATCH_ALL_HOST_ADDR, 0.
    if (mode != nullptr)
        List(list).mode.Set(*mode == MATCH_ANY_HOST_ADDR ? MATCH_ANY_HOST_ADDR : MATCH_ALL_HOST_ADDR);
}

// Values and criteria

int32_t CAlSignature::GetEnable(int32_t* enable) const
{
    return m_enable.GetStrict(enable, "Use NULL point when call get function");
}

int32_t CAlSignature::GetNetworkConnection(INetworkConnection** connection) const
{
    // -2 with NULL in connection when none is held.
    return GetCriterion<INetworkConnection>(m_connection.Get(), connection,
                                            "call of GetNetworkConnection failed due to bad pointer", -2);
}

void CAlSignature::SetNetworkConnection(const INetworkConnection* connection)
{
    m_connection.SetCopyOf(connection, New<CNetworkConnection>);
}

int32_t CAlSignature::GetAlHostIntegrity(IAlHostIntegrity** criterion) const
{
    return GetCriterion<IAlHostIntegrity>(m_hostIntegrity.get(), criterion,
                                          "call of GetAlHostIntegrity failed due to bad pointer", -2);
}

// Copies first: the source may be the criterion held. An empty state set is held too.
void CAlSignature::SetAlHostIntegrity(const IAlHostIntegrity* criterion)
{
    // NULL removes the held criterion instead of failing.
    if (criterion == nullptr)
    {
        m_hostIntegrity.reset();
        return;
    }
    auto copy = std::make_unique<CAlHostIntegrity>();
    // The result is ignored here; the signature's own import and copy, by contrast, drop a
    // criterion whose set comes back empty.
    copy->ImportFromConfig(criterion);
    m_hostIntegrity = std::move(copy);
}

int32_t CAlSignature::GetRegistryEntry(IRegistryEntry** criterion) const
{
    return GetCriterion<IRegistryEntry>(m_registry.Get(), criterion,
                                        "call of GetRegistryEntry failed due to bad pointer", -2);
}

void CAlSignature::SetRegistryEntry(const IRegistryEntry* criterion)
{
    m_registry.SetCopyOf(criterion, New<CRegistryEntry>);
}

int32_t CAlSignature::GetTpmDevice(ITpmDevice** criterion) const
{
    // Returns 0 whether or not a TPM is held, so the out pointer is the only sign of absence;
    // ImportFromConfig relies on that by not checking the result.
    return GetCriterion<ITpmDevice>(m_tpm.Get(), criterion, "call of GetTpmDevice failed due to bad pointer", 0);
}

void CAlSignature::SetTpmDevice(const ITpmDevice* criterion)
{
    m_tpm.SetCopyOf(criterion, New<CTpmDevice>);
}

// Document form

// A failing host or criterion leaves the signature as it was.
void CAlSignature::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    // Written order: Enable, Include, the five lists, CmsConnection, then network connection, host
    // integrity, registry and TPM; ImportFromDm looks for the same names.
    ElementOut out(dm, parent, "AlSignature", "create AlSignature element failed");
    out.Int("Enable", m_enable, "set halberd alsignature atribute enable failed");
    // Only 0 is written; any other value, 1 or for example 2, leaves the attribute out.
    if (m_include == 0)
        out.Int("Include", 0, "set halberd alsignature atribute include failed");
    for (HostList list : kAllLists)
        ExportHosts(out, list);
    // The CmsConnection element exists only to carry this one attribute.
    if (m_cmsStatus.IsPresent())
        out.SubElement("CmsConnection", "create halberd CmsConnection element failed")
            .Int("ConnectionStatus", m_cmsStatus, "set halberd CmsConnection atribute ConnectionStatus failed");
    // Each held criterion exports its own element beneath this one.
    out.Child(m_connection.Get(), PassOn())
        .Child(m_hostIntegrity.get(), PassOn())
        .Child(m_registry.Get(), PassOn())
        .Child(m_tpm.Get(), PassOn());
    out.Close();
}

void CAlSignature::ExportHosts(ElementOut& out, HostList list) const
{
    const Hosts& hosts = List(list);
    // Presence, not the host count, decides: a list never imported or copied is not written even
    // after AddGatewayAddress and the like, while a present empty list writes an element with no
    // hosts.
    if (!hosts.present)
        return;
    const HostListForm& form = FormOf(list);
    ElementOut element = out.SubElement(form.element, form.createFailed);
    // DNS and WINS write Mode even when none was set; the local list writes it only when one was.
    if (form.mode == ModeKind::kAlways || (form.mode == ModeKind::kOptional && hosts.mode.IsPresent()))
        element.Text("Mode", ModeText(hosts.mode.Value()), form.modeFailed);
    element.Children(hosts.hosts, Wrap("Fail to export to profile"));
}

// Only the first element of each list and criterion counts. A failure resets the signature, except
// where a network-connection, host-integrity or TPM criterion fails: it keeps what was read.
void CAlSignature::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // One loader scope serves host creation for every list during the whole import.
    const QorLoaderScope loader;
    // Starting from Reset means lists, CMS status and criteria missing from the document stay
    // absent.
    Reset();
    ElementIn in(dm, h, this);
    in.Int("Enable", &m_enable, "get Halberd AlSignature attribute enable failed due to bad value");
    in.Int("Include", &m_include);
    for (HostList list : kAllLists)
        ImportHosts(in, list, loader);

    // Only the first CmsConnection counts; once it exists, anything but a read ConnectionStatus
    // value fails the whole signature.
    if (ChildIn cms = in.FirstChild("CmsConnection"))
    {
        if (cms.Int("ConnectionStatus", &m_cmsStatus) != Got::kValue)
            in.Fail("get Halberd CmsConnection attribute ConnectionStatus failed due to bad value");
    }
    ReadFirstChild(in, "NetworkConnection", m_connection, New<CNetworkConnection>, PassOn());
    // A fresh criterion is read in place; -2 means no state text, so an AlHostIntegrity element
    // without one leaves no criterion, while text of unknown names keeps one with an empty set.
    if (ChildIn status = in.FirstChild("AlHostIntegrity"))
    {
        m_hostIntegrity = std::make_unique<CAlHostIntegrity>();
        if (m_hostIntegrity->ImportFromDm(dm, status.Handle()) == -2)
            m_hostIntegrity.reset();
    }
    // Registry entries get their own routine because a second one is an error, unlike the other
    // criteria where extra elements are ignored.
    ImportRegistryEntry(in);
    // Same pattern as host integrity: a TPM criterion whose import returns -2 is dropped again.
    if (ChildIn tpm = in.FirstChild("TPMDevice"))
    {
        if (m_tpm.Emplace(New<CTpmDevice>)->ImportFromDm(dm, tpm.Handle()) == -2)
            m_tpm.Clear();
    }
}

void CAlSignature::ImportHosts(ElementIn& in, HostList list, const QorLoaderScope& loader)
{
    const HostListForm& form = FormOf(list);
    // Only the first element with this list's name is read; further ones are ignored.
    ChildIn element = in.FirstChild(form.element);
    if (!element)
        return;
    Hosts& hosts = List(list);
    // Gateway and DHCP lists have no Mode attribute to read.
    if (form.mode != ModeKind::kNone)
    {
        // Longer texts count as unreadable.
        CInlineString mode;
        const int32_t result = ReadTextUpTo(in.Dm(), element.Handle(), "Mode", 88, &mode);
        // The comparison is exact and case-sensitive: "match_any_host_addr" or any other text
        // becomes MATCH_ALL_HOST_ADDR. A Mode that is absent or too long leaves the mode unset;
        // only a badly formatted one fails.
        if (result == DM_OK)
            hosts.mode.Set(mode == "MATCH_ANY_HOST_ADDR" ? MATCH_ANY_HOST_ADDR : MATCH_ALL_HOST_ADDR);
        else if (result == DM_BAD_VALUE_FORMAT)
            in.Fail("get Halberd AlSignature:: attribute Mode failed due to bad value");
    }
    // Each child element becomes a host created through the loader; a host that fails to import
    // resets the signature.
    element.Children(hosts.hosts, loader.Maker(&IQorClassLoader::CreateHost), ChildBy::kEnumElement,
                     "get host handle failed", WrapAndReset(form.importFailed));
    // Set last, after every host was read, and set even when the element has no host children.
    hosts.present = true;
}

// At most one registry criterion: a second one fails the signature.
void CAlSignature::ImportRegistryEntry(ElementIn& in)
{
    // count is checked against 1 and child becomes the handle to read, so one call both detects
    // duplicates and finds the entry.
    IDataMan* dm = in.Dm();
    uint32_t count = 0;
    int32_t child = 0;
    const int32_t result = dm->EnumElement(in.Handle(), nullptr, "RegistryEntry", &count, &child);
    // The guard takes a handle only from a successful call with a positive child, so it never
    // closes a handle the call did not give.
    HandleGuard guard(dm, result == DM_OK && child > 0 ? static_cast<DmHandle>(child) : 0);
    // DM_ERROR and DM_NO_CHILDREN_TO_ENUM both mean no registry criterion, not a failure.
    if (result == DM_ERROR || result == DM_NO_CHILDREN_TO_ENUM)
        return;
    // Example: two RegistryEntry children give DM_OK with count 2, which traces the "more than
    // one" message and fails the signature.
    if (result != DM_OK || count != 1 || guard.Get() == 0)
    {
        TraceMessage(result == DM_OK ? "ERROR, there are more than one RegistryEntry in profile"
                                     : "ERROR,fail to import RegistryEntry from profile");
        in.Fail("get Halberd AlSignature attribute RegistryEntry failed due to bad value");
    }
    try
    {
        // Emplace replaces any held criterion with a new CRegistryEntry, which then reads the
        // guarded handle.
        m_registry.Emplace(New<CRegistryEntry>)->ImportFromDm(dm, guard.Get());
    }
    catch (CWoxException* exception)
    {
        Trace(exception);
        // Closed explicitly so the handle is released before Reset clears the signature and the
        // exception leaves this frame.
        guard.Close();
        Reset();
        throw;
    }
}

// Copy, dump

IAlSignature* CAlSignature::CreateNew() const
{
    // new (std::nothrow) gives NULL instead of throwing when allocation fails.
    return new (std::nothrow) CAlSignature;
}

// A host or registry criterion that cannot be copied leaves the signature reset.
void CAlSignature::ImportFromConfig(const IAlSignature* other)
{
    // Copying onto itself would Reset the source first, so it returns with nothing changed.
    if (other == this)
        return;
    // Reset comes before the NULL check, so a NULL source leaves this signature reset when it
    // fails.
    Reset();
    if (other == nullptr)
        Fail("failed to import due to bad point");
    const QorLoaderScope loader;
    int32_t value = 0;
    // value is reused as scratch: a source without Enable passes NULL, and the same variable then
    // carries the CMS status.
    SetEnable(other->GetEnable(&value) == 0 ? &value : nullptr);
    SetInclude(other->GetInclude());
    for (HostList list : kAllLists)
        CopyHosts(*other, list, loader);
    m_cmsStatus.SetFrom(other->GetCmsConnectionStatus(&value) == 0 ? &value : nullptr);

    INetworkConnection* connection = nullptr;
    // Copied only when the source reports one with result 0; after Reset none is held otherwise.
    if (other->GetNetworkConnection(&connection) == 0)
        SetNetworkConnection(connection);
    IAlHostIntegrity* status = nullptr;
    if (other->GetAlHostIntegrity(&status) == 0)
    {
        // Unlike SetAlHostIntegrity, this path drops a copied set that is empty, since
        // ImportFromConfig returns -2 for mask 0.
        m_hostIntegrity = std::make_unique<CAlHostIntegrity>();
        if (m_hostIntegrity->ImportFromConfig(status) == -2)
            m_hostIntegrity.reset();
    }
    IRegistryEntry* registry = nullptr;
    if (other->GetRegistryEntry(&registry) == 0)
    {
        try
        {
            // A registry criterion that cannot be copied resets the whole signature, including
            // everything already copied above, before the exception continues.
            SetRegistryEntry(registry);
        }
        catch (CWoxException* exception)
        {
            Trace(exception);
            Reset();
            throw;
        }
    }
    ITpmDevice* tpm = nullptr;
    // The result is not checked, since GetTpmDevice returns 0 with or without a criterion; for a
    // CAlSignature source, tpm is NULL when it holds none.
    other->GetTpmDevice(&tpm);
    SetTpmDevice(tpm);
}

void CAlSignature::CopyHosts(const IAlSignature& other, HostList list, const QorLoaderScope& loader)
{
    const HostListForm& form = FormOf(list);
    // A list absent in the source stays absent here, even if the source holds hosts in it.
    if ((other.*form.has)() == 0)
        return;
    Hosts& hosts = List(list);
    // Presence is set before the hosts are copied, so a present empty source list stays present
    // and empty.
    hosts.present = true;
    const uint32_t count = (other.*form.count)();
    for (uint32_t i = 0; i < count; ++i)
    {
        // Each host is copied through the loader; a failure resets the whole signature.
        hosts.hosts.AddCopy((other.*form.at)(i), loader.Maker(&IQorClassLoader::CreateHost),
                            WrapAndReset(form.copyFailed), [this] { Reset(); });
    }
    // The local mode is taken as the source gives it; DNS and WINS modes fall back to 0.
    int32_t mode = 0;
    // Example: a DNS mode getter returning nonzero gives MATCH_ALL_HOST_ADDR, while a source local
    // mode of 7 is stored as 7, which SetLocalHostAddressMode would have turned into 0.
    if (form.mode == ModeKind::kOptional && (other.*form.getMode)(&mode) == 0)
        hosts.mode.Set(mode);
    else if (form.mode == ModeKind::kAlways)
        hosts.mode.Set((other.*form.getMode)(&mode) == 0 ? mode : MATCH_ALL_HOST_ADDR);
}

CInlineString CAlSignature::Dump() const
{
    // Follows the export order, but absent lists print nothing and present empty ones print only
    // their empty message, without a mode.
    CInlineString text("=======Halberd AlSignature Dump======\n");
    text = text + "\nEnable: " + FlagText(m_enable);
    text = text + "\nInclude: " + (m_include != 0 ? "1" : "0");
    for (HostList list : kAllLists)
    {
        const Hosts& hosts = List(list);
        if (!hosts.present)
            continue;
        const HostListForm& form = FormOf(list);
        text = text + form.dumpHeader;
        if (hosts.hosts.Count() == 0)
        {
            text = text + form.dumpEmpty;
            continue;
        }
        if (form.mode == ModeKind::kAlways || (form.mode == ModeKind::kOptional && hosts.mode.IsPresent()))
            text = text + "\n Attribute Mode: " + ModeText(hosts.mode.Value());
        text = DumpChildren(text, hosts.hosts);
    }
    if (m_cmsStatus.IsPresent())
        text = text + "\n======CmsConnection Dump======\n" +
               "\nConnectionStatus: " + static_cast<uint32_t>(m_cmsStatus.Value());
    if (const INetworkConnection* connection = m_connection.Get())
        text = text + connection->Dump();
    if (m_hostIntegrity != nullptr)
        text = text + m_hostIntegrity->Dump();
    if (const ITpmDevice* tpm = m_tpm.Get())
        text = text + tpm->Dump();
    return text;
}
