/*
 * Provides 4x4 matrix helpers and conversions to and from the 4x3 Matrix3. Render item handles
 * hold shared records that are copied, never changed in place, when a decorated or instanced item
 * is made. Process-wide atomic counters track how many non-empty item lists were cleared and how
 * much instance data was made; GetRenderItemCounts reads them and ResetRenderItemCounts sets them
 * back to zero.
 */
#include "host/render_items.h"

#include <atomic>

namespace MaxSDK {
namespace Graphics {

namespace {

std::atomic<int64_t> listsReleased{0};
std::atomic<int64_t> instanceDataMade{0};

}  // namespace

void Matrix44::Multiply(Matrix44& result, const Matrix44& a, const Matrix44& b) {
    // Builds into a temporary so result may be the same object as a or b.
    Matrix44 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    result = r;
}

void Matrix44::MakeScale(float s) {
    *this = Matrix44();
    // Only the diagonal's first three entries are set; the rest stay as Matrix44 constructs them.
    m[0][0] = m[1][1] = m[2][2] = s;
}

bool Matrix44::operator==(const Matrix44& b) const {
    // Compares each entry exactly, with no tolerance.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != b.m[i][j]) return false;
    return true;
}

void MaxWorldMatrixToMatrix44(Matrix44& out, const Matrix3& in) {
    for (int i = 0; i < 4; ++i) {
        // The four rows of three are copied and the fourth column becomes (0, 0, 0, 1).
        for (int j = 0; j < 3; ++j) out.m[i][j] = in.m[i][j];
        out.m[i][3] = i == 3 ? 1.0f : 0.0f;
    }
}

void Matrix44ToMaxWorldMatrix(Matrix3& out, const Matrix44& in) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) out.m[i][j] = in.m[i][j];
    // The fourth column is dropped and the flags are cleared.
    out.flags = 0;
}

RenderItemVisibilityGroup RenderItemHandle::GetVisibilityGroup() const {
    return item_ ? item_->visibilityGroup : RenderItemVisible_Unknown;
}

bool RenderItemHandleDecorator::Initialize(const RenderItemHandle& item) {
    const RenderItemRecord* inner = item.Record();
    if (!inner) return false;
    // Copies the record, so other handles sharing the original never see the decoration.
    auto record = std::make_shared<RenderItemRecord>(*inner);
    record->kind = RenderItemRecord::Decorated;
    item_ = std::move(record);
    return true;
}

void RenderItemHandleDecorator::SetAbsoluteMatrix(const Matrix44& matrix) {
    if (!item_) return;
    // Each call makes a fresh copy, leaving records held by other handles unchanged.
    auto record = std::make_shared<RenderItemRecord>(*item_);
    record->absoluteMatrix = matrix;
    item_ = std::move(record);
}

void RenderItemHandleArray::AddRenderItem(const RenderItemHandle& item) {
    // Invalid handles are not stored.
    if (item.IsValid()) items_.push_back(item);
}

void RenderItemHandleArray::ClearAllRenderItems() {
    // Only clearing a non-empty list is counted.
    if (!items_.empty()) ++listsReleased;
    items_.clear();
}

std::vector<const RenderItemRecord*> RenderItemHandleArray::ItemsOfKind(
    RenderItemRecord::Kind kind) const {
    std::vector<const RenderItemRecord*> found;
    for (const RenderItemHandle& item : items_)
        if (item.Record()->kind == kind) found.push_back(item.Record());
    return found;
}

RenderItemCounts GetRenderItemCounts() { return {listsReleased.load(), instanceDataMade.load()}; }

void ResetRenderItemCounts() {
    listsReleased = 0;
    instanceDataMade = 0;
}

InstanceData GenerateInstanceData(const Matrix3* transforms, size_t count) {
    InstanceData data;
    // Null or zero transforms give data that holds no transforms and is not counted.
    if (!transforms || count == 0) return data;
    // The transforms are copied once and shared by every instanced item made from this data.
    data.transforms_ = std::make_shared<const std::vector<Matrix3>>(transforms, transforms + count);
    ++instanceDataMade;
    return data;
}

RenderItemHandle GenerateInstanceRenderItem(const RenderItemHandle& source,
                                            const InstanceData& data) {
    const RenderItemRecord* inner = source.Record();
    // Wireframe items and invalid inputs give an empty handle.
    if (!inner || !data.IsValid() || inner->visibilityGroup == RenderItemVisible_Wireframe)
        return RenderItemHandle();
    auto record = std::make_shared<RenderItemRecord>(*inner);
    record->kind = RenderItemRecord::Instanced;
    record->instances = data.transforms_;
    return RenderItemHandle(std::move(record));
}

void GenerateMeshRenderItemsContext::GenerateDefaultContext(
    const UpdateDisplayContext& displayContext) {
    surface_ = true;
    // Surfaces are always drawn, and edges follow the display setting until a node hides them.
    edges_ = displayContext.GetShowEdges();
}

void GenerateMeshRenderItemsContext::RemoveInvisibleMeshElementDescriptions(
    const RenderNodeHandle& node) {
    if (node.GetEdgesHidden()) edges_ = false;
}

}  // namespace Graphics
}  // namespace MaxSDK
