/*
 * Clears the location zone, fails unless the element-enumeration probe reports no more items, and
 * then hands the element to the generic Zone import.
 */
#include "HalberdLocationZone.h"

const rbkit::Site HalberdLocationZoneTraits::kSite = rbkit::Site::current();

CHalberdLocationZone::~CHalberdLocationZone() = default;

void CHalberdLocationZone::ImportFromDm(IDataMan* dm, rbkit::DmHandle h)
{
    Reset();
    uint32_t count = 0;
    if (dm->EnumElement(h, nullptr, &count, nullptr) != DM_NO_MORE_ITEMS)
        rbkit::Fail("failed to enum element");
    Zone::ImportFromDm(dm, h);
}
