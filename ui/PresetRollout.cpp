/*
 * The Presets rollout's dialog procedure and its helpers. On opening it fills a drop-down from the
 * plugin configuration's presets and selects the edited object's preset index. Picking an entry
 * applies that preset by index, and Load and Save ask for a file name and hand the path to the
 * object. The list handle lives in a function-local static from WM_INITDIALOG to WM_DESTROY. Each
 * action reads the edited object from the shared dialog procedure holder and does nothing when
 * there is none.
 */
#include "ui/PresetRollout.h"

#include <string>

#include "settings/PluginConfig.h"
#include "ui/DialogProcHolders.h"
#include "ui/FileDialogs.h"
#include "ui/IScatterObject.h"
#include "ui/RolloutFramework.h"

namespace Cobblane {

namespace {

constexpr int kPresets = 1001;
constexpr int kLoad = 1070;
constexpr int kSave = 1010;
// Pairs of display name and pattern, each ended by a null; the literal's own terminator supplies
// the double null that ends the file dialog's filter list.
constexpr const wchar_t* kFilters = L"Preset Config\0*.xml\0Any File\0*.*\0";

// One handle for every call in this file: a second open Presets rollout would replace the first
// one's handle.
HWND& PresetList() {
    static HWND list = nullptr;
    return list;
}

IScatterObject* Edited() { return thePresetDialogProc.GetScatterObject(); }

// Item i is preset i of the configuration: the list is filled in its order
// and never sorted, so the pick names the preset whatever its name.
void InitDialog(HWND dialog) {
    HWND list = GetDlgItem(dialog, kPresets);
    PresetList() = list;
    IScatterObject* object = Edited();
    // Without an edited object the list stays empty and no tooltips are added, but the handle is
    // already stored so WM_DESTROY still resets it.
    if (!object) return;
    for (const Preset& preset : PluginConfig::Get().presets)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(preset.name.c_str()));
    // The object's index is taken as a list position directly; an index past the last item leaves
    // nothing selected.
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(object->PresetIndex()), 0);
    AddTooltip(dialog, GetDlgItem(dialog, kLoad), L"Load preset from file");
    AddTooltip(dialog, GetDlgItem(dialog, kSave), L"Save current settings to file");
}

void ApplyPickedPreset() {
    IScatterObject* object = Edited();
    if (!object) return;
    const LRESULT picked = SendMessageW(PresetList(), CB_GETCURSEL, 0, 0);
    // CB_ERR means nothing is selected; otherwise the position is the preset index because the
    // list keeps the configuration's order.
    if (picked != CB_ERR) object->ApplyPresetByIndex(static_cast<int>(picked));
}

void LoadPreset() {
    std::wstring path;
    // A cancelled dialog returns early; for loading, the path and file must both exist.
    if (!AskForFileName(false, kFilters, L"Select a config file",
                        OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST |
                            OFN_EXPLORER | OFN_ENABLESIZING,
                        path))
        return;
    if (IScatterObject* object = Edited()) object->LoadPresetFile(path);
}

void SavePreset() {
    std::wstring path;
    if (!AskForFileName(true, kFilters, L"Save as config file",
                        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_EXPLORER |
                            OFN_ENABLESIZING,
                        path))
        return;
    // The chosen path goes through WithExtension with ".xml", matching the filter's pattern.
    if (IScatterObject* object = Edited()) object->SavePresetFile(WithExtension(path, L".xml"));
}

}  // namespace

INT_PTR CALLBACK PresetRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            InitDialog(dialog);
            return TRUE;
        case WM_DESTROY:
            // The list is emptied and the handle forgotten so no later call reaches the destroyed
            // window through it.
            SendMessageW(PresetList(), CB_RESETCONTENT, 0, 0);
            PresetList() = nullptr;
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kPresets:
                    // Only a selection change applies a preset; the combo box's other
                    // notifications are ignored.
                    if (HIWORD(wParam) == CBN_SELCHANGE) ApplyPickedPreset();
                    break;
                case kLoad:
                    LoadPreset();
                    break;
                case kSave:
                    SavePreset();
                    break;
                default:
                    break;
            }
            // Every WM_COMMAND is reported as handled, including unknown ids.
            return TRUE;
        default:
            return ForwardRolloutMouse(dialog, message, wParam, lParam) ? TRUE : FALSE;
    }
}

}  // namespace Cobblane
