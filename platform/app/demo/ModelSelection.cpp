#include "ModelSelection.h"

#include <algorithm>
#include <cstdio>

#include "PanelUser.h"
#include "ScriptedUser.h"
#include "UserActions.h"
#include "settings/TextUtilities.h"

namespace demo {

namespace {

constexpr int kSelectButton = 1009;
constexpr int kSelectionDialog = 109;
// The dialog's two panes and the model list on the right one share a class.
const wchar_t kPaneClass[] = L"TessmoorDropsSelectDialogProcClass";

std::string Utf8(const std::wstring& text) { return Cobblane::WideToUtf8(text); }

bool Ticked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The child's rectangle in parent's client space.
RECT RectIn(HWND parent, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    const POINT at = TopLeftIn(parent, child);
    return {at.x, at.y, at.x + (r.right - r.left), at.y + (r.bottom - r.top)};
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Clicks the middle of what lies at r in the window's client space; false,
// printed, when the window shows it only in part (it would need scrolling).
bool ClickMiddle(HWND window, const RECT& r, const std::wstring& what) {
    RECT client{};
    GetClientRect(window, &client);
    if (!Inside(r, client)) {
        std::printf("The Select Models dialog shows %s out of sight\n", Utf8(what).c_str());
        return false;
    }
    return Driver::ClickAt(window, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Clicks a check box by its position until it shows ticked.
bool Tick(HWND parent, HWND box, bool ticked, const std::wstring& what) {
    if (Ticked(box) != ticked && !ClickMiddle(parent, RectIn(parent, box), what)) return false;
    return Ticked(box) == ticked;
}

// What the user looks at in the open dialog, found by what it is.
class DialogView {
public:
    // The panes, the name label above the preview and the model list.
    bool Find(HWND dialog) {
        const std::vector<HWND> panes = ChildrenOfClass(dialog, kPaneClass);
        if (panes.size() != 2) return Missing("its two panes");
        left_ = panes[0];
        const std::vector<HWND> statics = ChildrenOfClass(panes[1], L"Static");
        const std::vector<HWND> lists = ChildrenOfClass(panes[1], kPaneClass);
        if (statics.empty() || lists.empty()) return Missing("the selected set's name and models");
        name_ = statics.front();
        models_ = lists.front();
        return true;
    }

    // Clicks the thumbnails inside the box of the type, in order, until the
    // name label shows the set's name.
    bool SelectSet(Cobblane::SourceType type, const std::wstring& set) {
        HWND box = ChildWithText(left_, L"Button", Cobblane::SourceTypeName(type));
        if (!box) return false;
        const RECT boxRect = RectIn(left_, box);
        for (HWND thumbnail : ChildrenOfClass(left_, L"Static")) {
            const RECT r = RectIn(left_, thumbnail);
            if (!Inside(r, boxRect)) continue;
            if (!ClickMiddle(left_, r, L"a thumbnail of \"" + set + L"\"")) return false;
            if (TextOf(name_) == set) {
                thumbnail_ = r;
                return true;
            }
        }
        std::printf("No thumbnail in the box \"%s\" is the set \"%s\"\n",
                    Utf8(Cobblane::SourceTypeName(type)).c_str(), Utf8(set).c_str());
        return false;
    }

    // Ticks the selected set's check box, in the corner of its thumbnail, and
    // exactly the chosen models of it (all left as they are when none is).
    bool TickSetAndModels(const std::wstring& set, const std::vector<std::wstring>& chosen) {
        HWND setBox = nullptr;
        for (HWND box : ChildrenOfClass(left_, L"Button"))
            if (Inside(RectIn(left_, box), thumbnail_)) setBox = box;
        if (!setBox) return Missing("a check box on the thumbnail of \"" + Utf8(set) + "\"");
        if (!Tick(left_, setBox, true, L"the check box of \"" + set + L"\"")) return false;
        if (chosen.empty()) return true;
        const std::vector<HWND> rows = ChildrenOfClass(models_, L"Button");
        for (const std::wstring& model : chosen)
            if (std::none_of(rows.begin(), rows.end(), [&](HWND row) { return TextOf(row) == model; }))
                return Missing("model \"" + Utf8(model) + "\" in the set \"" + Utf8(set) + "\"");
        for (HWND row : rows) {
            const std::wstring model = TextOf(row);
            const bool wanted = std::find(chosen.begin(), chosen.end(), model) != chosen.end();
            if (!Tick(models_, row, wanted, L"the model \"" + model + L"\"")) return false;
        }
        return true;
    }

private:
    static bool Missing(const std::string& what) {
        std::printf("The Select Models dialog shows no %s\n", what.c_str());
        return false;
    }

    HWND left_ = nullptr, name_ = nullptr, models_ = nullptr;
    RECT thumbnail_{};
};

}  // namespace

bool ChooseModels(const ModelChoice& choice) {
    HWND select = RolloutControl(L"Select Models", kSelectButton);
    if (!select) return false;
    const std::string set = "\"" + Utf8(choice.set) + "\"";
    DialogView view;
    bool found = false, chosen = false;
    Driver::ScriptedUser user;
    user.OnDialog(kSelectionDialog)
        .Do("find the set " + set + " among the thumbnails",
            [&](HWND dialog) {
                return found = view.Find(dialog) && view.SelectSet(choice.type, choice.set);
            })
        .Do("tick the set " + set + " and its chosen models",
            [&](HWND) { return chosen = found && view.TickSetAndModels(choice.set, choice.models); })
        // Half a choice is not kept.
        .Do("end the dialog with \"Ok\"", [&](HWND dialog) {
            HWND end = ChildWithText(dialog, L"Button", chosen ? L"Ok" : L"Cancel");
            return end && Driver::Click(end) && chosen;
        });
    const bool clicked = Driver::Click(select);
    const std::string pending = user.Pending();
    if (!clicked || !user.Finished() || !pending.empty()) {
        std::printf("The Select Models dialog did not take the set %s: %s\n", set.c_str(),
                    clicked ? pending.c_str() : "\"Select...\" takes no click");
        return false;
    }
    return true;
}

}  // namespace demo
