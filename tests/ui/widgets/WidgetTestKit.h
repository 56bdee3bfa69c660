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

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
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
