/*
 * Keeps per-command enable, hide and indeterminate flags, the number of the menu bar on show and
 * the toolbar button order. One listener is called after every setter, even when the value set
 * equals the old one.
 */
#include "CommandStateModel.h"

#include "CommandIds.h"

CCommandStateModel::CCommandStateModel()
    : m_menu(menus::kRules),
      m_toolbar{cmd::kSavePolicy, cmd::kSeparator, cmd::kAdd,      cmd::kEdit,      cmd::kRemove,
                cmd::kRemoveAll,  cmd::kMoveUp,    cmd::kMoveDown, cmd::kSeparator, cmd::kHelpTopics}
{
}

const CommandState& CCommandStateModel::Get(uint32_t id) const
{
    // Commands never set read as this default, all enabled and shown, and Get adds no entry. The
    // setters go through At, which does add one.
    static const CommandState kFresh;
    const auto it = m_states.find(id);
    return it != m_states.end() ? it->second : kFresh;
}

void CCommandStateModel::EnableMenuItem(uint32_t id, bool enabled)
{
    At(id).menuEnabled = enabled;
    Changed();
}

void CCommandStateModel::EnableButton(uint32_t id, bool enabled)
{
    At(id).buttonEnabled = enabled;
    Changed();
}

void CCommandStateModel::HideButton(uint32_t id, bool hidden)
{
    At(id).buttonHidden = hidden;
    Changed();
}

void CCommandStateModel::SetButtonIndeterminate(uint32_t id, bool indeterminate)
{
    At(id).buttonIndeterminate = indeterminate;
    Changed();
}

void CCommandStateModel::SetMenu(uint32_t menu)
{
    m_menu = menu;
    Changed();
}

void CCommandStateModel::MoveButton(int from, int to)
{
    const int count = static_cast<int>(m_toolbar.size());
    // Out-of-range positions and a move onto the same position change nothing and do not notify.
    // Moving 0 to 2 in [Save, separator, Add] erases Save, then inserts it at 2, giving
    // [separator, Add, Save].
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    const uint32_t id = m_toolbar[static_cast<size_t>(from)];
    m_toolbar.erase(m_toolbar.begin() + from);
    m_toolbar.insert(m_toolbar.begin() + to, id);
    Changed();
}

std::vector<uint32_t> CCommandStateModel::VisibleToolbar() const
{
    std::vector<uint32_t> shown;
    for (const uint32_t id : m_toolbar)
        if (id == cmd::kSeparator || !Get(id).buttonHidden)
            shown.push_back(id);
    return shown;
}

void CCommandStateModel::Changed()
{
    if (m_listener)
        m_listener();
}
