// The five option panes (General, Network Neighborhood, Security, Email Notification, Log).
#pragma once

class CConfigPane;
class QWidget;

// The option pane of that index, or nullptr for the other panes.
CConfigPane* CreateOptionPane(QWidget* parent, int index);
