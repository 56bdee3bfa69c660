/*
 * Implements the host link: four name fields kept as two pairs, where a name of one pair is
 * refused while the other pair has a name. Import from the profile and copy from another link both
 * reset first and then pass every name through the setters. The pair rule is therefore checked in
 * one place, and a refusal throws. Export writes the names as attributes of a Hosts element, and
 * Dump prints all four, empty or not.
 */
#include "HostLink.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

namespace {

// Messages the setters throw when a name of the other pair is already set.
constexpr const char* kSourceRefused =
    "set hostlink attribute source failed because you have local or remote setting. source can just work with "
    "destination";
constexpr const char* kDestinationRefused =
    "set <HOST> attribute Destination failed because you have local or remote setting. Destination can just work "
    "with Source";
constexpr const char* kLocalRefused =
    "set <HOST> attribute Local failed because you have source or destination setting. Local can just work with "
    "Remote";
constexpr const char* kRemoteRefused =
    "set <HOST> attribute Remote failed because you have source or destination setting. Remote can just work with "
    "Local";

}  // namespace

void CHostLink::Reset()
{
    m_source.Empty();
    m_destination.Empty();
    m_local.Empty();
    m_remote.Empty();
}

void CHostLink::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "Hosts", "create hostlink element failed");
    out.TextIfSet("Source", m_source, "set hostlink attribute failed")
        .TextIfSet("Destination", m_destination, "set hostlink attribute failed")
        .TextIfSet("Local", m_local, "set hostlink attribute failed")
        .TextIfSet("Remote", m_remote, "set hostlink attribute failed");
    out.Close();
}

// Each name read goes through its setter, so a name of the other pair resets the link and throws the
// setter's message.
void CHostLink::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Reset comes first so the pair tests see only names read in this call. Without it, a Local
    // kept from earlier would make reading Source fail.
    Reset();
    ElementIn in(dm, h, this);
    CInlineString name;
    // One name buffer serves all four reads. A setter runs only when the attribute yielded a
    // value, so a missing attribute leaves its field empty.
    const auto read = [&](const char* attribute, const char* badValue, void (CHostLink::*set)(const CInlineString*)) {
        if (in.Text(attribute, &name, IfBadValue(badValue)) == Got::kValue)
            in.ResettingOnFailure([&] { (this->*set)(&name); });
    };
    read("Source", "set <HOST> attribute Source failed due to bad value", &CHostLink::SetSource);
    read("Destination", "set <HOST> attribute Destination failed due to bad value", &CHostLink::SetDestination);
    read("Local", "set hostlink attribute local failed due to bad value", &CHostLink::SetLocal);
    read("Remote", "set hostlink attribute remote failed due to bad value", &CHostLink::SetRemote);
}

IHostLink* CHostLink::CreateNew() const
{
    return new (std::nothrow) CHostLink;
}

// Through the source's getters and this link's setters. A NULL source leaves the link reset.
void CHostLink::ImportFromConfig(const IHostLink* other)
{
    // A self-copy returns before Reset, which would otherwise empty the source itself.
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        return;
    CInlineString name;
    // The order Source, Destination, Local, Remote matters only for a source that breaks the pair
    // rule. For example, a source with both Source and Local set makes SetLocal throw after Source
    // and Destination are copied.
    SetSource(other->GetSource(&name) == 0 ? &name : nullptr);
    SetDestination(other->GetDestination(&name) == 0 ? &name : nullptr);
    SetLocal(other->GetLocal(&name) == 0 ? &name : nullptr);
    SetRemote(other->GetRemote(&name) == 0 ? &name : nullptr);
}

CInlineString CHostLink::Dump() const
{
    // All four lines are printed; an empty name appears as a blank value.
    return CInlineString("============HostLink Dump==========\n") + "Source:\t" + m_source + "\n" +
           "Destination:\t" + m_destination + "\n" + "Local:\t" + m_local + "\n" + "Remote:\t" + m_remote + "\n";
}

int32_t CHostLink::GetSource(CInlineString* name) const { return GetText(m_source, name); }
int32_t CHostLink::GetDestination(CInlineString* name) const { return GetText(m_destination, name); }
int32_t CHostLink::GetLocal(CInlineString* name) const { return GetText(m_local, name); }
int32_t CHostLink::GetRemote(CInlineString* name) const { return GetText(m_remote, name); }

// NULL empties the name without the pair test.

void CHostLink::SetSource(const CInlineString* name)
{
    // The test runs before Assign and Fail throws, so a refused name leaves the field as it was.
    // Example: with Local "lan", SetSource("wan") throws kSourceRefused and Source stays empty.
    if (name != nullptr && HasLocalOrRemote())
        Fail(kSourceRefused);
    m_source.Assign(TextOf(name));
}

void CHostLink::SetDestination(const CInlineString* name)
{
    if (name != nullptr && HasLocalOrRemote())
        Fail(kDestinationRefused);
    m_destination.Assign(TextOf(name));
}

void CHostLink::SetLocal(const CInlineString* name)
{
    // Mirror of SetSource for the other pair: a stored Source or Destination blocks any non-NULL
    // Local, even an empty one.
    if (name != nullptr && HasSourceOrDestination())
        Fail(kLocalRefused);
    m_local.Assign(TextOf(name));
}

void CHostLink::SetRemote(const CInlineString* name)
{
    if (name != nullptr && HasSourceOrDestination())
        Fail(kRemoteRefused);
    m_remote.Assign(TextOf(name));
}
