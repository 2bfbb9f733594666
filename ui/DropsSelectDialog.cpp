/*
 * A resizable modal dialog for choosing model sets per source type and, inside the selected set,
 * its models and their probabilities. All of its state lives in one function-local ModelSelection:
 * the working copy of the set lists, the selection, the loaded images, the child windows and the
 * DPI-scaled metrics. WM_INITDIALOG scales the metrics, loads the set images and builds the
 * layout. Each WM_SIZE first stores the control values into the working copy, then destroys every
 * built child and builds them again at the new size. Ok stores and ends with 1. Cancel and closing
 * end with 0, but values stored earlier by resizes or selection changes stay in the working copy.
 */
#include "ui/DropsSelectDialog.h"

#include <algorithm>
#include <array>
#include <string>

#include "host_sdk.h"
#include "settings/PluginConfig.h"
#include "settings/SourceType.h"
#include "ui/ModuleInstance.h"
#include "ui/RolloutFramework.h"
#include "ui/SetImageFiles.h"

namespace Cobblane {

namespace {

// Pixel metrics at 96 dpi, scaled once when the dialog opens.
struct Metrics {
    // KeepMinimumSize holds the dialog's outer rectangle to at least these, after DPI scaling.
    int minWidth = 600, minHeight = 400;  // outer size
    int bottomStrip = 44;                 // under the panes, for the buttons
    int buttonWidth = 88, buttonHeight = 18;
    int thumbnail = 64;
    // Not passed through ScaleForDpi; OpenDialog sets it from IconSizeForDpi.
    int check = 12;  // set and model check boxes
    int gap = 8;     // between thumbnails, and above the name label
    int margin = 16;
    int boxPad = 12;     // between a source type's box and its thumbnails
    int boxSpacing = 24;  // between two boxes
    int frame = 2;        // selection frame thickness
    int rowHeight = 20;   // name label, probability row, "Select All", model rows
    int nameColumn = 128;
    int editWidth = 40;
    int labelWidth = 64;  // "Probability" and "Select All"
    // The grid pitch used both for placing thumbnails and for hit-testing them. At 96 dpi with a
    // 12-pixel check it is max(64, 12) + 8 = 72.
    int Step() const { return std::max(thumbnail, check) + gap; }
};

struct ModelSelection {
    // Indexed by source type, then by set. This is what ModelSelectionWorkingCopy hands out.
    ModelSetLists working;
    int selectedType = 0;
    // -1 means no set is selected. selectedType still keeps its last value.
    int selectedSet = -1;
    // Per type, one image pair per set at the same index as working, rebuilt by LoadSetImages.
    PerSourceType<SetImagePair> images;
    // Per type, one row per set, with its thumbnail bitmap, check box and cached preview.
    // BuildThumbnails rebuilds these rows.
    PerSourceType<SetThumbnailRow> thumbnails;
    // One row per model of the selected set, in the set's model order.
    std::vector<ModelRow> modelRows;

    // Set from WM_INITDIALOG on; a WM_SIZE before it builds nothing.
    bool initialised = false;
    HWND dialog = nullptr;
    HWND left = nullptr, right = nullptr, modelList = nullptr;
    HWND ok = nullptr, cancel = nullptr;
    HWND nameLabel = nullptr, preview = nullptr, selectAll = nullptr;
    HWND slider = nullptr, edit = nullptr;
    ISliderControl* sliderControl = nullptr;
    ICustEdit* editControl = nullptr;
    // The four thin windows that draw the selection frame in the left pane.
    std::array<HWND, 4> frames{};
    // Per source type, the content y of its first thumbnail row. The hit test in SelectThumbnailAt
    // measures from it.
    std::array<int, kSourceTypeCount> typeTops{};
    int columns = 1;  // thumbnails per row of the left pane
    // Scroll offsets equal their scroll bar's position: the bars start at 0.
    int leftOffset = 0, listOffset = 0;
    WheelState leftWheel, listWheel;
    int previewSize = 0;
    // Returned for static controls in the panes so they paint with the host's colour.
    HBRUSH brush = nullptr;
    Metrics m;
};

// An object, not a pointer: it goes with the module when the host unloads it.
ModelSelection& State() {
    static ModelSelection state;
    return state;
}

bool HasSelection() {
    const ModelSelection& s = State();
    // Every index into working goes through this bounds check first, because SelectedSet does no
    // checking of its own.
    return s.selectedSet >= 0 && s.selectedType >= 0 && s.selectedType < kSourceTypeCount &&
           s.selectedSet < static_cast<int>(s.working[static_cast<size_t>(s.selectedType)].size());
}

// Callers must first check HasSelection.
ModelSet& SelectedSet() {
    ModelSelection& s = State();
    return s.working[static_cast<size_t>(s.selectedType)][static_cast<size_t>(s.selectedSet)];
}

SetThumbnailRow* SelectedThumbnailRow() {
    ModelSelection& s = State();
    auto& rows = s.thumbnails[static_cast<size_t>(s.selectedType)];
    // Null when the rows have not been built for this index, for example when the left pane failed
    // to build.
    return s.selectedSet < static_cast<int>(rows.size()) ? &rows[static_cast<size_t>(s.selectedSet)]
                                                         : nullptr;
}

const SetImagePair* SelectedImages() {
    ModelSelection& s = State();
    const auto& pairs = s.images[static_cast<size_t>(s.selectedType)];
    return s.selectedSet < static_cast<int>(pairs.size()) ? &pairs[static_cast<size_t>(s.selectedSet)]
                                                          : nullptr;
}

HWND Child(const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int width,
           int height, HWND parent) {
    // Every child is created visible, with the module instance and no control id. Handlers tell
    // children apart by handle.
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                           nullptr, RolloutModule(), nullptr);
}

bool Ticked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetCheck(HWND button, bool ticked) {
    SendMessageW(button, BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void SetBitmap(HWND window, HBITMAP bitmap) {
    SendMessageW(window, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

struct Extent {
    int cx, cy;
};

Extent ClientSize(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// A fresh scroll range from 0 to extent - 1 showing page pixels from the top.
void ResetScrollBar(HWND window, int extent, int page) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // With extent 500 and page 300 the thumb moves over positions 0 to 200, since the top position
    // is nMax - nPage + 1.
    info.nMax = extent - 1;
    info.nPage = static_cast<UINT>(std::max(page, 0));
    info.nPos = 0;
    SetScrollInfo(window, SB_VERT, &info, TRUE);
}

// The selected set's models and probability, taken from the sliders: an
// untouched value comes back exactly as it went in.
void StoreSelectedSet() {
    ModelSelection& s = State();
    if (!HasSelection()) return;
    ModelSet& set = SelectedSet();
    // Walks the shorter of the two lists, so a row count that differs from the model count never
    // indexes past either one.
    for (size_t j = 0; j < s.modelRows.size() && j < set.models.size(); ++j) {
        const ModelRow& row = s.modelRows[j];
        set.models[j].enabled = Ticked(row.check);
        // A row whose slider interface could not be obtained leaves that model's probability as it
        // was.
        if (row.sliderControl) set.models[j].probability = row.sliderControl->GetFVal();
    }
    if (s.sliderControl) set.probability = s.sliderControl->GetFVal();
}

void StoreDialogState() {
    ModelSelection& s = State();
    // The open set's rows are stored first; then each set's enabled flag is read from its
    // thumbnail check box.
    StoreSelectedSet();
    for (size_t k = 0; k < s.working.size(); ++k) {
        const auto& rows = s.thumbnails[k];
        for (size_t i = 0; i < s.working[k].size() && i < rows.size(); ++i)
            s.working[k][i].enabled = Ticked(rows[i].check);
    }
}

void LoadSetImages() {
    ModelSelection& s = State();
    const PluginConfig& config = PluginConfig::Get();
    const COLORREF background = GetColorManager()->GetColor(111);
    const std::wstring& genericThumb = config.SourceImagePath(SourceImage::GenericSetThumb);
    const std::wstring& genericIcon = config.SourceImagePath(SourceImage::GenericSetIcon);
    for (size_t k = 0; k < s.working.size(); ++k) {
        // Clearing before refilling keeps image j aligned with set j of the same type.
        ClearImagePairs(s.images[k]);
        for (const ModelSet& set : s.working[k])
            s.images[k].push_back({LoadSetImage(set.thumbnailPath, genericThumb, background),
                                   LoadSetImage(set.iconPath, genericIcon, background)});
    }
}

// The four bars around the thumbnail at content position (x, y), below
// every other child of the left pane.
void PlaceFrame(int x, int y) {
    ModelSelection& s = State();
    const Metrics& m = s.m;
    const int t = m.frame, size = m.thumbnail;
    // Converts the content position to pane coordinates by taking off the scroll offset.
    y -= s.leftOffset;
    // Each RECT holds left, top, width and height, in the order SetWindowPos takes them. With x
    // 16, y 100, t 2 and size 64, the left bar is 2 by 68 at (14, 98).
    const RECT bars[4] = {{x - t, y - t, t, size + 2 * t},
                          {x + size, y - t, t, size + 2 * t},
                          {x, y - t, size, t},
                          {x, y + size, size, t}};
    for (size_t i = 0; i < 4; ++i)
        SetWindowPos(s.frames[i], HWND_BOTTOM, bars[i].left, bars[i].top, bars[i].right,
                     bars[i].bottom, SWP_SHOWWINDOW);
}

void HideFrame() {
    for (HWND bar : State().frames) ShowWindow(bar, SW_HIDE);
}

void BuildThumbnails() {
    ModelSelection& s = State();
    const Metrics& m = s.m;
    const Extent pane = ClientSize(s.left);
    const int scrollBar = GetSystemMetrics(SM_CXVSCROLL);
    const int step = m.Step();
    // The largest x at which a thumbnail may start and still leave room for the scroll bar.
    const int lastX = pane.cx - m.margin - scrollBar - step;
    // With pane width 300, margin 16, scroll bar 17 and step 72, lastX is 195 and there are 3
    // columns at x 16, 88 and 160. This matches the wrap test below, since the next x of 232
    // passes 195.
    s.columns = std::max(1, lastX >= m.margin ? (lastX - m.margin) / step + 1 : 1);
    // The first row starts two box paddings below the top of its group box.
    int y = m.boxPad + m.margin;
    int boxTop = m.margin - m.boxPad;
    POINT selected{-1, -1};
    for (int k = 0; k < kSourceTypeCount; ++k) {
        auto& rows = s.thumbnails[static_cast<size_t>(k)];
        ClearThumbnailRows(rows);
        s.typeTops[static_cast<size_t>(k)] = y;
        int x = m.margin;
        const auto& sets = s.working[static_cast<size_t>(k)];
        const auto& images = s.images[static_cast<size_t>(k)];
        for (size_t j = 0; j < sets.size(); ++j) {
            if (x > lastX) {
                y += m.thumbnail + m.gap;
                x = m.margin;
            }
            SetThumbnailRow row;
            row.thumbnail = j < images.size() ? ScaledCopy(images[j].thumbnail, m.thumbnail) : nullptr;
            row.window = Child(WC_STATICW, L"", SS_BITMAP, x, y, m.thumbnail, m.thumbnail, s.left);
            SetBitmap(row.window, row.thumbnail);
            // Records where the selected set's thumbnail lands so the frame can be placed after
            // the loop.
            if (k == s.selectedType && static_cast<int>(j) == s.selectedSet) selected = {x, y};
            row.check = Child(WC_BUTTONW, L"", WS_TABSTOP | BS_AUTOCHECKBOX, x + m.frame,
                              y + m.thumbnail - m.frame - m.check, m.check, m.check, s.left);
            SetCheck(row.check, sets[j].enabled);
            // Raised above its thumbnail bitmap so it stays visible and clickable.
            SetWindowPos(row.check, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            rows.push_back(row);
            x += step;
        }
        // A type with no sets adds no row height, but its group box is still drawn.
        if (!sets.empty()) y += m.thumbnail + m.gap;
        Child(WC_BUTTONW, SourceTypeName(static_cast<SourceType>(k)), BS_GROUPBOX,
              m.margin - m.boxPad, boxTop, pane.cx - m.gap - scrollBar, y + m.boxPad - boxTop,
              s.left);
        // The next type's box starts two paddings below the last row.
        boxTop = y + 2 * m.boxPad;
        y += 2 * m.boxPad + m.boxSpacing;
    }
    // The scroll extent is never smaller than the pane height plus one.
    ResetScrollBar(s.left, std::max(y, pane.cy + 1), pane.cy);
    // Resetting the scroll bar put its position at 0, so the offset is reset to match.
    s.leftOffset = 0;
    for (HWND& bar : s.frames) {
        // The frame bars are created after the thumbnails, then hidden until a selection places
        // them.
        bar = Child(L"TessmoorDropsSelectDialogProcClassMark", nullptr, 0, -1, -1, 1, 1, s.left);
        ShowWindow(bar, SW_HIDE);
    }
    if (HasSelection()) PlaceFrame(selected.x, selected.y);
}

void ReleaseProbabilityControls() {
    ModelSelection& s = State();
    // The interfaces are released before their windows go, and the pointers are nulled so a second
    // call does nothing.
    if (s.sliderControl) ReleaseISlider(s.sliderControl);
    if (s.editControl) ReleaseICustEdit(s.editControl);
    s.sliderControl = nullptr;
    s.editControl = nullptr;
}

// A probability slider (0 to 1, limits set without clamping) with its edit
// to its right, showing value.
struct ProbabilityControls {
    HWND slider = nullptr;
    ISliderControl* sliderControl = nullptr;
    HWND edit = nullptr;
    ICustEdit* editControl = nullptr;
};

ProbabilityControls MakeProbabilityControls(HWND parent, int x, int y, int sliderWidth,
                                            float value) {
    const Metrics& m = State().m;
    ProbabilityControls c;
    c.slider = Child(L"SliderControl", L"", 0, x, y, sliderWidth, m.rowHeight, parent);
    c.edit = Child(L"CustEdit", L"", 0, x + sliderWidth, y, m.editWidth, m.rowHeight, parent);
    c.sliderControl = GetISlider(c.slider);
    c.editControl = GetICustEdit(c.edit);
    if (c.sliderControl) {
        // With the slider linked to its edit box, the typed value and the slider stay in step.
        c.sliderControl->SetLimits(0.0f, 1.0f, FALSE);
        c.sliderControl->LinkToEdit(c.edit, EDITTYPE_FLOAT);
        c.sliderControl->SetValue(value, FALSE);
    }
    return c;
}

void BuildModelRows() {
    ModelSelection& s = State();
    const Metrics& m = s.m;
    ClearModelRows(s.modelRows);
    ShowWindow(s.selectAll, SW_HIDE);
    if (!HasSelection()) return;
    const Extent list = ClientSize(s.modelList);
    // The slider takes the width left after the name column, the edit box and the list's scroll
    // bar.
    const int sliderWidth =
        list.cx - m.editWidth - m.nameColumn - GetSystemMetrics(SM_CXVSCROLL);
    int y = m.frame;
    // Each model's row stacks one row height below the previous one, starting at the frame offset.
    for (const ModelEntry& model : SelectedSet().models) {
        ModelRow row;
        row.check = Child(WC_BUTTONW, model.name.c_str(), WS_TABSTOP | BS_AUTOCHECKBOX, 0, y,
                          m.nameColumn, m.rowHeight, s.modelList);
        SetCheck(row.check, model.enabled);
        const ProbabilityControls p =
            MakeProbabilityControls(s.modelList, m.nameColumn, y, sliderWidth, model.probability);
        row.slider = p.slider;
        row.sliderControl = p.sliderControl;
        row.edit = p.edit;
        row.editControl = p.editControl;
        s.modelRows.push_back(row);
        y += m.rowHeight;
    }
    ResetScrollBar(s.modelList, std::max(y, list.cy + 1), list.cy);
    s.listOffset = 0;
    // Select All is shown only once rows exist for a selected set.
    ShowWindow(s.selectAll, SW_SHOW);
}

void ShowSelectedSet() {
    ModelSelection& s = State();
    BuildModelRows();
    const bool selected = HasSelection();
    // With no selection the set slider shows 0.5, the same value BuildDetailPane starts it with.
    if (s.sliderControl) s.sliderControl->SetValue(selected ? SelectedSet().probability : 0.5f, TRUE);
    SetWindowTextW(s.nameLabel, selected ? SelectedSet().name.c_str() : L"");
    HBITMAP preview = nullptr;
    if (selected) {
        SetThumbnailRow* row = SelectedThumbnailRow();
        const SetImagePair* images = SelectedImages();
        // The preview is scaled from the set's icon the first time the set is shown and kept in
        // its thumbnail row, so selecting the set again reuses it.
        if (row && !row->preview && images) row->preview = ScaledCopy(images->icon, s.previewSize);
        if (row) preview = row->preview;
    }
    SetBitmap(s.preview, preview);
}

void BuildDetailPane() {
    ModelSelection& s = State();
    const Metrics& m = s.m;
    const Extent pane = ClientSize(s.right);
    const int width = pane.cx - 2 * m.margin;
    s.nameLabel = Child(WC_STATICW, L"", SS_CENTER, m.margin, m.gap, width, m.rowHeight, s.right);
    // The preview is a square, no wider than the pane's inner width and no taller than half the
    // pane. It is never negative. For example, width 268 and height 356 give 178.
    s.previewSize = std::max(0, std::min(width, pane.cy / 2));
    // Leaves room for the name label above the preview.
    const int previewTop = m.gap + 2 * m.rowHeight;
    s.preview = Child(WC_STATICW, L"", SS_BITMAP, (pane.cx - s.previewSize) / 2, previewTop,
                      s.previewSize, s.previewSize, s.right);
    const int y = previewTop + s.previewSize + m.margin;
    Child(WC_STATICW, L"Probability", 0, m.margin, y, m.labelWidth, m.rowHeight, s.right);
    const int sliderWidth = width - m.editWidth - m.labelWidth;
    const ProbabilityControls p =
        MakeProbabilityControls(s.right, m.margin + m.labelWidth, y, sliderWidth, 0.5f);
    s.slider = p.slider;
    s.sliderControl = p.sliderControl;
    s.edit = p.edit;
    s.editControl = p.editControl;
    s.selectAll = Child(WC_BUTTONW, L"Select All", WS_TABSTOP | BS_AUTOCHECKBOX, m.margin + 1,
                        y + m.rowHeight + m.margin, m.labelWidth, m.rowHeight, s.right);
    if (!HasSelection()) ShowWindow(s.selectAll, SW_HIDE);
    // The model list starts one row below the Select All check box.
    const int listTop = y + m.rowHeight + m.margin + m.rowHeight;
    s.modelList = Child(L"TessmoorDropsSelectDialogProcClass", nullptr, WS_BORDER, m.margin,
                        listTop, width, std::max(0, pane.cy - m.margin - listTop), s.right);
    // The list gets a scroll range before it has any rows. BuildModelRows replaces it.
    ResetScrollBar(s.modelList, pane.cy + 1, pane.cy);
    s.listOffset = 0;
}

// Builds the panes and buttons for a client area of width x height.
void BuildLayout(int width, int height) {
    ModelSelection& s = State();
    const Metrics& m = s.m;
    // A client area shorter than the button strip builds nothing and leaves every handle null.
    if (height < m.bottomStrip) return;
    const int paneHeight = height - m.bottomStrip;
    // Each pane takes half the width. With an odd width such as 601, pixel column 600 is left
    // uncovered.
    s.left = Child(L"TessmoorDropsSelectDialogProcClass", nullptr, WS_BORDER, 0, 0, width / 2,
                   paneHeight, s.dialog);
    s.right = Child(L"TessmoorDropsSelectDialogProcClass", nullptr, WS_BORDER, width / 2, 0,
                    width / 2, paneHeight, s.dialog);
    // If either pane failed, both are destroyed, since the rest of the layout needs both.
    // DestroyWindow on a null handle simply fails.
    if (!s.left || !s.right) {
        DestroyWindow(s.left);
        DestroyWindow(s.right);
        s.left = s.right = nullptr;
        return;
    }
    // Thumbnails are built first, then the detail pane. ShowSelectedSet needs both: the thumbnail
    // rows for the preview cache, and the model list for the rows.
    BuildThumbnails();
    BuildDetailPane();
    ShowSelectedSet();
    // Right-aligned so that Cancel ends one margin from the right edge.
    const int okX = width - 2 * m.buttonWidth - m.margin - m.gap;
    const int buttonY = height - m.bottomStrip + m.gap;
    s.ok = Child(WC_BUTTONW, L"Ok", 0, okX, buttonY, m.buttonWidth, m.buttonHeight, s.dialog);
    s.cancel = Child(WC_BUTTONW, L"Cancel", 0, okX + m.buttonWidth + m.gap, buttonY,
                     m.buttonWidth, m.buttonHeight, s.dialog);
}

// Everything BuildLayout made; the working copy and the selection stay.
void TearDownLayout() {
    ModelSelection& s = State();
    // The row bookkeeping is cleared first. Destroying a pane then destroys its children, the
    // frame bars among them.
    for (auto& rows : s.thumbnails) ClearThumbnailRows(rows);
    DestroyWindow(s.left);
    ClearModelRows(s.modelRows);
    // The set slider's interfaces are released before the right pane that owns their windows is
    // destroyed.
    ReleaseProbabilityControls();
    DestroyWindow(s.right);
    DestroyWindow(s.ok);
    DestroyWindow(s.cancel);
    s.left = s.right = s.modelList = s.ok = s.cancel = nullptr;
    s.nameLabel = s.preview = s.selectAll = s.slider = s.edit = nullptr;
    s.frames.fill(nullptr);
}

void OpenDialog(HWND dialog) {
    ModelSelection& s = State();
    s.dialog = dialog;
    Metrics& m = s.m;
    // Resetting to the 96-dpi defaults first keeps a reopened dialog from being scaled twice.
    m = Metrics();
    for (int* metric : {&m.minWidth, &m.minHeight, &m.bottomStrip, &m.buttonWidth, &m.buttonHeight,
                        &m.thumbnail, &m.gap, &m.margin, &m.boxPad, &m.boxSpacing, &m.frame,
                        &m.rowHeight, &m.nameColumn, &m.editWidth, &m.labelWidth})
        *metric = ScaleForDpi(dialog, *metric);
    m.check = IconSizeForDpi(dialog);
    s.brush = CreateSolidBrush(GetColorManager()->GetCustSysColor(5));
    s.initialised = true;
    CenterWindow(dialog, GetParent(dialog));
    s.leftOffset = s.listOffset = 0;
    s.leftWheel = s.listWheel = WheelState();
    // Images are loaded once per opening; each rebuild after a resize reuses them.
    LoadSetImages();
    const Extent client = ClientSize(dialog);
    BuildLayout(client.cx, client.cy);
    InvalidateRect(dialog, nullptr, TRUE);
    UpdateWindow(dialog);
}

void CloseDialog() {
    ModelSelection& s = State();
    // The working copy and the selection survive closing. Only ResetModelSelection clears the
    // selection.
    if (s.brush) DeleteObject(s.brush);
    s.brush = nullptr;
    for (auto& pairs : s.images) ClearImagePairs(pairs);
    for (auto& rows : s.thumbnails) ClearThumbnailRows(rows);
    ClearModelRows(s.modelRows);
    ReleaseProbabilityControls();
    s.initialised = false;
    s.dialog = s.left = s.right = s.modelList = s.ok = s.cancel = nullptr;
    s.nameLabel = s.preview = s.selectAll = s.slider = s.edit = nullptr;
    s.frames.fill(nullptr);
}

// Keeps the dragged edge where the outer size stays at least the minimum.
void KeepMinimumSize(WPARAM edge, RECT& r) {
    const Metrics& m = State().m;
    // For example, with a minimum height of 400, dragging the top edge to a height of 350 moves
    // the top to bottom - 400. A side-edge drag never changes the height.
    if (r.bottom - r.top < m.minHeight) {
        if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
            r.top = r.bottom - m.minHeight;
        else if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT)
            r.bottom = r.top + m.minHeight;
    }
    if (r.right - r.left < m.minWidth) {
        if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
            r.left = r.right - m.minWidth;
        else if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT)
            r.right = r.left + m.minWidth;
    }
}

// floor(a / b) for b > 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A press at (x, y) of the left pane selects the thumbnail under it, or
// nothing when it falls between thumbnails or outside them.
void SelectThumbnailAt(int x, int y) {
    ModelSelection& s = State();
    const Metrics& m = s.m;
    // The open set's edits go into the working copy before the selection changes, so switching
    // sets loses nothing.
    StoreSelectedSet();
    // Cleared first, so a press that hits nothing leaves no set selected.
    s.selectedSet = -1;
    const int step = m.Step();
    const int contentY = y + s.leftOffset;
    POINT at{};
    // The same column applies to every type. The loop stops at the first type whose grid contains
    // the point.
    for (int k = 0; k < kSourceTypeCount && s.selectedSet < 0; ++k) {
        const int top = s.typeTops[static_cast<size_t>(k)];
        const int col = FloorDiv(x - m.margin, step);
        const int row = FloorDiv(contentY - top, step);
        const int count = static_cast<int>(s.working[static_cast<size_t>(k)].size());
        // Rejects negative cells, the gap to the right of or below a thumbnail, and cells past the
        // last set of a partly filled final row.
        if (col < 0 || row < 0 || col >= s.columns || x - (m.margin + step * col) >= m.thumbnail ||
            contentY - (top + step * row) >= m.thumbnail || row * s.columns + col >= count)
            continue;
        s.selectedType = k;
        s.selectedSet = row * s.columns + col;
        at = {m.margin + step * col, top + step * row};
    }
    if (HasSelection()) {
        PlaceFrame(at.x, at.y);
    } else {
        HideFrame();
        SetWindowTextW(s.nameLabel, L"");
    }
    ShowSelectedSet();
}

}  // namespace

// Returned by reference, so a caller can fill the lists before the dialog opens and read them
// after it closes.
ModelSetLists& ModelSelectionWorkingCopy() { return State().working; }

void ResetModelSelection() {
    State().selectedType = 0;
    State().selectedSet = -1;
}

INT_PTR CALLBACK DropsSelectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ModelSelection& s = State();
    switch (message) {
        case WM_INITDIALOG:
            OpenDialog(dialog);
            return TRUE;
        case WM_SIZE:
            // The system may size the dialog before it is initialised.
            if (!s.initialised || dialog != s.dialog) return FALSE;
            // Control values are stored before the rebuild so that check marks and slider values
            // survive a resize.
            StoreDialogState();
            TearDownLayout();
            // For WM_SIZE, lParam holds the new client width and height.
            BuildLayout(LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
            return TRUE;
        case WM_SIZING:
            if (lParam) KeepMinimumSize(wParam, *reinterpret_cast<RECT*>(lParam));
            // TRUE in the message result tells the system that the drag rectangle was handled.
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        case WM_COMMAND:
            // Only button clicks from controls, which carry a window handle, are handled here.
            if (HIWORD(wParam) != BN_CLICKED || !lParam) return FALSE;
            if (reinterpret_cast<HWND>(lParam) == s.cancel) {
                // Cancel ends the dialog without reading the controls back.
                EndDialog(dialog, 0);
                return TRUE;
            }
            if (reinterpret_cast<HWND>(lParam) == s.ok) {
                StoreDialogState();
                EndDialog(dialog, 1);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            EndDialog(dialog, 0);
            return TRUE;
        case WM_DESTROY:
            // Clears handles and frees resources whichever way the dialog ended.
            CloseDialog();
            return TRUE;
        default:
            return FALSE;
    }
}

// Window procedure for the pane window class, shared by the left pane, the right pane and the
// model list. Some messages are handled only for the left pane or the list.
LRESULT CALLBACK DropsSelectWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ModelSelection& s = State();
    const bool left = window != nullptr && window == s.left;
    const bool list = window != nullptr && window == s.modelList;
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED && s.selectAll &&
                reinterpret_cast<HWND>(lParam) == s.selectAll) {
                const bool all = Ticked(s.selectAll);
                // Ticks or clears every model row to match Select All. The models themselves
                // change only at the next store.
                for (const ModelRow& row : s.modelRows) SetCheck(row.check, all);
                return 0;
            }
            break;
        case WM_VSCROLL:
            if (left || list) {
                // The pane's offset is passed by reference, so the helper can keep it equal to the
                // scroll position.
                HandleVScroll(window, wParam, left ? s.leftOffset : s.listOffset);
                return 0;
            }
            break;
        case WM_MOUSEWHEEL:
            if (left || list) {
                // The wheel delta is signed, so it is read through short.
                HandleMouseWheel(window, static_cast<short>(HIWORD(wParam)),
                                 left ? s.leftOffset : s.listOffset,
                                 left ? s.leftWheel : s.listWheel);
                return 0;
            }
            break;
        case WM_CTLCOLORSTATIC:
            // Every static control in these panes paints on the host colour with the shared brush.
            SetBkColor(reinterpret_cast<HDC>(wParam), GetColorManager()->GetCustSysColor(5));
            return reinterpret_cast<LRESULT>(s.brush);
        case WM_LBUTTONDOWN:
            if (left) {
                // Coordinates are read as signed values so that they keep their sign.
                SelectThumbnailAt(static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))),
                                  static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam))));
                return 0;
            }
            break;
        default:
            break;
    }
    // All unhandled messages, and the handled ones that fall through, go to the default window
    // procedure.
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace Cobblane
