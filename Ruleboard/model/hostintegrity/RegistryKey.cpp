/*
 * Holds one registry key requirement: a length-bounded name and an exists flag. Both are required
 * on import and both are written on export.
 */
#include "RegistryKey.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

void CRegistryKey::Reset()
{
    m_name.Clear();
    // Exists is a plain number, not an Opt, so Reset sets it to 0 rather than making it absent.
    m_exists = 0;
}

// The name is written also when empty.
int32_t CRegistryKey::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "RegistryKey", "create registrykey element failed");
    out.Text("Name", m_name.Get(), "set registrykey name attribute failed")
        .Int("Exists", m_exists, "set registrykey exists attribute failed");
    return out.Close();
}

// Both attributes are required. A name reads whole up to the field's limit, as SetName takes it.
int32_t CRegistryKey::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    CInlineString name;
    // ReadTextUpTo bounds the read by RegistryName::kSize, the same bound m_name.Set uses to
    // reject a name that is too long.
    if (ReadTextUpTo(dm, h, "Name", RegistryName::kSize, &name) != DM_OK)
        in.Fail("import registrykey faild due to bad name attribute in the profile");
    m_name.Assign(name.GetText());
    if (in.Int("Exists", &m_exists) != Got::kValue)
        in.Fail("import registrykey faild due to bad exists attribute in the profile");
    return 0;
}

IRegistryKey* CRegistryKey::CreateNew() const
{
    return new (std::nothrow) CRegistryKey;
}

// Both fields are overwritten, so no Reset first.
int32_t CRegistryKey::ImportFromConfig(const IRegistryKey* other)
{
    if (other == nullptr)
        Fail("import failed because pass in a NULL point");
    // The name copy runs inside RunChildStep so a failure comes out wrapped; neither reset step
    // does anything, so if the name fails the old exists value stays.
    RunChildStep(
        Wrap("Fail to import RegistryKey from another instance"), [&] { SetName(other->GetName()); }, NoReset, NoReset);
    SetExists(other->GetExists());
    return 0;
}

CInlineString CRegistryKey::Dump() const
{
    return CInlineString("Not Implement yet!");
}

int32_t CRegistryKey::SetName(const char* name)
{
    // Set rejects a null name and one too long, with a message for each; SetName returns 0 once
    // Set returns.
    m_name.Set(name, "setname failed because pass in a NULL point", "setname failed because name is too long");
    return 0;
}
