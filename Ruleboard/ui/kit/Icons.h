// The editor's icons, drawn at run time: one per pane (image N of the pane image list is pane N's),
// the window icon, and the toolbar's command icons from the style (help from the desktop's theme).
#pragma once

#include <QIcon>
#include <cstdint>

QIcon PaneIcon(int index);
QIcon AppIcon();
QIcon CommandIcon(uint32_t id);
// The desktop theme's help icon, or a drawn question mark when the theme has none.
QIcon HelpIcon();
