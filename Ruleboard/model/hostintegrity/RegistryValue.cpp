/*
 * Converts a registry value criterion between its fields and a RegistryValue element, with Name
 * and Type as attributes and the data as the element's text. The type code indexes kTypeTexts in
 * both directions: export writes the text at the code, and import searches the table for the code.
 * ImportFromDm starts from Reset, ImportFromConfig copies through the setters, and the fixed-size
 * fields bound both the name and the value.
 */
#include "RegistryValue.h"

#include "ElementKit.h"

#include <strings.h>

#include <new>

using namespace rbkit;

namespace {

// By type code.
constexpr const char* kTypeTexts[] = {"REG_DWORD", "REG_STRING", "REG_BINARY"};

}  // namespace

void CRegistryValue::Reset()
{
    m_value.Clear();
    m_name.Clear();
    m_type = REGISTRY_VALUE_DWORD;
}

int32_t CRegistryValue::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "RegistryValue", "create registryvalue element failed");
    out.Text("Name", m_name.Get(), "set registryvalue name attribute failed");
    // This check is needed before indexing kTypeTexts, because SetType keeps any code, and a code
    // outside 0 to 2 would read past the table.
    if (m_type < REGISTRY_VALUE_DWORD || m_type > REGISTRY_VALUE_BINARY)
        Fail("set registryvalue type attribute failed due to export a bad object without a valid registryvalue type");
    out.Text("Type", kTypeTexts[m_type], "set registryvalue type attribute failed")
        .ElementText(m_value.Get(), "set registryvalue data failed");
    return out.Close();
}

// Every part is required. Names and values read whole up to the fields' limits, as the setters take them.
int32_t CRegistryValue::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    CInlineString text;
    // RegistryName::kSize is 260, so names of up to 259 bytes are read, which is the field's own
    // limit.
    if (ReadTextUpTo(dm, h, "Name", RegistryName::kSize, &text) != DM_OK)
        in.Fail("import registryvalue faild due to bad name attribute in the profile");
    m_name.Assign(text.GetText());

    if (ReadTextUpTo(dm, h, "Type", 63, &text) != DM_OK)
        in.Fail("import registryvalue faild due to bad type attribute in the profile");
    int32_t code = 0;
    // The search ignores case, so "reg_string" stops at code 1; when nothing matches, code ends at
    // 3, which the next check rejects.
    while (code <= REGISTRY_VALUE_BINARY && strcasecmp(text.GetText(), kTypeTexts[code]) != 0)
        ++code;
    if (code > REGISTRY_VALUE_BINARY)
        in.Fail("import registryvalue faild due to incorrect type attribute in the profile");
    m_type = code;

    // kMaxLength + 1 is 511, which lets values of up to 510 bytes through.
    if (ReadElementTextUpTo(dm, h, RegistryText::kMaxLength + 1, &text) != DM_OK)
        in.Fail("import registryvalue faild due to incorrect element value in the profile");
    m_value.Assign(text.GetText());
    return 0;
}

IRegistryValue* CRegistryValue::CreateNew() const
{
    return new (std::nothrow) CRegistryValue;
}

// Every field is overwritten, so no Reset first.
int32_t CRegistryValue::ImportFromConfig(const IRegistryValue* other)
{
    if (other == nullptr)
        Fail("import failed because pass in a NULL point");
    RunChildStep(
        Wrap("Fail to import RegistryValue from another instance"),
        [&] {
            SetName(other->GetName());
            // The type is copied as it is, an unknown code included; only ExportToDm refuses such
            // a code.
            SetType(other->GetType());
            SetValue(other->GetValue());
        },
        NoReset, NoReset);
    return 0;
}

CInlineString CRegistryValue::Dump() const
{
    return CInlineString("Not Implement yet!");
}

int32_t CRegistryValue::SetName(const char* name)
{
    m_name.Set(name, "setname failed because pass in a NULL point", "setname failed because name is too long");
    return 0;
}

int32_t CRegistryValue::SetValue(const char* value)
{
    m_value.Set(value, "setvalue failed because pass in a NULL point", "setvalue failed because value is too long");
    return 0;
}
