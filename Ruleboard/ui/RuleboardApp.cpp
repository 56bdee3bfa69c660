// The editor: one main window, run modally; the program ends when it closes.
#include "RuleboardDlg.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

class CRuleboardApp
{
public:
    int InitInstance(int& argc, char** argv)
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Ruleboard"));
        CRuleboardDlg dialog;
        if (!dialog.Initialize())
            return 1;
        dialog.exec();
        return 0;
    }
};

int main(int argc, char** argv)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool headless = platform != nullptr && (std::string(platform) == "offscreen" || std::string(platform) == "minimal");
    if (!headless && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        std::fprintf(stderr, "ruleboard: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return 1;
    }
    CRuleboardApp app;
    return app.InitInstance(argc, argv);
}
