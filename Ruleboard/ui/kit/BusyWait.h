// Waits a user can notice, on Qt. While one lasts the mouse shows the busy cursor and the editor's
// windows drop clicks, keys and close requests, so no second command starts and the window cannot close
// under the work; file work handed to RunAside runs on a worker thread while this thread keeps running
// its event loop, so the windows stay painted. A message box or file dialog that needs the user pauses
// the wait while it is on show.
#pragma once

#include "Services.h"

class CBusyWait final : public IWaitService
{
public:
    void Begin() override;
    void End() override;
    void RunAside(const std::function<void()>& work) override;

    // For the start of the process, before any thread allocates: every thread then allocates from the
    // main heap. The work run aside builds what the interface thread goes on to use, and a thread's own
    // heap grows a page at a time (a system call each: some 43,000 for an open at 25,000 rules), where
    // the main heap grows in steps of 128 KiB.
    static void UseOneHeap();

    // Lets the user answer a modal box during a wait: the usual cursor and input while it lives.
    class Pause
    {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;
    };
};
