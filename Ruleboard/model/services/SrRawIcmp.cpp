/*
 * Implements the raw ICMP service: type and code sets each checked against 0-255, and an optional
 * incoming flag. Import resets and reads all three from the element, and copying takes only the
 * source's present values through the setters. Unlike the raw IP and Ethernet setters, these set
 * setters refuse NULL and pass no reset callback to the check.
 */
#include "SrRawIcmp.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

namespace {

// Import rules carry a bad-value message; the setter rules kTypeSet and kCodeSet carry only the
// empty and out-of-range ones.
const IntegerSetRule kTypeIn{.max = 255,
                             .empty = "icmp type is empty",
                             .outOfRange = "icmp type value out of range, it should be 0-255",
                             .badValue = "get <RawIcmp> attribute icmptype failed due to bad value"};
const IntegerSetRule kCodeIn{.max = 255,
                             .empty = "icmp code is empty",
                             .outOfRange = "icmp code value out of range, it should be 0-255",
                             .badValue = "get <RawIcmp> attribute icmpcode failed due to bad value"};
const IntegerSetRule kTypeSet{.max = 255, .empty = "icmp type is empty", .outOfRange = "icmp type out of range, it should be 0-255"};
const IntegerSetRule kCodeSet{.max = 255, .empty = "icmp code is empty", .outOfRange = "icmp code out of range, it should be 0-255"};

}  // namespace

int32_t CSrRawIcmp::Reset()
{
    m_type.Empty();
    m_code.Empty();
    m_incoming.Clear();
    return 0;
}

void CSrRawIcmp::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "RawIcmp", "create rawicmp element failed");
    out.TextIfSet("IcmpType", m_type, "set rawicmp type attribute failed")
        .TextIfSet("IcmpCode", m_code, "set rawicmp code attribute failed")
        .Int("Incoming", m_incoming, "set rawicmp incoming attribute failed");
    out.Close();
}

// Sets of any length are read whole: a long one left out would widen the rule to every type.
void CSrRawIcmp::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Reset first so attributes missing from the element stay absent.
    Reset();
    ElementIn in(dm, h, this);
    ReadIntegerSetText(in, "IcmpType", kTypeIn, &m_type);
    ReadIntegerSetText(in, "IcmpCode", kCodeIn, &m_code);
    in.Int("Incoming", &m_incoming, "get <RawIcmp> attribute incoming failed due to bad value");
}

ISrRawIcmp* CSrRawIcmp::CreateNew() const
{
    return new (std::nothrow) CSrRawIcmp;
}

// Absent values are not copied.
void CSrRawIcmp::ImportFromConfig(const ISrRawIcmp* other)
{
    if (other == this)
        return;
    // Checking NULL before Reset is what keeps the current values when the source is missing.
    if (other == nullptr)
        Fail("import failed");
    Reset();
    // One text buffer serves both getters in turn.
    CInlineString text;
    if (other->GetIcmpType(&text) == 0)
        SetIcmpType(text.GetText());
    if (other->GetIcmpCode(&text) == 0)
        SetIcmpCode(text.GetText());
    // The local starts at 0 but is passed on only if the source's getter returns 0.
    int32_t incoming = 0;
    if (other->GetIncoming(&incoming) == 0)
        SetIncoming(&incoming);
}

CInlineString CSrRawIcmp::Dump() const
{
    return CInlineString("\nRawIcmp attribute dump:\nIcmpType: ") + TextOr(m_type) + "\nIcmpCode: " + TextOr(m_code) +
           "\nIcmp Incoming: " + FlagText(m_incoming) + "\n";
}

void CSrRawIcmp::SetIcmpType(const char* types)
{
    if (types == nullptr)
        Fail("icmp type is a NULL point");
    // The check is called without a reset callback, unlike the raw IP setter, so nothing is
    // cleared before it throws.
    CheckIntegerSetText(types, kTypeSet);
    m_type.Assign(types);
}

void CSrRawIcmp::SetIcmpCode(const char* codes)
{
    if (codes == nullptr)
        Fail("icmp code is a NULL point");
    CheckIntegerSetText(codes, kCodeSet);
    m_code.Assign(codes);
}

int32_t CSrRawIcmp::GetIncoming(int32_t* incoming) const
{
    return m_incoming.GetStrict(incoming, "Use NULL point to call function");
}
