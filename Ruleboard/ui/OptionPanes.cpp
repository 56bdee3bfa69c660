/*
 * Maps each of the five option pane indexes to a new pane built on the given parent. Any other
 * index returns nullptr, and the caller must handle that.
 */
#include "OptionPanes.h"

#include "CommandIds.h"
#include "EmailNotificationPane.h"
#include "GeneralOptionsPane.h"
#include "LogSettingsPane.h"
#include "NetNeighborhoodPane.h"
#include "SecurityOptionsPane.h"

CConfigPane* CreateOptionPane(QWidget* parent, int index)
{
    switch (index) {
    case panes::kGeneral: return new CGeneralOptionsPane(parent);
    case panes::kNetNeighborhood: return new CNetNeighborhoodPane(parent);
    case panes::kSecurity: return new CSecurityOptionsPane(parent);
    case panes::kEmailNotification: return new CEmailNotificationPane(parent);
    case panes::kLog: return new CLogSettingsPane(parent);
    // Indexes outside the five option panes are left to the caller.
    default: return nullptr;
    }
}
