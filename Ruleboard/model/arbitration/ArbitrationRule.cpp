/*
 * Holds one arbitration rule and moves it between a data-manager element, another rule reached
 * through the interface, and a dump. Export always writes Enable, Priority, Feature and Action,
 * writes name, description and GUID only when present, and adds the owned security setting as a
 * child element. ImportFromDm resets first, then requires a 16-byte ReferenceId when one exists, a
 * Feature attribute, and an Action spelled exactly as one of the three names. The action is kept
 * as an index into kActionTexts and kActionDumps, so the range check in SetAction keeps those
 * lookups in bounds.
 */
#include "ArbitrationRule.h"

#include "ElementKit.h"
#include "HexText.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

using namespace rbkit;

namespace {

// The action codes as the document spells them (exact case) and as the dump does.
constexpr const char* kActionTexts[] = {"CLIENT", "SERVER", "BOTH"};
// Order must match the action codes 0 to 2: both arrays are indexed by m_action, and import turns
// a position in kActionTexts back into the code.
constexpr const char* kActionDumps[] = {"Client", "Server", "Both"};

bool IsAction(int32_t action)
{
    // For example, 2 passes, while 3 and -1 fail.
    return action >= ARBITRATION_ACTION_CLIENT && action <= ARBITRATION_ACTION_BOTH;
}

// The braced upper-case GUID form: the first three fields are stored little-endian.
CInlineString GuidText(const CArbitrationRule::ReferenceId& id)
{
    // Each entry is the byte to print at that position, and -1 prints a dash. Bytes 00 01 02 ...
    // 0F print as {03020100-0504-0706-0809-0A0B0C0D0E0F}.
    static constexpr int kOrder[] = {3, 2, 1, 0, -1, 5, 4, -1, 7, 6, -1, 8, 9, -1, 10, 11, 12, 13, 14, 15};
    // 39 characters are needed: 2 braces, 32 hex digits, 4 dashes and the terminator.
    char text[40];
    char* at = text;
    *at++ = '{';
    for (const int index : kOrder)
    {
        if (index < 0)
        {
            *at++ = '-';
            continue;
        }
        // One byte becomes two hex characters, hence the advance by two.
        WriteHexDigits(&id[static_cast<size_t>(index)], 1, at, true);
        at += 2;
    }
    *at++ = '}';
    *at = '\0';
    return CInlineString(text);
}

}  // namespace

void CArbitrationRule::Reset()
{
    m_name.Clear();
    m_enable.Clear();
    m_description.Clear();
    m_referenceId.Clear();
    // Priority and action have no absent state, so Reset gives them 0 and CLIENT.
    m_priority = 0;
    m_feature.Clear();
    m_action = ARBITRATION_ACTION_CLIENT;
    m_setting.Clear();
}

int32_t CArbitrationRule::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "ArbitrationRule", "create arbitration rule element failed");
    out.Int("Enable", m_enable, "set arbitration rule attribute enable failed");
    if (m_name.IsPresent())
        out.Text("Name", m_name.Value(), "set arbitration rule attribute name failed");
    if (m_description.IsPresent())
        out.Text("Description", m_description.Value(), "set arbitration rule attribute description failed");
    if (m_referenceId.IsPresent())
        out.Bytes("ReferenceId", m_referenceId.Value().data(), kReferenceIdSize,
                  "set arbitration rule attribute Reference Id failed");
    CInlineString feature;
    m_feature.AppendText(feature, true);
    out.Int("Priority", m_priority, "set arbitration rule attribute Priority failed")
        .Text("Feature", feature, "set arbitration rule attribute feature failed")
        .Text("Action", kActionTexts[m_action], "set arbitration rule attribute type failed")
        .Child(m_setting.Get(), Wrap("Fail to export ArSecurityRuleSetting to profile"));
    return out.Close();
}

void CArbitrationRule::ImportFromDm(IDataMan* dm, DmHandle h)
{
    Reset();
    ElementIn in(dm, h, this);
    in.Int("Enable", &m_enable);
    ReadPresentText(in, "Name", &m_name, IfBadValue("Get arbitration rule attribute name failed."));
    ReadPresentText(in, "Description", &m_description,
                    IfBadValue("Get arbitration rule attribute description failed."));

    // The identifier is a GUID: 16 bytes or nothing.
    uint32_t size = 0;
    // Passing no buffer asks only for the size. A size of 0 leaves the GUID absent, and any size
    // other than 16 (for example 8) fails the import.
    dm->GetAttributeValue(h, nullptr, "ReferenceId", DM_TYPE_BYTES, &size, nullptr);
    if (size != 0)
    {
        ReferenceId id{};
        if (size != kReferenceIdSize ||
            dm->GetAttributeValue(h, nullptr, "ReferenceId", DM_TYPE_BYTES, &size, id.data()) != DM_OK)
            in.Fail("Fail to get ArbitrationRule attribute Reference Id (must be GUID)");
        m_referenceId.Set(id);
    }

    in.Int("Priority", &m_priority, "get ArbitrationRule attribute priority failed due to bad value");

    // An empty text is the empty set, as an empty set is written.
    CInlineString text;
    const Got feature = in.Text("Feature", &text, IfBadValue("Get ArbitrationRule attribute feature failed due to bad value."));
    // A missing Feature fails the whole import, while a present one becomes m_feature.
    if (feature == Got::kMissing)
        in.Fail("Get ArbitrationRule attribute Feature failed due to empty value.");
    if (feature == Got::kValue)
        m_feature = text.GetText();

    CInlineString action;
    // A missing Action keeps CLIENT from Reset. Matching is exact, so "client" or "Both" fails.
    if (in.Text("Action", &action, Leniently()) == Got::kValue)
    {
        const auto* found = std::find_if(std::begin(kActionTexts), std::end(kActionTexts),
                                         [&](const char* known) { return action == known; });
        if (found == std::end(kActionTexts))
            Fail("get Action Type attribute failed");
        // The matched position is the code: "BOTH" is at position 2, giving
        // ARBITRATION_ACTION_BOTH.
        m_action = static_cast<int32_t>(found - std::begin(kActionTexts));
    }

    // Only the first ArSecurityRuleSetting child is read.
    if (ChildIn setting = in.FirstChild("ArSecurityRuleSetting"))
        in.Child(m_setting, New<CArSecurityRuleSetting>, setting.Handle(),
                 "Fail to import ArSecurityRuleSetting from profile",
                 WrapAndReset("Fail to import ArSecurityRuleSetting from profile"));
}

IArbitrationRule* CArbitrationRule::CreateNew() const
{
    return new (std::nothrow) CArbitrationRule;
}

void CArbitrationRule::ImportFromConfig(const IArbitrationRule* other)
{
    // The null check comes before Reset, so a null source throws and leaves this rule unchanged.
    if (other == nullptr)
        Fail("fail to import ArbitrationRule from another config due to bad point");
    if (other == this)
        return;
    Reset();
    using I = IArbitrationRule;
    CopyValue<I>(*other, *this, &I::GetEnable, &I::SetEnable);
    CopyValue<I>(*other, *this, &I::GetName, &I::SetName);
    CopyValue<I>(*other, *this, &I::GetDescription, &I::SetDescription);
    ReferenceId id{};
    // An absent source GUID gives nullptr, which clears presence here.
    SetReferenceId(other->GetReferenceId(id.data()) == 0 ? id.data() : nullptr);
    SetPriority(other->GetPriority());
    CIntegerSet feature;
    // The feature and action are copied only when their getters return 0; otherwise the values
    // from Reset stay.
    if (other->GetFeature(&feature) == 0)
        SetFeature(feature);
    int32_t action = ARBITRATION_ACTION_CLIENT;
    if (other->GetAction(&action) == 0)
        SetAction(action);
    IArSecurityRuleSetting* setting = nullptr;
    // A source without a setting returns -2, so nullptr is passed along.
    SetArSecurityRuleSetting(other->GetArSecurityRuleSetting(&setting) == 0 ? setting : nullptr);
}

// Absent values leave no line.
CInlineString CArbitrationRule::Dump() const
{
    CInlineString text("\nArbitration rule dump:\nType: ");
    if (m_enable.IsPresent())
        text = text + "\nEnable: " + (m_enable.Value() != 0 ? "TRUE" : "FALSE");
    if (m_name.IsPresent())
        text = text + "\nName: " + m_name.Value();
    if (m_description.IsPresent())
        text = text + "\nDescription: " + m_description.Value();
    if (m_referenceId.IsPresent())
        text = text + "\nReferenceID: " + GuidText(m_referenceId.Value());
    // Priority is cast to int to pick the numeric concatenation.
    text = text + "\nPriority:" + static_cast<int>(m_priority) + "\nFeature:" + m_feature + "\nAction:" +
           kActionDumps[m_action];
    const IArSecurityRuleSetting* setting = m_setting.Get();
    return setting != nullptr ? text + setting->Dump() : text;
}

int32_t CArbitrationRule::GetEnable(int32_t* enable) const
{
    // A null pointer is reported with this message through GetStrict.
    return m_enable.GetStrict(enable, "Invalid paramter (NULL) in get Arbitration Rule Enable");
}

int32_t CArbitrationRule::GetName(CInlineString* name) const
{
    return GetTextIfPresent(m_name, name, "Invalid paramter (NULL) in get Arbitration Rule name");
}

int32_t CArbitrationRule::GetDescription(CInlineString* description) const
{
    return GetTextIfPresent(m_description, description, "Invalid paramter (NULL) in get Arbitration Rule Description");
}

// Returns -1 for a null buffer, -2 for an absent GUID, and 0 after copying 16 bytes into the
// caller's buffer.
int32_t CArbitrationRule::GetReferenceId(uint8_t* id) const
{
    if (id == nullptr)
        return -1;
    if (!m_referenceId.IsPresent())
        return -2;
    std::memcpy(id, m_referenceId.Value().data(), kReferenceIdSize);
    return 0;
}

void CArbitrationRule::SetReferenceId(const uint8_t* id)
{
    if (id == nullptr)
    {
        // Only presence is cleared; the held bytes stay until the next Set.
        m_referenceId.ClearPresence();
        return;
    }
    ReferenceId value{};
    std::memcpy(value.data(), id, kReferenceIdSize);
    m_referenceId.Set(value);
}

int32_t CArbitrationRule::GetFeature(CIntegerSet* feature) const
{
    // A null pointer fails here, unlike GetReferenceId, which returns -1.
    if (feature == nullptr)
        Fail("get feature pointer processing failed");
    *feature = m_feature;
    return 0;
}

int32_t CArbitrationRule::GetAction(int32_t* action) const
{
    if (action == nullptr)
        Fail("get Action type pointer processing failed");
    *action = m_action;
    return 0;
}

int32_t CArbitrationRule::SetAction(int32_t action)
{
    if (!IsAction(action))
        Fail("set action type failed");
    m_action = action;
    return 0;
}

int32_t CArbitrationRule::GetArSecurityRuleSetting(IArSecurityRuleSetting** setting) const
{
    if (setting == nullptr)
        return -1;
    // Returns -2 when the rule holds no setting, which ImportFromConfig turns into nullptr.
    if (m_setting.Get() == nullptr)
        return -2;
    *setting = m_setting.Get();
    return 0;
}

void CArbitrationRule::SetArSecurityRuleSetting(const IArSecurityRuleSetting* setting)
{
    ResetOnFailure([&] { m_setting.SetCopyOf(setting, New<CArSecurityRuleSetting>); }, [this] { Reset(); });
}
