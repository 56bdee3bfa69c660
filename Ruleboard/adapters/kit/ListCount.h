// The number of entries of a list the profile may lack (a zone the profile does not hold counts 0).
#pragma once

#include <cstdint>

namespace rbadapt {

template <class List>
uint32_t CountOf(const List* list)
{
    return list != nullptr ? list->GetCount() : 0;
}

}  // namespace rbadapt
