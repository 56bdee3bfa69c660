// The description and version of a Windows program file, from its version resource. The reader
// checks every offset and size against the file, so a truncated or lying file only fails.
#pragma once

#include "InlineString.h"

#include <cstddef>
#include <cstdint>

namespace woxfc {

class AppFileInfo
{
public:
    struct Record
    {
        CInlineString description;
        CInlineString unused;  // callers keep their own text here; never touched
        CInlineString version;
    };

    // 1 when a FileVersion was found (the record's version then holds it normalised), else 0. With
    // version information the description is set too: the FileDescription of the file's own
    // translation, else of 040904E4, else the file name. Without it the record is unchanged.
    static int GetDescriptionAndVersion(const char* path, Record& record);
    // The same over a file image in memory; path only gives the fallback name.
    static int GetDescriptionAndVersion(const uint8_t* image, size_t size, const char* path, Record& record);

    // "2, 10, 0, 7 (build 12)" becomes "2.10.0.7 (build 12)": commas become dots and blanks are
    // dropped up to and including the first one after the third dot; the text from the "(" on is
    // kept as it is.
    static CInlineString CorrectFileVersionFormat(const char* version);
};

}  // namespace woxfc
