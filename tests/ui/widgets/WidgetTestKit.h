// Helpers of the widget tests: a staged program folder with the sample profile, scripted services, and
// screenshots into the build folder.
#pragma once

#include "../../model/kit/SampleProfile.h"
#include "../core/Fakes.h"
#include "../core/TempDir.h"
#include "RuleboardDlg.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QWidget>
#include <memory>

inline void Screenshot(QWidget* widget, const char* name)
{
    QCoreApplication::processEvents();  // pending layouts first
    widget->grab().save(QString(RULEBOARD_SCREENSHOTS "/") + name + ".png");
}

// A program folder with policycfg.ini, ruleboard.conf and the enciphered sample profile keyed with its
// pass phrase.
struct StagedProgram
{
    TempDir dir;
    std::string profile;
    std::string sample;  // the container's bytes
    StagedProgram(bool withIni = true)
    {
        const std::string conf =
            dir.Write("ruleboard.conf", "[Container]\nPassPhrase=" + std::string(rbtest::kSamplePassPhrase) + "\n");
        settings::SetConfigFile(conf.c_str());
        sample = ReadWholeFile(RULEBOARD_FIXTURES "/profile/sample-profile.dat");
        profile = dir.Write("profile.dat", sample);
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
