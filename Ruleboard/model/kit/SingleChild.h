// Parents that hold at most one child of each kind ("TriggerCondition" of a rule, "Hosts" of a traffic
// condition): reading it from the first child element of its name, and handing it out.
#pragma once

#include "DmIo.h"
#include "Failure.h"
#include "OwnedList.h"

#include <cstdint>

namespace rbkit {

// When the element has a child element called name, a new child made by make() is held in slot and
// imports itself from it. A failing import leaves no child, closes the child's handle and is answered
// by how (a reset is the owner's, through in). Gives the lookup's result: 0 when the child was found.
template <class I, class Make>
int32_t ReadFirstChild(const ElementIn& in, const char* name, OwnedChild<I>& slot, Make&& make, ChildFailure how,
                       Site where = Site::current())
{
    ChildIn child = in.FirstChild(name);
    if (!child)
        return child.Result();
    I* held = slot.Emplace(make);
    RunChildStep(
        how, [&] { held->ImportFromDm(in.Dm(), child.Handle()); },
        [&] {
            slot.Clear();
            child.Close();
        },
        [&] { in.ResetOwner(); }, where);
    return DM_OK;
}

// The getter form for a held child: stores the child itself (still owned) and gives 0, or gives
// absentResult (-2 in most classes) when there is none.
template <class I>
int32_t GetHeld(const OwnedChild<I>& child, I** out, int32_t absentResult = -2)
{
    if (child.Get() == nullptr)
        return absentResult;
    *out = child.Get();
    return 0;
}

}  // namespace rbkit
