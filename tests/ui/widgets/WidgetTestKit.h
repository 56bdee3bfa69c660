// Helpers of the widget tests: a staged program folder with the sample profile, scripted services, and
// screenshots into the build folder.
#pragma once

#include "../../model/kit/SampleProfile.h"
#include "../core/Fakes.h"
#include "../core/TempDir.h"
#include "RuleboardDlg.h"
#include "CryptFile.h"
#include "Registry.h"
#include "Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The registry store of the test in progress: a file in a scratch folder of its own, which the test
// program (main.cpp) sets up before every test, so that no test reads or writes the machine's store.
inline std::string& TestRegistryFile()
{
    static std::string path;
    return path;
}

// Points the registry store back at the test's own file.
inline void UseTestRegistryFile()
{
    SetRegistryStoreFile(TestRegistryFile().c_str());
}

inline void Screenshot(QWidget* widget, const char* name)
{
    QCoreApplication::processEvents();  // pending layouts first
    // Runs at another font resolution keep their own shots.
    const QString dpi = qEnvironmentVariable("QT_FONT_DPI");
    widget->grab().save(QString(RULEBOARD_SCREENSHOTS "/") + name + (dpi.isEmpty() ? "" : "-" + dpi + "dpi") + ".png");
}

// Every one-line label shows its whole text.
inline void ExpectLabelsFit(const QWidget& dialog)
{
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->wordWrap())
            continue;
        EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
    }
}

// The places each access key leads to, by key: the texts that take it.
using KeyPlaces = std::map<QString, QStringList>;

inline void AddPlace(KeyPlaces& places, const QString& text)
{
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (!key.isEmpty())
        places[key.toString()] << text;
}

// The key of a control that takes one: a button, check box or radio button, a label that leads to its
// field, a titled frame.
inline void AddControlPlace(KeyPlaces& places, const QWidget& control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        AddPlace(places, button->text());
    else if (const auto* label = qobject_cast<const QLabel*>(&control); label != nullptr && label->buddy() != nullptr)
        AddPlace(places, label->text());
    else if (const auto* frame = qobject_cast<const QGroupBox*>(&control))
        AddPlace(places, frame->title());
}

inline void NoteClashes(const QString& where, const KeyPlaces& places, QStringList& clashes)
{
    for (const auto& [key, texts] : places)
        if (texts.size() > 1)
            clashes << where + ": " + key + " leads to " + texts.join(" and ");
}

// A program folder with policycfg.ini, ruleboard.conf and the demo profile enciphered with its pass phrase.
struct StagedProgram
{
    TempDir dir;
    std::string profile;
    std::string sample;  // the container's bytes
    StagedProgram(bool withIni = true)
    {
        const std::string conf = dir.Write("ruleboard.conf", "[Container]\nPassPhrase=demo-pass-0001\n");
        settings::SetConfigFile(conf.c_str());
        profile = dir.File("profile.dat");
        const std::string text = ReadWholeFile(RULEBOARD_FIXTURES "/ui/demo-profile.xml");
        CryptFile::Save("demo-pass-0001", profile.c_str(), CInlineString(text.c_str()));
        sample = ReadWholeFile(profile);
        if (withIni)
            dir.Write("policycfg.ini", "[PolicyConfig]\nProfilePath=" + profile + "\n");
    }
    ~StagedProgram() { settings::SetConfigFile(nullptr); }
};

struct ScriptedWorld : ScriptedServices
{
    RuleboardServices Services(const std::string& programFolder)
    {
        RuleboardServices services;
        services.messages = &messages;
        services.files = &files;
        services.prompt = &prompt;
        services.help = &help;
        services.access = &access;
        services.passwords = &passwords;
        services.programFolder = programFolder;
        services.passwordIterations = 10;
        return services;
    }
};

// The editor's own message boxes: the real ones, answered through their buttons.
inline RuleboardServices WithRealMessageBoxes(RuleboardServices services)
{
    services.messages = nullptr;
    return services;
}

// The main window on the given pane, shown and active.
inline bool ShowOn(CRuleboardDlg& dlg, int pane)
{
    if (!dlg.Initialize())
        return false;
    dlg.SelectPane(pane);
    dlg.show();
    return QTest::qWaitForWindowActive(&dlg);
}

struct KeyPress
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Answers the real message boxes of the code under test as each comes up: step n is given the n-th box
// on show, with the box's event loop running, and ends it by clicking one of its buttons. A box beyond
// the steps fails the test and is ended without an answer.
class MessageBoxScript
{
public:
    using Step = std::function<void(QMessageBox&)>;
    explicit MessageBoxScript(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(5);
    }
    std::vector<std::string> texts;  // of the boxes seen, in order
    size_t Seen() const { return texts.size(); }

    // Presses Escape and closes the box as its title-bar button would; a question stays on show.
    static void TryToDismiss(QMessageBox& box)
    {
        QWidget* focus = box.focusWidget() != nullptr ? box.focusWidget() : &box;
        QTest::keyClick(focus, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(box.isVisible()) << "Escape answered " << box.text().toStdString();
        box.close();
        QCoreApplication::processEvents();
        EXPECT_TRUE(box.isVisible()) << "closing answered " << box.text().toStdString();
    }
    // Presses the keys, each to the widget with the box's focus and the next once the last could have
    // answered (an access key clicks its button a moment after the press shows). True when the box is
    // still on show a moment after the last.
    static bool PressKeys(QMessageBox& box, const std::vector<KeyPress>& keys)
    {
        for (size_t k = 0; k < keys.size(); ++k) {
            QTest::qWait(k == 0 ? 0 : 300);
            if (!box.isVisible()) {
                ADD_FAILURE() << "answered before key " << k;
                return false;
            }
            QTest::keyClick(box.focusWidget() != nullptr ? box.focusWidget() : &box, keys[k].key, keys[k].modifiers);
        }
        for (int wait = 0; wait < 50 && box.isVisible(); ++wait)
            QTest::qWait(10);
        return box.isVisible();
    }
    static Step Click(QMessageBox::StandardButton button, bool tryToDismissFirst = false)
    {
        return [button, tryToDismissFirst](QMessageBox& box) {
            if (tryToDismissFirst)
                TryToDismiss(box);
            ASSERT_NE(box.button(button), nullptr);
            box.button(button)->click();
        };
    }

private:
    void Poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->property("scripted").toBool())
            return;
        box->setProperty("scripted", true);
        texts.push_back(box->text().toStdString());
        if (texts.size() > m_steps.size()) {
            ADD_FAILURE() << "unexpected message box: " << texts.back();
            box->done(0);
            return;
        }
        m_steps[texts.size() - 1](*box);
    }

    std::vector<Step> m_steps;
    QTimer m_timer;
};

// Types keys as a keyboard would send them, at a typist's pace (slower than an access key clicks its
// button): each to the open menu, else to the focus of the modal dialog on show, else to the focus of
// the window. Each key is sent from a timer of its own, so that the keys after one that opens a message
// box or a dialog reach it while it waits for its answer. A moment after the last key, then runs from
// the event loop running at that time: it can look at a question or dialog still waiting and end it.
class Typist
{
public:
    struct Key
    {
        int key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    // Lower-case letters, digits, the blank, "@" and ".".
    static std::deque<Key> Keys(const std::string& text)
    {
        std::deque<Key> keys;
        for (const char c : text) {
            if (c >= 'a' && c <= 'z')
                keys.push_back({Qt::Key_A + (c - 'a')});
            else if (c >= '0' && c <= '9')
                keys.push_back({Qt::Key_0 + (c - '0')});
            else
                keys.push_back({c == ' ' ? Qt::Key_Space : c == '@' ? Qt::Key_At : Qt::Key_Period});
        }
        return keys;
    }

    Typist(QWidget& window, std::deque<Key> keys, std::function<void()> then = {})
        : m_window(window), m_keys(std::move(keys)), m_then(std::move(then))
    {
        Next();
    }
    std::vector<std::string> boxes;  // the texts of the message boxes the keys reached
    bool Done() const { return m_finished && QApplication::activeModalWidget() == nullptr; }

private:
    void Next()
    {
        if (m_keys.empty()) {
            m_finished = true;
            if (m_then)
                m_then();
            return;
        }
        const Key key = m_keys.front();
        m_keys.pop_front();
        QTimer::singleShot(m_keys.empty() ? 400 : 150, &m_timers, [this] { Next(); });
        QWidget* to = QApplication::activePopupWidget();
        if (to == nullptr && QApplication::activeModalWidget() != nullptr) {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal); box != nullptr && box != m_lastBox) {
                m_lastBox = box;
                boxes.push_back(box->text().toStdString());
            }
            to = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
        }
        if (to == nullptr)
            to = m_window.focusWidget() != nullptr ? m_window.focusWidget() : &m_window;
        QTest::keyClick(to, static_cast<Qt::Key>(key.key), key.modifiers);
    }

    QWidget& m_window;
    std::deque<Key> m_keys;
    std::function<void()> m_then;
    bool m_finished = false;
    QMessageBox* m_lastBox = nullptr;
    QObject m_timers;  // the pending key goes with the typist
};
