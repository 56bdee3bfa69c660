// Flat classes describe their integer attributes once, in document order, and export and import
// them from that table.
#pragma once

#include "DmIo.h"
#include "Opt.h"

#include <cstddef>

namespace rbkit {

template <class Owner>
struct IntAttribute
{
    const char* name;            // the attribute's name in the document
    Opt<int32_t> Owner::*value;  // the field holding it
    const char* setFailed;       // export: the message when it cannot be written
    const char* badValue;        // import: the message for -104 and -108, or nullptr when not tested
};

// Every present value, in table order.
template <class Owner, size_t N>
void WriteAttributes(ElementOut& out, const Owner& owner, const IntAttribute<Owner> (&table)[N],
                     Site where = Site::current())
{
    for (const IntAttribute<Owner>& attribute : table)
        out.Int(attribute.name, owner.*attribute.value, attribute.setFailed, where);
}

// Each attribute in table order: present when read, absent when missing; a bad value resets the owner
// and throws where the table names a message.
template <class Owner, size_t N>
void ReadAttributes(ElementIn& in, Owner& owner, const IntAttribute<Owner> (&table)[N],
                    Site where = Site::current())
{
    for (const IntAttribute<Owner>& attribute : table)
        in.Int(attribute.name, &(owner.*attribute.value), attribute.badValue, where);
}

}  // namespace rbkit
