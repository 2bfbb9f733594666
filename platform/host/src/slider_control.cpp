/*
 * Emulates slider controls for windows of class SliderControl, keeping per-window state in one
 * mutex-guarded table keyed by HWND. Each ISliderControl handed out is only a handle onto that
 * table. A slider can be linked to an edit, whose procedure is swapped for LinkedEditProc so that
 * Enter or focus loss pushes the typed number into the slider, and each value change is shown back
 * in the edit. User values from the edit or Slide are clamped and notify the parent, while
 * SetValue stores caller values as given. Destroying either window drops its entries.
 */
#include "host/slider_control.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>

#include "host/slider_ui.h"
#include "win/window_table.h"

namespace {

// These are the defaults a slider gets the first time any call touches its HWND: value 0 within 0
// to 100.
struct SliderState {
    float value = 0.0f, min = 0.0f, max = 100.0f;
    bool integer = false;
    HWND edit = nullptr;
    EditSpinnerType editType = EDITTYPE_FLOAT;
    bool tooltipOn = false;
    std::wstring tooltip;
};

// An edit linked to a slider: the slider it feeds and the edit's own procedure.
struct EditLink {
    HWND slider = nullptr;
    WNDPROC editProc = nullptr;
};

struct Sliders {
    std::mutex lock;
    std::map<HWND, SliderState> states;
    std::map<HWND, EditLink> links;
    // Counts the handles from GetISlider that have not yet gone back through ReleaseISlider.
    size_t liveInterfaces = 0;
};

Sliders& State() {
    static Sliders* sliders = new Sliders;
    return *sliders;
}

template <typename F>
auto WithState(HWND slider, F f) {
    std::lock_guard<std::mutex> guard(State().lock);
    // operator[] adds default state for a window not seen before. f runs under the non-recursive
    // lock, so it must not call WithState or take the lock again.
    return f(State().states[slider]);
}

bool IsSlider(HWND window) {
    WinStandIn::WindowState s;
    // Recognised by class name alone, the name registered below.
    return WinStandIn::ReadWindow(window, s) && s.className == L"SliderControl";
}

std::wstring FormatValue(float value, bool whole) {
    // Integer forms round to nearest, so 2.5 shows as 3; other forms show three decimals, so 2.5
    // shows as 2.500.
    if (whole) return std::to_wstring(std::lround(value));
    std::wostringstream out;
    out.setf(std::ios::fixed);
    out.precision(3);
    out << value;
    return out.str();
}

// The linked edit shows the value: whole numbers for the integer forms.
void ShowInEdit(HWND slider) {
    HWND edit = nullptr;
    std::wstring text;
    WithState(slider, [&](SliderState& s) {
        edit = s.edit;
        text = FormatValue(s.value, s.editType == EDITTYPE_INT || s.editType == EDITTYPE_POS_INT);
        return 0;
    });
    // The text is set after the lock is released, because WM_SETTEXT reaches LinkedEditProc, which
    // takes the same lock.
    if (edit) SetWindowTextW(edit, text.c_str());
}

// The user's values are clamped to the limits; the caller's are kept as given,
// so that showing a value and reading it back never changes it.
void SetSliderValue(HWND slider, float value, bool notify, bool clamp) {
    WithState(slider, [&](SliderState& s) {
        // With limits 0 to 100, a typed 150 is stored as 100, while SetValue(150) stores 150.
        return s.value = clamp ? std::min(std::max(value, s.min), s.max) : value;
    });
    ShowInEdit(slider);
    if (notify)
        SendMessageW(GetParent(slider), CC_SLIDER_CHANGE,
                     MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(slider)), FALSE),
                     reinterpret_cast<LPARAM>(slider));
}

// The user's text in a linked edit becomes the slider's value (within its
// limits); text that is not a number gives the edit back the current value.
void TakeTypedValue(HWND edit, HWND slider) {
    // The buffer holds one extra wchar for the terminator, then shrinks to the length actually
    // copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    wchar_t* end = nullptr;
    const float value = std::wcstof(text.c_str(), &end);
    // The whole text must parse: "12abc" leaves end on 'a' and is refused, as are empty text, inf
    // and nan.
    if (text.empty() || !end || *end != L'\0' || !std::isfinite(value))
        ShowInEdit(slider);
    else
        SetSliderValue(slider, value, true, true);
}

LRESULT CALLBACK LinkedEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    EditLink link;
    {
        // The link is copied out and the lock released before the edit's own procedure runs, since
        // that procedure may call back into these functions.
        std::lock_guard<std::mutex> guard(State().lock);
        auto it = State().links.find(edit);
        if (it == State().links.end()) return DefWindowProcW(edit, message, wParam, lParam);
        link = it->second;
        // On the edit's last message the link is erased, but this message still goes on to the
        // edit's own procedure.
        if (message == WM_NCDESTROY) State().links.erase(it);
    }
    // Enter is taken only from an enabled edit, while focus loss always commits the text.
    const bool enter = message == WM_CHAR && wParam == L'\r' && IsWindowEnabled(edit);
    if (enter || message == WM_KILLFOCUS) TakeTypedValue(edit, link.slider);
    return CallWindowProcW(link.editProc, edit, message, wParam, lParam);
}

// Gives a linked edit its own procedure back (the slider goes first, or
// links another edit).
void Unlink(HWND slider) {
    HWND edit = nullptr;
    WNDPROC proc = nullptr;
    {
        std::lock_guard<std::mutex> guard(State().lock);
        // LinkToEdit unlinks before linking, so the first match is this slider's only edit.
        for (auto it = State().links.begin(); it != State().links.end(); ++it)
            if (it->second.slider == slider) {
                edit = it->first;
                proc = it->second.editProc;
                State().links.erase(it);
                break;
            }
    }
    // If the edit is already destroyed, there is no procedure to restore.
    if (edit && IsWindow(edit)) SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
}

LRESULT CALLBACK SliderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY) {
        // On the slider's last message its link and state go with it.
        Unlink(window);
        std::lock_guard<std::mutex> guard(State().lock);
        State().states.erase(window);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Registered once per process, before any test runs, as a class of no module.
const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = SliderProc;
    wc.lpszClassName = L"SliderControl";
    RegisterClassExW(&wc);
    return true;
}();

class Slider : public ISliderControl {
public:
    explicit Slider(HWND window) : window_(window) {}
    HWND GetHwnd() override { return window_; }
    void Enable(BOOL onOff) override { EnableWindow(window_, onOff); }
    void Disable() override { EnableWindow(window_, FALSE); }
    BOOL IsEnabled() override { return IsWindowEnabled(window_); }
    void SetTooltip(bool onOff, const MCHAR* text) override {
        WithState(window_, [&](SliderState& s) {
            s.tooltipOn = onOff;
            // A null text clears the tip.
            s.tooltip = text ? text : L"";
            return 0;
        });
    }
    float GetFVal() override {
        return WithState(window_, [](SliderState& s) { return s.value; });
    }
    int GetIVal() override {
        return WithState(window_, [](SliderState& s) { return static_cast<int>(std::lround(s.value)); });
    }
    void SetLimits(float min, float max, BOOL limitCurValue) override {
        WithState(window_, [&](SliderState& s) {
            s.min = min;
            s.max = max;
            // Float limits clear the integer flag; the int overload sets it again afterwards.
            s.integer = false;
            if (limitCurValue) s.value = std::min(std::max(s.value, min), max);
            return 0;
        });
        ShowInEdit(window_);
    }
    void SetLimits(int min, int max, BOOL limitCurValue) override {
        SetLimits(static_cast<float>(min), static_cast<float>(max), limitCurValue);
        WithState(window_, [](SliderState& s) { return s.integer = true; });
    }
    void SetValue(float value, int notify) override {
        SetSliderValue(window_, value, notify != 0, false);
    }
    void SetValue(int value, int notify) override { SetValue(static_cast<float>(value), notify); }
    void LinkToEdit(HWND edit, EditSpinnerType type) override {
        Unlink(window_);
        // An edit that is not a window is still recorded as the display target, but its procedure
        // is not replaced.
        WithState(window_, [&](SliderState& s) {
            s.edit = edit;
            s.editType = type;
            return 0;
        });
        if (IsWindow(edit)) {
            const WNDPROC proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC));
            {
                std::lock_guard<std::mutex> guard(State().lock);
                // The edit's current procedure is saved before being replaced, so Unlink and
                // LinkedEditProc can hand messages back to it.
                State().links[edit] = {window_, proc};
            }
            SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LinkedEditProc));
        }
        ShowInEdit(window_);
    }

private:
    HWND window_;
};

}  // namespace

// Each call makes a new handle; handles for the same window share its state, and each one goes
// back through ReleaseISlider.
ISliderControl* GetISlider(HWND window) {
    if (!IsSlider(window)) return nullptr;
    std::lock_guard<std::mutex> guard(State().lock);
    ++State().liveInterfaces;
    return new Slider(window);
}

void ReleaseISlider(ISliderControl* slider) {
    if (!slider) return;
    delete slider;
    std::lock_guard<std::mutex> guard(State().lock);
    --State().liveInterfaces;
}

namespace HostApp {

size_t LiveSliderInterfaces() {
    std::lock_guard<std::mutex> guard(State().lock);
    return State().liveInterfaces;
}

std::wstring DescribeSlider(HWND window) {
    if (!IsSlider(window)) return {};
    std::lock_guard<std::mutex> guard(State().lock);
    auto it = State().states.find(window);
    // Reads without creating state, so an unknown slider is described as "value 0.000".
    const SliderState s = it == State().states.end() ? SliderState() : it->second;
    std::wstring out = L"value " + FormatValue(s.value, false);
    if (s.tooltipOn) out += L" tip \"" + s.tooltip + L"\"";
    return out;
}

// Acts as a user drag: it is refused on a disabled slider and is otherwise clamped and notifies
// the parent.
bool Slide(HWND slider, float value) {
    if (!IsSlider(slider) || !IsWindowEnabled(slider)) return false;
    SetSliderValue(slider, value, true, true);
    return true;
}

}  // namespace HostApp
