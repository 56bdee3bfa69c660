// The version-resource reader on arbitrary file images.
#include "AppFileInfo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    woxfc::AppFileInfo::Record record;
    woxfc::AppFileInfo::GetDescriptionAndVersion(data, size, "C:\\fuzz\\input.exe", record);
    return 0;
}
