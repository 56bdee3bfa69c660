// A stand-in main window for one pane: it holds a real profile (the demo one unless a test changes it),
// scripted message boxes, and what the pane last reported as its modified state.
#pragma once

#include "../core/Fakes.h"
#include "../core/ProfileFixture.h"
#include "ConfigPane.h"
#include "ControlIds.h"
#include "WidgetTestKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

class PaneHost : public QWidget, public IPaneHost
{
public:
    explicit PaneHost(const std::string& text = ReadFixture("ui/demo-profile.xml")) : profile(text)
    {
        resize(DialogRect(0, 0, 296, 215).size());
    }

    // Builds the pane as the main window does, before any profile is loaded, then loads it.
    template <typename Pane>
    Pane* Make()
    {
        loaded = false;
        auto* pane = new Pane(this);
        loaded = true;
        pane->setGeometry(rect());
        loadResult = pane->Load();
        if (loadResult != 0)
            pane->SetModified(0);
        pane->show();
        show();
        QApplication::processEvents();
        return pane;
    }

    IHalberdProfile* GetProfile() override { return loaded ? profile.Profile() : nullptr; }
    void SetModified(int value) override { modified = value; }
    void SelectPane(int) override {}
    IMessageService& Messages() override { return messages; }

    ProfileFixture profile;
    ScriptedMessages messages;
    bool loaded = true;
    int modified = -1;
    int loadResult = -1;
};

template <typename W = QWidget>
W* Control(QWidget* pane, int id)
{
    W* control = FindControl<W>(pane, id);
    if (control == nullptr)
        throw std::runtime_error("no control " + std::to_string(id));
    return control;
}

inline bool Checked(QWidget* pane, int id)
{
    return Control<QAbstractButton>(pane, id)->isChecked();
}

inline bool Enabled(QWidget* pane, int id)
{
    return Control(pane, id)->isEnabled();
}

inline std::string TextOf(QWidget* pane, int id)
{
    if (auto* edit = FindControl<QLineEdit>(pane, id))
        return edit->text().toStdString();
    return Control<QLabel>(pane, id)->text().toStdString();
}

inline void SetText(QWidget* pane, int id, const char* text)
{
    Control<QLineEdit>(pane, id)->setText(QString::fromUtf8(text));
}

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
