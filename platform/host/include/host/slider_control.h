// The host's slider control ("SliderControl"): a value dragged between two
// limits, optionally shown in a linked custom edit, whose typed value the
// slider takes on Enter or when the edit loses the focus. Its interface
// object comes from GetISlider and goes back through ReleaseISlider.
#pragma once

#include "host/custom_controls.h"
#include "host/types.h"
#include "win_api.h"

// Sent to a slider's parent when its value changes with notification
// (wParam: MAKEWPARAM(id, FALSE), lParam: the slider's window).
constexpr UINT CC_SLIDER_CHANGE = WM_USER + 611;

class ISliderControl : public ICustomControl {
public:
    virtual float GetFVal() = 0;
    virtual int GetIVal() = 0;
    // With limitCurValue the current value is clamped into the new limits.
    virtual void SetLimits(float min, float max, BOOL limitCurValue = TRUE) = 0;
    virtual void SetLimits(int min, int max, BOOL limitCurValue = TRUE) = 0;
    // Kept as given, even outside the limits (only the user's drag and typing
    // are clamped); notify sends CC_SLIDER_CHANGE to the parent.
    virtual void SetValue(float value, int notify) = 0;
    virtual void SetValue(int value, int notify) = 0;
    // The edit (a "CustEdit") shows the value in the given form from now on,
    // and what the user types there becomes the slider's value.
    virtual void LinkToEdit(HWND edit, EditSpinnerType type) = 0;
};

// Null for a window that is not a slider.
ISliderControl* GetISlider(HWND window);
void ReleaseISlider(ISliderControl* slider);
