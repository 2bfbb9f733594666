// The object in the viewports: the icon square it is picked by, its boxes, the
// legacy outline, the placeholder shapes, the display options, and the render
// items that draw every shown sample as an instance of its model.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "object/NodeHelpers.h"
#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"
#include "ui/InterfaceHooks.h"

namespace Cobblane {

using namespace MaxSDK::Graphics;

namespace {

// The pick distance of the icon, in pixels.
constexpr int kIconPickDistance = 4;

void AddSquareFaces(Mesh& mesh) {
    mesh.setNumFaces(2);
    mesh.getFace(0).setVerts(0, 1, 2);
    mesh.getFace(0).setSmGroup(0);
    mesh.getFace(1).setVerts(0, 2, 3);
    mesh.getFace(1).setSmGroup(1);
    for (int f = 0; f < 2; ++f) mesh.getFace(f).setEdgeVisFlags(1, 1, 0);
}

Mesh BoxShape() {
    const float r = static_cast<float>(1.0 / std::sqrt(3.0));
    Mesh box;
    box.setNumVerts(8);
    box.setVert(0, -r, -r, -r);
    box.setVert(1, r, -r, -r);
    box.setVert(2, r, r, -r);
    box.setVert(3, -r, r, -r);
    box.setVert(4, -r, -r, r);
    box.setVert(5, r, -r, r);
    box.setVert(6, r, r, r);
    box.setVert(7, -r, r, r);
    static const uint32_t faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7},
                                          {1, 2, 6}, {1, 6, 5}, {3, 0, 4}, {3, 4, 7},
                                          {0, 1, 5}, {0, 5, 4}, {2, 3, 7}, {2, 7, 6}};
    box.setNumFaces(12);
    for (int f = 0; f < 12; ++f) {
        Face& face = box.getFace(f);
        face.setVerts(faces[f][0], faces[f][1], faces[f][2]);
        face.setSmGroup(0);
        face.setEdgeVisFlags(1, 1, 0);
    }
    return box;
}

Mesh PlaneShape() {
    const float q = static_cast<float>(1.0 / std::sqrt(2.0));
    const float h = static_cast<float>(q * 0.01);
    Mesh plane;
    plane.setNumVerts(4);
    plane.setVert(0, -q, -q, h);
    plane.setVert(1, q, -q, h);
    plane.setVert(2, q, q, h);
    plane.setVert(3, -q, q, h);
    AddSquareFaces(plane);
    return plane;
}

// The inverse of the node's object offset; identity without a node.
Matrix3 InverseOffsetOf(INode* node) {
    return node ? Inverse(ComputeObjectOffsetTM(node)) : Matrix3();
}

void PrepareMesh(Mesh& mesh, const GenerateMeshRenderItemsContext& context) {
    auto* display = static_cast<IMeshDisplay2*>(mesh.GetInterface(IMESH_DISPLAY2_INTERFACE_ID()));
    if (display) display->PrepareDisplay(context);
}

// Model space to world for one sample: a uniform scale about the model's
// origin, the sample's transform (narrowed to float), then the node's world
// matrix.
Matrix44 InstanceMatrix(const DistributionLibrary::Sample& sample, float scale,
                        const Matrix44& world) {
    Matrix44 placed;
    for (int r = 0; r < 4; ++r) {
        const float factor = r < 3 ? scale : 1.0f;
        for (int c = 0; c < 3; ++c)
            placed.m[r][c] = static_cast<float>(sample.transform.m[r][c]) * factor;
        placed.m[r][3] = r < 3 ? 0.0f : 1.0f;
    }
    Matrix44 result;
    Matrix44::Multiply(result, placed, world);
    return result;
}

}  // namespace

void Tessmoor::BuildIconMesh() {
    const float s = display.iconSize;
    const float h = static_cast<float>(0.01 * s);
    Mesh& icon = display.iconMesh;
    icon.setNumVerts(4);
    icon.setVert(0, -s / 2, -s / 2, h);
    icon.setVert(1, s / 2, -s / 2, h);
    icon.setVert(2, s / 2, s / 2, h);
    icon.setVert(3, -s / 2, s / 2, h);
    AddSquareFaces(icon);
}

void Tessmoor::SetIconSize(float size) {
    display.iconSize = size;
    BuildIconMesh();
}

void Tessmoor::SetIconCorner(const Point3& corner) { display.iconCorner = corner; }

void Tessmoor::BuildMesh(TimeValue) {
    ivalid = FOREVER;
    // Until the first build a new object cannot have its target picked.
    EnableTargetButton(this, true);
    // Rebuilt whole: a clone that builds again must not show each shape twice.
    display.placeholderShapes = {BoxShape(), PlaneShape()};
    display.placeholderNames = {L"Box", L"Plane"};
    display.placeholderIndex = 0;
}

int Tessmoor::Display(TimeValue, INode* node, ViewExp* vpt, int) {
    if (!vpt || !node) return 0;
    GraphicsWindow* gw = vpt->getGW();
    const Matrix3 inverseOffset = InverseOffsetOf(node);
    const DWORD wire = node->GetWireColor();
    gw->setColor(LINE_COLOR, static_cast<float>(wire & 0xFF) / 255.0f,
                 static_cast<float>((wire >> 8) & 0xFF) / 255.0f,
                 static_cast<float>((wire >> 16) & 0xFF) / 255.0f);
    const ViewportShape& shape = PluginConfig::Get().viewportShape;
    const int32_t last = static_cast<int32_t>(shape.vertices.size()) - 1;
    const float s = display.iconSize;
    for (const auto& segment : shape.segments) {
        if (segment.first < 0 || segment.first > last || segment.second < 0 ||
            segment.second > last)
            continue;
        Point3 line[2] = {
            (shape.vertices[static_cast<size_t>(segment.first)] * s) * inverseOffset,
            (shape.vertices[static_cast<size_t>(segment.second)] * s) * inverseOffset};
        gw->polyline(2, line, nullptr, FALSE, nullptr);
    }
    return 0;
}

int Tessmoor::HitTest(TimeValue t, INode* node, int type, int crossing, int flags, IPoint2* p,
                      ViewExp* vpt) {
    if (generation.busy) return 0;
    if (!vpt || !vpt->IsAlive()) {
        assert1(L"Invalid viewport!");
        return 0;
    }
    if (!node) return 0;
    HitRegion region;
    MakeHitRegion(region, type, crossing, kIconPickDistance, p);
    GraphicsWindow* gw = vpt->getGW();
    gw->setHitRegion(&region);
    gw->setTransform(node->GetNodeTM(t));
    gw->clearHitCode();
    return display.iconMesh.select(gw, nullptr, &region, (flags & HIT_ABORTONHIT) != 0) ? 1 : 0;
}

void Tessmoor::GetLocalBoundBox(TimeValue, INode*, ViewExp*, Box3& box) {
    box = display.contentBox;
}

void Tessmoor::GetDeformBBox(TimeValue, Box3& box, Matrix3*, BOOL) { box = display.contentBox; }

void Tessmoor::GetLocalBoxWithIcon(TimeValue, INode* node, ViewExp*, Box3& box) {
    const Matrix3 inverseOffset = InverseOffsetOf(node);
    const float s = display.iconSize;
    box = display.contentBox;
    box += Point3(-s / 2, -s / 2, -0.001f) * inverseOffset;
    box += Point3(s / 2, s / 2, 0.001f) * inverseOffset;
}

void Tessmoor::GetWorldBoundBox(TimeValue t, INode* node, ViewExp* vpt, Box3& box) {
    Box3 local;
    GetLocalBoxWithIcon(t, node, vpt, local);
    const Matrix3 world = node ? ComputeObjectTM(node) : Matrix3();
    box.Init();
    for (int corner = 0; corner < 8; ++corner) {
        const Point3 p((corner & 1) ? local.pmax.x : local.pmin.x,
                       (corner & 2) ? local.pmax.y : local.pmin.y,
                       (corner & 4) ? local.pmax.z : local.pmin.z);
        box += p * world;
    }
}

unsigned long Tessmoor::GetObjectDisplayRequirement() const {
    // The legacy outline and a per-view update for animated models.
    return 3;
}

bool Tessmoor::PrepareDisplay(const UpdateDisplayContext& displayContext) {
    return PrepareModelDisplay(displayContext, IsAnimated() != FALSE);
}

bool Tessmoor::UpdatePerNodeItems(const UpdateDisplayContext& displayContext,
                                  UpdateNodeContext& nodeContext,
                                  IRenderItemContainer& targetRenderItemContainer) {
    // Animated models at a new time are drawn by the per-view update.
    if (IsAnimated() && displayContext.GetDisplayTime() != display.lastDisplayTime) return false;
    return UpdateInstanceRenderItems(displayContext, nodeContext, targetRenderItemContainer);
}

bool Tessmoor::UpdatePerViewItems(const UpdateDisplayContext& displayContext,
                                  UpdateNodeContext& nodeContext, UpdateViewContext&,
                                  IRenderItemContainer& targetRenderItemContainer) {
    if (generation.busy || models.records.empty() || !IsAnimated() ||
        displayContext.GetDisplayTime() == display.lastDisplayTime)
        return false;
    PrepareModelDisplay(displayContext, true);
    return UpdateInstanceRenderItems(displayContext, nodeContext, targetRenderItemContainer);
}

bool Tessmoor::UsesPlaceholders() const {
    return display.usePlaceholders && display.placeholderIndex >= 0 &&
           static_cast<size_t>(display.placeholderIndex) < display.placeholderShapes.size();
}

bool Tessmoor::PrepareModelDisplay(const UpdateDisplayContext& displayContext, bool animated) {
    if (ivalid != FOREVER) BuildMesh(GetCOREInterface()->GetTime());
    GenerateMeshRenderItemsContext context;
    context.GenerateDefaultContext(displayContext);
    if (UsesPlaceholders()) {
        PrepareMesh(display.placeholderShapes[static_cast<size_t>(display.placeholderIndex)],
                    context);
        return true;
    }
    const TimeValue t = displayContext.GetDisplayTime();
    if (animated && t != display.lastDisplayTime) {
        for (size_t i = 0; i < models.records.size(); ++i) {
            ModelRecord& record = models.records[i];
            // Each face takes the record's sub-material, as after a generation.
            if (GetNodeMesh(record.node, record.mesh, t))
                for (int f = 0; f < record.mesh.getNumFaces(); ++f)
                    record.mesh.getFace(f).setMatID(static_cast<MtlID>(i));
        }
        display.lastDisplayTime = t;
    }
    for (ModelRecord& record : models.records) PrepareMesh(record.mesh, context);
    return true;
}

int32_t Tessmoor::ShownSampleCount(const Group& group) const {
    const size_t samples = group.samples.size();
    const float fraction = display.displayLimit ? display.displayFraction : 1.0f;
    const float wanted = static_cast<float>(samples) * fraction;
    // Options and display orders come from files: a fraction that is not a
    // number shows nothing, and no count passes the samples or the order.
    const size_t limit = std::min(samples, group.displayOrder.size());
    if (!(wanted > 0.0f)) return 0;
    if (wanted >= static_cast<float>(limit)) return static_cast<int32_t>(limit);
    return static_cast<int32_t>(wanted);
}

void Tessmoor::UpdateShownInstances(const Matrix44& world, bool placeholders) {
    const size_t modelCount = models.records.size();
    ShownInstances::Key key;
    key.groups.reserve(groups.size());
    // Per group position: its keep bits while they are in force, else null.
    std::vector<const std::vector<bool>*> keepBits(groups.size(), nullptr);
    for (size_t g = 0; g < groups.size(); ++g) {
        const GroupEntry& entry = groups[g];
        if (deletion.deletionPending) {
            auto it = deletion.keepBits.find(entry.id);
            if (it != deletion.keepBits.end()) keepBits[g] = &it->second;
        }
        key.groups.push_back({entry.id, entry->visible, entry->samples.data(),
                              entry->samples.size(), entry->displayOrder.data(),
                              ShownSampleCount(*entry),
                              keepBits[g] ? static_cast<int64_t>(keepBits[g]->size()) : -1});
    }
    key.keepBitsRevision = deletion.keepBitsRevision;
    key.scales.reserve(modelCount);
    // Placeholders are unit shapes grown to the model's footprint; a model
    // without a footprint keeps them at unit size.
    for (size_t n = 0; n < modelCount; ++n)
        key.scales.push_back(placeholders && n < models.footprints.size()
                                 ? static_cast<float>(models.footprints[n].outerRadius)
                                 : 1.0f);
    key.world = world;
    ShownInstances& shown = display.shownInstances;
    if (shown.built && shown.key == key) return;

    // Each model's transforms go in group order, then display order. The
    // samples are read in storage order, each transform written straight to
    // its place: reading them in display order, at random, would cost a
    // cache miss per sample.
    std::vector<std::vector<Matrix3>>& perModel = shown.building;
    perModel.resize(modelCount);
    for (std::vector<Matrix3>& transforms : perModel) transforms.clear();
    // Per sample of the group at hand: its model, or -1 when it is not
    // drawn; then its place in its model's list.
    std::vector<int32_t>& modelOf = shown.modelOf;
    std::vector<uint32_t>& placeOf = shown.placeOf;
    constexpr uint32_t kNoPlace = std::numeric_limits<uint32_t>::max();
    // Entries naming a sample that an earlier entry named (a damaged order
    // from a file): each is drawn again, at its own place.
    struct Repeat {
        size_t sample, model, place;
    };
    std::vector<Repeat> repeats;
    std::vector<size_t> next(modelCount);
    for (size_t g = 0; g < groups.size(); ++g) {
        const Group& group = *groups[g];
        if (!group.visible) continue;
        const auto& samples = group.samples;
        const std::vector<bool>* bits = keepBits[g];
        modelOf.resize(samples.size());
        for (size_t j = 0; j < samples.size(); ++j) {
            const int32_t model = samples[j].model;
            const bool kept = !bits || j >= bits->size() || (*bits)[j];
            modelOf[j] = kept && model >= 0 && static_cast<size_t>(model) < modelCount ? model : -1;
        }
        placeOf.assign(samples.size(), kNoPlace);
        for (size_t n = 0; n < modelCount; ++n) next[n] = perModel[n].size();
        const int32_t count = key.groups[g].shown;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t j = group.displayOrder[static_cast<size_t>(k)];
            // An order read from a file may name samples that are not there.
            if (j < 0 || static_cast<size_t>(j) >= samples.size()) continue;
            const size_t at = static_cast<size_t>(j);
            if (modelOf[at] < 0) continue;
            const size_t n = static_cast<size_t>(modelOf[at]);
            if (placeOf[at] == kNoPlace)
                placeOf[at] = static_cast<uint32_t>(next[n]++);
            else
                repeats.push_back({at, n, next[n]++});
        }
        for (size_t n = 0; n < modelCount; ++n) perModel[n].resize(next[n]);
        for (size_t j = 0; j < samples.size(); ++j) {
            if (placeOf[j] == kNoPlace) continue;
            const size_t n = static_cast<size_t>(modelOf[j]);
            Matrix44ToMaxWorldMatrix(perModel[n][placeOf[j]],
                                     InstanceMatrix(samples[j], key.scales[n], world));
        }
        for (const Repeat& r : repeats)
            Matrix44ToMaxWorldMatrix(perModel[r.model][r.place],
                                     InstanceMatrix(samples[r.sample], key.scales[r.model], world));
        repeats.clear();
    }
    shown.perModel.assign(modelCount, InstanceData());
    for (size_t n = 0; n < modelCount; ++n)
        if (!perModel[n].empty())
            shown.perModel[n] = GenerateInstanceData(perModel[n].data(), perModel[n].size());
    shown.key = std::move(key);
    shown.built = true;
}

bool Tessmoor::UpdateInstanceRenderItems(const UpdateDisplayContext& displayContext,
                                         UpdateNodeContext& nodeContext,
                                         IRenderItemContainer& targetRenderItemContainer) {
    GenerateMeshRenderItemsContext context;
    context.GenerateDefaultContext(displayContext);
    context.RemoveInvisibleMeshElementDescriptions(nodeContext.GetRenderNode());

    const bool placeholders = UsesPlaceholders();
    const size_t modelCount = models.records.size();
    std::vector<Mesh*> meshes;
    if (placeholders)
        meshes.push_back(&display.placeholderShapes[static_cast<size_t>(display.placeholderIndex)]);
    else
        for (ModelRecord& record : models.records) meshes.push_back(&record.mesh);

    std::vector<RenderItemHandleArray> lists(meshes.size());
    auto releaseLists = [&lists] {
        for (RenderItemHandleArray& list : lists) list.ClearAllRenderItems();
    };
    for (size_t i = 0; i < meshes.size(); ++i) {
        auto* meshDisplay =
            static_cast<IMeshDisplay2*>(meshes[i]->GetInterface(IMESH_DISPLAY2_INTERFACE_ID()));
        if (!meshDisplay || !meshDisplay->GetRenderItems(context, nodeContext, lists[i])) {
            releaseLists();
            return false;
        }
    }

    UpdateShownInstances(nodeContext.GetRenderNode().GetWorldMatrix(), placeholders);
    const std::vector<InstanceData>& shown = display.shownInstances.perModel;
    for (size_t n = 0; n < modelCount; ++n) {
        if (!shown[n].IsValid()) continue;
        const RenderItemHandleArray& items = lists[placeholders ? 0 : n];
        std::vector<RenderItemHandle> overlays, surfaces;
        for (size_t i = 0; i < items.GetNumberOfRenderItems(); ++i) {
            const RenderItemHandle item = items.GetRenderItem(i);
            (item.GetVisibilityGroup() == RenderItemVisible_Wireframe ? overlays : surfaces)
                .push_back(item);
        }
        // Edge overlays cannot be instanced: each sample gets its own. A
        // node's world matrix is affine, so an instance's transform holds
        // all of its 4x4 matrix.
        if (!overlays.empty()) {
            for (const Matrix3& tm : *shown[n].Transforms()) {
                Matrix44 instance;
                MaxWorldMatrixToMatrix44(instance, tm);
                for (const RenderItemHandle& item : overlays) {
                    RenderItemHandleDecorator decorator;
                    decorator.Initialize(item);
                    decorator.SetAbsoluteMatrix(instance);
                    targetRenderItemContainer.AddRenderItem(decorator);
                }
            }
        }
        for (const RenderItemHandle& item : surfaces) {
            const RenderItemHandle instanced = GenerateInstanceRenderItem(item, shown[n]);
            if (instanced.IsValid()) targetRenderItemContainer.AddRenderItem(instanced);
        }
    }
    releaseLists();
    return true;
}

bool Tessmoor::SetDisplayOptions(bool placeholders, int32_t index, bool limit, float fraction) {
    // A fraction that is not a number never equals anything, so it always
    // counts as a change.
    if (placeholders == display.usePlaceholders && index == display.placeholderIndex &&
        limit == display.displayLimit && display.displayCount == -1 &&
        fraction == display.displayFraction)
        return false;
    StoreDisplayOptions(placeholders, index, limit, fraction, -1);
    RefreshInstancingNodes(true);
    return true;
}

void Tessmoor::StoreDisplayOptions(bool placeholders, int32_t index, bool limit, float fraction,
                                   int32_t count) {
    display.usePlaceholders = placeholders;
    display.placeholderIndex = index;
    display.displayLimit = limit;
    display.displayFraction = fraction;
    display.displayCount = count;
}

void Tessmoor::GetInstancingNodes(INodeTab& nodes) {
    nodes.ZeroCount();
    ULONG handle = 0;
    NotifyDependents(FOREVER, reinterpret_cast<PartID>(&handle), REFMSG_GET_NODE_HANDLE);
    INode* node = GetCOREInterface()->GetINodeByHandle(handle);
    auto* instances = static_cast<IInstanceMgr*>(GetCOREInterface(INSTANCE_MGR_INTERFACE_ID()));
    if (node && instances) instances->GetInstances(*node, nodes);
}

void Tessmoor::RefreshInstancingNodes(bool redraw) {
    INodeTab nodes;
    GetInstancingNodes(nodes);
    const TimeValue t = GetCOREInterface()->GetTime();
    // Setting a node's transform to itself makes the host evaluate and redraw it.
    for (int i = 0; i < nodes.Count(); ++i) nodes[i]->SetNodeTM(t, nodes[i]->GetNodeTM(t));
    if (redraw) GetCOREInterface()->RedrawViews(t, REDRAW_NORMAL);
}

}  // namespace Cobblane
