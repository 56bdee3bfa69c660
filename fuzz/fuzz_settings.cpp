// The settings-file reader and the registry store's text form on arbitrary text. A store text
// that parses must format to a text that parses to the same form.
#include "Registry.h"
#include "Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    settings::FindProfileValue(text, "PolicyConfig", "ProfilePath");
    std::string once, twice;
    if (registry::RoundTripStoreText(text, once) == 0) {
        if (registry::RoundTripStoreText(once, twice) != 0 || once != twice)
            std::abort();
    }
    return 0;
}
