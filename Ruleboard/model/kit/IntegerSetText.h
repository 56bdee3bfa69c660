// Values kept as integer-set texts ("80,1450,1024-1209"): ports, ICMP types and codes, IP and Ethernet
// protocol numbers, weekdays. The text is stored as written; only its ranges' upper bounds are tested.
// A text the set itself refuses always fails with the set's own exception, passed on unchanged.
#pragma once

#include "DmIo.h"
#include "Failure.h"
#include "IntegerSet.h"

#include <cstdint>

namespace rbkit {

// The tests of one integer-set value and the class's message for each failure. A NULL message means
// the class does not test that case (or, on import, leaves the value absent).
struct IntegerSetRule
{
    uint32_t max = UINT32_MAX;         // highest upper bound allowed
    const char* empty = nullptr;       // an empty text (NULL: it is an empty set)
    const char* outOfRange = nullptr;  // some upper bound above max
    // Import only.
    const char* badValue = nullptr;  // the data manager answered -104 or -108 (NULL: failed decides)
    const char* failed = nullptr;    // any other failed read (NULL: the value stays absent)
    uint32_t ignoreFrom = 0;         // a value whose size (with its NUL) is at least this stays absent; 0: none
    bool resetWhenRefused = false;   // a text the set refuses resets the object before the exception goes on
};

// What is wrong with an integer-set text, short of the set refusing it.
enum class IntegerSetFault : uint8_t
{
    kNone,
    kEmpty,
    kOutOfRange,
};

// Parses text (NULL reads as empty) into parsed when given and tells what the rule's tests find. A text
// the set refuses throws the set's exception.
IntegerSetFault FindIntegerSetFault(const char* text, const IntegerSetRule& rule, CIntegerSet* parsed = nullptr);

// The message the rule gives a fault (NULL for kNone or a case the rule does not test).
const char* MessageFor(IntegerSetFault fault, const IntegerSetRule& rule);

// A setter's test: a fault the rule has a message for calls reject (the class's Reset, or nothing where
// a refused value leaves the object unchanged) and throws that message.
template <class Reject = decltype(NoReset)&>
void CheckIntegerSetText(const char* text, const IntegerSetRule& rule, Reject&& reject = NoReset,
                         CIntegerSet* parsed = nullptr, Site where = Site::current())
{
    if (const char* message = MessageFor(FindIntegerSetFault(text, rule, parsed), rule))
    {
        reject();
        Fail(message, where);
    }
}

// Reads an integer-set attribute with the import rules: missing (size 0) stays absent; a value read is
// tested as above, and a fault resets the object (through in) and throws the rule's message; -104 and
// -108 throw badValue, other failed reads failed, where the rule names them. out (when given) receives
// the text as read, parsed (when given) its ranges; both only on kValue.
Got ReadIntegerSetText(const ElementIn& in, const char* attribute, const IntegerSetRule& rule, CInlineString* out,
                       CIntegerSet* parsed = nullptr, Site where = Site::current());

}  // namespace rbkit
