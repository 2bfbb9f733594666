/*
 * Creates dialogs from the templates held in a module's record and runs them. CreateFromTemplate
 * looks a template up by its integer id, turns dialog units into pixels and places the window
 * against its owner. It then creates a hidden "#32770" window and its controls, hands them the
 * template font and delivers WM_INITDIALOG. DialogBoxParamW disables the owner and runs a modal
 * loop on this thread's queue until EndDialog or the watchdog marks the record ended, while
 * CreateDialogParamW returns at once. DialogWindowProc gives each message to the dialog procedure
 * first, then handles fonts and the default button. Shared state lives in Win(); each access here
 * holds its lock, which is dropped before creating windows, delivering messages or asking the
 * scripted user.
 */
#include "win/dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "win/controls.h"
#include "win/gdi.h"
#include "win_state.h"

namespace {

// Dialog units to pixels for the dialog font at 96 pixels per inch: a
// horizontal unit is a quarter of the average character width (6 pixels), a
// vertical unit an eighth of the character height (13 pixels).
int UnitsToPixelsX(int units) { return (units * 6 + 2) / 4; }
// Adding half the divisor rounds a non-negative count to the nearest pixel in both conversions: 14
// vertical units give (182 + 4) / 8 = 23 pixels, and 50 horizontal units give (300 + 2) / 4 = 75.
int UnitsToPixelsY(int units) { return (units * 13 + 4) / 8; }

// A name whose pointer value fits in 16 bits is an integer id packed into the pointer, as
// MAKEINTRESOURCEW makes it, rather than the address of a string.
bool IsIntResource(LPCWSTR name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }

// Messages whose dialog-procedure result is the message's result itself.
bool ReturnsDirectly(UINT message) {
    // For any other message, DialogWindowProc takes a handled message's result from the
    // DWLP_MSGRESULT slot instead.
    return message == WM_INITDIALOG || message == WM_CTLCOLORSTATIC;
}

// The template's font at the screen's density, as the dialog manager makes
// it for a template with DS_SETFONT; null for one without.
HFONT MakeTemplateFont(const DialogTemplate& dialog) {
    // Without the flag or a face name there is no font, and CreateFromTemplate then sends no
    // WM_SETFONT to the dialog or its controls.
    if (!(dialog.style & DS_SETFONT) || dialog.fontFace.empty()) return nullptr;
    LOGFONTW font{};
    int pixelsPerInch;
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        pixelsPerInch = Win().pixelsPerInch;
    }
    // In 64 bits: the density is the system's setting, not bounded by the template.
    const int64_t height = (int64_t{dialog.fontSize} * pixelsPerInch + 36) / 72;
    // Converts points to pixels, rounding to nearest: a 9-point font at 96 pixels per inch gives
    // (864 + 36) / 72 = 12. The negative height asks GDI to match the character height rather than
    // the cell height.
    font.lfHeight = -static_cast<LONG>(std::clamp<int64_t>(height, 0, INT32_MAX));
    font.lfWeight = FW_NORMAL;
    // The face is cut to LF_FACESIZE - 1 characters; the zero-initialized structure already
    // supplies the terminator after it.
    const size_t n = std::min(dialog.fontFace.size(), static_cast<size_t>(LF_FACESIZE - 1));
    std::copy_n(dialog.fontFace.data(), n, font.lfFaceName);
    // The caller owns the font; CreateFromTemplate stores it in the window record, where
    // DialogWindowProc's WM_NCDESTROY handling finds and deletes it.
    return CreateFontIndirectW(&font);
}

// The dialog is created hidden; visible tells whether its template shows it.
HWND CreateFromTemplate(HINSTANCE module, LPCWSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param, bool& visible) {
    // Only integer template ids are looked up, so a null or string name fails with null.
    if (!templateName || !IsIntResource(templateName)) return nullptr;
    const UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(templateName));
    DialogTemplate dialog;
    // Without an owner, placement and centering are measured against this fixed 1920 by 1080 area.
    RECT ownerRect{0, 0, 1920, 1080};
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        const ModuleRecord* record = FindModule(module);
        // An unknown module, template id or owner handle fails the creation before any window
        // exists.
        if (!record) return nullptr;
        auto it = record->dialogs.find(id);
        if (it == record->dialogs.end()) return nullptr;
        // The template is copied so that it stays usable once the lock is released.
        dialog = it->second;
        if (owner) {
            const WindowRecord* ownerRecord = FindWindowRecord(owner);
            if (!ownerRecord) return nullptr;
            ownerRect = ScreenRectLocked(*ownerRecord);
        }
    }
    // Read before WS_VISIBLE is stripped from the creation style, so the caller decides when to
    // show the window.
    visible = (dialog.style & WS_VISIBLE) != 0;
    const int width = UnitsToPixelsX(dialog.cx), height = UnitsToPixelsY(dialog.cy);
    int x = UnitsToPixelsX(dialog.x), y = UnitsToPixelsY(dialog.y);
    // A top-level dialog is placed relative to the owner's screen rectangle, and DS_CENTER
    // replaces the template position. Against the default area, a 300-pixel-wide dialog gets x =
    // (1920 - 300) / 2 = 810. A child dialog keeps the template position unchanged.
    if (!(dialog.style & WS_CHILD)) {
        if (dialog.style & DS_CENTER) {
            x = (ownerRect.right - ownerRect.left - width) / 2;
            y = (ownerRect.bottom - ownerRect.top - height) / 2;
        }
        x += ownerRect.left;
        y += ownerRect.top;
    }
    // The first button with BS_DEFPUSHBUTTON style becomes the default id, otherwise IDOK;
    // DM_GETDEFID reports it and DM_SETDEFID changes it.
    int defaultId = IDOK;
    for (const DialogControlTemplate& c : dialog.controls)
        if (c.className == L"Button" && (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            defaultId = c.id;
            break;
        }
    // The callback fills the record's dialog fields. It also copies the procedure into the
    // DWLP_DLGPROC slot of the extra bytes, so that window-long reads of that slot find it.
    HWND window = CreateWindowInternal(
        dialog.exStyle, L"#32770", dialog.caption.c_str(), dialog.style & ~WS_VISIBLE, x, y, width,
        height, owner, nullptr, module, nullptr, false, [&](WindowRecord& r) {
            r.isDialog = true;
            r.dialogProc = proc;
            r.templateId = static_cast<int>(id);
            r.defaultId = defaultId;
            std::memcpy(r.extra.data() + DWLP_DLGPROC, &proc, sizeof proc);
        });
    if (!window) return nullptr;
    HFONT font = MakeTemplateFont(dialog);
    // The font is stored in the record before it is sent, so the record owns it even if a later
    // step destroys the dialog. FALSE asks for no redraw.
    if (font) {
        {
            std::lock_guard<std::mutex> guard(Win().lock);
            if (WindowRecord* r = FindWindowRecord(window)) r->templateFont = font;
        }
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    HWND firstTabStop = nullptr;
    // Controls are created in template order as children, each id passed through the menu
    // parameter. Any failure destroys the half-built dialog and returns null.
    for (const DialogControlTemplate& c : dialog.controls) {
        HWND control = CreateWindowExW(
            c.exStyle, c.className.c_str(), c.text.c_str(), c.style | WS_CHILD, UnitsToPixelsX(c.x),
            UnitsToPixelsY(c.y), UnitsToPixelsX(c.cx), UnitsToPixelsY(c.cy), window,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)), module, nullptr);
        if (!control) {
            DestroyWindow(window);
            return nullptr;
        }
        if (font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The first tab-stop control goes to WM_INITDIALOG as its wParam.
        if (!firstTabStop && (c.style & WS_TABSTOP)) firstTabStop = control;
    }
    Deliver(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), param);
    // The dialog procedure may destroy the window while handling WM_INITDIALOG, and creation then
    // fails.
    if (!IsWindow(window)) return nullptr;
    return window;
}

// The event carries the template id, or 0 when the window has no record any more; the lock is held
// while recording.
void RecordDialog(WinStandIn::EventKind kind, HWND dialog, INT_PTR result) {
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* record = FindWindowRecord(dialog);
    WinStandIn::Event event;
    event.kind = kind;
    event.window = dialog;
    event.id = record ? record->templateId : 0;
    event.result = result;
    RecordLocked(std::move(event));
}

// Posted key-downs aimed at a dialog, or at a child control whose direct parent is a dialog, go
// first to the scripted key handling for that dialog. Only when PressKey does not take the key is
// it delivered to its own window.
void DispatchPosted(const PostedMessage& m) {
    if (m.message == WM_KEYDOWN) {
        // The dialog manager takes keys meant for a dialog or its controls.
        HWND dialog = nullptr;
        {
            std::lock_guard<std::mutex> guard(Win().lock);
            const WindowRecord* r = FindWindowRecord(m.window);
            if (r && !r->isDialog && (r->style & WS_CHILD)) r = FindWindowRecord(r->parent);
            if (r && r->isDialog) dialog = r->handle;
        }
        if (dialog && WinStandIn::PressKey(dialog, static_cast<UINT>(m.wParam))) return;
    }
    Deliver(m.window, m.message, m.wParam, m.lParam, m.fromOtherThread, true);
}

// Builds the text handed to WatchdogFired when a modal loop times out.
std::string DescribeDialog(int templateId) {
    return "modal dialog " + std::to_string(templateId) +
           " waited for a message, a scripted action or EndDialog and got none in time";
}

// Serves this thread's queue until the dialog ends: each pass takes the
// sends waiting at its start, then one posted message, then asks the
// scripted user; it sleeps only when a pass did nothing.
INT_PTR RunModalLoop(HWND dialog) {
    std::shared_ptr<ThreadQueue> queue;
    std::unique_lock<std::mutex> lk(Win().lock);
    queue = QueueOf(std::this_thread::get_id());
    // The dialog counts as ended once EndDialog or the watchdog has set its flag, or once its
    // record has gone because the window was destroyed.
    auto ended = [&] {
        const WindowRecord* r = FindWindowRecord(dialog);
        return !r || r->ended;
    };
    // The deadline restarts on every pass that made progress and on every wake-up, so only a full
    // watchdog period with nothing happening ends the dialog.
    auto deadline = std::chrono::steady_clock::now() + Win().watchdog;
    for (;;) {
        if (ended()) break;
        bool progress = false;
        // Only the sends queued when the pass began are served, so sends arriving meanwhile cannot
        // starve posted messages and the scripted user. Serving also stops as soon as the dialog
        // has ended.
        for (size_t n = queue->sent.size(); n > 0 && !ended(); --n)
            progress = ServeOneSent(lk, *queue) || progress;
        if (ended()) break;
        if (!queue->posted.empty()) {
            // The message is copied and popped before unlocking, since dispatching runs window
            // procedures that may touch the queue.
            const PostedMessage m = queue->posted.front();
            queue->posted.pop_front();
            lk.unlock();
            DispatchPosted(m);
            lk.lock();
            progress = true;
            if (ended()) break;
        }
        lk.unlock();
        // The scripted user gets a turn on every pass, even when messages were handled, and its
        // action counts as progress.
        const bool acted = AskUserToAct(dialog);
        lk.lock();
        progress = progress || acted;
        if (progress) {
            deadline = std::chrono::steady_clock::now() + Win().watchdog;
            continue;
        }
        // Sleeps until the deadline unless EndDialog's notify, a new send or a new post wakes it
        // with the predicate true; a wake-up restarts the deadline.
        const bool woken = queue->wake.wait_until(lk, deadline, [&] {
            return ended() || !queue->sent.empty() || !queue->posted.empty();
        });
        if (woken) {
            deadline = std::chrono::steady_clock::now() + Win().watchdog;
            continue;
        }
        // On a timeout the dialog is ended with result -1, and WatchdogFired runs after the lock
        // is released.
        WindowRecord* r = FindWindowRecord(dialog);
        const int templateId = r ? r->templateId : 0;
        if (r) {
            r->ended = true;
            r->result = -1;
        }
        lk.unlock();
        WatchdogFired(DescribeDialog(templateId));
        lk.lock();
        break;
    }
    // A dialog whose record is gone yields -1.
    const WindowRecord* r = FindWindowRecord(dialog);
    return r ? r->result : -1;
}

}  // namespace

INT_PTR DialogBoxParamW(HINSTANCE module, LPCWSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param) {
    // A stale owner handle fails like a failed creation, with -1.
    if (owner && !IsWindow(owner)) return -1;
    bool visible;
    HWND dialog = CreateFromTemplate(module, templateName, owner, proc, param, visible);
    if (!dialog) return -1;
    // The owner takes no input while its modal dialog is open.
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner) EnableWindow(owner, FALSE);
    // A modal dialog is shown whatever its template says about WS_VISIBLE.
    ShowWindow(dialog, SW_SHOW);
    RecordDialog(WinStandIn::EventKind::DialogOpened, dialog, 0);
    const INT_PTR result = RunModalLoop(dialog);
    RecordDialog(WinStandIn::EventKind::DialogEnded, dialog, result);
    if (disableOwner) EnableWindow(owner, TRUE);
    // The dialog is destroyed only after the end event is recorded, so RecordDialog still finds
    // the template id.
    DestroyWindow(dialog);
    return result;
}

HWND CreateDialogParamW(HINSTANCE module, LPCWSTR templateName, HWND parent, DLGPROC proc,
                        LPARAM param) {
    bool visible;
    HWND dialog = CreateFromTemplate(module, templateName, parent, proc, param, visible);
    if (!dialog) return nullptr;
    // A modeless dialog is shown only when its template has WS_VISIBLE; otherwise the caller shows
    // it.
    if (visible) ShowWindow(dialog, SW_SHOW);
    return dialog;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    std::lock_guard<std::mutex> guard(Win().lock);
    WindowRecord* record = FindWindowRecord(dialog);
    if (!record || !record->isDialog) return FALSE;
    // The first result wins: later calls keep it, yet still return TRUE.
    if (!record->ended) {
        record->ended = true;
        record->result = result;
    }
    // Wakes the modal loop of the dialog's own thread, which may be sleeping in wait_until, so
    // that it sees the flag and returns.
    QueueOf(record->thread)->wake.notify_all();
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* record = FindWindowRecord(dialog);
    if (!record) return nullptr;
    // Only direct children are searched, in the record's child order, and the first one with a
    // matching id is returned.
    for (HWND child : record->children) {
        const WindowRecord* c = FindWindowRecord(child);
        if (c && c->id == id) return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* record = FindWindowRecord(window);
    // Returns 0 for an unknown window.
    return record ? record->id : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxChars) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        // With no such control the buffer is left as an empty string, provided it has room for
        // one.
        if (buffer && maxChars > 0) buffer[0] = L'\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(control, buffer, maxChars));
}

LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DLGPROC proc = nullptr;
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        if (const WindowRecord* record = FindWindowRecord(window)) proc = record->dialogProc;
    }
    // Creation messages and WM_NCDESTROY never reach the dialog procedure.
    const bool forDialogProc =
        message != WM_NCCREATE && message != WM_CREATE && message != WM_NCDESTROY;
    if (proc && forDialogProc) {
        // A nonzero return means the procedure handled the message. The result then comes from the
        // return value for ReturnsDirectly messages and from DWLP_MSGRESULT otherwise. A zero
        // return falls through to the handling below.
        const INT_PTR handled = proc(window, message, wParam, lParam);
        if (handled)
            return ReturnsDirectly(message) ? handled : GetWindowLongPtrW(window, DWLP_MSGRESULT);
    }
    switch (message) {
        case WM_NCDESTROY: {
            // The controls that used the template's font are gone by now.
            HFONT font = nullptr;
            {
                std::lock_guard<std::mutex> guard(Win().lock);
                // Swapping leaves null in the record, so the font is deleted only once.
                if (WindowRecord* record = FindWindowRecord(window))
                    std::swap(font, record->templateFont);
            }
            if (font) DeleteObject(font);
            return DefWindowProcW(window, message, wParam, lParam);
        }
        case DM_GETDEFID: {
            std::lock_guard<std::mutex> guard(Win().lock);
            const WindowRecord* record = FindWindowRecord(window);
            // The low word holds the default id and the high word DC_HASDEFID; the result is 0
            // when the window has no record.
            return record ? MAKELPARAM(static_cast<WORD>(record->defaultId), DC_HASDEFID) : 0;
        }
        case DM_SETDEFID: {
            std::lock_guard<std::mutex> guard(Win().lock);
            // The id is stored as given, without checking that any control has it.
            if (WindowRecord* record = FindWindowRecord(window))
                record->defaultId = static_cast<int>(wParam);
            return TRUE;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}
