// Parents that hold zones of several kinds (the global groups, the security-engine configuration): a
// required zone that is missing only when memory ran out as it was made, and the reading of one zone from
// the first child element of its name.
#pragma once

#include "DmIo.h"
#include "Failure.h"
#include "OwnedList.h"

#include <cstdint>

namespace rbkit {

// The held zone; missing is thrown when there is none.
template <class I>
I& Required(const OwnedChild<I>& zone, const char* missing, Site where = Site::current())
{
    if (zone.Get() == nullptr)
        Fail(missing, where);
    return *zone.Get();
}

// A zone that must be there reads itself from the first child element of its name. Without one the
// owner is reset and missing thrown; a failing import is answered by how.
template <class I>
void ReadZone(const ElementIn& in, I& zone, const char* element, const char* missing, ChildFailure how,
              Site where = Site::current())
{
    ChildIn child = in.FirstChild(element);
    if (!child)
        in.Fail(missing, where);
    RunChildStep(
        how, [&] { zone.ImportFromDm(in.Dm(), child.Handle()); }, [&] { child.Close(); },
        [&] { in.ResetOwner(); }, where);
}

// A zone that may be absent: when there is a child element of its name, a new zone made by make() is held
// and reads itself from it. No zone from make() (no memory) resets the owner and throws noZone; a failing
// import is answered by how. Gives the lookup's result (0 when the element was found).
template <class I, class Make>
int32_t ReadOptionalZone(ElementIn& in, OwnedChild<I>& slot, Make&& make, const char* element, const char* noZone,
                         ChildFailure how, Site where = Site::current())
{
    ChildIn child = in.FirstChild(element);
    if (child)
        in.Child(slot, make, child.Handle(), noZone, how, where);
    return child.Result();
}

// Appends the held child's dump, when there is one.
template <class I>
void AppendDump(CInlineString& text, const OwnedChild<I>& child)
{
    if (child.Get() != nullptr)
        text = text + child.Get()->Dump();
}

}  // namespace rbkit
