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
    // Spinners.
    float value = 0.0f, min = 0.0f, max = 100.0f, scale = 0.1f;
    bool integer = false;
    HWND edit = nullptr;
    EditSpinnerType editType = EDITTYPE_FLOAT;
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

std::wstring FormatFloat(float value, int precision) {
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

// Typed characters go at the end of the text; Enter tells the parent.
LRESULT CALLBACK CustEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CHAR) return CustomControlProc(window, message, wParam, lParam);
    if (!IsWindowEnabled(window)) return 0;
    if (wParam == L'\r') {
        SendMessageW(GetParent(window), WM_CUSTEDIT_ENTER,
                     static_cast<WPARAM>(GetDlgCtrlID(window)), reinterpret_cast<LPARAM>(window));
        return 0;
    }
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
    float GetFVal() override {
        return WithState(window_, [](ControlState& s) { return s.value; });
    }
    int GetIVal() override {
        return WithState(window_, [](ControlState& s) { return static_cast<int>(std::lround(s.value)); });
    }
    void SetLimits(float min, float max, BOOL limitCurValue) override {
        WithState(window_, [&](ControlState& s) {
            s.min = min;
            s.max = max;
            s.integer = false;
            if (limitCurValue) s.value = std::min(std::max(s.value, min), max);
            return 0;
        });
        ShowInEdit();
    }
    void SetLimits(int min, int max, BOOL limitCurValue) override {
        SetLimits(static_cast<float>(min), static_cast<float>(max), limitCurValue);
        WithState(window_, [](ControlState& s) { return s.integer = true; });
    }
    void SetScale(float scale) override {
        WithState(window_, [&](ControlState& s) { return s.scale = scale; });
    }
    void SetValue(float value, int notify) override {
        WithState(window_, [&](ControlState& s) {
            return s.value = std::min(std::max(value, s.min), s.max);
        });
        ShowInEdit();
        if (notify)
            SendMessageW(GetParent(window_), CC_SPINNER_CHANGE,
                         MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window_)), FALSE),
                         reinterpret_cast<LPARAM>(window_));
    }
    void SetValue(int value, int notify) override { SetValue(static_cast<float>(value), notify); }
    void LinkToEdit(HWND edit, EditSpinnerType type) override {
        WithState(window_, [&](ControlState& s) {
            s.edit = edit;
            s.editType = type;
            return 0;
        });
        ShowInEdit();
    }

    // The linked edit shows the value: whole numbers for the integer forms.
    void ShowInEdit() {
        HWND edit = nullptr;
        std::wstring text;
        WithState(window_, [&](ControlState& s) {
            edit = s.edit;
            const bool whole = s.editType == EDITTYPE_INT || s.editType == EDITTYPE_POS_INT;
            text = whole ? std::to_wstring(std::lround(s.value)) : FormatFloat(s.value, 3);
            return 0;
        });
        if (edit) SetWindowTextW(edit, text.c_str());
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
    Spinner control(spinner);
    const float step = WithState(spinner, [](ControlState& s) { return s.integer ? std::max(1.0f, std::round(s.scale)) : s.scale; });
    control.SetValue(control.GetFVal() + step * static_cast<float>(clicks), TRUE);
    SendMessageW(GetParent(spinner), CC_SPINNER_BUTTONUP,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(spinner)), TRUE),
                 reinterpret_cast<LPARAM>(spinner));
    return true;
}

}  // namespace HostApp
