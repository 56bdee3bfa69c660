/*
 * Implements the advanced-rule record: five factory-made objects, four of them with a presence
 * flag, plus optional texts and numeric switches, all behind one lock. Init must run before any
 * object setter, which otherwise throws; it creates the factory and whatever objects are missing.
 * ImportFromConfig copies another record through its public getters and setters, ImportFromDm
 * resets and then reads an element's children and attributes, and ExportToDm writes the same
 * children in a fixed order. Methods that already hold the lock take it again (SetTimeGroup,
 * ExportToDm, Dump, ImportFromDm), so it has to let one thread take it twice.
 */
#include "AdvHostGuiConfigRecord.h"

#include "HostGuiconfigSite.h"
#include "Trace.h"
#include "WoxException.h"

using rbadapt::HostGuiconfigSite;
using rbadapt::LoaderObject;
using rbkit::DmHandle;
using rbkit::HandleGuard;

namespace {

// Thrown by SetObject and SetActionGroup while the owned object has not been made by Init or an
// import.
const char* const kNotInitialised = "You need to call init first";
const char* const kInitFailed = "failed to Init in Import Advance Rule GUI configuration record";
const char* const kSetAttributeFailed = "SetAttributeValue failed in CAdvHostGuiConfigRecord ";

// 0 and the text when present, else -2 and the string untouched.
int32_t GetPresent(const rbkit::Opt<CInlineString>& text, CInlineString& out)
{
    if (!text.IsPresent())
        return -2;
    out.Assign(text.Value());
    return 0;
}

// NULL: absent and empty; "": refused, the text as it was; else stored and present.
void SetPresent(rbkit::Opt<CInlineString>& text, const char* value, const char* emptyMessage)
{
    if (value == nullptr)
        text.Clear();
    else if (*value == '\0')
        rbkit::Fail(emptyMessage, HostGuiconfigSite());
    else
        text.Set(CInlineString(value));
}

// Turns an object that exists but is not present into NULL: after SetHostGroup(NULL) the host
// group stays allocated and reset, yet GetHostGroup returns NULL.
template <class I>
I* IfPresent(const LoaderObject<I>& object, bool present)
{
    return present ? object.Get() : nullptr;
}

}  // namespace

CAdvHostGuiConfigRecord::~CAdvHostGuiConfigRecord()
{
    CScopedLock hold(&m_lock);
    // Reset drops the five objects before the factory, which deletes them, so the factory still
    // exists when they go.
    Reset();
}

IHostGroup* CAdvHostGuiConfigRecord::GetHostGroup() const
{
    CScopedLock hold(&m_lock);
    return IfPresent(m_hostGroup, m_hostGroupPresent);
}

ISrService* CAdvHostGuiConfigRecord::GetServices() const
{
    CScopedLock hold(&m_lock);
    return IfPresent(m_services, m_servicesPresent);
}

IApplicationGroup* CAdvHostGuiConfigRecord::GetApplicationGroup() const
{
    CScopedLock hold(&m_lock);
    return IfPresent(m_applicationGroup, m_applicationGroupPresent);
}

IActionGroup* CAdvHostGuiConfigRecord::GetActionGroup() const
{
    CScopedLock hold(&m_lock);
    // No presence flag here: the action group is returned whenever it exists, so right after a
    // successful Init it is never NULL even if nothing was set.
    return m_actionGroup.Get();
}

ITimeGroup* CAdvHostGuiConfigRecord::GetTimeGroup(int32_t* enable) const
{
    CScopedLock hold(&m_lock);
    // The switch is written even when the time group is absent, as 0, so the caller never reads a
    // stale value.
    if (enable != nullptr)
        *enable = m_timeGroupPresent ? m_enableTimeGroup : 0;
    return IfPresent(m_timeGroup, m_timeGroupPresent);
}

int32_t CAdvHostGuiConfigRecord::GetScreenSaver(int32_t* value) const
{
    CScopedLock hold(&m_lock);
    return m_screenSaver.GetStrict(value);
}

int32_t CAdvHostGuiConfigRecord::GetRuleEnabled(int32_t* value) const
{
    CScopedLock hold(&m_lock);
    return m_ruleEnabled.GetStrict(value);
}

int32_t CAdvHostGuiConfigRecord::GetNPNicName(CInlineString& name) const
{
    CScopedLock hold(&m_lock);
    return GetPresent(m_npNicName, name);
}

int32_t CAdvHostGuiConfigRecord::GetDescription(CInlineString& description) const
{
    CScopedLock hold(&m_lock);
    return GetPresent(m_description, description);
}

template <class I>
void CAdvHostGuiConfigRecord::SetObject(LoaderObject<I>& owned, bool* present, const I* source)
{
    CScopedLock hold(&m_lock);
    if (!owned)
        rbkit::Fail(kNotInitialised, HostGuiconfigSite());
    // NULL keeps the object allocated but reset and marks it absent, so a later set can copy into
    // it without another Init.
    if (source == nullptr)
    {
        *present = false;
        owned->Reset();
        return;
    }
    // The flag is set only after the copy returns, so a copy that throws leaves the presence as it
    // was.
    owned->ImportFromConfig(source);
    *present = true;
}

void CAdvHostGuiConfigRecord::SetHostGroup(const IHostGroup* group)
{
    SetObject(m_hostGroup, &m_hostGroupPresent, group);
}

void CAdvHostGuiConfigRecord::SetServices(const ISrService* services)
{
    SetObject(m_services, &m_servicesPresent, services);
}

void CAdvHostGuiConfigRecord::SetApplicationGroup(const IApplicationGroup* group)
{
    SetObject(m_applicationGroup, &m_applicationGroupPresent, group);
}

void CAdvHostGuiConfigRecord::SetTimeGroup(const ITimeGroup* group, const int32_t* enable)
{
    CScopedLock hold(&m_lock);
    // Read the switch first: it may be this record's own value.
    const int32_t newEnable = group != nullptr && enable != nullptr ? *enable : 0;
    SetObject(m_timeGroup, &m_timeGroupPresent, group);
    // Stored after SetObject so a throwing copy leaves the old switch; a NULL group stores 0,
    // since the switch means nothing without the group.
    m_enableTimeGroup = newEnable;
}

void CAdvHostGuiConfigRecord::SetActionGroup(const IActionGroup* group)
{
    CScopedLock hold(&m_lock);
    if (!m_actionGroup)
        rbkit::Fail(kNotInitialised, HostGuiconfigSite());
    m_actionGroup->ImportFromConfig(group);
}

void CAdvHostGuiConfigRecord::SetNPNicName(const char* name)
{
    CScopedLock hold(&m_lock);
    SetPresent(m_npNicName, name, "Error!!! NpNicName can't be empty");
}

void CAdvHostGuiConfigRecord::SetDescription(const char* description)
{
    CScopedLock hold(&m_lock);
    SetPresent(m_description, description, "Error!!! Description can't be empty");
}

void CAdvHostGuiConfigRecord::SetScreenSaver(const int32_t* value)
{
    CScopedLock hold(&m_lock);
    m_screenSaver.SetFrom(value);
}

void CAdvHostGuiConfigRecord::SetRuleEnabled(const int32_t* value)
{
    CScopedLock hold(&m_lock);
    m_ruleEnabled.SetFrom(value);
}

int32_t CAdvHostGuiConfigRecord::Init()
{
    CScopedLock hold(&m_lock);
    if (m_initialised)
        return -1;
    // Marked before anything can fail, so a failed Init is not retried: a first call whose factory
    // creation fails returns -1, and a second returns -1 at once.
    m_initialised = true;
    // ImportFromDm may already have made the factory; it is only created when missing.
    if (!m_loader)
        m_loader.reset(QorCreateClassLoader());
    if (!m_loader)
        return -1;
    // Objects an import made stay; a failed creation takes back only what this call made.
    LoaderObject<IHostGroup> hostGroup(m_hostGroup ? nullptr : m_loader.get());
    LoaderObject<ISrService> services(m_services ? nullptr : m_loader.get());
    LoaderObject<IActionGroup> actionGroup(m_actionGroup ? nullptr : m_loader.get());
    LoaderObject<ITimeGroup> timeGroup(m_timeGroup ? nullptr : m_loader.get());
    LoaderObject<IApplicationGroup> applicationGroup(m_applicationGroup ? nullptr : m_loader.get());
    if ((!m_hostGroup && !hostGroup) || (!m_services && !services) || (!m_actionGroup && !actionGroup) ||
        (!m_timeGroup && !timeGroup) || (!m_applicationGroup && !applicationGroup))
        return -1;
    // Members change only after every needed object exists, so Init either fills all five or
    // leaves them as they were.
    if (hostGroup)
        m_hostGroup = std::move(hostGroup);
    if (services)
        m_services = std::move(services);
    if (actionGroup)
        m_actionGroup = std::move(actionGroup);
    if (timeGroup)
        m_timeGroup = std::move(timeGroup);
    if (applicationGroup)
        m_applicationGroup = std::move(applicationGroup);
    return 0;
}

void CAdvHostGuiConfigRecord::ImportFromConfig(const CAdvHostGuiConfigRecord* other)
{
    // No lock around the whole copy: each getter and setter takes the lock on its own.
    if (other == nullptr)
        rbkit::Fail("Import failed in HostGuiConfig since CAdvHostGuiConfigRecord pointer is NULL",
                    HostGuiconfigSite());
    if (other == this)
        return;
    CInlineString text;
    // Absent (-2) and present-but-empty both become NULL, which makes the text absent; passing an
    // empty string would make SetDescription throw.
    SetDescription(other->GetDescription(text) == 0 && text.GetLength() != 0 ? text.GetText() : nullptr);
    int32_t value = 0;
    // value is shared by both reads; when a read gives -2 the pointer passed is NULL, so the value
    // left from the other read is never used.
    SetScreenSaver(other->GetScreenSaver(&value) == 0 ? &value : nullptr);
    SetRuleEnabled(other->GetRuleEnabled(&value) == 0 ? &value : nullptr);
    text.Empty();
    SetNPNicName(other->GetNPNicName(text) == 0 && text.GetLength() != 0 ? text.GetText() : nullptr);
    // Run before the object setters, which throw while objects are missing; its -1 is ignored: on
    // a record initialised before, the objects it would make are already there, and the setters
    // below throw if any is still missing.
    Init();
    SetHostGroup(other->GetHostGroup());
    SetServices(other->GetServices());
    // A source without an action group leaves this one reset rather than failing the copy halfway.
    if (const IActionGroup* actionGroup = other->GetActionGroup())
        SetActionGroup(actionGroup);
    else if (m_actionGroup)
        m_actionGroup->Reset();
    int32_t enable = 0;
    // enable comes back 0 when the source has no time group, and SetTimeGroup stores 0 for a NULL
    // group anyway.
    const ITimeGroup* timeGroup = other->GetTimeGroup(&enable);
    SetTimeGroup(timeGroup, &enable);
    SetApplicationGroup(other->GetApplicationGroup());
}

// Takes no lock itself; the destructor and ImportFromDm call it holding m_lock. Clearing
// m_initialised lets Init run again afterwards.
void CAdvHostGuiConfigRecord::Reset()
{
    m_hostGroup.Reset();
    m_services.Reset();
    m_actionGroup.Reset();
    m_timeGroup.Reset();
    m_applicationGroup.Reset();
    m_loader.reset();
    m_npNicName.Clear();
    m_description.Clear();
    m_screenSaver.Clear();
    m_ruleEnabled.Clear();
    m_initialised = false;
    m_hostGroupPresent = false;
    m_servicesPresent = false;
    m_timeGroupPresent = false;
    m_applicationGroupPresent = false;
    m_enableTimeGroup = 0;
}

void CAdvHostGuiConfigRecord::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    using rbkit::Wrap;
    CScopedLock hold(&m_lock);
    rbkit::ElementOut out(dm, parent, "AdvancedRule", "create AdvancedRule   element failed", HostGuiconfigSite());
    // Children are written in a fixed order; the getters give NULL for absent objects, and the
    // action group whenever it exists.
    out.Child(GetHostGroup(), Wrap("create RemoteHostGroup  element failed"), HostGuiconfigSite())
        .Child(GetServices(), Wrap("create Service   element failed"), HostGuiconfigSite())
        .Child(GetActionGroup(), Wrap("create Action Group  element failed"), HostGuiconfigSite());
    // EnableTimeGroup is written only beside a present time group, which is also the only case in
    // which ImportFromDm reads it back.
    if (m_timeGroupPresent)
    {
        out.Child(m_timeGroup.Get(), Wrap("create TimeGroup  element failed"), HostGuiconfigSite())
            .Int("EnableTimeGroup", m_enableTimeGroup, kSetAttributeFailed, HostGuiconfigSite());
    }
    out.Child(GetApplicationGroup(), Wrap("create ApplicationGroup element failed"), HostGuiconfigSite());
    if (m_npNicName.IsPresent())
        out.Text("NPNicName", m_npNicName.Value(), kSetAttributeFailed, HostGuiconfigSite());
    if (m_description.IsPresent())
        out.Text("Description", m_description.Value(), kSetAttributeFailed, HostGuiconfigSite());
    out.Int("ScreenSaver", m_screenSaver, kSetAttributeFailed, HostGuiconfigSite())
        .Int("RuleEnabled", m_ruleEnabled, kSetAttributeFailed, HostGuiconfigSite());
}

// Reads the first child element of that name, when there is one, into a new object of the record's
// factory; a failing import deletes it and throws importFailed. True when the child was read.
template <class I>
bool CAdvHostGuiConfigRecord::ReadChild(IDataMan* dm, DmHandle h, const char* element, LoaderObject<I>& owned,
                                        const char* createFailed, const char* importFailed)
{
    // Only the first child of that name is read (index 0); a missing child leaves owned as it is
    // and reports false.
    HandleGuard child(dm, rbkit::OpenNamedChild(dm, h, element, 0));
    if (child.Get() == 0)
        return false;
    LoaderObject<I> object(m_loader.get());
    if (!object)
        rbkit::Fail(createFailed, HostGuiconfigSite());
    rbkit::RunChildStep(rbkit::Wrap(importFailed), [&] { object->ImportFromDm(dm, child.Get()); }, rbkit::NoReset,
                        rbkit::NoReset, HostGuiconfigSite());
    // The member takes the object only after its import returned, so on failure it keeps what it
    // had, empty after ImportFromDm's Reset.
    owned = std::move(object);
    return true;
}

void CAdvHostGuiConfigRecord::ImportFromDm(IDataMan* dm, DmHandle h)
{
    CScopedLock hold(&m_lock);
    Reset();
    // Reset also dropped the factory, so the objects read below come from a fresh one made here.
    m_loader.reset(QorCreateClassLoader());
    if (!m_loader)
    {
        // Marked initialised even though the factory failed, so a later Init returns -1 instead of
        // trying again.
        m_initialised = true;
        rbkit::Fail(kInitFailed, HostGuiconfigSite());
    }
    m_hostGroupPresent = ReadChild(dm, h, "HostGroup", m_hostGroup, kInitFailed,
                                   "failed to get RemoteHostGroup in Import Advance Rule GUI configuration record");
    m_servicesPresent = ReadChild(dm, h, "Services", m_services, kInitFailed,
                                  "failed to get SrService in Import Advance Rule GUI configuration record");
    // The action group has no presence flag, so the result is dropped; without the child
    // m_actionGroup stays empty and GetActionGroup gives NULL.
    ReadChild(dm, h, "ActionGroup", m_actionGroup, kInitFailed,
              "failed to get ActionGroup in Import Advance Rule GUI configuration record");
    m_timeGroupPresent = ReadChild(dm, h, "TimeGroup", m_timeGroup, kInitFailed,
                                   "failed to get TimeGroup in Import Advance Rule GUI configuration record");
    m_applicationGroupPresent =
        ReadChild(dm, h, "ApplicationGroup", m_applicationGroup,
                  "Failed to init ApplicationGroup when import from DM in Advanced Rule GUI configuration record",
                  "failed to get ApplicationGroup in Import Advance Rule GUI configuration record");

    uint32_t value = 0;
    // The switch is read only for a present time group, so one without a schedule keeps the 0 left
    // by Reset.
    if (m_timeGroupPresent && rbkit::ReadUInt(dm, h, "EnableTimeGroup", &value) == rbkit::Got::kValue)
        m_enableTimeGroup = static_cast<int32_t>(value);
    CInlineString text;
    // Stored through the setters, so an empty text that ReadText reports as a value is refused by
    // the setter, and the lock is taken again.
    if (rbkit::ReadText(dm, h, "NPNicName", &text) == rbkit::Got::kValue)
        SetNPNicName(text.GetText());
    text.Empty();
    if (rbkit::ReadText(dm, h, "Description", &text) == rbkit::Got::kValue)
        SetDescription(text.GetText());
    if (rbkit::ReadUInt(dm, h, "ScreenSaver", &value) == rbkit::Got::kValue)
    {
        const int32_t screenSaver = static_cast<int32_t>(value);
        SetScreenSaver(&screenSaver);
    }
    if (rbkit::ReadUInt(dm, h, "RuleEnabled", &value) == rbkit::Got::kValue)
    {
        const int32_t enabled = static_cast<int32_t>(value);
        SetRuleEnabled(&enabled);
    }
}

CInlineString CAdvHostGuiConfigRecord::Dump() const
{
    CScopedLock hold(&m_lock);
    CInlineString text("AdvHostGuiConfigRecord: \n");
    if (m_npNicName.IsPresent())
        text = text + "NpNicName: " + m_npNicName.Value() + "\n";
    if (m_description.IsPresent())
        text = text + "Descr: " + m_description.Value() + "\n";
    if (m_screenSaver.IsPresent())
        text = text + "ScreenSaver:  " + m_screenSaver.Value() + "\n";
    if (m_ruleEnabled.IsPresent())
        text = text + "Enabled:  " + m_ruleEnabled.Value() + "\n";
    if (const IHostGroup* group = GetHostGroup())
        text = text + group->Dump() + "\n";
    if (const ISrService* services = GetServices())
        text = text + services->Dump() + "\n";
    if (const IActionGroup* group = GetActionGroup())
        text = text + group->Dump() + "\n";
    // The time group is not read through IfPresent, so both the flag and the object are checked;
    // its line also carries the switch.
    if (m_timeGroupPresent && m_timeGroup)
        text = text + m_timeGroup->Dump() + "\n" + "TimeGroupEnable : " + m_enableTimeGroup + "\n";
    if (const IApplicationGroup* group = GetApplicationGroup())
        text = text + group->Dump() + "\n";
    // The text goes to the trace hook followed by a separator line, and is also returned.
    TraceMessage(text);
    TraceMessage("-------------------------------------------");
    return text;
}
