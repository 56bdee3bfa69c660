// ImportFromStream on arbitrary bytes, a walk of the whole tree, ExportToStream; what was written must
// load again and write the same text.
#include "IDataMan.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Walk(IDataMan& dm, uint32_t h, int depth)
{
    // Length is reset before each call, since each call may rewrite it.
    char buffer[64];
    uint32_t length = sizeof buffer;
    dm.GetElementName(h, buffer, &length);
    for (uint32_t i = 0;; ++i) {
        uint32_t index = i;
        length = sizeof buffer;
        if (dm.EnumAttribute(h, nullptr, &index, buffer, &length) == DM_NO_MORE_ITEMS)
            break;
    }
    uint32_t number = 0;
    length = 4;
    // Each element's value goes through all three reads: 4-byte number, bytes, CDATA text.
    dm.GetElementValue(h, nullptr, DM_TYPE_UINT32, &length, &number);
    length = sizeof buffer;
    dm.GetElementValue(h, nullptr, DM_TYPE_BYTES, &length, buffer);
    length = sizeof buffer;
    dm.GetElementCDATAValue(h, nullptr, DM_TYPE_TEXT, &length, buffer);
    uint32_t count = 0;
    // Children are walked only when counting returns DM_NO_MORE_ITEMS.
    if (dm.CountChildElements(h, nullptr, &count) != DM_NO_MORE_ITEMS)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t index = i;
        int32_t child = 0;
        // Each enumeration must succeed and leave index equal to count, or the run aborts.
        if (dm.EnumElement(h, nullptr, &index, &child) != DM_OK || index != count)
            std::abort();
        // Beyond depth 300 children are only opened and closed, bounding recursion on deeply
        // nested input.
        if (depth < 300)
            Walk(dm, static_cast<uint32_t>(child), depth + 1);
        dm.CloseElement(static_cast<uint32_t>(child));
    }
}

// Returns the export, or an empty string when import fails; a failed export always aborts, a
// failed import only with mustLoad.
std::string Roundtrip(const char* text, size_t size, bool mustLoad)
{
    IDataMan* dm = CreateDataMan();
    std::string exported;
    const int32_t result = dm->ImportFromStream(text, static_cast<uint32_t>(size), "fuzz.xml");
    if (result == DM_OK) {
        Walk(*dm, DM_ROOT_HANDLE, 0);
        CInlineString out;
        if (dm->ExportToStream(out) != DM_OK)
            std::abort();
        exported.assign(out.GetText(), out.GetLength());
    } else if (mustLoad) {
        std::abort();
    }
    DeleteDataMan(dm);
    return exported;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Empty inputs and those over 1 MiB are skipped, keeping the size within the uint32_t cast.
    if (size == 0 || size > 1 << 20)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string first = Roundtrip(text.c_str(), text.size(), false);
    if (first.empty())
        return 0;
    const std::string second = Roundtrip(first.c_str(), first.size(), true);
    // Written text must load again and export to the identical text.
    if (second != first)
        std::abort();
    return 0;
}
