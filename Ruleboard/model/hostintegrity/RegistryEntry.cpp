/*
 * Holds a registry entry's two child lists, keys and values, and moves them between the data
 * manager, other entries and callers. Export writes every key before any value. Import walks all
 * child elements by position and sends RegistryKey and RegistryValue elements to their lists by a
 * case-insensitive name match, skipping the rest. Each child is built and imported before it joins
 * its list, and a failing child hands the whole entry to the reset step. The remove calls answer a
 * bad index with -1 instead of failing.
 */
#include "RegistryEntry.h"

#include "ElementKit.h"

#include <strings.h>

#include <new>

using namespace rbkit;

namespace {

// 0 for an index inside the list (removed), -1 otherwise.
template <class I>
int32_t RemoveIfThere(OwnedList<I>& list, uint32_t index)
{
    // An index equal to Count is already outside: Count 3 accepts only 0 to 2.
    if (index >= list.Count())
        return -1;
    list.RemoveAt(index, OnBadIndex::kNullOrIgnore);
    return 0;
}

// A new child of class C reads the element at h and joins list; a failing one resets the entry, which
// throws failedAt followed by the child's index among all children.
template <class C, class I, class ResetFn>
void ImportChild(OwnedList<I>& list, IDataMan* dm, DmHandle h, const char* failedAt, uint32_t index, ResetFn& reset)
{
    // The number appended is the position among all children, not within one list: a key at child
    // position 5, after values, is reported at 5.
    const CInlineString failed = CInlineString(failedAt) + index;
    // The child stays out of the list until its import finishes; reset() in the cleanup frees it,
    // and release() below hands it to the list.
    auto child = list.Hold(new C);
    RunChildStep(
        WrapAndReset(failed.GetText()), [&] { child->ImportFromDm(dm, h); }, [&] { child.reset(); }, reset);
    list.Append(child.release());
}

}  // namespace

void CRegistryEntry::Reset()
{
    m_keys.Clear();
    m_values.Clear();
}

// Keys first, then values. A failing child leaves the entry as it was.
int32_t CRegistryEntry::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "RegistryEntry", "create registryentry element failed");
    out.Children(m_keys, Wrap("Fail to export registrykey to dataman"))
        .Children(m_values, Wrap("Fail to export registryvalue to dataman"));
    return out.Close();
}

// Keys and values may come mixed; each goes to its own list in document order. Other elements are
// skipped.
int32_t CRegistryEntry::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    const auto reset = [this] { Reset(); };
    // Children are counted once up front, then opened one by one by enumeration index.
    const uint32_t count = CountChildren(dm, h);
    for (uint32_t i = 0; i < count; ++i)
    {
        const DmHandle child = OpenChild(dm, h, ChildBy::kEnumElement, i);
        // A zero handle means the child could not be opened.
        if (child == 0)
            in.Fail("Fail to import registryentry because fail to get element handle");
        HandleGuard guard(dm, child);

        // Zero-filled and offered one byte less than its size, so the name stays terminated even
        // if GetElementName fills all the length it is given.
        char name[64] = {};
        uint32_t length = sizeof name - 1;
        if (dm->GetElementName(child, name, &length) != DM_OK)
            in.Fail("Fail to import registryentry because fail to get element name");

        // strcasecmp makes the match case-insensitive: registrykey and REGISTRYKEY both count as
        // keys, and any other name is skipped without error.
        if (strcasecmp(name, "RegistryKey") == 0)
            ImportChild<CRegistryKey>(
                m_keys, dm, child, "Fail to import registryentry because fail to import child element registrykey at ",
                i, reset);
        else if (strcasecmp(name, "RegistryValue") == 0)
            ImportChild<CRegistryValue>(
                m_values, dm, child,
                "Fail to import registryentry because fail to import child element registryvalue at ", i, reset);
    }
    // 0 on every return; failures are raised through in.Fail and the child's handler instead.
    return 0;
}

IRegistryEntry* CRegistryEntry::CreateNew() const
{
    return new (std::nothrow) CRegistryEntry;
}

// A failing key or value leaves the entry reset.
void CRegistryEntry::ImportFromConfig(const IRegistryEntry* other)
{
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        Fail("failed to import due to bad point");
    // Both counts are taken from the source before any copying starts.
    const uint32_t keys = other->GetRegistryKeyCount();
    const uint32_t values = other->GetRegistryValueCount();
    const auto reset = [this] { Reset(); };
    for (uint32_t i = 0; i < keys; ++i)
        m_keys.AddCopy(other->GetRegistryKeyAt(i), New<CRegistryKey>,
                       WrapAndReset("Fail to import registry key from another instance"), reset);
    for (uint32_t i = 0; i < values; ++i)
        m_values.AddCopy(other->GetRegistryValueAt(i), New<CRegistryValue>,
                         WrapAndReset("Fail to import registry value from another instance"), reset);
}

CInlineString CRegistryEntry::Dump() const
{
    return CInlineString("Not implement yet");
}

IRegistryValue* CRegistryEntry::GetRegistryValueAt(uint32_t index) const
{
    return m_values.GetAt(index, OnBadIndex::kNullOrIgnore);
}

void CRegistryEntry::AddRegistryValue(const IRegistryValue* value)
{
    // Null is rejected before AddCopy is reached.
    if (value == nullptr)
        Fail(" add registryvalue fail");
    m_values.AddCopy(value, New<CRegistryValue>, Wrap("Fail to add registryvalue"));
}

int32_t CRegistryEntry::RemoveRegistryValueAt(uint32_t index)
{
    return RemoveIfThere(m_values, index);
}

int32_t CRegistryEntry::RemoveAllRegistryValues()
{
    // 0 even when the list was already empty.
    m_values.Clear();
    return 0;
}

IRegistryKey* CRegistryEntry::GetRegistryKeyAt(uint32_t index) const
{
    return m_keys.GetAt(index, OnBadIndex::kNullOrIgnore);
}

void CRegistryEntry::AddRegistryKey(const IRegistryKey* key)
{
    if (key == nullptr)
        Fail(" add registrykey fail");
    m_keys.AddCopy(key, New<CRegistryKey>, Wrap("Fail to add registrykey"));
}

int32_t CRegistryEntry::RemoveRegistryKeyAt(uint32_t index)
{
    return RemoveIfThere(m_keys, index);
}

int32_t CRegistryEntry::RemoveAllRegistryKeys()
{
    m_keys.Clear();
    return 0;
}
