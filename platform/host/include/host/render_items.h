// The host's per-node viewport display: render items made from meshes, lists
// and containers of them, instance data that draws one item many times, and
// decorators that draw one item once under a matrix of their own. Every item
// remembers how it was made, and every list released is counted, so that tests
// see what a display update produced and that it let go of what it made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/base_interface.h"
#include "host/matrix3.h"
#include "host/types.h"

class Mesh;

namespace MaxSDK {
namespace Graphics {

// A float 4x4 row-vector transform: rows X, Y, Z (fourth value 0) and the
// translation (fourth value 1).
class Matrix44 {
public:
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // a applied first, then b.
    static void Multiply(Matrix44& result, const Matrix44& a, const Matrix44& b);
    void MakeScale(float s);
    bool operator==(const Matrix44& b) const;
};

void MaxWorldMatrixToMatrix44(Matrix44& out, const Matrix3& in);
// The first three columns; the flags word becomes 0.
void Matrix44ToMaxWorldMatrix(Matrix3& out, const Matrix44& in);

// Items of group 2 are the edge overlays of a mesh: they cannot be instanced.
enum RenderItemVisibilityGroup {
    RenderItemVisible_Unknown = 0,
    RenderItemVisible_Shaded = 1,
    RenderItemVisible_Wireframe = 2,
};

// What an item draws and how it was made.
struct RenderItemRecord {
    enum Kind { MeshSurface, MeshEdges, Instanced, Decorated };
    Kind kind = MeshSurface;
    RenderItemVisibilityGroup visibilityGroup = RenderItemVisible_Shaded;
    // The mesh it was made from (identity only) and that mesh's size.
    const Mesh* source = nullptr;
    int faceCount = 0;
    // Instanced: the transforms drawn. Decorated: the matrix drawn with.
    std::shared_ptr<const std::vector<Matrix3>> instances;
    Matrix44 absoluteMatrix;
};

// A shared handle to a render item; an empty handle is not valid.
class RenderItemHandle {
public:
    RenderItemHandle() = default;
    explicit RenderItemHandle(std::shared_ptr<const RenderItemRecord> item)
        : item_(std::move(item)) {}
    bool IsValid() const { return item_ != nullptr; }
    RenderItemVisibilityGroup GetVisibilityGroup() const;
    void Release() { item_.reset(); }
    // The stand-in's record of the item; null for an empty handle.
    const RenderItemRecord* Record() const { return item_.get(); }

protected:
    std::shared_ptr<const RenderItemRecord> item_;
};

// Draws the item it was initialised from once, under its own matrix.
class RenderItemHandleDecorator : public RenderItemHandle {
public:
    bool Initialize(const RenderItemHandle& item);
    void SetAbsoluteMatrix(const Matrix44& matrix);
};

// Where updates put their items.
class IRenderItemContainer {
public:
    virtual ~IRenderItemContainer() = default;
    virtual size_t GetNumberOfRenderItems() const = 0;
    virtual RenderItemHandle GetRenderItem(size_t i) const = 0;
    virtual void AddRenderItem(const RenderItemHandle& item) = 0;
    virtual void ClearAllRenderItems() = 0;
};

// A list of items; it is also the per-node container the host hands to an
// object's display update.
class RenderItemHandleArray : public IRenderItemContainer {
public:
    size_t GetNumberOfRenderItems() const override { return items_.size(); }
    RenderItemHandle GetRenderItem(size_t i) const override { return items_[i]; }
    // Empty handles are not added.
    void AddRenderItem(const RenderItemHandle& item) override;
    // Releases every item; counted as one released list when it held any.
    void ClearAllRenderItems() override;

    // Items of one kind, in the order added.
    std::vector<const RenderItemRecord*> ItemsOfKind(RenderItemRecord::Kind kind) const;

private:
    std::vector<RenderItemHandle> items_;
};

// Counts since the process started (or since ResetRenderItemCounts).
struct RenderItemCounts {
    int64_t listsReleased = 0;
    int64_t instanceDataMade = 0;
};
RenderItemCounts GetRenderItemCounts();
void ResetRenderItemCounts();

// The transforms one instanced item draws.
class InstanceData {
public:
    bool IsValid() const { return transforms_ != nullptr; }
    const std::vector<Matrix3>* Transforms() const { return transforms_.get(); }

private:
    friend InstanceData GenerateInstanceData(const Matrix3* transforms, size_t count);
    friend RenderItemHandle GenerateInstanceRenderItem(const RenderItemHandle&,
                                                       const InstanceData&);
    std::shared_ptr<const std::vector<Matrix3>> transforms_;
};

// Copies count transforms; no transforms give invalid data.
InstanceData GenerateInstanceData(const Matrix3* transforms, size_t count);
// An item that draws source once per transform of data; an empty handle when
// source or data is not valid, or source is an edge overlay.
RenderItemHandle GenerateInstanceRenderItem(const RenderItemHandle& source,
                                            const InstanceData& data);

// The display state of one update (the viewports' time and shading).
class UpdateDisplayContext {
public:
    TimeValue GetDisplayTime() const { return time_; }
    void SetDisplayTime(TimeValue t) { time_ = t; }
    // Edged faces: meshes add their edge overlays.
    bool GetShowEdges() const { return showEdges_; }
    void SetShowEdges(bool show) { showEdges_ = show; }

private:
    TimeValue time_ = 0;
    bool showEdges_ = false;
};

// The node being drawn: its world matrix and which mesh elements it hides.
class RenderNodeHandle {
public:
    const Matrix44& GetWorldMatrix() const { return world_; }
    void SetWorldMatrix(const Matrix44& m) { world_ = m; }
    bool GetEdgesHidden() const { return edgesHidden_; }
    void SetEdgesHidden(bool hidden) { edgesHidden_ = hidden; }

private:
    Matrix44 world_;
    bool edgesHidden_ = false;
};

class UpdateNodeContext {
public:
    RenderNodeHandle& GetRenderNode() { return node_; }

private:
    RenderNodeHandle node_;
};

class UpdateViewContext {};

// Which mesh elements a mesh turns into items.
class GenerateMeshRenderItemsContext {
public:
    // The surface, and the edges when the display shows edged faces.
    void GenerateDefaultContext(const UpdateDisplayContext& displayContext);
    // Drops the elements that the node hides.
    void RemoveInvisibleMeshElementDescriptions(const RenderNodeHandle& node);
    bool WantsSurface() const { return surface_; }
    bool WantsEdges() const { return edges_; }

private:
    bool surface_ = false;
    bool edges_ = false;
};

inline Interface_ID IMESH_DISPLAY2_INTERFACE_ID() { return Interface_ID(0x177b2945, 0x776a1f62); }

// A mesh's viewport display: prepares the mesh, then turns it into items.
class IMeshDisplay2 : public BaseInterface {
public:
    Interface_ID GetID() override { return IMESH_DISPLAY2_INTERFACE_ID(); }
    virtual bool PrepareDisplay(const GenerateMeshRenderItemsContext& context) = 0;
    virtual bool GetRenderItems(const GenerateMeshRenderItemsContext& context,
                                UpdateNodeContext& nodeContext,
                                IRenderItemContainer& targetRenderItemContainer) = 0;
};

}  // namespace Graphics
}  // namespace MaxSDK
