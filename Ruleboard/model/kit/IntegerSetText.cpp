/*
 * Tests integer-set texts against an IntegerSetRule, turns the fault found into the rule's
 * message, and reads an attribute in two data-manager calls: one to learn the value's size, one to
 * fetch it. Both the setter check and the import go through FindIntegerSetFault, so they apply the
 * same tests.
 */
#include "IntegerSetText.h"

#include <vector>

namespace rbkit {

IntegerSetFault FindIntegerSetFault(const char* text, const IntegerSetRule& rule, CIntegerSet* parsed)
{
    if (text == nullptr || *text == '\0')
    {
        if (parsed != nullptr)
            parsed->Clear();
        // With no empty message, an empty text counts as a valid empty set.
        return rule.empty != nullptr ? IntegerSetFault::kEmpty : IntegerSetFault::kNone;
    }
    const CIntegerSet set(text);
    for (const CIntegerSet::Range& range : set.GetRanges())
    {
        // For example, with max 65535 the text "80,70000" gives kOutOfRange, and parsed is left
        // untouched.
        if (range.high > rule.max)
            return IntegerSetFault::kOutOfRange;
    }
    if (parsed != nullptr)
        *parsed = set;
    return IntegerSetFault::kNone;
}

const char* MessageFor(IntegerSetFault fault, const IntegerSetRule& rule)
{
    switch (fault)
    {
    case IntegerSetFault::kEmpty:
        return rule.empty;
    case IntegerSetFault::kOutOfRange:
        return rule.outOfRange;
    case IntegerSetFault::kNone:
        break;
    }
    return nullptr;
}

Got ReadIntegerSetText(const ElementIn& in, const char* attribute, const IntegerSetRule& rule, CInlineString* out,
                       CIntegerSet* parsed, Site where)
{
    IDataMan* dm = in.Dm();
    uint32_t length = 0;
    // A NULL buffer asks only for the size, NUL included. For example, with ignoreFrom 256 a size
    // of 300 stays absent.
    dm->GetAttributeValue(in.Handle(), nullptr, attribute, DM_TYPE_TEXT, &length, nullptr);
    if (length == 0 || (rule.ignoreFrom != 0 && length >= rule.ignoreFrom))
        return Got::kMissing;

    std::vector<char> buffer(length + 1, '\0');
    const int32_t result = dm->GetAttributeValue(in.Handle(), nullptr, attribute, DM_TYPE_TEXT, &length, buffer.data());
    if (result != DM_OK)
    {
        const bool bad = IsBadValue(result);
        const char* message = bad && rule.badValue != nullptr ? rule.badValue : rule.failed;
        if (message != nullptr)
            in.Fail(message, where);
        // When the rule names no message, the failure comes back as a status without throwing.
        return bad ? Got::kBadValue : Got::kFailed;
    }

    CIntegerSet set;
    IntegerSetFault fault = IntegerSetFault::kNone;
    if (rule.resetWhenRefused)
        in.ResettingOnFailure([&] { fault = FindIntegerSetFault(buffer.data(), rule, &set); });
    else
        fault = FindIntegerSetFault(buffer.data(), rule, &set);
    if (const char* message = MessageFor(fault, rule))
        in.Fail(message, where);

    // The text and ranges are written only after every test has passed.
    if (out != nullptr)
        out->Assign(buffer.data());
    if (parsed != nullptr)
        *parsed = set;
    return Got::kValue;
}

}  // namespace rbkit
