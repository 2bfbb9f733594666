// The row records of the model selection: per set, its decoded images and
// its thumbnail cell; per model of the selected set, its row of controls.
// Each record owns what it holds until released.
#pragma once

#include <array>
#include <vector>

#include "host_sdk.h"
#include "settings/SourceType.h"
#include "win_api.h"

namespace Cobblane {

// The images of one set, decoded from its files (null when neither the
// set's file nor the fallback decoded).
struct SetImagePair {
    HBITMAP thumbnail = nullptr;
    HBITMAP icon = nullptr;
};

// One thumbnail cell of the left pane. The windows go with the pane.
struct SetThumbnailRow {
    HBITMAP thumbnail = nullptr;  // the thumbnail-sized copy shown
    HBITMAP preview = nullptr;    // made when the set is first shown, null until then
    HWND window = nullptr;
    HWND check = nullptr;
};

// One model of the selected set: its check box, probability slider and edit.
struct ModelRow {
    HWND check = nullptr;
    HWND slider = nullptr;
    ISliderControl* sliderControl = nullptr;
    HWND edit = nullptr;
    ICustEdit* editControl = nullptr;
};

template <typename T>
using PerSourceType = std::array<std::vector<T>, kSourceTypeCount>;

// Deletes both bitmaps of every record and empties the list.
void ClearImagePairs(std::vector<SetImagePair>& pairs);
void ClearThumbnailRows(std::vector<SetThumbnailRow>& rows);
// Destroys the three windows of every row, releases both interfaces and
// empties the list.
void ClearModelRows(std::vector<ModelRow>& rows);

}  // namespace Cobblane
