// Building and exchanging the controls of the option panes: controls named by their numbers and
// placed by dialog units, tooltips from the string table, check-box exchange, and the messages a pane
// shows for a refused value or a profile error.
#pragma once

#include "PaneInput.h"

#include <QString>
#include <cstdint>
#include <string>

class CWoxException;
class IMessageService;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

QString StringText(uint32_t stringId);

QCheckBox* MakeCheck(QWidget* pane, int id, const char* text, int x, int y, int cx, int cy);
QRadioButton* MakeRadio(QWidget* pane, int id, const char* text, int x, int y, int cx, int cy);
QLineEdit* MakeEdit(QWidget* pane, int id, int x, int y, int cx, int cy);
// Check boxes, radio buttons and labels of one line reach as far right as their text needs.
// A label; with a buddy its mnemonic moves the focus there.
QLabel* MakeLabel(QWidget* pane, const char* text, int x, int y, int cx, int cy, QWidget* buddy = nullptr);
// A text that wraps within its rectangle.
QLabel* MakeNote(QWidget* pane, const char* text, int x, int y, int cx, int cy);
// A frame with a title; the controls it shows are the pane's own children, so disabling the frame
// greys only its title.
QGroupBox* MakeGroup(QWidget* pane, const char* title, int x, int y, int cx, int cy);

// The tip of the string-table text: at most 350 pixels wide, gone after 10 seconds.
void SetTip(QWidget* control, uint32_t stringId);

// Save: check state to member (0 or 1); otherwise member to check state.
void ExchangeCheck(QCheckBox* box, int& member, bool save);

// The message of a refusal with the application title, then the focus on its control; selectAll
// also selects the control's text.
void ShowRefusal(IMessageService& messages, QWidget* pane, const PaneRefusal& refusal, bool selectAll = false);
// A caught profile error: its text to the trace hook and in a message box, then deleted. Gives the text.
std::string ShowProfileError(IMessageService& messages, CWoxException* error);
// A string-table message with the application title.
void ShowString(IMessageService& messages, uint32_t stringId, MsgIcon icon);
