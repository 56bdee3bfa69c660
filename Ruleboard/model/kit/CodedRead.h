// Reads for the imports that answer one failure code apart from the others (an empty value, -108,
// against a value that is missing or too long): each hands back the data manager's result unchanged.
#pragma once

#include "DmIo.h"

#include <cstdint>

namespace rbkit {

// A text attribute read in one call with a preset length: texts of up to length - 1 bytes fit, a
// longer one gives -105. On 0, out receives the text; otherwise it is left as it was.
int32_t ReadTextUpTo(IDataMan* dm, DmHandle h, const char* attribute, uint32_t length, CInlineString* out);

}  // namespace rbkit
