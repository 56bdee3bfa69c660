// The editor: one main window, run modally; the program ends when it closes.
#include "BusyWait.h"
#include "RuleboardDlg.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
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
        return IsQuestion(buttons) ? kIdNo : kIdOk;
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

// The toolkit tries a Wayland compositor first when the session names one, then the X server; it aborts
// when none of those it tries answers. The editor rather says so, as it does when no display is set.
bool XDisplayAnswers(const std::string& display)
{
    if (display.empty())
        return false;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screen);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// The compositor's socket: WAYLAND_DISPLAY as a path, or a name in XDG_RUNTIME_DIR ("wayland-0" unset).
std::string WaylandSocket()
{
    std::string name = Environment("WAYLAND_DISPLAY");
    if (name.empty())
        name = "wayland-0";
    if (name.front() == '/')
        return name;
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    return runtime.empty() ? std::string() : runtime + "/" + name;
}

bool WaylandAnswers(const std::string& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
        return false;
    socketPath.copy(address.sun_path, socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

// Empty when the display the toolkit will use answers (or cannot be told in advance); else why not, in
// one line.
std::string DisplayFailure()
{
    const std::string platform = Environment("QT_QPA_PLATFORM");
    const bool xOnly = platform == "xcb" || platform.rfind("xcb:", 0) == 0;
    if (!platform.empty() && !xOnly)
        return std::string();  // a platform of the caller's choice: the toolkit reports on it
    const std::string display = Environment("DISPLAY");
    if (XDisplayAnswers(display))
        return std::string();
    const std::string xReason =
        display.empty() ? "DISPLAY is not set"
                        : "DISPLAY=" + display + ": no X server answers there, or it refused the connection";
    const bool waylandSession = !Environment("WAYLAND_DISPLAY").empty() || Environment("XDG_SESSION_TYPE") == "wayland";
    if (xOnly || !waylandSession) {
        if (display.empty())
            return "no X display (DISPLAY is not set)";
        return "the display DISPLAY=" + display +
               " cannot be reached (no X server answers there, or it refused the connection)";
    }
    const std::string socketPath = WaylandSocket();
    if (WaylandAnswers(socketPath))
        return std::string();
    const std::string named = Environment("WAYLAND_DISPLAY").empty() ? "wayland-0" : Environment("WAYLAND_DISPLAY");
    return "the display cannot be reached (WAYLAND_DISPLAY=" + named + ": no compositor answers" +
           (socketPath.empty() ? std::string(", XDG_RUNTIME_DIR is not set") : " at " + socketPath) + "; " + xReason +
           ")";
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
    if (const std::string failure = DisplayFailure(); !headless && !failure.empty()) {
        std::fprintf(stderr, "ruleboard: %s\n", failure.c_str());
        return 1;
    }
    CBusyWait::UseOneHeap();
    CRuleboardApp app;
    return app.InitInstance(argc, argv);
}
