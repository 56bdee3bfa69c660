/*
 * Creates raw UDP services, returning null instead of throwing on allocation failure, and dumps
 * one as its ports and Incoming flag.
 */
#include "SrRawUdp.h"

#include <new>

const rbkit::Site SrRawUdpTraits::kSite = rbkit::Site::current();

ISrRawUdp* CSrRawUdp::CreateNew() const
{
    return new (std::nothrow) CSrRawUdp;
}

CInlineString CSrRawUdp::Dump() const
{
    return DumpPorts() + "\nIncoming: " + rbkit::FlagText(m_direction);
}

int32_t CSrRawUdp::GetIncoming(int32_t* incoming) const
{
    return m_direction.GetStrict(incoming, "Use NULL point when call get function");
}
