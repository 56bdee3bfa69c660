/*
 * Implements the raw IP service: a protocol-number set checked against 0-255 and two optional
 * flags, incoming and following-fragment. Import resets and reads each attribute, copying resets
 * and then sends every source value through the setters and CopyValue, and Dump shows the set and
 * both flags.
 */
#include "SrRawIp.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

namespace {

// The import rule adds a bad-value message for an unreadable attribute; the setter rule has only
// the empty and out-of-range ones.
const IntegerSetRule kProtocolsIn{.max = 255,
                                  .empty = "invalid rawip protocol number, it's empty",
                                  .outOfRange = "invalid rawip protocol number, it should be 0-255",
                                  .badValue = "get <RawIp> attribute protocol failed due to bad value in profile"};
const IntegerSetRule kProtocolsSet{.max = 255,
                                   .empty = "invalid rawip protocol number, it empty",
                                   .outOfRange = "invalid rawip protocol number, it should be 0-255"};
// One message shared by both flag getters for a NULL out-pointer.
constexpr const char* kNullOut = "Use NULL point when call get function";

}  // namespace

int32_t CSrRawIp::Reset()
{
    m_protocols.Empty();
    m_incoming.Clear();
    m_followingFragment.Clear();
    return 0;
}

void CSrRawIp::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "RawIp", "create rawip element failed");
    out.TextIfSet("ProtocolNumber", m_protocols, "set rawip attribute failed")
        .Int("Incoming", m_incoming, "set incoming attribute failed")
        .Int("FollowingFragment", m_followingFragment, "set FollowingFragment attribute failed");
    out.Close();
}

void CSrRawIp::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Reset first so attributes missing from the element stay absent.
    Reset();
    ElementIn in(dm, h, this);
    ReadIntegerSetText(in, "ProtocolNumber", kProtocolsIn, &m_protocols);
    in.Int("Incoming", &m_incoming, "get <RawIp> attribute incoming failed due to bad value in profile");
    in.Int("FollowingFragment", &m_followingFragment,
           "get <RawIp> attribute FollowingFragment failed due to bad value in profile");
}

ISrRawIp* CSrRawIp::CreateNew() const
{
    return new (std::nothrow) CSrRawIp;
}

void CSrRawIp::ImportFromConfig(const ISrRawIp* other)
{
    if (other == this)
        return;
    // Reset comes before the NULL check, so a NULL source clears the service instead of leaving it
    // as it was.
    Reset();
    if (other == nullptr)
        return;
    CInlineString protocols;
    // An absent source set (nonzero getter result) passes NULL, which empties the set rather than
    // being refused.
    SetProtocolNumber(other->GetProtocolNumber(&protocols) == 0 ? protocols.GetText() : nullptr);
    CopyValue<ISrRawIp>(*other, *this, &ISrRawIp::GetIncoming, &ISrRawIp::SetIncoming);
    CopyValue<ISrRawIp>(*other, *this, &ISrRawIp::GetFollowingFragment, &ISrRawIp::SetFollowingFragment);
}

CInlineString CSrRawIp::Dump() const
{
    return CInlineString("\n==============RawIp element dump==========\nProtocol Number: ") + m_protocols +
           "\nIncoming: " + FlagText(m_incoming) + "\nFollowingFragment: " + FlagText(m_followingFragment);
}

void CSrRawIp::SetProtocolNumber(const char* protocols)
{
    if (protocols == nullptr)
    {
        m_protocols.Empty();
        return;
    }
    // The reset lambda runs on a refused set, so a bad value wipes both flags too, not just the
    // protocols.
    CheckIntegerSetText(protocols, kProtocolsSet, [this] { Reset(); });
    m_protocols.Assign(protocols);
}

int32_t CSrRawIp::GetIncoming(int32_t* incoming) const
{
    return m_incoming.GetStrict(incoming, kNullOut);
}

int32_t CSrRawIp::GetFollowingFragment(int32_t* following) const
{
    return m_followingFragment.GetStrict(following, kNullOut);
}
