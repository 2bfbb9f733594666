/*
 * Releases what the model selection's row records hold: the bitmaps of image pairs and thumbnail
 * cells, and the windows and host control interfaces of model rows. Each function releases and
 * nulls every record, then empties the vector.
 */
#include "ui/ModelSelectionRows.h"

namespace Cobblane {

namespace {

// Takes the handle by reference and nulls it, so releasing the same record twice deletes nothing
// the second time.
void DeleteBitmap(HBITMAP& bitmap) {
    if (bitmap) DeleteObject(bitmap);
    bitmap = nullptr;
}

}  // namespace

void ClearImagePairs(std::vector<SetImagePair>& pairs) {
    for (SetImagePair& pair : pairs) {
        DeleteBitmap(pair.thumbnail);
        DeleteBitmap(pair.icon);
    }
    pairs.clear();
}

void ClearThumbnailRows(std::vector<SetThumbnailRow>& rows) {
    for (SetThumbnailRow& row : rows) {
        DeleteBitmap(row.thumbnail);
        DeleteBitmap(row.preview);
    }
    rows.clear();
}

void ClearModelRows(std::vector<ModelRow>& rows) {
    for (ModelRow& row : rows) {
        DestroyWindow(row.check);
        DestroyWindow(row.slider);
        DestroyWindow(row.edit);
        // The interfaces are released only after their windows are destroyed.
        if (row.sliderControl) ReleaseISlider(row.sliderControl);
        if (row.editControl) ReleaseICustEdit(row.editControl);
        row = ModelRow();
    }
    rows.clear();
}

}  // namespace Cobblane
