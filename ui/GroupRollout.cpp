/*
 * Shows the edited object's groups as rows in a custom list window, with Add, Copy, Up, Down and
 * Remove buttons beneath. Each row is a check box, a visibility icon, a frozen icon and a name
 * edit. All state sits in one static GroupsRollout: OpenRollout fills it on WM_INITDIALOG, scaling
 * the pixel metrics and creating the list, buttons, icons and four hidden frame bars, and
 * CloseRollout releases it on WM_DESTROY. RebuildGroupRows recreates every row from the object
 * after a change to the group list, then bolds the active row's name and frames it. Clicks in the
 * list pick the active row by pixel position, and the row controls toggle a group's enabled,
 * visible or frozen state.
 */
#include "ui/GroupRollout.h"

#include <array>
#include <string>
#include <vector>

#include "host_sdk.h"
#include "settings/Group.h"
#include "settings/PluginConfig.h"
#include "ui/DialogProcHolders.h"
#include "ui/IScatterObject.h"
#include "ui/InterfaceHooks.h"
#include "ui/ModuleInstance.h"
#include "ui/RolloutFramework.h"

namespace Cobblane {

namespace {

// One row of child windows of the list per group.
struct GroupRow {
    HWND check = nullptr;
    HWND visible = nullptr;
    HWND frozen = nullptr;
    HWND edit = nullptr;
    // Taken from the name edit with GetICustEdit and released in ReleaseRow, together with the
    // row's windows.
    ICustEdit* editControl = nullptr;
};

// kButtonCount counts the enumerators before it and sizes the button arrays; the text, tip and
// icon tables below follow this order.
enum Button { kAdd, kCopy, kUp, kDown, kRemove, kButtonCount };
constexpr int kRowIcons = 4;
// Indexes rowIcons, in the same order as kRowIconKeys.
enum RowIcon { kVisible, kInvisible, kFrozen, kNonFrozen };

// Pixel metrics, scaled once when the rollout opens.
struct Metrics {
    int margin = 2;      // left of the rows and above the first
    int gap = 3;         // between a row's controls
    int rowHeight = 16;  // the name edit's height
    int rowSpacing = 2;  // between rows; also the frame bars' thickness
    int listGap = 4;     // between the list and the buttons
    int button = 22;
    int icon = 12;  // check box and row icons
    // Distance from one row's top to the next: 16 + 2 = 18 pixels before scaling.
    int Pitch() const { return rowHeight + rowSpacing; }
    // X where the name edit starts, past the check box and the two icon columns: 2 + 3 × (3 + 12)
    // = 47 unscaled; clicks left of it don't change the active row.
    int NameLeft() const { return margin + 3 * (gap + icon); }
};

// Everything the rollout keeps between messages: open guards the exported functions while the
// rollout is closed, activeRow is -1 when no row is active, and scrollOffset is the list's
// vertical scroll in pixels.
struct GroupsRollout {
    bool open = false;
    HWND dialog = nullptr;
    HWND list = nullptr;
    std::array<HWND, kButtonCount> buttons{};
    // The four bars, in the order left, right, top, bottom, all children of the list.
    std::array<HWND, 4> frames{};
    std::array<HICON, kButtonCount> buttonIcons{};
    std::array<HICON, kRowIcons> rowIcons{};
    HBRUSH staticBrush = nullptr;
    std::vector<GroupRow> rows;
    int activeRow = -1;
    bool needsScroll = false;
    int scrollOffset = 0;
    WheelState wheel;
    Metrics m;
};

// An object, not a pointer: it goes with the module when the host unloads it.
GroupsRollout& Rollout() {
    static GroupsRollout rollout;
    return rollout;
}

IScatterObject* Edited() { return theGroupDialogProc.GetScatterObject(); }

constexpr const wchar_t* kButtonTexts[kButtonCount] = {L"Add", L"Copy", L"Up", L"Down", L"Remove"};
constexpr const wchar_t* kButtonTips[kButtonCount] = {
    L"Add new group with default settings", L"Clone active group to a new group",
    L"Move active group up in the list", L"Move active group down in the list",
    L"Delete active group"};
constexpr GroupIcon kButtonIconKeys[kButtonCount] = {GroupIcon::AddGroup, GroupIcon::CopyGroup,
                                                     GroupIcon::MoveGroupUp,
                                                     GroupIcon::MoveGroupDown,
                                                     GroupIcon::DeleteGroup};
constexpr GroupIcon kRowIconKeys[kRowIcons] = {GroupIcon::GroupVisible, GroupIcon::GroupInvisible,
                                               GroupIcon::GroupFrozen, GroupIcon::GroupNonFrozen};

// Loads a size × size icon from the path the plugin config gives for the key. It returns null for
// an empty path or a failed load, and OpenRollout then skips BM_SETIMAGE.
HICON LoadIconFile(GroupIcon key, int size) {
    const std::wstring& path = PluginConfig::Get().GroupIconPath(key);
    if (path.empty()) return nullptr;
    return static_cast<HICON>(
        LoadImageW(nullptr, path.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
}

// Destroys the row's four windows and releases its edit interface, then resets the row to null
// handles.
void ReleaseRow(GroupRow& row) {
    DestroyWindow(row.check);
    DestroyWindow(row.visible);
    DestroyWindow(row.frozen);
    DestroyWindow(row.edit);
    if (row.editControl) ReleaseICustEdit(row.editControl);
    row = GroupRow();
}

void ClearRows() {
    // Every row is released before the vector is emptied, so no window or edit interface outlives
    // its row.
    for (GroupRow& row : Rollout().rows) ReleaseRow(row);
    Rollout().rows.clear();
}

HICON RowIcon(RowIcon icon) { return Rollout().rowIcons[icon]; }

void SetBold(const GroupRow& row, bool bold) {
    if (row.editControl) row.editControl->SetBold(bold);
}

// The four bars around the row, in the list's client coordinates.
void PlaceFrame(int row) {
    GroupsRollout& r = Rollout();
    const Metrics& m = r.m;
    RECT client{};
    GetClientRect(r.list, &client);
    const int width = client.right - client.left;
    const int t = m.rowSpacing;
    // The row's top in list coordinates, less the scroll offset; e.g. row 1 unscrolled gives 2 +
    // 18 = 20.
    const int top = m.margin + row * m.Pitch() - r.scrollOffset;
    // Each RECT holds left, top, width and height rather than right and bottom, as MoveWindow
    // takes them. E.g. for row 1 the left bar sits at (0, 18), 2 wide and 20 high, covering the
    // row and one bar's thickness above and below it.
    const RECT bars[4] = {
        {m.margin - t, top - t, t, m.rowHeight + 2 * t},      // left
        {width - t, top - t, t, m.rowHeight + 2 * t},         // right
        {m.margin, top - t, width - 2 * m.margin, t},         // top
        {m.margin, top + m.rowHeight, width - 2 * m.margin, t}  // bottom
    };
    for (int i = 0; i < 4; ++i) {
        MoveWindow(r.frames[static_cast<size_t>(i)], bars[i].left, bars[i].top, bars[i].right,
                   bars[i].bottom, TRUE);
        ShowWindow(r.frames[static_cast<size_t>(i)], SW_SHOW);
    }
}

void HideFrame() {
    for (HWND bar : Rollout().frames) ShowWindow(bar, SW_HIDE);
}

// Searches one column of the rows, chosen by pointer to member, for the control; -1 if no row
// holds it.
int RowOf(HWND control, HWND GroupRow::*field) {
    const auto& rows = Rollout().rows;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].*field == control) return static_cast<int>(i);
    return -1;
}

// WM_COMMAND from a row's check box or icons.
void RowControlClicked(HWND control) {
    IScatterObject* object = Edited();
    if (!object) return;
    // The check boxes are searched first, then the visibility icons, then the frozen icons; each
    // branch returns once its row is found.
    int row = RowOf(control, &GroupRow::check);
    if (row >= 0) {
        if (Group* group = object->GroupAt(row))
            group->enabled = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
        return;
    }
    row = RowOf(control, &GroupRow::visible);
    if (row >= 0) {
        Group* group = object->GroupAt(row);
        if (!group) return;
        // Visibility is flipped in the group and the icon is swapped here directly, before the
        // instancing nodes are refreshed.
        group->visible = !group->visible;
        SendMessageW(control, STM_SETICON,
                     reinterpret_cast<WPARAM>(RowIcon(group->visible ? kVisible : kInvisible)), 0);
        object->RefreshInstancingNodes(true);
        return;
    }
    row = RowOf(control, &GroupRow::frozen);
    if (row >= 0) {
        Group* group = object->GroupAt(row);
        if (!group) return;
        // The object shows the new state in this row through the frozen-row hook.
        object->SetGroupFrozen(row, !group->frozen);
        object->RefreshInstancingNodes(true);
    }
}

// Runs on Enter in a name edit: reads the active row's text and renames the object's active group,
// but only when the row index is below the object's group count.
void RenameActiveRow() {
    IScatterObject* object = Edited();
    GroupsRollout& r = Rollout();
    if (!object || r.activeRow < 0 || r.activeRow >= static_cast<int>(r.rows.size())) return;
    ICustEdit* edit = r.rows[static_cast<size_t>(r.activeRow)].editControl;
    if (!edit) return;
    MSTR text;
    edit->GetText(text);
    if (r.activeRow < object->GroupCount()) object->RenameActiveGroup(text);
}

// Passes the active group to StoreGroupFromUI before a copy or move; nothing when no group is
// active.
void StoreActiveGroup(IScatterObject* object) {
    if (object->ActiveGroupIndex() >= 0) StoreGroupFromUI(object, object->ActiveGroup());
}

void ButtonClicked(int button) {
    IScatterObject* object = Edited();
    GroupsRollout& r = Rollout();
    switch (button) {
        case kAdd:
            if (!object) return;
            object->AddGroup();
            RebuildGroupRows();
            return;
        case kCopy:
            if (!object) return;
            StoreActiveGroup(object);
            object->CloneActiveGroup();
            RebuildGroupRows();
            return;
        case kUp:
        case kDown:
            if (!object || r.activeRow < 0) return;
            StoreActiveGroup(object);
            if (button == kUp)
                object->MoveActiveGroupUp();
            else
                object->MoveActiveGroupDown();
            // The active row follows the moved group, as the object reports its new index.
            r.activeRow = object->ActiveGroupIndex();
            RebuildGroupRows();
            return;
        case kRemove:
            RemoveGroupClicked();
            return;
        default:
            return;
    }
}

void OpenRollout(HWND dialog) {
    GroupsRollout& r = Rollout();
    r.open = true;
    r.dialog = dialog;
    Metrics& m = r.m;
    // The metrics are reset to their defaults before scaling, so reopening the rollout scales the
    // base values and not the last scaled ones.
    m = Metrics();
    for (int* metric : {&m.margin, &m.gap, &m.rowHeight, &m.rowSpacing, &m.listGap, &m.button})
        *metric = ScaleForDpi(dialog, *metric);
    // The check box and the row icons use the host's icon size, not a scaled default.
    m.icon = IconSizeForDpi(dialog);
    // The brush returned for WM_CTLCOLORSTATIC in the list; deleted in CloseRollout.
    r.staticBrush = CreateSolidBrush(GetColorManager()->GetColor(113));
    RECT client{};
    GetClientRect(dialog, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    IScatterObject* object = Edited();
    r.activeRow = object ? object->ActiveGroupIndex() : -1;
    r.scrollOffset = 0;
    r.wheel = WheelState();

    // The list takes the dialog's height, less one button row and the gap above it.
    const int listHeight = height - m.button - m.listGap;
    r.list = CreateWindowExW(0, L"TessmoorGroupDialogProcClass", nullptr,
                             WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, width, listHeight, dialog,
                             nullptr, RolloutModule(), nullptr);

    // The 3 pixels between the buttons stay unscaled; Remove takes what is left.
    const int w = (width - 4 * m.gap) / 5;
    for (int i = 0; i < kButtonCount; ++i) {
        const int x = i * (w + 3);
        // E.g. width 200 and gap 3: w = (200 − 12) / 5 = 37, the buttons start at 0, 40, 80, 120
        // and 160, and Remove is 200 − 4 × 40 = 40 wide, reaching the right edge.
        const int bw = i == kRemove ? width - 4 * (w + m.gap) : w;
        HWND b = CreateWindowExW(0, WC_BUTTONW, kButtonTexts[i], WS_CHILD | WS_VISIBLE | BS_ICON, x,
                                 listHeight + m.listGap, bw, m.button, dialog, nullptr,
                                 RolloutModule(), nullptr);
        r.buttons[static_cast<size_t>(i)] = b;
        // The icon is loaded at the button's height; a button without one gets no BM_SETIMAGE.
        r.buttonIcons[static_cast<size_t>(i)] = LoadIconFile(kButtonIconKeys[i], m.button);
        if (r.buttonIcons[static_cast<size_t>(i)])
            SendMessageW(b, BM_SETIMAGE, IMAGE_ICON,
                         reinterpret_cast<LPARAM>(r.buttonIcons[static_cast<size_t>(i)]));
        AddTooltip(dialog, b, kButtonTips[i]);
    }
    for (int i = 0; i < kRowIcons; ++i)
        r.rowIcons[static_cast<size_t>(i)] = LoadIconFile(kRowIconKeys[i], m.icon);
    // The bars are children of the list, so PlaceFrame positions them in list coordinates; they
    // are created at 1 × 1 and stay hidden until a row is active.
    for (HWND& bar : r.frames) {
        bar = CreateWindowExW(0, L"TessmoorActiveGroupFrameProcClass", nullptr,
                              WS_CHILD | WS_VISIBLE, -1, -1, 1, 1, r.list, nullptr,
                              RolloutModule(), nullptr);
        ShowWindow(bar, SW_HIDE);
    }
    RebuildGroupRows();
}

// The list and its children go with the dialog; the rest is released here.
void CloseRollout() {
    GroupsRollout& r = Rollout();
    r.open = false;
    ClearRows();
    if (r.staticBrush) DeleteObject(r.staticBrush);
    r.staticBrush = nullptr;
    for (HICON& icon : r.buttonIcons) {
        if (icon) DestroyIcon(icon);
        icon = nullptr;
    }
    for (HICON& icon : r.rowIcons) {
        if (icon) DestroyIcon(icon);
        icon = nullptr;
    }
    r.buttons.fill(nullptr);
    r.frames.fill(nullptr);
    r.list = nullptr;
    r.dialog = nullptr;
}

}  // namespace

bool GroupRolloutOpen() { return Rollout().open; }

// Does nothing while the rollout is closed. Otherwise every row is destroyed and the frame hidden
// before rebuilding, so a deleted or moved group leaves no row behind.
void RebuildGroupRows() {
    GroupsRollout& r = Rollout();
    if (!r.open) return;
    ClearRows();
    HideFrame();
    IScatterObject* object = Edited();
    // Without an edited object the list stays empty.
    if (!object) return;
    const Metrics& m = r.m;
    r.activeRow = object->ActiveGroupIndex();

    // The new rows show from the top.
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // A zero range, page and position reset any scroll bar before the rows are measured.
    SetScrollInfo(r.list, SB_VERT, &info, FALSE);
    r.scrollOffset = 0;

    RECT client{};
    GetClientRect(r.list, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int n = object->GroupCount();
    // E.g. a list 100 pixels high fits 5 groups (5 × 18 + 4 = 94) without scrolling, while 6
    // groups need 112 and turn scrolling on.
    r.needsScroll = n * m.Pitch() + 2 * m.margin > height;
    // The name edits take the width left after both margins, three columns of icon and gap, and
    // the scroll bar when one is shown.
    const int nameWidth = width - 2 * m.margin - 3 * (m.gap + m.icon) -
                          (r.needsScroll ? GetSystemMetrics(SM_CXVSCROLL) : 0);

    for (int i = 0; i < n; ++i) {
        const Group* group = object->GroupAt(i);
        const int y = m.margin + i * m.Pitch();
        // The icons are centred in the row: (16 − 12) / 2 = 2 pixels below the row's top.
        const int iconTop = y + (m.rowHeight - m.icon) / 2;
        GroupRow row;
        row.check = CreateWindowExW(0, WC_BUTTONW, L"",
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, m.margin,
                                    iconTop, m.icon, m.icon, r.list, nullptr, RolloutModule(),
                                    nullptr);
        SendMessageW(row.check, BM_SETCHECK, group->enabled ? BST_CHECKED : BST_UNCHECKED, 0);
        row.visible = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_ICON | SS_NOTIFY,
                                      m.margin + (m.gap + m.icon), iconTop, m.icon, m.icon, r.list,
                                      nullptr, RolloutModule(), nullptr);
        SendMessageW(row.visible, STM_SETICON,
                     reinterpret_cast<WPARAM>(RowIcon(group->visible ? kVisible : kInvisible)), 0);
        row.frozen = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_ICON | SS_NOTIFY,
                                     m.margin + 2 * (m.gap + m.icon), iconTop, m.icon, m.icon,
                                     r.list, nullptr, RolloutModule(), nullptr);
        SendMessageW(row.frozen, STM_SETICON,
                     reinterpret_cast<WPARAM>(RowIcon(group->frozen ? kFrozen : kNonFrozen)), 0);
        row.edit = CreateWindowExW(0, L"CustEdit", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                   m.NameLeft(), y, nameWidth, m.rowHeight, r.list, nullptr,
                                   RolloutModule(), nullptr);
        row.editControl = GetICustEdit(row.edit);
        if (row.editControl) {
            row.editControl->SetText(group->name.c_str());
            // A frozen group's name is shown but closed to typing.
            row.editControl->Enable(!group->frozen);
        }
        r.rows.push_back(row);
    }

    // The bold text and the frame are shown only when the object's active index falls within the
    // new rows.
    if (r.activeRow >= 0 && r.activeRow < n) {
        SetBold(r.rows[static_cast<size_t>(r.activeRow)], true);
        PlaceFrame(r.activeRow);
    }
    if (r.needsScroll) {
        info.nMin = 0;
        // E.g. 6 groups give a range of 0 to 2 + 108 = 110, against a 100-pixel page.
        info.nMax = m.margin + n * m.Pitch();
        info.nPage = static_cast<UINT>(height);
        info.nPos = 0;
        SetScrollInfo(r.list, SB_VERT, &info, TRUE);
    }
}

// Receives a row's new frozen state; a closed rollout or an out-of-range row is ignored.
void ShowGroupRowFrozen(int row, bool frozen) {
    GroupsRollout& r = Rollout();
    if (!r.open || row < 0 || row >= static_cast<int>(r.rows.size())) return;
    GroupRow& g = r.rows[static_cast<size_t>(row)];
    if (g.editControl) g.editControl->Enable(!frozen);
    SendMessageW(g.frozen, STM_SETICON,
                 reinterpret_cast<WPARAM>(RowIcon(frozen ? kFrozen : kNonFrozen)), 0);
}

// Turns a click at (x, y) in the list's client coordinates into a row; e.g. y = 40 unscrolled
// gives (0 + 40 − 2) / 18 = 2. Clicks past the last row or left of the name column are ignored.
void SelectGroupRow(HWND, int x, int y) {
    GroupsRollout& r = Rollout();
    const Metrics& m = r.m;
    const int row = (r.scrollOffset + y - m.margin) / m.Pitch();
    if (row < 0 || row >= static_cast<int>(r.rows.size()) || x < m.NameLeft()) return;
    if (r.activeRow >= 0 && r.activeRow < static_cast<int>(r.rows.size())) {
        const GroupRow& old = r.rows[static_cast<size_t>(r.activeRow)];
        SetBold(old, false);
        // The old name edit is told it lost the focus before the new one takes it.
        SendMessageW(old.edit, WM_KILLFOCUS, 0, 0);
    }
    r.activeRow = row;
    const GroupRow& active = r.rows[static_cast<size_t>(row)];
    // A frozen group's name takes the focus and the bold text, but stays
    // closed to typing.
    const bool enabled = IsWindowEnabled(active.edit);
    if (!enabled) EnableWindow(active.edit, TRUE);
    SetFocus(active.edit);
    SetBold(active, true);
    if (!enabled) EnableWindow(active.edit, FALSE);
    PlaceFrame(row);
    // The object's active group is set last, after the rollout shows the new row.
    if (IScatterObject* object = Edited()) object->SelectGroup(row);
}

// Deletes the active group only when its row is below the object's group count, then removes that
// row. activeRow is kept within the shorter list: removing the last of 3 rows moves it from 2 to
// 1. RebuildGroupRows then reads the index from the object again.
void RemoveGroupClicked() {
    IScatterObject* object = Edited();
    GroupsRollout& r = Rollout();
    if (!object || r.activeRow < 0) return;
    if (r.activeRow < object->GroupCount()) object->DeleteActiveGroup();
    if (r.activeRow < static_cast<int>(r.rows.size())) {
        ReleaseRow(r.rows[static_cast<size_t>(r.activeRow)]);
        r.rows.erase(r.rows.begin() + r.activeRow);
    }
    if (r.activeRow >= static_cast<int>(r.rows.size())) r.activeRow = std::max(r.activeRow - 1, -1);
    RebuildGroupRows();
}

INT_PTR CALLBACK GroupRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // ForwardRolloutMouse sees every message first, and a message it takes isn't handled here.
    if (ForwardRolloutMouse(dialog, message, wParam, lParam)) return TRUE;
    switch (message) {
        case WM_INITDIALOG:
            OpenRollout(dialog);
            return TRUE;
        case WM_DESTROY:
            CloseRollout();
            return TRUE;
        case WM_COMMAND: {
            // Only clicks from the five buttons are handled here; the row controls are children of
            // the list and notify it instead.
            if (HIWORD(wParam) != BN_CLICKED) return FALSE;
            const auto& buttons = Rollout().buttons;
            for (int i = 0; i < kButtonCount; ++i)
                if (reinterpret_cast<HWND>(lParam) == buttons[static_cast<size_t>(i)]) {
                    ButtonClicked(i);
                    return TRUE;
                }
            return FALSE;
        }
        default:
            return FALSE;
    }
}

// The list's window procedure; after its own handling, every message still reaches DefWindowProcW.
LRESULT CALLBACK GroupListWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    GroupsRollout& r = Rollout();
    switch (message) {
        case WM_LBUTTONDOWN:
            SelectGroupRow(window, static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))),
                           static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam))));
            break;
        case WM_PARENTNOTIFY:
            // A click on a child control, such as a name edit, reaches the list as WM_PARENTNOTIFY
            // with the cursor in the list's client coordinates, so it selects the row too.
            if (LOWORD(wParam) == WM_LBUTTONDOWN)
                SelectGroupRow(window, static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))),
                               static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam))));
            break;
        case WM_COMMAND:
            // Notification code 0 is both BN_CLICKED and STN_CLICKED, which covers the check box
            // and the SS_NOTIFY icons.
            if (HIWORD(wParam) == 0 && r.open) RowControlClicked(reinterpret_cast<HWND>(lParam));
            break;
        case WM_CUSTEDIT_ENTER:
            if (r.open) RenameActiveRow();
            break;
        case WM_VSCROLL:
            if (r.open) HandleVScroll(window, wParam, r.scrollOffset);
            break;
        case WM_MOUSEWHEEL:
            // The wheel scrolls only when the rows overflow the list.
            if (r.open && r.needsScroll)
                HandleMouseWheel(window, static_cast<short>(HIWORD(wParam)), r.scrollOffset,
                                 r.wheel);
            break;
        case WM_CTLCOLORSTATIC:
            // The row icons' text background matches the host's lists.
            SetBkColor(reinterpret_cast<HDC>(wParam), GetColorManager()->GetCustSysColor(3));
            return reinterpret_cast<LRESULT>(r.staticBrush);
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The frame bars handle no messages of their own: everything goes to default processing.
LRESULT CALLBACK GroupFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace Cobblane
