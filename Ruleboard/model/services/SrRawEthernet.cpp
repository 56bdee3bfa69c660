/*
 * Implements the raw Ethernet service: a protocol-number set checked against 0-65535, an optional
 * incoming-call flag, and a length kept as uninterpreted text. Import resets and then reads each
 * attribute, and copying goes through the other service's getters and this one's setters, so each
 * copied value passes the setters' checks.
 */
#include "SrRawEthernet.h"

#include "ElementKit.h"

#include <new>

using namespace rbkit;

namespace {

// Two rules with the same bound: this one, for import, also carries a bad-value message;
// kProtocolsSet, for the setter, does not.
const IntegerSetRule kProtocolsIn{.max = 65535,
                                  .empty = "get <rawethernet> attribute ProtocolNumber fail due to it's a empty string",
                                  .outOfRange = "invalid rawethernet protocol, it should be 0-65535",
                                  .badValue = "get <rawethernet> attribute ProtocolNumber failed due to bad value"};
const IntegerSetRule kProtocolsSet{.max = 65535,
                                   .empty = "CSrRawEthernet ProtocolNumber can't be empty",
                                   .outOfRange = "invalid rawethernet protocol, it should be 0-65535"};
constexpr const char* kSetFailed = "set rawethernet attribute failed";

}  // namespace

int32_t CSrRawEthernet::Reset()
{
    m_protocols.Empty();
    m_incomingCall.Clear();
    m_length.Empty();
    return 0;
}

void CSrRawEthernet::ExportToDm(IDataMan* dm, DmHandle parent) const
{
    ElementOut out(dm, parent, "RawEthernet", "create rawethernet element failed");
    out.TextIfSet("ProtocolNumber", m_protocols, kSetFailed)
        .Int("IncomingCall", m_incomingCall, kSetFailed)
        .TextIfSet("Length", m_length, kSetFailed);
    out.Close();
}

void CSrRawEthernet::ImportFromDm(IDataMan* dm, DmHandle h)
{
    // Reset first so an attribute missing from the element is left absent instead of keeping an
    // earlier value.
    Reset();
    ElementIn in(dm, h, this);
    ReadIntegerSetText(in, "ProtocolNumber", kProtocolsIn, &m_protocols);
    in.Int("IncomingCall", &m_incomingCall, "get <rawethernet> attribute IncomingCall failed due to bad value");
    // Length may be missing, which leaves it absent, but present with empty text it fails, since
    // an empty text would read as absent.
    if (in.Text("Length", &m_length, IfBadValue("get <rawethernet> attribute Length failed due to bad value")) ==
            Got::kValue &&
        m_length.GetLength() == 0)
        in.Fail("get <rawethernet> attribute Length failed due to it's a empty string");
}

ISrRawEthernet* CSrRawEthernet::CreateNew() const
{
    return new (std::nothrow) CSrRawEthernet;
}

void CSrRawEthernet::ImportFromConfig(const ISrRawEthernet* other)
{
    if (other == this)
        return;
    Reset();
    if (other == nullptr)
        return;
    CInlineString text;
    // text is reused for both sets; a nonzero getter result passes NULL, which empties the field
    // here.
    SetProtocolNumber(other->GetProtocolNumber(&text) == 0 ? text.GetText() : nullptr);
    CopyValue<ISrRawEthernet>(*other, *this, &ISrRawEthernet::GetIncomingCall, &ISrRawEthernet::SetIncomingCall);
    SetLength(other->GetLength(&text) == 0 ? text.GetText() : nullptr);
}

CInlineString CSrRawEthernet::Dump() const
{
    const CInlineString text =
        CInlineString("\n==============RawEthernet element dump==========\nProtocol: ") + m_protocols;
    return DumpValue(text, "\nIncomingCall:\t", m_incomingCall, "ANY") + "\npkt Length :" +
           TextOr(m_length);
}

void CSrRawEthernet::SetProtocolNumber(const char* protocols)
{
    if (protocols == nullptr)
    {
        m_protocols.Empty();
        return;
    }
    // On a refused set the lambda resets the whole service before the failure leaves, so the
    // assignment below is never reached.
    CheckIntegerSetText(protocols, kProtocolsSet, [this] { Reset(); });
    m_protocols.Assign(protocols);
}

void CSrRawEthernet::SetLength(const char* length)
{
    // An empty string is refused rather than treated as absent, and the whole service is reset
    // before Fail; NULL goes on to empty the length.
    if (length != nullptr && *length == '\0')
    {
        Reset();
        Fail("CSrRawEthernet Length can't be empty");
    }
    m_length.Assign(TextOf(length));
}
