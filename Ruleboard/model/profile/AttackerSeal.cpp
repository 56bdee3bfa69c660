/*
 * Moves the seal settings, a default abuse period and an ordered list of seals, between the data
 * manager document, another config of the same interface and a text dump. Both imports start with
 * Reset, so anything the source lacks ends up absent or empty. Export writes DefaultAbusePeriod
 * and then one child per seal under an AttackerSeal element. The seals live in an owned list of
 * CSeal copies made by New<CSeal>.
 */
#include "AttackerSeal.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

namespace {
constexpr ChildFailure kCopySeal = Wrap("Fail to import Seal from another config");
}  // namespace

void CAttackerSeal::Reset()
{
    m_seals.Clear();
    m_defaultAbusePeriod.Clear();
}

int32_t CAttackerSeal::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "AttackerSeal", "create AttackerSeal element failed");
    out.Int("DefaultAbusePeriod", m_defaultAbusePeriod, "set attackerSeal atribute defaultAbusePeriod failed")
        .Children(m_seals, Wrap("Fail to export to profile"));
    return out.Close();
}

int32_t CAttackerSeal::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Reset first, so a document without DefaultAbusePeriod or Seal children keeps nothing from
    // before.
    Reset();
    ElementIn in(dm, h, this);
    in.Int("DefaultAbusePeriod", &m_defaultAbusePeriod,
           "get Attacker Seal attribute defaultAbusePeriod failed due to bad value");
    in.NamedChildren(m_seals, New<CSeal>, "Seal", "get seal handle failed",
                     WrapAndReset("Fail to import Seal from profile"));
    return 0;
}

IAttackerSeal* CAttackerSeal::CreateNew() const
{
    return new (std::nothrow) CAttackerSeal;
}

// A seal that cannot be copied leaves this object reset.
uint32_t CAttackerSeal::ImportFromConfig(const IAttackerSeal* other)
{
    // A self-copy returns the count untouched, because Reset would otherwise empty the source
    // before it is read.
    if (other == this)
        return GetCount();
    Reset();
    // The check comes after Reset, so a null source fails with this object already reset.
    if (other == nullptr)
        Fail("import attacker_seal failed due to bad point");
    CopyValue<IAttackerSeal>(*other, *this, &IAttackerSeal::GetDefaultAbusePeriod,
                             &IAttackerSeal::SetDefaultAbusePeriod);
    m_seals.CopyFrom(*other, New<CSeal>, WrapAndReset(kCopySeal.message), [this] { Reset(); });
    return GetCount();
}

// An absent period shows the default, whatever number it keeps.
CInlineString CAttackerSeal::Dump() const
{
    // Example: with the period absent, the dump reads 600 even if another number is stored.
    const int32_t period = m_defaultAbusePeriod.IsPresent() ? m_defaultAbusePeriod.Value() : kDefaultAbusePeriod;
    const CInlineString text = CInlineString("=======Attacker Seal Dump======\n") +
                               "\nDefaultAbusePeriod(in seconds): " + static_cast<uint32_t>(period);
    // The seal section is left out when there are no seals.
    return m_seals.Count() == 0 ? text : DumpChildren(text + "\n======Seal Dump======\n", m_seals);
}

ISeal* CAttackerSeal::GetAt(uint32_t index) const
{
    return m_seals.GetAt(index, OnBadIndex::kNullOrIgnore);
}

// A seal that cannot be copied leaves the list as it was.
void CAttackerSeal::Add(const ISeal* seal)
{
    m_seals.AddCopy(seal, New<CSeal>, kCopySeal);
}

void CAttackerSeal::InsertAt(uint32_t index, const ISeal* seal)
{
    m_seals.InsertCopy(index, seal, New<CSeal>, kCopySeal);
}

void CAttackerSeal::RemoveAt(uint32_t index)
{
    m_seals.RemoveAt(index, OnBadIndex::kNullOrIgnore);
}
