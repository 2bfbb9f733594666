/*
 * Runs the Active Group Parameters rollout: eleven spinners, three texture rule rows and an
 * orientation choice that together show one group of the edited object. Opening the dialog builds
 * the spinners from a table, adds tooltips and loads the active group; closing releases them.
 * Values move between the controls and a group only when LoadGroupControls and StoreGroupControls
 * are called, while button clicks only enable or disable dependent controls. All state lives in
 * one function-local object. Storing is refused until a group has been loaded, so controls that
 * show no group never overwrite one. Direction and variance doubles are shown as floats but kept
 * exact when left unedited.
 */
#include "ui/ParametersRollout.h"

#include <array>
#include <vector>

#include "host_sdk.h"
#include "settings/Group.h"
#include "ui/DialogProcHolders.h"
#include "ui/IScatterObject.h"
#include "ui/RolloutFramework.h"

namespace Cobblane {

namespace {

// Indexes kSpinners and both of the state's arrays, so this order must match the rows of
// kSpinners.
enum Spinner {
    kMinScale,
    kMaxScale,
    kMinDistance,
    kMaxDistance,
    kLimit,
    kSeed,
    kDirectionX,
    kDirectionY,
    kDirectionZ,
    kVarianceLeft,
    kVarianceRight,
    kSpinnerCount
};

// When integer is set, the int overloads of SetLimits and SetValue are used, so min, max and
// initial are truncated to int for that row.
struct SpinnerSpec {
    int spinner;
    int edit;
    EditSpinnerType type;
    bool integer;
    float min, max;
    float scale;  // 0: the host's default step
    float initial;
    const wchar_t* tip;
};

// Rows follow Spinner order. For example, the limit row allows 1 to 1000000 in steps of 1 and
// starts at 10000, and the three direction rows start at (0, 0, 1).
const SpinnerSpec kSpinners[kSpinnerCount] = {
    {1029, 1490, EDITTYPE_FLOAT, false, 1e-6f, 1e8f, 0.0f, 1.0f,
     L"Minimum scale of distributed models"},
    {1024, 1501, EDITTYPE_FLOAT, false, 1e-6f, 1e8f, 0.0f, 1.0f,
     L"Maximum scale of distributed models"},
    {1025, 1491, EDITTYPE_POS_UNIVERSE, false, 0.0f, 999999.0f, 0.0f, 1.0f,
     L"Minimum distance between two models"},
    {1026, 1503, EDITTYPE_POS_UNIVERSE, false, 0.0f, 999999.0f, 0.0f, 1.0f,
     L"Maximum distance between two models"},
    {1017, 1492, EDITTYPE_INT, true, 1.0f, 1000000.0f, 1.0f, 10000.0f,
     L"Limit number of models generated in this group"},
    {1018, 1493, EDITTYPE_INT, true, 0.0f, 1000000.0f, 1.0f, 123456.0f, nullptr},
    {1019, 1494, EDITTYPE_FLOAT, false, -10.0f, 10.0f, 0.05f, 0.0f, nullptr},
    {1020, 1495, EDITTYPE_FLOAT, false, -10.0f, 10.0f, 0.05f, 0.0f, nullptr},
    {1021, 1496, EDITTYPE_FLOAT, false, -10.0f, 10.0f, 0.05f, 1.0f, nullptr},
    {1022, 1497, EDITTYPE_FLOAT, false, 0.0f, 1.0f, 0.05f, 0.0f, nullptr},
    {1027, 1498, EDITTYPE_FLOAT, false, 0.0f, 1.0f, 0.05f, 0.0f, nullptr},
};

// Control ids.
constexpr int kTitle = 1072;
// Each texture rule has a use box, an invert box and a slot combo; the use box enables the other
// two.
constexpr int kMaskUse = 1061, kMaskInvert = 1109, kMaskCombo = 1055;
constexpr int kScaleUse = 1051, kScaleInvert = 1110, kScaleCombo = 1052;
constexpr int kDistanceUse = 1050, kDistanceInvert = 1111, kDistanceCombo = 1053;
constexpr int kUseLimit = 1057;
// The two orientation radio buttons. Only kSpecify leaves the direction controls enabled.
constexpr int kRandom = 1058, kSpecify = 1059;
// The direction rule's labels, "Forward Direction" to "Right", one range of ids.
constexpr int kFirstDirectionLabel = 1084, kLastDirectionLabel = 1090;
// The range and seed labels "Min" to "Seed".
constexpr int kFirstRangeLabel = 1094, kLastRangeLabel = 1098;

struct Tip {
    int id;
    const wchar_t* text;
};
// Tooltips for plain controls; spinners get theirs from kSpinners through SetSpinnerTooltip.
const Tip kTips[] = {
    {kMaskUse, L"Use texture as a probability mask for distribution"},
    {kMaskInvert, L"Invert texture values"},
    {kScaleInvert, L"Invert texture values"},
    {kDistanceInvert, L"Invert texture values"},
    {kScaleUse, L"Use texture to define scale of distributed models"},
    {kDistanceUse, L"Use texture to define distance between distributed models"},
    {kUseLimit, L"Limit number of models generated in this group"},
    {kMaskCombo, L"Select texture as a probability mask for distribution"},
    {kScaleCombo, L"Select texture to define scale of distributed models"},
    {kDistanceCombo, L"Select texture to define distance between distributed models"},
    {kRandom, L"Rotate distributed models around their Z axis"},
    {kSpecify, L"Align Y axis of distributed models along vector"},
};

// The direction and variance spinners narrow the group's doubles to float.
constexpr Spinner kDoubleSpinners[] = {kDirectionX, kDirectionY, kDirectionZ, kVarianceLeft,
                                       kVarianceRight};

// open and dialog hold from WM_INITDIALOG to WM_DESTROY. boldFont is owned here and deleted on
// close.
struct ParametersState {
    bool open = false;
    HWND dialog = nullptr;
    HFONT boldFont = nullptr;
    // An entry stays null when no spinner could be obtained. Store and Load refuse unless every
    // entry is present, and the enable code checks each entry on its own.
    std::array<ISpinnerControl*, kSpinnerCount> spinners{};
    // Whether the controls show a group: controls that show none hold
    // nothing of any group and are never stored.
    bool showsGroup = false;
    // The exact values last shown by the direction and variance spinners.
    std::array<double, kSpinnerCount> shown{};
};

// An object, not a pointer: it goes with the module when the host unloads it.
ParametersState& State() {
    // Built on first use, so the rollout starts out closed and showing no group.
    static ParametersState state;
    return state;
}

// The edited object as the Parameters holder sees it; every caller checks it for null.
IScatterObject* Edited() { return theParametersDialogProc.GetScatterObject(); }

HWND Item(int id) { return GetDlgItem(State().dialog, id); }

// Any state other than BST_CHECKED, indeterminate included, reads as unticked.
bool Ticked(int id) { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Tick(int id, bool on) {
    SendMessageW(Item(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void EnableItem(int id, bool enable) { EnableWindow(Item(id), enable ? TRUE : FALSE); }

bool AllSpinners() {
    for (ISpinnerControl* s : State().spinners)
        if (!s) return false;
    return true;
}

ISpinnerControl* Spin(Spinner s) { return State().spinners[s]; }

// While a spinner still holds the float it was shown, the group keeps its
// own double: showing a group and storing it back changes nothing.
double Widened(Spinner s) {
    const float value = Spin(s)->GetFVal();
    const double shown = State().shown[s];
    // Example: a direction.x of 0.1 is shown as 0.1f. While the spinner still reads 0.1f, the
    // stored double 0.1 comes back. Once the user types 0.2, the float 0.2f is widened and stored
    // instead.
    return value == static_cast<float>(shown) ? shown : static_cast<double>(value);
}

void ShowDouble(Spinner s, double value) {
    // Records the double before the float is shown, so Widened can tell whether the spinner still
    // holds what it was given.
    State().shown[s] = value;
    Spin(s)->SetValue(static_cast<float>(value), TRUE);
}

void EnableDirectionControls(bool enable) {
    for (int id = kFirstDirectionLabel; id <= kLastDirectionLabel; ++id) EnableItem(id, enable);
    for (Spinner s : kDoubleSpinners)
        if (Spin(s)) Spin(s)->Enable(enable ? TRUE : FALSE);
    // Repaints the whole dialog so the labels appear in their new state.
    InvalidateRect(State().dialog, nullptr, TRUE);
}

void EnableTextureRows(bool mask, bool scale, bool distance) {
    EnableItem(kMaskInvert, mask);
    EnableItem(kMaskCombo, mask);
    EnableItem(kScaleInvert, scale);
    EnableItem(kScaleCombo, scale);
    EnableItem(kDistanceInvert, distance);
    EnableItem(kDistanceCombo, distance);
}

// A combo with no selection leaves the block's slot unchanged, and an index past the slot list
// stores an empty TextureSlot. This depends on the combo listing slots in the order
// LoadGroupControls added them.
void StoreSlot(int combo, TextureBlock& block, const std::vector<TextureSlot>& slots) {
    const LRESULT k = SendMessageW(Item(combo), CB_GETCURSEL, 0, 0);
    if (k == CB_ERR) return;
    block.slot = static_cast<size_t>(k) < slots.size() ? slots[static_cast<size_t>(k)] : TextureSlot();
}

// Copies the title's current font at bold weight. If anything fails, the title keeps its font and
// boldFont stays null, which CloseRollout allows for.
void MakeTitleBold() {
    ParametersState& r = State();
    HWND title = Item(kTitle);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(title, WM_GETFONT, 0, 0));
    LOGFONTW bold{};
    if (!font || !GetObjectW(font, sizeof(bold), &bold)) return;
    bold.lfWeight = FW_BOLD;
    r.boldFont = CreateFontIndirectW(&bold);
    if (r.boldFont) SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(r.boldFont), TRUE);
}

// open is set first, so the LoadGroupControls call at the end passes its open check. Each shown
// value starts at its spinner's initial value, giving Widened a baseline before any group is
// loaded.
void OpenRollout(HWND dialog) {
    ParametersState& r = State();
    r.open = true;
    r.dialog = dialog;
    MakeTitleBold();
    for (int i = 0; i < kSpinnerCount; ++i) {
        const SpinnerSpec& spec = kSpinners[i];
        ISpinnerControl* spinner = GetISpinner(Item(spec.spinner));
        r.spinners[static_cast<size_t>(i)] = spinner;
        r.shown[static_cast<size_t>(i)] = spec.initial;
        // A missing spinner stays null, and AllSpinners then makes load and store do nothing for
        // this dialog.
        if (!spinner) continue;
        if (spec.integer)
            spinner->SetLimits(static_cast<int>(spec.min), static_cast<int>(spec.max), FALSE);
        else
            spinner->SetLimits(spec.min, spec.max, FALSE);
        // Rows with scale 0 keep the host's default step.
        if (spec.scale > 0.0f) spinner->SetScale(spec.scale);
        spinner->LinkToEdit(Item(spec.edit), spec.type);
        if (spec.integer)
            spinner->SetValue(static_cast<int>(spec.initial), FALSE);
        else
            spinner->SetValue(spec.initial, FALSE);
        if (spec.tip) SetSpinnerTooltip(dialog, spinner, spec.tip, spec.edit);
    }
    for (const Tip& tip : kTips) AddTooltip(dialog, Item(tip.id), tip.text);
    // Loads the active group, or blanks and disables the controls when ActiveGroup answers null.
    if (IScatterObject* object = Edited()) LoadGroupControls(object->ActiveGroup());
}

// Clearing showsGroup stops any later store from reading a closed dialog. Each spinner pointer is
// nulled after release, so a second close releases nothing.
void CloseRollout() {
    ParametersState& r = State();
    r.open = false;
    r.showsGroup = false;
    for (ISpinnerControl*& spinner : r.spinners) {
        if (spinner) ReleaseISpinner(spinner);
        spinner = nullptr;
    }
    if (r.boldFont) DeleteObject(r.boldFont);
    r.boldFont = nullptr;
    r.dialog = nullptr;
}

// A click only changes what is enabled. Random disables the direction controls and Specify enables
// them; each case reads the radio's state after the click.
void ButtonClicked(int id) {
    switch (id) {
        case kRandom:
            EnableDirectionControls(!Ticked(kRandom));
            break;
        case kSpecify:
            EnableDirectionControls(Ticked(kSpecify));
            break;
        case kMaskUse:
        case kScaleUse:
        case kDistanceUse:
            // All three rows are recomputed from all three boxes, so a click on any use box
            // refreshes every row.
            EnableTextureRows(Ticked(kMaskUse), Ticked(kScaleUse), Ticked(kDistanceUse));
            break;
        default:
            break;
    }
}

}  // namespace

bool ParametersRolloutOpen() { return State().open; }

void StoreGroupControls(Group* group) {
    IScatterObject* object = Edited();
    // All five conditions must hold; otherwise the group is left untouched.
    if (!State().open || !State().showsGroup || !object || !group || !AllSpinners()) return;
    group->minDistance = Spin(kMinDistance)->GetFVal();
    group->maxDistance = Spin(kMaxDistance)->GetFVal();
    group->minScale = Spin(kMinScale)->GetFVal();
    group->maxScale = Spin(kMaxScale)->GetFVal();
    group->maskTexture.use = Ticked(kMaskUse);
    group->maskTexture.invert = Ticked(kMaskInvert);
    group->scaleTexture.use = Ticked(kScaleUse);
    group->scaleTexture.invert = Ticked(kScaleInvert);
    group->distanceTexture.use = Ticked(kDistanceUse);
    group->distanceTexture.invert = Ticked(kDistanceInvert);
    group->limit = Spin(kLimit)->GetIVal();
    group->useLimit = Ticked(kUseLimit);
    group->seed = Spin(kSeed)->GetIVal();
    // Reads the slots again, so each combo index maps to the same list LoadGroupControls filled
    // the combos from, provided the material's slots have not changed in between.
    const std::vector<TextureSlot>& slots = object->TextureSlots();
    StoreSlot(kMaskCombo, group->maskTexture, slots);
    StoreSlot(kScaleCombo, group->scaleTexture, slots);
    StoreSlot(kDistanceCombo, group->distanceTexture, slots);
    group->randomOrientation = Ticked(kRandom);
    // Each double goes through Widened, so an unedited direction or variance keeps its full
    // precision.
    group->direction.x = Widened(kDirectionX);
    group->direction.y = Widened(kDirectionY);
    group->direction.z = Widened(kDirectionZ);
    group->varianceLeft = Widened(kVarianceLeft);
    group->varianceRight = Widened(kVarianceRight);
}

// Requires the rollout to be open and every spinner present, but not showsGroup, because loading
// is what sets it.
void LoadGroupControls(const Group* group) {
    IScatterObject* object = Edited();
    if (!State().open || !object || !AllSpinners()) return;
    // The values stay on screen, but showsGroup false keeps them from being stored into any group.
    if (!group) {
        State().showsGroup = false;
        SetWindowTextW(Item(kTitle), L"");
        EnableGroupControls(false);
        return;
    }
    State().showsGroup = true;
    // Controls are enabled before the values are set. A frozen group is disabled only at the end,
    // after EnableDirectionControls and EnableTextureRows have run with the group's own flags.
    if (!group->frozen) EnableGroupControls(true);
    SetWindowTextW(Item(kTitle), group->name.c_str());
    Spin(kMinDistance)->SetValue(group->minDistance, TRUE);
    Spin(kMaxDistance)->SetValue(group->maxDistance, TRUE);
    Spin(kMinScale)->SetValue(group->minScale, TRUE);
    Spin(kMaxScale)->SetValue(group->maxScale, TRUE);
    Spin(kLimit)->SetValue(static_cast<int>(group->limit), TRUE);
    Spin(kSeed)->SetValue(static_cast<int>(group->seed), TRUE);
    Tick(kMaskUse, group->maskTexture.use);
    Tick(kMaskInvert, group->maskTexture.invert);
    Tick(kScaleUse, group->scaleTexture.use);
    Tick(kScaleInvert, group->scaleTexture.invert);
    Tick(kDistanceUse, group->distanceTexture.use);
    Tick(kDistanceInvert, group->distanceTexture.invert);
    Tick(kUseLimit, group->useLimit);
    // References pair each combo with the texture block whose slot it should select.
    const struct {
        int combo;
        const TextureBlock& block;
    } rows[] = {{kMaskCombo, group->maskTexture},
                {kScaleCombo, group->scaleTexture},
                {kDistanceCombo, group->distanceTexture}};
    // All three combos are emptied first, so repeated loads do not duplicate entries.
    for (const auto& row : rows) SendMessageW(Item(row.combo), CB_RESETCONTENT, 0, 0);
    EnableTextureRows(group->maskTexture.use, group->scaleTexture.use, group->distanceTexture.use);
    const std::vector<TextureSlot>& slots = object->TextureSlots();
    // Every combo gets every slot in slot order, so combo index i means slot i. A block whose slot
    // id matches no slot leaves its combo without a selection, and StoreSlot then keeps that
    // block's slot.
    for (size_t i = 0; i < slots.size(); ++i)
        for (const auto& row : rows) {
            HWND combo = Item(row.combo);
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(slots[i].name.c_str()));
            if (slots[i].id == row.block.slot.id) SendMessageW(combo, CB_SETCURSEL, i, 0);
        }
    Tick(kRandom, group->randomOrientation);
    // Both boxes are set explicitly, because BM_SETCHECK on one radio button does not clear the
    // other.
    Tick(kSpecify, !group->randomOrientation);
    ShowDouble(kDirectionX, group->direction.x);
    ShowDouble(kDirectionY, group->direction.y);
    ShowDouble(kDirectionZ, group->direction.z);
    ShowDouble(kVarianceLeft, group->varianceLeft);
    ShowDouble(kVarianceRight, group->varianceRight);
    EnableDirectionControls(!group->randomOrientation);
    // This final disable overrides the enabling done above when the group is frozen.
    if (group->frozen) EnableGroupControls(false);
}

// Does nothing while closed; missing spinners are skipped one by one.
void EnableGroupControls(bool enable) {
    if (!State().open) return;
    const BOOL on = enable ? TRUE : FALSE;
    for (Spinner s : {kMinScale, kMaxScale, kMinDistance, kMaxDistance, kLimit, kSeed})
        if (Spin(s)) Spin(s)->Enable(on);
    for (int id : {kMaskUse, kMaskInvert, kScaleUse, kScaleInvert, kDistanceUse, kDistanceInvert,
                   kUseLimit, kMaskCombo, kScaleCombo, kRandom, kSpecify})
        EnableItem(id, enable);
    for (int id = kFirstRangeLabel; id <= kLastRangeLabel; ++id) EnableItem(id, enable);
    for (Spinner s : kDoubleSpinners)
        if (Spin(s)) Spin(s)->Enable(on);
    // Even with enable true, the direction controls stay off while Random is ticked, and each
    // texture row stays off while its use box is clear.
    EnableDirectionControls(enable && !Ticked(kRandom));
    EnableTextureRows(enable && Ticked(kMaskUse), enable && Ticked(kScaleUse),
                      enable && Ticked(kDistanceUse));
}

// A closed rollout ignores the new title.
void ShowGroupTitle(const std::wstring& name) {
    if (State().open) SetWindowTextW(Item(kTitle), name.c_str());
}

INT_PTR CALLBACK ParametersRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // When ForwardRolloutMouse reports the message handled, the dialog returns TRUE and does
    // nothing more with it.
    if (ForwardRolloutMouse(dialog, message, wParam, lParam)) return TRUE;
    switch (message) {
        case WM_INITDIALOG:
            OpenRollout(dialog);
            return TRUE;
        case WM_DESTROY:
            CloseRollout();
            return TRUE;
        // A notification code of 0 is BN_CLICKED for buttons. Other notifications, such as combo
        // selection or edit changes, are ignored here.
        case WM_COMMAND:
            // Values reach the group only when the object asks for them.
            if (HIWORD(wParam) == 0 && State().open) ButtonClicked(LOWORD(wParam));
            // FALSE reports the message unhandled, so default dialog processing still runs.
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace Cobblane
