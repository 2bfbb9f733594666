#include "host/custom_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>

#include "host/host_ui.h"
#include "win/window_table.h"

namespace {

// What a custom control keeps beyond its window: one record per live window.
struct ControlState {
    bool bold = false;
    bool tooltipOn = false;
    std::wstring tooltip;
    // Spinners. A double holds every float and every int a caller sets
    // exactly, so a value reads back as it was set.
    double value = 0.0;
    float min = 0.0f, max = 100.0f, scale = 0.1f;
    HWND edit = nullptr;
    // Whether the spinner is whole-numbered comes from this form, not from
    // the type its limits were given in.
    EditSpinnerType editType = EDITTYPE_FLOAT;
    // Edits linked to a spinner: the spinner, and whether the user typed
    // since the edit last showed its value.
    HWND spinner = nullptr;
    bool typed = false;
};

struct Controls {
    std::mutex lock;
    std::map<HWND, ControlState> states;
    size_t liveInterfaces = 0;
};

Controls& State() {
    static Controls* controls = new Controls;
    return *controls;
}

template <typename F>
auto WithState(HWND window, F f) {
    std::lock_guard<std::mutex> guard(State().lock);
    return f(State().states[window]);
}

std::wstring ClassOf(HWND window) {
    WinStandIn::WindowState s;
    return WinStandIn::ReadWindow(window, s) ? s.className : std::wstring();
}

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring FormatFloat(double value, int precision) {
    std::wostringstream out;
    out.setf(std::ios::fixed);
    out.precision(precision);
    out << value;
    return out.str();
}

LRESULT CALLBACK CustomControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY) {
        std::lock_guard<std::mutex> guard(State().lock);
        State().states.erase(window);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool IsWhole(EditSpinnerType type) { return type == EDITTYPE_INT || type == EDITTYPE_POS_INT; }

// The text a spinner's edit shows for its value: whole numbers for the
// integer forms.
std::wstring ValueText(const ControlState& spinner) {
    return IsWhole(spinner.editType) ? std::to_wstring(std::llround(spinner.value))
                                     : FormatFloat(spinner.value, 3);
}

void ShowSpinnerValue(HWND spinner) {
    HWND edit = nullptr;
    std::wstring text;
    WithState(spinner, [&](ControlState& s) {
        edit = s.edit;
        text = ValueText(s);
        return 0;
    });
    if (!edit) return;
    SetWindowTextW(edit, text.c_str());
    WithState(edit, [](ControlState& s) { return s.typed = false; });
}

void NotifySpinnerChange(HWND spinner) {
    SendMessageW(GetParent(spinner), CC_SPINNER_CHANGE,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(spinner)), FALSE),
                 reinterpret_cast<LPARAM>(spinner));
}

// What the user typed into a spinner's edit becomes the spinner's value,
// kept within its limits; text that is no number gives the value back to
// the edit. Nothing happens unless the user typed since the edit last
// showed the value, so passing through an edit never moves a value that
// code set outside the limits.
void CommitTypedValue(HWND edit) {
    HWND spinner = nullptr;
    const bool typed = WithState(edit, [&](ControlState& s) {
        spinner = s.spinner;
        return s.typed;
    });
    if (!typed || !spinner || ClassOf(spinner) != L"SpinnerControl") return;
    const std::wstring text = TextOf(edit);
    wchar_t* end = nullptr;
    const double typedValue = std::wcstod(text.c_str(), &end);
    const bool number = !text.empty() && end && *end == L'\0' && std::isfinite(typedValue);
    bool changed = false;
    if (number) {
        WithState(spinner, [&](ControlState& s) {
            double v = std::min(std::max(typedValue, static_cast<double>(s.min)),
                                static_cast<double>(s.max));
            if (IsWhole(s.editType)) v = std::round(v);
            changed = v != s.value;
            s.value = v;
            return 0;
        });
    }
    ShowSpinnerValue(spinner);
    if (changed) NotifySpinnerChange(spinner);
}

// Typed characters go at the end of the text; Enter tells the parent. In a
// spinner's edit, Enter and leaving the edit hand the typed value to the
// spinner first.
LRESULT CALLBACK CustEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KILLFOCUS) CommitTypedValue(window);
    if (message != WM_CHAR) return CustomControlProc(window, message, wParam, lParam);
    if (!IsWindowEnabled(window)) return 0;
    if (wParam == L'\r') {
        CommitTypedValue(window);
        SendMessageW(GetParent(window), WM_CUSTEDIT_ENTER,
                     static_cast<WPARAM>(GetDlgCtrlID(window)), reinterpret_cast<LPARAM>(window));
        return 0;
    }
    WithState(window, [](ControlState& s) { return s.typed = true; });
    std::wstring text = TextOf(window);
    if (wParam == 0x08) {
        if (!text.empty()) text.pop_back();
    } else if (wParam >= 0x20) {
        text.push_back(static_cast<wchar_t>(wParam));
    }
    SetWindowTextW(window, text.c_str());
    return 0;
}

// Registered once per process, before any test runs, as classes of no module.
const bool registered = [] {
    const struct {
        const wchar_t* name;
        WNDPROC proc;
    } classes[] = {{L"CustEdit", CustEditProc},
                   {L"SpinnerControl", CustomControlProc},
                   {L"CustStatus", CustomControlProc}};
    for (const auto& c : classes) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = c.proc;
        wc.lpszClassName = c.name;
        RegisterClassExW(&wc);
    }
    return true;
}();

template <typename Base>
class ControlBase : public Base {
public:
    explicit ControlBase(HWND window) : window_(window) {}
    HWND GetHwnd() override { return window_; }
    void Enable(BOOL onOff) override { EnableWindow(window_, onOff); }
    void Disable() override { EnableWindow(window_, FALSE); }
    BOOL IsEnabled() override { return IsWindowEnabled(window_); }
    void SetTooltip(bool onOff, const MCHAR* text) override {
        WithState(window_, [&](ControlState& s) {
            s.tooltipOn = onOff;
            s.tooltip = text ? text : L"";
            return 0;
        });
    }

protected:
    HWND window_;
};

class CustEdit : public ControlBase<ICustEdit> {
public:
    using ControlBase::ControlBase;
    void GetText(MCHAR* text, int maxChars) override { GetWindowTextW(window_, text, maxChars); }
    void GetText(MSTR& text) override { text = TextOf(window_); }
    void SetText(const MCHAR* text) override { SetWindowTextW(window_, text); }
    void SetText(int value) override { SetWindowTextW(window_, std::to_wstring(value).c_str()); }
    void SetText(float value, int precision) override {
        SetWindowTextW(window_, FormatFloat(value, precision).c_str());
    }
    int GetInt(BOOL* valid) override {
        const std::wstring text = TextOf(window_);
        wchar_t* end = nullptr;
        const long v = std::wcstol(text.c_str(), &end, 10);
        const bool ok = !text.empty() && end && *end == L'\0';
        if (valid) *valid = ok;
        return ok ? static_cast<int>(v) : 0;
    }
    float GetFloat(BOOL* valid) override {
        const std::wstring text = TextOf(window_);
        wchar_t* end = nullptr;
        const float v = std::wcstof(text.c_str(), &end);
        const bool ok = !text.empty() && end && *end == L'\0';
        if (valid) *valid = ok;
        return ok ? v : 0.0f;
    }
    void SetBold(BOOL onOff) override {
        WithState(window_, [&](ControlState& s) { return s.bold = onOff != FALSE; });
    }
};

class Spinner : public ControlBase<ISpinnerControl> {
public:
    using ControlBase::ControlBase;
    // The interface enables and disables the linked edit with the spinner;
    // EnableWindow on the spinner's own window leaves the edit as it is.
    void Enable(BOOL onOff) override {
        EnableWindow(window_, onOff);
        HWND edit = WithState(window_, [](ControlState& s) { return s.edit; });
        if (edit && ClassOf(edit) == L"CustEdit") EnableWindow(edit, onOff);
    }
    void Disable() override { Enable(FALSE); }
    float GetFVal() override {
        return WithState(window_, [](ControlState& s) { return static_cast<float>(s.value); });
    }
    int GetIVal() override {
        return WithState(window_, [](ControlState& s) { return static_cast<int>(std::llround(s.value)); });
    }
    void SetLimits(float min, float max, BOOL limitCurValue) override {
        WithState(window_, [&](ControlState& s) {
            s.min = min;
            s.max = max;
            if (limitCurValue) s.value = std::min(std::max(s.value, double{min}), double{max});
            return 0;
        });
        ShowSpinnerValue(window_);
    }
    void SetLimits(int min, int max, BOOL limitCurValue) override {
        SetLimits(static_cast<float>(min), static_cast<float>(max), limitCurValue);
    }
    void SetScale(float scale) override {
        WithState(window_, [&](ControlState& s) { return s.scale = scale; });
    }
    void SetValue(float value, int notify) override { Set(value, notify); }
    void SetValue(int value, int notify) override { Set(value, notify); }
    void LinkToEdit(HWND edit, EditSpinnerType type) override {
        WithState(window_, [&](ControlState& s) {
            s.edit = edit;
            s.editType = type;
            return 0;
        });
        if (ClassOf(edit) == L"CustEdit") {
            WithState(edit, [&](ControlState& s) { return s.spinner = window_; });
            EnableWindow(edit, IsWindowEnabled(window_));
        }
        ShowSpinnerValue(window_);
    }

private:
    // Code may set any value: only the user's spins and typing keep to the
    // limits, so a value shown and read back is the value that was shown.
    void Set(double value, int notify) {
        WithState(window_, [&](ControlState& s) { return s.value = value; });
        ShowSpinnerValue(window_);
        if (notify) NotifySpinnerChange(window_);
    }
};

class CustStatus : public ControlBase<ICustStatus> {
public:
    using ControlBase::ControlBase;
    void SetText(const MCHAR* text) override { SetWindowTextW(window_, text); }
    void GetText(MCHAR* text, int maxChars) override { GetWindowTextW(window_, text, maxChars); }
};

template <typename T>
T* Get(HWND window, const wchar_t* className) {
    if (!IsWindow(window) || ClassOf(window) != className) return nullptr;
    std::lock_guard<std::mutex> guard(State().lock);
    ++State().liveInterfaces;
    return new T(window);
}

void Release(ICustomControl* control) {
    if (!control) return;
    delete control;
    std::lock_guard<std::mutex> guard(State().lock);
    --State().liveInterfaces;
}

}  // namespace

ICustEdit* GetICustEdit(HWND window) { return Get<CustEdit>(window, L"CustEdit"); }
void ReleaseICustEdit(ICustEdit* edit) { Release(edit); }
ISpinnerControl* GetISpinner(HWND window) { return Get<Spinner>(window, L"SpinnerControl"); }
void ReleaseISpinner(ISpinnerControl* spinner) { Release(spinner); }
ICustStatus* GetICustStatus(HWND window) { return Get<CustStatus>(window, L"CustStatus"); }
void ReleaseICustStatus(ICustStatus* status) { Release(status); }

namespace HostApp {

size_t LiveControlInterfaces() {
    std::lock_guard<std::mutex> guard(State().lock);
    return State().liveInterfaces;
}

std::wstring DescribeCustomControl(HWND window) {
    const std::wstring cls = ClassOf(window);
    if (cls != L"CustEdit" && cls != L"SpinnerControl" && cls != L"CustStatus") return {};
    std::lock_guard<std::mutex> guard(State().lock);
    auto it = State().states.find(window);
    if (it == State().states.end()) return {};
    const ControlState& s = it->second;
    std::wstring out;
    auto add = [&](const std::wstring& part) { out += (out.empty() ? L"" : L" ") + part; };
    if (s.bold) add(L"bold");
    if (cls == L"SpinnerControl") add(L"value " + FormatFloat(s.value, 3));
    if (s.tooltipOn) add(L"tip \"" + s.tooltip + L"\"");
    return out;
}

bool Spin(HWND spinner, int clicks) {
    if (ClassOf(spinner) != L"SpinnerControl" || !IsWindowEnabled(spinner)) return false;
    WithState(spinner, [&](ControlState& s) {
        const bool whole = IsWhole(s.editType);
        const double step = whole ? std::max(1.0f, std::round(s.scale)) : s.scale;
        double v = s.value + step * clicks;
        if (whole) v = std::round(v);
        return s.value = std::min(std::max(v, double{s.min}), double{s.max});
    });
    ShowSpinnerValue(spinner);
    NotifySpinnerChange(spinner);
    SendMessageW(GetParent(spinner), CC_SPINNER_BUTTONUP,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(spinner)), TRUE),
                 reinterpret_cast<LPARAM>(spinner));
    return true;
}

}  // namespace HostApp
