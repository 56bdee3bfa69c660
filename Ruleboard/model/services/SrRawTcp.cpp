/*
 * Creates raw TCP services, returning null instead of throwing when allocation fails, and dumps
 * one as its ports followed by its IncomingCall direction.
 */
#include "SrRawTcp.h"

#include <new>

const rbkit::Site SrRawTcpTraits::kSite = rbkit::Site::current();

ISrRawTcp* CSrRawTcp::CreateNew() const
{
    return new (std::nothrow) CSrRawTcp;
}

CInlineString CSrRawTcp::Dump() const
{
    return rbkit::DumpValue(DumpPorts(), "\nIncomingCall:\t", m_direction, "ANY");
}
