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

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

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
