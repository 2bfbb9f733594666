// The host's custom controls: custom edits ("CustEdit"), spinners
// ("SpinnerControl") and status cells ("CustStatus"). Their windows come from
// dialog templates or CreateWindowExW; their interface objects come from the
// Get functions and must each go back through the matching Release.
#pragma once

#include "host/types.h"
#include "win_api.h"

// Sent to a custom edit's parent when the user presses Enter in it
// (wParam: the edit's id, lParam: its window).
constexpr UINT WM_CUSTEDIT_ENTER = WM_USER + 685;
// Sent to a spinner's parent while its value changes (wParam: MAKEWPARAM(id,
// dragging)) and when its button is released (wParam: MAKEWPARAM(id, changed)).
constexpr UINT CC_SPINNER_CHANGE = WM_USER + 600;
constexpr UINT CC_SPINNER_BUTTONDOWN = WM_USER + 601;
constexpr UINT CC_SPINNER_BUTTONUP = WM_USER + 602;

// How a spinner shows its value in the edit it is linked to.
enum EditSpinnerType {
    EDITTYPE_INT = 1,
    EDITTYPE_FLOAT = 2,
    EDITTYPE_UNIVERSE = 3,
    EDITTYPE_POS_FLOAT = 4,
    EDITTYPE_POS_UNIVERSE = 5,
    EDITTYPE_POS_INT = 6,
};

class ICustomControl {
public:
    virtual ~ICustomControl() = default;
    virtual HWND GetHwnd() = 0;
    virtual void Enable(BOOL onOff = TRUE) = 0;
    virtual void Disable() = 0;
    virtual BOOL IsEnabled() = 0;
    virtual void SetTooltip(bool onOff, const MCHAR* text) = 0;
};

class ICustEdit : public ICustomControl {
public:
    // Copies at most maxChars - 1 characters and a terminator.
    virtual void GetText(MCHAR* text, int maxChars) = 0;
    virtual void GetText(MSTR& text) = 0;
    virtual void SetText(const MCHAR* text) = 0;
    virtual void SetText(int value) = 0;
    virtual void SetText(float value, int precision = 3) = 0;
    // 0 (and *valid FALSE) when the text is not a whole number.
    virtual int GetInt(BOOL* valid = nullptr) = 0;
    virtual float GetFloat(BOOL* valid = nullptr) = 0;
    virtual void SetBold(BOOL onOff) = 0;
};

class ISpinnerControl : public ICustomControl {
public:
    virtual float GetFVal() = 0;
    virtual int GetIVal() = 0;
    // With limitCurValue the current value is clamped into the new limits.
    // Limits given as ints do not make a spinner whole-numbered: the edit
    // form given to LinkToEdit does (EDITTYPE_INT, EDITTYPE_POS_INT); a
    // spinner linked otherwise, or not linked, holds fractions.
    virtual void SetLimits(float min, float max, BOOL limitCurValue = TRUE) = 0;
    virtual void SetLimits(int min, int max, BOOL limitCurValue = TRUE) = 0;
    // The step of one click.
    virtual void SetScale(float scale) = 0;
    // Taken as given, even outside the limits (only the user's spins and
    // typing keep to them); notify sends CC_SPINNER_CHANGE to the parent.
    virtual void SetValue(float value, int notify) = 0;
    virtual void SetValue(int value, int notify) = 0;
    // The edit (a "CustEdit") then shows the value in the given form, is
    // enabled and disabled with the spinner through Enable and Disable (not
    // by EnableWindow on the spinner's own window), and hands what the user
    // types (on Enter or when the edit loses the focus) to the spinner.
    virtual void LinkToEdit(HWND edit, EditSpinnerType type) = 0;
};

class ICustStatus : public ICustomControl {
public:
    virtual void SetText(const MCHAR* text) = 0;
    virtual void GetText(MCHAR* text, int maxChars) = 0;
};

// Null for a window that is not of the control's class.
ICustEdit* GetICustEdit(HWND window);
void ReleaseICustEdit(ICustEdit* edit);
ISpinnerControl* GetISpinner(HWND window);
void ReleaseISpinner(ISpinnerControl* spinner);
ICustStatus* GetICustStatus(HWND window);
void ReleaseICustStatus(ICustStatus* status);
