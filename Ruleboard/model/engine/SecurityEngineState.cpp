/*
 * Keeps the security engine's state: two application groups, made by the constructor and kept for
 * the object's life, and two owned lists of application authentication entries, the memo list and
 * the information list. Import, export and copy handle the groups first and then the lists. Reset
 * empties all four in place, so the group objects are never replaced.
 */
#include "SecurityEngineState.h"

#include "ElementKit.h"

#include <strings.h>

#include <new>

using namespace rbkit;

namespace {

// Entries are the "ExecFileAuthInfo" children of the list element name, when there is one.
void ImportList(const ElementIn& in, const char* name, OwnedList<IAppAuthInfo>& list)
{
    // A list element that is absent is skipped, leaving the list empty after the Reset done by the
    // caller.
    if (ChildIn listIn = in.FirstChild(name))
        listIn.NamedChildren(list, New<CAppAuthInfo>, "ExecFileAuthInfo", "get application handle failed", PassOn());
}

void ExportList(const ElementOut& out, const char* name, const char* createFailed,
                const OwnedList<IAppAuthInfo>& list)
{
    out.SubElement(name, createFailed).Children(list, PassOn());
}

// The first entry whose FileName equals fileName, ignoring letter case.
int32_t Find(const OwnedList<IAppAuthInfo>& list, const char* fileName, uint32_t* index)
{
    // A NULL fileName never matches. On no match the result is -2, and index is left unchanged.
    for (uint32_t i = 0; i < list.Count(); ++i)
    {
        const char* entryName = list.Item(i)->GetFileName();
        if (fileName != nullptr && entryName != nullptr && strcasecmp(entryName, fileName) == 0)
        {
            if (index != nullptr)
                *index = i;
            return 0;
        }
    }
    return -2;
}

IApplicationGroup* NamedGroup(const char* description, const char* name)
{
    // Built with plain new, unlike CreateNew, which uses the nothrow form.
    IApplicationGroup* group = new CApplicationGroup;
    group->SetDescription(description);
    group->SetName(name);
    return group;
}

}  // namespace

CSecurityEngineState::CSecurityEngineState()
{
    m_allowApps.Adopt(NamedGroup("User Allowed Applications", "AllowApps"));
    m_allowLaunchers.Adopt(NamedGroup("User Allowed Launchers", "AllowLaunchers"));
}

void CSecurityEngineState::Reset()
{
    RemoveAllAppMemos();
    m_allowApps.Get()->Reset();
    m_allowLaunchers.Get()->Reset();
    RemoveAllAppInfos();
}

void CSecurityEngineState::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "QORState", "create trace group element failed");
    out.Child(m_allowApps.Get(), PassOn()).Child(m_allowLaunchers.Get(), PassOn());
    ExportList(out, "AppMemo", "create AppMemo element failed", m_appMemo);
    ExportList(out, "AppInfoList", "create AppInfoList element failed", m_appInfo);
    out.Close();
}

// A failed import keeps what was read before the failure.
void CSecurityEngineState::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h);
    IApplicationGroup* const groups[] = {m_allowApps.Get(), m_allowLaunchers.Get()};
    // Groups are matched by position: the first "ApplicationGroup" child fills the allowed
    // applications and the second fills the allowed launchers. HandleGuard holds each opened
    // handle for one pass.
    for (uint32_t i = 0; i < 2; ++i)
    {
        HandleGuard group(dm, OpenNamedChild(dm, h, "ApplicationGroup", i));
        // A zero handle means the child at that position was not found, which throws.
        if (group.Get() == 0)
            Fail("Enum application group handle failed");
        groups[i]->ImportFromDm(dm, group.Get());
    }
    ImportList(in, "AppMemo", m_appMemo);
    ImportList(in, "AppInfoList", m_appInfo);
}

ISecurityEngineState* CSecurityEngineState::CreateNew() const
{
    return new (std::nothrow) CSecurityEngineState;
}

// Both groups are copied, the allowed launchers included.
void CSecurityEngineState::ImportFromConfig(const ISecurityEngineState* other)
{
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        return;
    m_allowApps.Get()->ImportFromConfig(other->GetAllowApps());
    // The interface has no launcher getter, so the launchers are reached through the concrete
    // class. A source of another type leaves them reset.
    if (const auto* state = dynamic_cast<const CSecurityEngineState*>(other))
        m_allowLaunchers.Get()->ImportFromConfig(state->m_allowLaunchers.Get());
    // Each entry goes through AddAppMemo or AddAppInfo, so each is a fresh CAppAuthInfo copy.
    for (uint32_t i = 0; i < other->GetAppMemoCount(); ++i)
        AddAppMemo(other->GetAppMemoAt(i));
    for (uint32_t i = 0; i < other->GetAppInfoCount(); ++i)
        AddAppInfo(other->GetAppInfoAt(i));
}

// The information list is not part of the dump.
CInlineString CSecurityEngineState::Dump() const
{
    return DumpChildren(CInlineString("=====SecurityEngineState=====\n") + m_allowApps.Get()->Dump() +
                            m_allowLaunchers.Get()->Dump(),
                        m_appMemo);
}

IAppAuthInfo* CSecurityEngineState::GetAppMemoAt(uint32_t index) const
{
    return m_appMemo.GetAt(index, OnBadIndex::kNullOrIgnore);
}

void CSecurityEngineState::AddAppMemo(const IAppAuthInfo* entry)
{
    m_appMemo.AddCopy(entry, New<CAppAuthInfo>, PassOn());
}

void CSecurityEngineState::RemoveAppMemoAt(uint32_t index)
{
    m_appMemo.RemoveAt(index, OnBadIndex::kNullOrIgnore);
}

int32_t CSecurityEngineState::FindAppMemo(const char* fileName, uint32_t* index) const
{
    // Matching ignores letter case and returns the first match in list order.
    return Find(m_appMemo, fileName, index);
}

IAppAuthInfo* CSecurityEngineState::GetAppInfoAt(uint32_t index) const
{
    return m_appInfo.GetAt(index, OnBadIndex::kNullOrIgnore);
}

void CSecurityEngineState::AddAppInfo(const IAppAuthInfo* entry)
{
    m_appInfo.AddCopy(entry, New<CAppAuthInfo>, PassOn());
}

void CSecurityEngineState::RemoveAppInfoAt(uint32_t index)
{
    m_appInfo.RemoveAt(index, OnBadIndex::kNullOrIgnore);
}

int32_t CSecurityEngineState::FindAppInfo(const char* fileName, uint32_t* index) const
{
    return Find(m_appInfo, fileName, index);
}
