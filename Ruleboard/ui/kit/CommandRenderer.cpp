/*
 * Builds the Qt menus and toolbar buttons once, then keeps them in step with a CCommandStateModel.
 * Both menu sets are made in the constructor from two fixed tables, and each toolbar button takes
 * its text from the rules table. Every item and button calls the handler with its command number
 * when triggered. Render swaps the menu bar only when the model's menu number changed and rebuilds
 * the toolbar only when its visible order changed, but sets the enabled state of every item of
 * both sets and of every button on each call. MenuAction and ButtonAction let callers reach the
 * actions by command number.
 */
#include "CommandRenderer.h"

#include "CommandIds.h"
#include "Icons.h"
#include "UiText.h"

namespace {

struct Item
{
    // An id of 0 marks a separator and pairs with a nullptr text; BuildMenu tests the id only.
    uint32_t id;  // 0: separator
    const char* text;
};

struct Popup
{
    const char* title;
    std::vector<Item> items;
};

// Any menu number other than menus::kOptions gets the rules table, so an unknown number shows the
// rules menus.
const std::vector<Popup>& MenuTable(uint32_t menuId)
{
    static const std::vector<Popup> kRules = {
        {"&File",
         {{cmd::kOpenPolicy, "&Open Policy"},
          {cmd::kSavePolicy, "&Save Policy"},
          {0, nullptr},
          {cmd::kSaveAdvanced, "Save Advanced Rules"},
          {cmd::kExportRules, "&Export Selected Rules.."},
          {cmd::kImportRules, "&Import Rule.."},
          {0, nullptr},
          {cmd::kSetPassword, "Set &Password.."},
          {0, nullptr},
          {cmd::kExit, "E&xit"}}},
        {"&Actions",
         {{cmd::kAdd, "A&dd"},
          {cmd::kEdit, "&Edit"},
          {cmd::kRemove, "&Remove"},
          {cmd::kRemoveAll, "Re&move All"},
          {cmd::kMoveUp, "Move &Up"},
          {cmd::kMoveDown, "Move D&own"}}},
        {"&Help", {{cmd::kHelpTopics, "Help &Topics"}}},
    };
    static const std::vector<Popup> kOptions = {
        {"&File",
         {{cmd::kOpenPolicy, "&Open Policy"},
          {cmd::kSavePolicy, "Save Policy"},
          {0, nullptr},
          {cmd::kSaveAdvanced, "Save Advanced Options"},
          {0, nullptr},
          {cmd::kSetPassword, "Set &Password.."},
          {0, nullptr},
          {cmd::kExit, "E&xit"}}},
        {"&Help", {{cmd::kHelpTopics, "Help &Topics"}}},
    };
    return menuId == menus::kOptions ? kOptions : kRules;
}

// A button takes the text of the command's first item in the rules table, searched in menu order;
// a command absent there gets an empty text. The caller strips the '&' marks, so "Move &Up"
// becomes "Move Up".
const char* ButtonText(uint32_t id)
{
    for (const Popup& popup : MenuTable(menus::kRules))
        for (const Item& item : popup.items)
            if (item.id == id)
                return item.text;
    return "";
}

}  // namespace

CCommandRenderer::CCommandRenderer(CCommandStateModel& model, QMenuBar* menuBar, QToolBar* toolBar, QWidget* owner,
                                   CommandHandler handler)
    : m_model(model), m_menuBar(menuBar), m_toolBar(toolBar), m_owner(owner), m_handler(std::move(handler))
{
    // Both menu sets exist from the start, so Render only has to swap which one sits in the bar.
    BuildMenu(menus::kRules);
    BuildMenu(menus::kOptions);
    for (const uint32_t id : m_model.GetToolbar()) {
        // A command listed more than once in the toolbar order gets a single action, shared by
        // each place it appears.
        if (id == cmd::kSeparator || m_buttons.count(id) != 0)
            continue;
        auto* action = new QAction(CommandIcon(id), QString::fromUtf8(ButtonText(id)).remove('&'), owner);
        action->setObjectName(QString::number(id));
        // The tool tip is derived from the command's string only when LoadString finds one;
        // otherwise the button has none.
        if (const char* text = uitext::LoadString(id))
            action->setToolTip(QString::fromStdString(uitext::ToolTipText(text)));
        // The owner is the connection's context and the lambda captures this, so the renderer has
        // to outlive any action of the owner that can still fire.
        QObject::connect(action, &QAction::triggered, owner, [this, id] { m_handler(id); });
        m_buttons[id] = action;
    }
    // Only two separator actions exist, which caps the separators Render can put on the toolbar at
    // two.
    for (QAction*& separator : m_separators) {
        separator = new QAction(owner);
        separator->setSeparator(true);
    }
}

void CCommandRenderer::BuildMenu(uint32_t menuId)
{
    MenuSet& set = m_menus[menuId];
    for (const Popup& popup : MenuTable(menuId)) {
        auto* menu = new QMenu(QString::fromUtf8(popup.title), m_owner);
        for (const Item& item : popup.items) {
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            action->setObjectName(QString::number(item.id));
            const uint32_t id = item.id;
            QObject::connect(action, &QAction::triggered, m_owner, [this, id] { m_handler(id); });
            // The map from command number to action is what Render walks to set each item's
            // enabled state.
            set.items[id] = action;
        }
        set.menus.push_back(menu);
    }
}

void CCommandRenderer::Render()
{
    // The bar is refilled only when the model's menu number differs from the one last shown.
    if (m_shownMenu != m_model.GetMenu()) {
        // The pop-ups stay alive: one of them may be the sender of the command that swapped the bar.
        m_menuBar->clear();
        for (QMenu* menu : m_menus[m_model.GetMenu()].menus)
            m_menuBar->addMenu(menu);
        m_shownMenu = m_model.GetMenu();
    }
    // Items of the set not on show get their state too, so a later swap shows them already right.
    for (auto& [menuId, set] : m_menus)
        for (auto& [id, action] : set.items)
            action->setEnabled(m_model.Get(id).menuEnabled);

    const std::vector<uint32_t> order = m_model.VisibleToolbar();
    if (order != m_shownToolbar) {
        m_toolBar->clear();
        int separators = 0;
        for (const uint32_t id : order) {
            if (id == cmd::kSeparator) {
                // Past the second, separators in the order are left out.
                if (separators < 2)
                    m_toolBar->addAction(m_separators[separators++]);
            } else if (QAction* action = ButtonAction(id)) {
                m_toolBar->addAction(action);
            }
        }
        m_shownToolbar = order;
    }
    for (auto& [id, action] : m_buttons) {
        const CommandState& state = m_model.Get(id);
        // Qt has no indeterminate button: it shows as disabled.
        action->setEnabled(state.buttonEnabled && !state.buttonIndeterminate);
    }
}

QAction* CCommandRenderer::MenuAction(uint32_t id) const
{
    // Only the set on show is searched, so a command found only in the other menu set gives
    // nullptr.
    const auto set = m_menus.find(m_shownMenu);
    if (set == m_menus.end())
        return nullptr;
    const auto it = set->second.items.find(id);
    return it != set->second.items.end() ? it->second : nullptr;
}

QAction* CCommandRenderer::ButtonAction(uint32_t id) const
{
    const auto it = m_buttons.find(id);
    return it != m_buttons.end() ? it->second : nullptr;
}

QStringList CCommandRenderer::MenuTitles() const
{
    QStringList titles;
    // Titles are read from the bar itself, so they keep their '&' marks, as in "&File".
    for (QAction* action : m_menuBar->actions())
        titles << action->text();
    return titles;
}
