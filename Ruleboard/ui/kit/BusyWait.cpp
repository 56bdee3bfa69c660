#include "BusyWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <exception>
#include <malloc.h>
#include <thread>

namespace {

struct WaitState
{
    int depth = 0;   // Begin calls not yet ended
    int paused = 0;  // Pause objects alive within the wait
    QObject* filter = nullptr;
};

WaitState& State()
{
    static WaitState state;
    return state;
}

// What the user does to the editor's windows during a wait is dropped, not kept for later: a click
// that acted once the wait ended would start a command the user no longer expects.
class CInputFilter final : public QObject
{
protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (State().paused != 0)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            // The window manager's close button: the window stays until the work is done.
            if (!event->spontaneous())
                return false;
            event->ignore();
            return true;
        default:
            return false;
        }
    }
};

void Hold()
{
    WaitState& state = State();
    if (state.filter == nullptr)
        state.filter = new CInputFilter;
    QCoreApplication::instance()->installEventFilter(state.filter);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor and the window's last state show now, before work that may keep this thread.
    QCoreApplication::processEvents();
}

void Release()
{
    // Input that came while this thread worked is still queued: it goes now, while the filter holds.
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(State().filter);
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace

void CBusyWait::Begin()
{
    WaitState& state = State();
    if (state.depth++ == 0 && QCoreApplication::instance() != nullptr)
        Hold();
}

void CBusyWait::End()
{
    WaitState& state = State();
    if (state.depth == 0 || --state.depth != 0 || QCoreApplication::instance() == nullptr)
        return;
    if (state.paused == 0) {
        Release();
    } else {
        // Ended from within a pause: the cursor is the usual one already.
        QCoreApplication::instance()->removeEventFilter(state.filter);
        state.paused = 0;
    }
}

void CBusyWait::RunAside(const std::function<void()>& work)
{
    CBusyScope busy(*this);
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // By the slot's name: the queued call then holds no functor object whose last reference either
        // thread may drop (Qt counts those references where a thread checker cannot see it).
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    // The loop may also end early (the application quitting): the work still ends before anything
    // it uses can go.
    loop.exec();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

void CBusyWait::UseOneHeap()
{
    ::mallopt(M_ARENA_MAX, 1);
}

CBusyWait::Pause::Pause()
{
    WaitState& state = State();
    if (state.depth == 0 || QCoreApplication::instance() == nullptr)
        return;
    if (state.paused++ == 0)
        QGuiApplication::restoreOverrideCursor();
}

CBusyWait::Pause::~Pause()
{
    WaitState& state = State();
    if (state.depth == 0 || state.paused == 0)
        return;
    if (--state.paused == 0)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}
