// The editor: one main window, run modally; the program ends when it closes.
#include "RuleboardDlg.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <xcb/xcb.h>

namespace {

// With RULEBOARD_EXIT_AFTER_LOAD=1 the editor starts as usual, loads the profile and ends at once, so
// that an installed copy can be checked unattended: messages go to standard error and are answered
// OK, the start-up password prompt is answered Cancel. Exit code 0 when the profile loaded, 1 when
// the load failed, 2 when the editor refused to start.
class CStderrMessages : public IMessageService
{
public:
    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon) override
    {
        std::fprintf(stderr, "ruleboard: %s: %s\n", caption.c_str(), text.c_str());
        return buttons == MsgButtons::kYesNo ? kIdNo : kIdOk;
    }
};

class CNoPasswordPrompt : public IPasswordPrompt
{
public:
    std::optional<std::string> Ask() override { return std::nullopt; }
};

bool ExitAfterLoad()
{
    const char* value = std::getenv("RULEBOARD_EXIT_AFTER_LOAD");
    return value != nullptr && std::string(value) == "1";
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Whether the toolkit will reach the display through X alone, as it chooses: the platform named in
// QT_QPA_PLATFORM, else Wayland first in a Wayland session, else X.
bool UsesXOnly()
{
    const std::string platform = Environment("QT_QPA_PLATFORM");
    if (!platform.empty())
        return platform == "xcb" || platform.rfind("xcb:", 0) == 0;
    return Environment("WAYLAND_DISPLAY").empty() && Environment("XDG_SESSION_TYPE") != "wayland";
}

// The toolkit aborts the program when it cannot reach the display it was given; the editor rather
// says so, as it does when none is set.
bool XDisplayAnswers(const std::string& display)
{
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screen);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

}  // namespace

class CRuleboardApp
{
public:
    int InitInstance(int& argc, char** argv)
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Ruleboard"));
        if (ExitAfterLoad()) {
            CStderrMessages messages;
            CNoPasswordPrompt prompt;
            RuleboardServices services;
            services.messages = &messages;
            services.prompt = &prompt;
            CRuleboardDlg dialog(std::move(services));
            if (!dialog.Initialize())
                return 2;
            return dialog.Logic().GetLoadResult() == 0 ? 0 : 1;
        }
        RuleboardServices services;
        services.showWhileLoading = true;
        CRuleboardDlg dialog(std::move(services));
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
    if (UsesXOnly() && !XDisplayAnswers(Environment("DISPLAY"))) {
        std::fprintf(stderr, "ruleboard: the display DISPLAY=%s cannot be reached (no X server answers there, or it "
                             "refused the connection)\n",
                     Environment("DISPLAY").c_str());
        return 1;
    }
    CRuleboardApp app;
    return app.InitInstance(argc, argv);
}
