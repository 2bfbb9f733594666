/*
 * Carries window messages between threads: SendMessageW runs the window procedure on the window's
 * owning thread through RunOnWindowThread, PostMessageW queues a message for that thread, and
 * DefWindowProcW gives default handling against the window records. All shared state lives in
 * Win() under one non-recursive mutex, which is released before any window procedure or queued
 * call runs, so procedures may send messages in turn. A watchdog bounds how long a cross-thread
 * send waits; on expiry it calls the handler set by SetWatchdogHandler, or prints the reason and
 * aborts.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win/window.h"
#include "win_state.h"

namespace {

// Formats a handle for watchdog reasons, such as 0x1a2b.
std::string Hex(uintptr_t value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(value));
    return buf;
}

}  // namespace

// The handler is copied under the lock and called outside it, so it may call functions that take
// the lock. With no handler the process aborts.
void WatchdogFired(const std::string& reason) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        handler = Win().watchdogHandler;
    }
    if (handler) {
        handler(reason);
        return;
    }
    std::fprintf(stderr, "window-message watchdog: %s\n", reason.c_str());
    std::abort();
}

// Runs the oldest pending send on queue and returns false when none waits. The lock comes in held
// and goes out held, but is dropped while the call runs. taken is set first, so a sender whose
// deadline passes knows the item can no longer be withdrawn.
bool ServeOneSent(std::unique_lock<std::mutex>& lk, ThreadQueue& queue) {
    if (queue.sent.empty()) return false;
    std::shared_ptr<SentItem> item = queue.sent.front();
    queue.sent.pop_front();
    item->taken = true;
    lk.unlock();
    const LRESULT result = item->call();
    lk.lock();
    item->result = result;
    item->done = true;
    // The sender sleeps on its own queue's condition, which replyTo names.
    item->replyTo->wake.notify_all();
    return true;
}

// Returns call's result, or 0 for an unknown window or a send the watchdog withdrew.
LRESULT RunOnWindowThread(HWND window, std::function<LRESULT()> call) {
    std::unique_lock<std::mutex> lk(Win().lock);
    const WindowRecord* record = FindWindowRecord(window);
    if (!record) return 0;
    const std::thread::id self = std::this_thread::get_id();
    // On the owning thread the call runs directly, with the lock released so it may take it.
    if (record->thread == self) {
        lk.unlock();
        return call();
    }
    std::shared_ptr<ThreadQueue> mine = QueueOf(self);
    std::shared_ptr<ThreadQueue> theirs = QueueOf(record->thread);
    auto item = std::make_shared<SentItem>();
    item->call = std::move(call);
    item->replyTo = mine;
    theirs->sent.push_back(item);
    theirs->wake.notify_all();
    auto deadline = std::chrono::steady_clock::now() + Win().watchdog;
    bool reported = false;
    while (!item->done) {
        // A thread that waits for an answer still answers the sends made to it.
        if (ServeOneSent(lk, *mine)) continue;
        // Any wake-up that is not a timeout loops back to check done and serve sends; after one
        // report no second one is made.
        if (mine->wake.wait_until(lk, deadline) != std::cv_status::timeout || item->done ||
            reported)
            continue;
        const std::string reason = "a message sent to window " +
                                   Hex(reinterpret_cast<uintptr_t>(window)) +
                                   " was not served by its thread in time";
        // Not yet taken, so the item is removed from the owner's queue and will never run.
        if (!item->taken) {
            auto& q = theirs->sent;
            q.erase(std::remove(q.begin(), q.end(), item), q.end());
            lk.unlock();
            WatchdogFired(reason);
            return 0;
        }
        // The owner is running it: it may still refer to this caller's
        // arguments, so wait for it to return.
        reported = true;
        lk.unlock();
        WatchdogFired(reason + " (it is still running)");
        lk.lock();
        // Once reported, the wait has no limit and ends only when done is set.
        deadline = std::chrono::steady_clock::time_point::max();
    }
    return item->result;
}

// Records the message as an event under the lock, then calls the procedure outside it; a window
// without a procedure yields 0. For WM_SETTEXT the event also keeps the text lParam points to.
LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool fromOtherThread,
                bool posted) {
    WNDPROC proc;
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        const WindowRecord* record = FindWindowRecord(window);
        if (!record) return 0;
        proc = record->proc;
        WinStandIn::Event event;
        event.kind = WinStandIn::EventKind::Message;
        event.window = window;
        event.message = message;
        event.wParam = wParam;
        event.lParam = lParam;
        event.fromOtherThread = fromOtherThread;
        event.posted = posted;
        event.id = record->id;
        if (message == WM_SETTEXT && lParam) event.text = reinterpret_cast<const wchar_t*>(lParam);
        RecordLocked(std::move(event));
    }
    return proc ? proc(window, message, wParam, lParam) : 0;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::thread::id sender = std::this_thread::get_id();
    // The sender's id is captured so Deliver can tell whether the procedure runs on another
    // thread; inline on the same thread the flag is false.
    return RunOnWindowThread(window, [=] {
        return Deliver(window, message, wParam, lParam, std::this_thread::get_id() != sender);
    });
}

// Queues and returns at once; nothing is delivered here. FALSE only for an unknown window. The
// last field marks a post from another thread.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* record = FindWindowRecord(window);
    if (!record) return FALSE;
    std::shared_ptr<ThreadQueue> queue = QueueOf(record->thread);
    queue->posted.push_back(
        {window, message, wParam, lParam, record->thread != std::this_thread::get_id()});
    queue->wake.notify_all();
    return TRUE;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(window, message, wParam, lParam) : 0;
}

LRESULT CALLBACK DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            return TRUE;
        case WM_SETTEXT: {
            std::lock_guard<std::mutex> guard(Win().lock);
            WindowRecord* record = FindWindowRecord(window);
            if (!record) return FALSE;
            record->text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<wchar_t*>(lParam);
            // wParam is the buffer size including the terminator: wParam 4 with text "hello"
            // copies "hel" and returns 3.
            if (!buffer || wParam == 0) return 0;
            std::lock_guard<std::mutex> guard(Win().lock);
            const WindowRecord* record = FindWindowRecord(window);
            if (!record) return 0;
            const size_t n = std::min(record->text.size(), static_cast<size_t>(wParam - 1));
            std::copy_n(record->text.data(), n, buffer);
            buffer[n] = L'\0';
            return static_cast<LRESULT>(n);
        }
        case WM_SETFONT:
        case WM_GETFONT: {
            std::lock_guard<std::mutex> guard(Win().lock);
            WindowRecord* record = FindWindowRecord(window);
            if (!record) return 0;
            if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(record->font);
            record->font = reinterpret_cast<HFONT>(wParam);
            return 0;
        }
        case WM_GETTEXTLENGTH: {
            std::lock_guard<std::mutex> guard(Win().lock);
            const WindowRecord* record = FindWindowRecord(window);
            return record ? static_cast<LRESULT>(record->text.size()) : 0;
        }
        case WM_SYSCOMMAND:
            // The low four bits of wParam are masked off before comparing with SC_CLOSE.
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(window, WM_CLOSE, 0, 0);
            return 0;
        case WM_CLOSE: {
            // isDialog is read under the lock, which is released before sending, because
            // SendMessageW takes the same mutex.
            bool dialog;
            {
                std::lock_guard<std::mutex> guard(Win().lock);
                const WindowRecord* record = FindWindowRecord(window);
                if (!record) return 0;
                dialog = record->isDialog;
            }
            // A dialog's close box is its Cancel; other windows go away.
            if (dialog)
                SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
            else
                DestroyWindow(window);
            return 0;
        }
        case WM_MOUSEWHEEL: {
            // Unhandled wheel turns go to the parent, which may scroll.
            HWND parent = nullptr;
            {
                std::lock_guard<std::mutex> guard(Win().lock);
                const WindowRecord* record = FindWindowRecord(window);
                if (record && (record->style & WS_CHILD)) parent = record->parent;
            }
            // Only child windows pass the wheel on; top-level or unknown windows give 0.
            return parent ? SendMessageW(parent, WM_MOUSEWHEEL, wParam, lParam) : 0;
        }
        default:
            return 0;
    }
}

namespace WinStandIn {

// Read when a send starts, so a send already waiting keeps its deadline.
void SetWatchdogTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard<std::mutex> guard(Win().lock);
    Win().watchdog = timeout;
}

std::chrono::milliseconds WatchdogTimeout() {
    std::lock_guard<std::mutex> guard(Win().lock);
    return Win().watchdog;
}

void SetWatchdogHandler(std::function<void(const std::string& reason)> handler) {
    std::lock_guard<std::mutex> guard(Win().lock);
    Win().watchdogHandler = std::move(handler);
}

}  // namespace WinStandIn
