// The states of the main window's commands, kept by command number apart from any menu or toolbar, so
// that a menu bar built again (or a toolbar redrawn) shows what the commands are, not what a fresh
// resource says. The interface renders it whenever it changes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

struct CommandState
{
    bool menuEnabled = true;
    bool buttonEnabled = true;
    bool buttonHidden = false;
    bool buttonIndeterminate = false;
};

class CCommandStateModel
{
public:
    CCommandStateModel();

    const CommandState& Get(uint32_t id) const;

    void EnableMenuItem(uint32_t id, bool enabled);
    void EnableButton(uint32_t id, bool enabled);
    void HideButton(uint32_t id, bool hidden);
    void SetButtonIndeterminate(uint32_t id, bool indeterminate);

    // The menu bar on show: 267 or 141.
    uint32_t GetMenu() const { return m_menu; }
    void SetMenu(uint32_t menu);

    // Toolbar buttons by position (0 for a separator); hidden buttons keep their position.
    const std::vector<uint32_t>& GetToolbar() const { return m_toolbar; }
    // Moves the button at one position to another, as the toolbar's own move does.
    void MoveButton(int from, int to);
    // The buttons as they read on screen: hidden ones left out.
    std::vector<uint32_t> VisibleToolbar() const;

    // Called after every change; one listener, the window that renders the states.
    void SetListener(std::function<void()> listener) { m_listener = std::move(listener); }

private:
    CommandState& At(uint32_t id) { return m_states[id]; }
    void Changed();

    std::map<uint32_t, CommandState> m_states;
    uint32_t m_menu;
    std::vector<uint32_t> m_toolbar;
    std::function<void()> m_listener;
};
