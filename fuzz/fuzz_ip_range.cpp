// Address lists come from profile rules and the rule editor's host page; dotted texts from host elements.
#include "AddressText.h"
#include "IpRange.h"
#include "WoxException.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const uint32_t packed = ParseDottedQuad(text.c_str());
    char dotted[16];
    FormatDottedQuad(packed & 0xFF, packed >> 8 & 0xFF, packed >> 16 & 0xFF, packed >> 24, dotted, sizeof dotted);
    if (ParseDottedQuad(dotted) != packed && packed != 0)
        std::abort();

    IpRange range;
    try {
        range.Set(text.c_str());
    } catch (CWoxException* caught) {
        CWoxExceptionGuard guard(caught);
    }
    // The ranges read write out as a list that reads back the same.
    CInlineString list;
    for (const IpRange::Range& r : range.GetRanges()) {
        if (IpAddressOrderKey(r.first) > IpAddressOrderKey(r.last))
            std::abort();
        if (list.GetLength() != 0)
            list.Append(",");
        list = IpToDottedText(list, r.first);
        if (r.last != r.first)
            list = IpToDottedText(list + "-", r.last);
    }
    IpRange again;
    again = list;
    if (again.GetRanges() != range.GetRanges())
        std::abort();
    return 0;
}
