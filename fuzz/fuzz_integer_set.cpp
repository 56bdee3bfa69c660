// Integer-set lists come from profile attributes and the rule editor's port fields.
#include "IntegerSet.h"
#include "WoxException.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CIntegerSet set;
    try {
        set.AddList(text.c_str());
    } catch (CWoxException* caught) {
        CWoxExceptionGuard guard(caught);
    }
    // Whatever was read writes out as a list that reads back the same, in decimal and in hexadecimal.
    for (const CIntegerSet::Range& r : set.GetRanges()) {
        if (r.low > r.high || !set.Contains(r.low) || !set.Contains(r.high))
            std::abort();
    }
    CIntegerSet decimal(set.ToString().GetText());
    CIntegerSet hex(set.ToHexString().GetText());
    if (decimal.GetRanges() != set.GetRanges() || hex.GetRanges() != set.GetRanges())
        std::abort();
    return 0;
}
