// A pane whose settings are not part of this build yet: it shows the pane's name and holds nothing,
// so it never blocks a load or a save.
#pragma once

#include "ConfigPane.h"

class CPlaceholderPane : public CConfigPane
{
public:
    CPlaceholderPane(QWidget* parent, int index);
};
