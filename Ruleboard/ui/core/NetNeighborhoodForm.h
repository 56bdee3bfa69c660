// The Network Neighborhood pane's description of the chosen browse and share switches.
#pragma once

#include "OptionPaneText.h"

inline uint32_t SharingDescriptionId(int browse, int share)
{
    if (browse != 0)
        return share != 0 ? uitext::ids::kBrowseAndShare : uitext::ids::kBrowseOnly;
    return share != 0 ? uitext::ids::kShareOnly : uitext::ids::kNeither;
}
