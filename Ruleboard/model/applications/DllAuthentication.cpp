/*
 * Holds four optional integer flags for one application and moves them between a data-manager
 * element, another instance reached through the interface, and a text dump. Export and import both
 * hand the shared kAttributes table to WriteAttributes and ReadAttributes, so a new flag needs a
 * member, a table row and a larger array bound. Each import starts with Reset, so a flag missing
 * from the source ends up absent rather than keeping an older value.
 */
#include "DllAuthentication.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

using I = IDllAuthentication;

// Each row pairs the attribute name with its member and the set and get failure messages; the
// bound of 4 in the declaration must match the row count.
const IntAttribute<CDllAuthentication> CDllAuthentication::kAttributes[4] = {
    {"Enable", &CDllAuthentication::m_enable, "set DllAuthentication atribute enable failed",
     "get DllAuthentication attribute enable failed due to bad value"},
    {"AllowNewDll", &CDllAuthentication::m_allowNewDll, "set DllAuthentication atribute AllowNewDll failed",
     "get DllAuthentication attribute AllowNewDll failed due to bad value"},
    {"AllowDllChange", &CDllAuthentication::m_allowDllChange,
     "set DllAuthentication atribute AllowDllChange failed",
     "get DllAuthentication attribute AllowDllChange failed due to bad value"},
    {"AllowKnownNewDll", &CDllAuthentication::m_allowKnownNewDll,
     "set DllAuthentication atribute AllowKnownNewDll failed",
     "get DllAuthentication attribute AllowKnownNewDll failed due to bad value"},
};

void CDllAuthentication::Reset()
{
    m_enable.Clear();
    m_allowNewDll.Clear();
    m_allowDllChange.Clear();
    m_allowKnownNewDll.Clear();
}

int32_t CDllAuthentication::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "DllAuthentication", "create DllAuthentication element failed");
    WriteAttributes(out, *this, kAttributes);
    return out.Close();
}

void CDllAuthentication::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Clearing first means an attribute missing from the element leaves its flag absent.
    Reset();
    ElementIn in(dm, h, this);
    ReadAttributes(in, *this, kAttributes);
}

IDllAuthentication* CDllAuthentication::CreateNew() const
{
    // The nothrow form yields null on allocation failure instead of throwing.
    return new (std::nothrow) CDllAuthentication;
}

// A NULL source leaves the object reset.
void CDllAuthentication::ImportFromConfig(const IDllAuthentication* other)
{
    // Returning before Reset matters: resetting the object itself would empty the source before
    // anything is copied.
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        return;
    // Copying goes through the interface's getter and setter pairs, so any IDllAuthentication
    // implementation can be the source.
    CopyValue<I>(*other, *this, &I::GetEnable, &I::SetEnable);
    CopyValue<I>(*other, *this, &I::GetAllowNewDll, &I::SetAllowNewDll);
    CopyValue<I>(*other, *this, &I::GetAllowDllChange, &I::SetAllowDllChange);
    CopyValue<I>(*other, *this, &I::GetAllowKnownNewDll, &I::SetAllowKnownNewDll);
}

namespace {
// An absent value dumps as "false", in lower case.
const char* AllowText(const Opt<int32_t>& value)
{
    if (!value.IsPresent())
        return "false";
    // Any nonzero value, for example 2, dumps as "TRUE".
    return value.Value() != 0 ? "TRUE" : "FALSE";
}
}  // namespace

// AllowKnownNewDll is not dumped.
CInlineString CDllAuthentication::Dump() const
{
    // Enable prints TRUE unless it is present and zero: absent gives TRUE, 0 gives FALSE, 5 gives
    // TRUE.
    const bool disabled = m_enable.IsPresent() && m_enable.Value() == 0;
    return CInlineString("\n=======DllAuthentication Dump======\n") + "\nEnable: " + (disabled ? "FALSE" : "TRUE") +
           "\nAllowNewDll: " + AllowText(m_allowNewDll) + "\nAllowDllChange: " + AllowText(m_allowDllChange);
}
