// Renders the command-state model into a menu bar and a toolbar: the menu bar of the current menu
// number, every item and button with its command's state, the toolbar in its current order.
#pragma once

#include "CommandStateModel.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <functional>
#include <map>
#include <vector>

class CCommandRenderer
{
public:
    using CommandHandler = std::function<void(uint32_t id)>;

    CCommandRenderer(CCommandStateModel& model, QMenuBar* menuBar, QToolBar* toolBar, QWidget* owner,
                     CommandHandler handler);
    void Render();

    // The menu items of a command in the menu bar on show (nullptr when it has none).
    QAction* MenuAction(uint32_t id) const;
    QAction* ButtonAction(uint32_t id) const;
    // Titles of the menu bar's pop-ups, in order.
    QStringList MenuTitles() const;

private:
    struct MenuSet
    {
        std::vector<QMenu*> menus;
        std::map<uint32_t, QAction*> items;
    };
    void BuildMenu(uint32_t menuId);

    CCommandStateModel& m_model;
    QMenuBar* m_menuBar;
    QToolBar* m_toolBar;
    QWidget* m_owner;
    CommandHandler m_handler;
    std::map<uint32_t, MenuSet> m_menus;
    std::map<uint32_t, QAction*> m_buttons;
    QAction* m_separators[2];
    uint32_t m_shownMenu = 0;
    std::vector<uint32_t> m_shownToolbar;
};
