/*
 * Saves the scene as a flat run of chunks and rebuilds it on load. Layers come first, then
 * materials, then nodes, and each object is written inside the first node that shows it. Before
 * writing anything, saving gives every target an id in SaveIds. The order is layers, then
 * materials (sub-materials ahead of their holders), then nodes, then mesh and plugin objects.
 * Chunks then name parents, layers, materials, objects and sub-materials by number, with 0 meaning
 * none. Loading shares one LoadState among all Load functions, queues plugin-object references
 * until every top-level chunk is read, and turns any inconsistency into damage, which makes the
 * result IO_ERROR.
 */
#include "host/scene_io.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "chunk_records.h"
#include "host/class_directory.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/layer.h"
#include "host/mesh.h"
#include "host/saved_references.h"
#include "host/scene_file.h"
#include "host/std_mat.h"
#include "host/tri_object.h"

namespace HostApp {

namespace {

// Top-level chunks.
constexpr uint16_t kLayerChunk = 0x2000;
constexpr uint16_t kMaterialChunk = 0x2010;
constexpr uint16_t kNodeChunk = 0x2020;
// Inside them. Every target gets an id (1 and up) that references name it.
constexpr uint16_t kIdChunk = 0x2100;
constexpr uint16_t kNameChunk = 0x2101;
constexpr uint16_t kClassChunk = 0x2102;   // super class, class ID a, b
constexpr uint16_t kDiffuseChunk = 0x2103;  // r, g, b
constexpr uint16_t kSubMaterialChunk = 0x2104;  // slot, material id
constexpr uint16_t kBitmapMapChunk = 0x2105;    // holds slot, name, file, channel
constexpr uint16_t kSlotChunk = 0x2106;
constexpr uint16_t kFileChunk = 0x2107;
constexpr uint16_t kChannelChunk = 0x2108;
constexpr uint16_t kParentChunk = 0x2110;
constexpr uint16_t kTransformChunk = 0x2111;  // four rows of three floats
constexpr uint16_t kOffsetChunk = 0x2112;     // position, rotation, scale, scale axes
constexpr uint16_t kWireColourChunk = 0x2113;
constexpr uint16_t kFlagsChunk = 0x2114;  // bit 0 hidden, bit 1 animated
constexpr uint16_t kLayerIdChunk = 0x2115;
constexpr uint16_t kMaterialIdChunk = 0x2116;
constexpr uint16_t kObjectIdChunk = 0x2117;
constexpr uint16_t kMeshObjectChunk = 0x2120;    // the mesh
constexpr uint16_t kPluginObjectChunk = 0x2121;  // class, data, references
constexpr uint16_t kObjectDataChunk = 0x2122;
constexpr uint16_t kReferencesChunk = 0x2123;

// Fetches the layer manager through the core interface on each call.
ILayerManager* Layers() {
    return static_cast<ILayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE()));
}

// Writes in order and keeps the first failure; later writes are not made.
class Writer {
public:
    explicit Writer(ISave* isave) : isave_(isave) {}
    IOResult Result() const { return result_; }
    void Bytes(uint16_t id, const void* data, size_t size) {
        if (result_ == IO_OK) result_ = WriteRecordChunk(isave_, id, data, size);
    }
    // Sizes are in bytes, four per 32-bit value: a single id writes 4 bytes, and the 14 offset
    // floats write 56.
    void U32s(uint16_t id, const std::vector<uint32_t>& values) {
        Bytes(id, values.data(), values.size() * 4);
    }
    void Floats(uint16_t id, const std::vector<float>& values) {
        Bytes(id, values.data(), values.size() * 4);
    }
    // Text opens and closes its own chunk, and EndChunk runs even when WriteWString fails, so
    // every BeginChunk stays paired with an EndChunk.
    void Text(uint16_t id, const MSTR& text) {
        if (result_ != IO_OK) return;
        isave_->BeginChunk(id);
        result_ = isave_->WriteWString(text);
        isave_->EndChunk();
    }
    // Opens id, runs body (which writes through this writer) and closes it.
    void Compound(uint16_t id, const std::function<void()>& body) {
        // A failure inside body skips the body's later writes, but EndChunk still runs, so each
        // chunk that was opened is closed.
        if (result_ != IO_OK) return;
        isave_->BeginChunk(id);
        body();
        isave_->EndChunk();
    }
    // A write of the caller's own into the open chunk.
    void Then(const std::function<IOResult(ISave*)>& write) {
        // Lets the mesh, plugin data and reference writers report into the same first-failure
        // result as the plain writes.
        if (result_ == IO_OK) result_ = write(isave_);
    }

private:
    ISave* isave_;
    IOResult result_ = IO_OK;
};

// Whole little-endian values of the open chunk; false when it is shorter.
template <class T>
bool ReadValues(ILoad* iload, size_t n, std::vector<T>& out) {
    static_assert(sizeof(T) == 4, "records are 32-bit values");
    // Only the length is checked against n values, and only the first n*4 bytes are read: n=3 on a
    // 16-byte chunk reads 12.
    if (iload->CurChunkLength() < n * 4) return false;
    std::vector<T> values(n);
    if (iload->Read(values.data(), static_cast<ULONG>(n * 4), nullptr) != IO_OK) return false;
    // out is replaced only after a full read, so a short or failed read leaves the caller's
    // default in place, such as the id 0 in LoadLayer.
    out = std::move(values);
    return true;
}

bool ReadU32(ILoad* iload, uint32_t& value) {
    std::vector<uint32_t> v;
    if (!ReadValues(iload, 1, v)) return false;
    value = v[0];
    return true;
}

// What saving gives every target: an id each, in the order written.
struct SaveIds {
    std::map<ReferenceTarget*, uint32_t> ids;
    // Unknown targets and null both give 0, and loading never registers id 0, so 0 reads back as
    // no target.
    uint32_t Of(ReferenceTarget* t) const {
        auto it = ids.find(t);
        return it == ids.end() ? 0 : it->second;
    }
    uint32_t Add(ReferenceTarget* t) {
        // Ids count up from 1 in the order of adding, so the third target added gets 3. Callers
        // add each target once and check Of first wherever a target can recur.
        const uint32_t id = static_cast<uint32_t>(ids.size()) + 1;
        ids.emplace(t, id);
        return id;
    }
};

// Walks in pre-order and leaves out the root. Each node follows its parent, so on load the
// parent's chunk has already been read when AttachChild needs it. A top-level node's parent is the
// root, which has no id and is saved as 0.
void CollectNodes(INode* node, std::vector<INode*>& nodes) {
    for (int i = 0; i < node->NumberOfChildren(); ++i) {
        nodes.push_back(node->GetChildNode(i));
        CollectNodes(node->GetChildNode(i), nodes);
    }
}

// Materials that can be stored, sub-materials before the materials holding
// them, each once.
void CollectMaterial(Mtl* m, SaveIds& ids, std::vector<Mtl*>& order) {
    // Null, a material that already has an id, or any class other than StdMat and MultiMtl is
    // skipped, along with everything below it.
    if (!m || ids.Of(m) || (!dynamic_cast<StdMat*>(m) && !dynamic_cast<MultiMtl*>(m))) return;
    for (int i = 0; i < m->NumSubMtls(); ++i) CollectMaterial(m->GetSubMtl(i), ids, order);
    // The id is added after the recursion, so each sub-material's chunk comes before its holder's
    // and LoadMaterial can resolve it with At.
    ids.Add(m);
    order.push_back(m);
}

// Writes id, class and name. A StdMat also writes its diffuse colour at time 0 and one chunk per
// slot holding a BitmapTex; other map types are not written.
void SaveMaterial(Writer& w, Mtl* m, const SaveIds& ids) {
    w.Compound(kMaterialChunk, [&] {
        w.U32s(kIdChunk, {ids.Of(m)});
        w.U32s(kClassChunk, {m->SuperClassID(), m->ClassID().PartA(), m->ClassID().PartB()});
        w.Text(kNameChunk, m->GetName());
        if (auto* standard = dynamic_cast<StdMat*>(m)) {
            const Color c = standard->GetDiffuse(0);
            w.Floats(kDiffuseChunk, {c.r, c.g, c.b});
            for (int slot = 0; slot < standard->NumSubTexmaps(); ++slot) {
                auto* map = dynamic_cast<BitmapTex*>(standard->GetSubTexmap(slot));
                if (!map) continue;
                w.Compound(kBitmapMapChunk, [&] {
                    w.U32s(kSlotChunk, {static_cast<uint32_t>(slot)});
                    w.Text(kNameChunk, map->GetName());
                    w.Text(kFileChunk, map->GetMapName());
                    w.U32s(kChannelChunk, {static_cast<uint32_t>(map->GetMapChannel())});
                });
            }
        }
        // A slot whose sub-material was not collected gets no chunk, so the loaded MultiMtl leaves
        // that slot empty.
        for (int i = 0; i < m->NumSubMtls(); ++i)
            if (const uint32_t sub = ids.Of(m->GetSubMtl(i)))
                w.U32s(kSubMaterialChunk, {static_cast<uint32_t>(i), sub});
    });
}

// Only classes the ClassDirectory can find are treated as plugin objects; other non-mesh objects
// get neither an id nor an object chunk.
bool IsPluginObject(Object* object) {
    return object && !dynamic_cast<TriObject*>(object) &&
           ClassDirectory::FindClass(object->SuperClassID(), object->ClassID());
}

void SaveObject(Writer& w, Object* object, const SaveIds& ids) {
    if (auto* tri = dynamic_cast<TriObject*>(object)) {
        // A mesh is written as the mesh's own chunk stream with no class record, and loading makes
        // a fresh TriObject for it.
        w.Compound(kMeshObjectChunk, [&] { w.Then([&](ISave* s) { return tri->mesh.Save(s); }); });
        return;
    }
    w.Compound(kPluginObjectChunk, [&] {
        w.U32s(kClassChunk, {object->SuperClassID(), object->ClassID().PartA(),
                             object->ClassID().PartB()});
        w.Compound(kObjectDataChunk, [&] { w.Then([&](ISave* s) { return object->Save(s); }); });
        // Each reference is recorded as the save id of its target, looked up in ids.
        const auto refs =
            CollectReferences(*object, [&](ReferenceTarget* t) { return ids.Of(t); });
        w.Then([&](ISave* s) { return SaveReferences(s, kReferencesChunk, refs); });
    });
}

// The parent, layer, material and object are written as ids, with 0 where the target has none,
// such as a top-level node's parent.
void SaveNode(Writer& w, INode* node, const SaveIds& ids, std::map<Object*, bool>& written) {
    w.Compound(kNodeChunk, [&] {
        w.U32s(kIdChunk, {ids.Of(node)});
        w.Text(kNameChunk, node->GetName());
        w.U32s(kParentChunk, {ids.Of(node->GetParentNode())});
        // Only the transform at time 0 is stored: four rows of three floats, 12 in all, which
        // LoadNode accepts only at exactly that count.
        const Matrix3 tm = node->GetNodeTM(0);
        std::vector<float> rows;
        for (int r = 0; r < 4; ++r) {
            const Point3 p = tm.GetRow(r);
            rows.insert(rows.end(), {p.x, p.y, p.z});
        }
        w.Floats(kTransformChunk, rows);
        const Point3 pos = node->GetObjOffsetPos();
        const Quat rot = node->GetObjOffsetRot();
        const ScaleValue scale = node->GetObjOffsetScale();
        // Fourteen floats: 3 for position, 4 for the rotation quaternion, 3 for the scale factors
        // and 4 for the scale-axis quaternion. LoadNode ignores the chunk unless all 14 are
        // present.
        w.Floats(kOffsetChunk, {pos.x, pos.y, pos.z, rot.x, rot.y, rot.z, rot.w, scale.s.x,
                                scale.s.y, scale.s.z, scale.q.x, scale.q.y, scale.q.z, scale.q.w});
        w.U32s(kWireColourChunk, {node->GetWireColor()});
        // A node that is both hidden and animated writes 3.
        w.U32s(kFlagsChunk, {(node->IsHidden() ? 1u : 0u) | (node->IsAnimated() ? 2u : 0u)});
        w.U32s(kLayerIdChunk, {ids.Of(node->GetLayer())});
        w.U32s(kMaterialIdChunk, {ids.Of(node->GetMtl())});
        Object* object = node->GetObjectRef();
        // An object without an id gets neither an object-id chunk nor an object chunk.
        if (const uint32_t id = ids.Of(object)) {
            w.U32s(kObjectIdChunk, {id});
            // An object shown by several nodes is written with the first.
            if (!written[object]) {
                written[object] = true;
                SaveObject(w, object, ids);
            }
        }
    });
}

// Holds every target it is given until it goes, so that nothing can free
// them meanwhile; then lets go of each in turn, and the host frees those that
// nothing else took.
class LoadHold : public ReferenceMaker {
public:
    // Runs when LoadScene's state goes out of scope, after the references have been restored.
    ~LoadHold() override { DeleteAllRefsFromMe(); }
    void Hold(ReferenceTarget* target) {
        // The slot is pushed before ReplaceReference, so NumRefs already counts it when the host
        // calls SetReference with the new index.
        held_.push_back(nullptr);
        ReplaceReference(NumRefs() - 1, target);
    }
    int NumRefs() override { return static_cast<int>(held_.size()); }
    RefTargetHandle GetReference(int i) override { return held_[static_cast<size_t>(i)]; }

protected:
    void SetReference(int i, RefTargetHandle target) override {
        held_[static_cast<size_t>(i)] = target;
    }

private:
    std::vector<ReferenceTarget*> held_;
};

// What loading made of each id, and the references to restore at the end.
// Each id names one target, the first given it. The table holds the targets
// that the host frees for lack of references (materials and objects)
// until the load ends, so none is freed while the file can still name it.
struct LoadState {
    // Maps each id in the file to what loading made of it; id 0 is never added.
    std::map<uint32_t, ReferenceTarget*> targets;
    // Each plugin object's saved references, restored by LoadScene only once the whole file has
    // been read.
    std::vector<std::pair<ReferenceMaker*, std::vector<SavedReference>>> references;
    // Set by any inconsistency; LoadScene then returns IO_ERROR but leaves in place what was
    // already built.
    bool damaged = false;
    LoadHold hold;

    ReferenceTarget* At(uint32_t id) const {
        auto it = targets.find(id);
        return it == targets.end() ? nullptr : it->second;
    }
    // Id 0 counts as taken, so a chunk that lacks an id chunk is refused in the same way as a
    // duplicate.
    bool Taken(uint32_t id) const { return id == 0 || targets.count(id) != 0; }
    // False, and damage, when the id is 0 or already names a target.
    bool Add(uint32_t id, ReferenceTarget* target) {
        if (Taken(id)) {
            damaged = true;
            return false;
        }
        targets.emplace(id, target);
        // Only auto-deletable targets need holding; every other target is left as it is.
        if (target->IsAutoDeletable()) hold.Hold(target);
        return true;
    }
};

// Whether maker is target itself or held by it, directly or through what it
// holds.
bool Holds(ReferenceTarget* target, ReferenceMaker* maker) {
    // A depth-first walk over references, starting at target itself; seen stops cycles, so a chain
    // A to B to A visits each once.
    std::vector<ReferenceMaker*> open{target};
    std::set<ReferenceMaker*> seen;
    while (!open.empty()) {
        ReferenceMaker* at = open.back();
        open.pop_back();
        // The check comes before seen, so a maker equal to target is found at once.
        if (at == maker) return true;
        if (!seen.insert(at).second) continue;
        for (int i = 0; i < at->NumRefs(); ++i)
            if (ReferenceTarget* held = at->GetReference(i)) open.push_back(held);
    }
    return false;
}

// Every chunk of the current level through handle; a damaged header, which
// hides the rest of the level, is damage.
template <class Handle>
void ReadChunks(ILoad* iload, LoadState& state, Handle handle) {
    if (ForEachChunk(iload, handle) == IO_ERROR) state.damaged = true;
}

void LoadLayer(ILoad* iload, LoadState& state) {
    uint32_t id = 0;
    MSTR name;
    bool named = false;
    // Id and name may come in either order; a missing id stays 0, which Add rejects as damage.
    ReadChunks(iload, state, [&](uint16_t sub) {
        if (sub == kIdChunk) ReadU32(iload, id);
        if (sub == kNameChunk) named = iload->ReadWStringChunk(name) == IO_OK;
    });
    ILayerManager* layers = Layers();
    // An existing layer with the same name is reused. If two layer chunks carry that name under
    // different ids, both ids map to the one layer.
    ILayer* layer = named ? layers->GetLayer(name) : nullptr;
    if (named && !layer) layer = layers->CreateLayer(name);
    // An unnamed layer, or one the manager failed to create, is damage.
    if (!layer) {
        state.damaged = true;
        return;
    }
    // A repeated id only marks damage; the layer stays in the manager either way.
    state.Add(id, layer);
}

void LoadBitmapMap(ILoad* iload, StdMat& material, LoadState& state) {
    // slot starts out of range, so a map without a slot chunk is rejected; channel defaults to 1.
    uint32_t slot = UINT32_MAX, channel = 1;
    MSTR name, file;
    ReadChunks(iload, state, [&](uint16_t sub) {
        if (sub == kSlotChunk) ReadU32(iload, slot);
        if (sub == kNameChunk) iload->ReadWStringChunk(name);
        if (sub == kFileChunk) iload->ReadWStringChunk(file);
        if (sub == kChannelChunk) ReadU32(iload, channel);
    });
    // A slot given twice keeps its first map.
    if (slot >= static_cast<uint32_t>(material.NumSubTexmaps()) ||
        material.GetSubTexmap(static_cast<int>(slot))) {
        state.damaged = true;
        return;
    }
    // Missing name or file chunks leave empty strings, and a missing channel chunk leaves channel
    // 1.
    auto* map = new BitmapTex;
    map->SetName(name);
    map->SetMapName(file);
    map->SetMapChannel(static_cast<int>(channel));
    material.SetSubTexmap(static_cast<int>(slot), map);
}

void LoadMaterial(ILoad* iload, LoadState& state) {
    uint32_t id = 0;
    std::vector<uint32_t> cls;
    Mtl* material = nullptr;
    std::vector<std::pair<uint32_t, uint32_t>> subs;
    ReadChunks(iload, state, [&](uint16_t sub) {
        // These buffers are fresh for each chunk, so one chunk's values never carry into the next.
        std::vector<uint32_t> pair;
        std::vector<float> rgb;
        MSTR name;
        switch (sub) {
            case kIdChunk:
                ReadU32(iload, id);
                break;
            case kClassChunk:
                // The class comes first: the chunks after it fill that material.
                if (material || !ReadValues(iload, 3, cls)) break;
                // Only StdMat and MultiMtl are rebuilt. Any other class leaves material null, so
                // every later chunk is ignored and the chunk ends as damage.
                if (cls[0] == MATERIAL_CLASS_ID && Class_ID(cls[1], cls[2]) == Class_ID(DMTL_CLASS_ID, 0))
                    material = NewDefaultStdMat();
                else if (cls[0] == MATERIAL_CLASS_ID && Class_ID(cls[1], cls[2]) == Class_ID(MULTI_CLASS_ID, 0))
                    material = NewDefaultMultiMtl();
                break;
            case kNameChunk:
                // A name chunk read before the class chunk finds no material and is skipped.
                if (material && iload->ReadWStringChunk(name) == IO_OK) material->SetName(name);
                break;
            case kDiffuseChunk:
                if (auto* standard = dynamic_cast<StdMat*>(material); standard && ReadValues(iload, 3, rgb))
                    standard->SetDiffuse(Color(rgb[0], rgb[1], rgb[2]), 0);
                break;
            case kBitmapMapChunk:
                if (auto* standard = dynamic_cast<StdMat*>(material)) LoadBitmapMap(iload, *standard, state);
                break;
            case kSubMaterialChunk:
                // Entries are only gathered here and attached after the loop, once the class is
                // known and every chunk has been read.
                if (ReadValues(iload, 2, pair)) subs.emplace_back(pair[0], pair[1]);
                break;
            default:
                break;
        }
    });
    if (!material) {
        state.damaged = true;
        return;
    }
    if (auto* multi = dynamic_cast<MultiMtl*>(material)) {
        // Slots beyond any sane material are damage, not a reason to grow; a
        // slot given twice keeps its first sub-material.
        constexpr uint32_t kMostSlots = 1000;
        for (const auto& [slot, sub] : subs) {
            // The sub-material must already be loaded. Saving puts sub-materials first, so an id
            // that has not been read yet fails here.
            auto* held = dynamic_cast<Mtl*>(state.At(sub));
            // A slot of 5 on a material with 3 slots grows it to 6, while a slot of 1000 is
            // refused.
            if (slot >= kMostSlots || !held || multi->GetSubMtl(static_cast<int>(slot))) {
                state.damaged = true;
                continue;
            }
            if (static_cast<int>(slot) >= multi->NumSubMtls())
                multi->SetNumSubMtls(static_cast<int>(slot) + 1);
            multi->SetSubMtl(static_cast<int>(slot), held);
        }
    }
    // A material whose id is 0 or already taken is freed instead of registered.
    if (!state.Add(id, material)) material->DeleteThis();
}

// result becomes IO_ERROR only when the object's own Load fails; every other problem is damage.
Object* LoadPluginObject(ILoad* iload, LoadState& state, IOResult& result) {
    Object* object = nullptr;
    std::vector<uint32_t> cls;
    std::vector<SavedReference> refs;
    ReadChunks(iload, state, [&](uint16_t sub) {
        // The first readable class chunk creates the object, and a created class that is not an
        // Object is freed at once.
        if (sub == kClassChunk && !object && ReadValues(iload, 3, cls)) {
            auto* made = static_cast<Animatable*>(
                ClassDirectory::Create(cls[0], Class_ID(cls[1], cls[2]), TRUE));
            object = dynamic_cast<Object*>(made);
            if (made && !object) made->DeleteThis();
        }
        // A data chunk that arrives before the class chunk finds no object and is skipped.
        if (sub == kObjectDataChunk && object && object->Load(iload) != IO_OK) result = IO_ERROR;
        if (sub == kReferencesChunk && LoadReferences(iload, refs) != IO_OK) state.damaged = true;
    });
    if (!object) {
        state.damaged = true;
        return nullptr;
    }
    // References are queued rather than restored, because they may name nodes and objects later in
    // the file.
    state.references.emplace_back(object, std::move(refs));
    return object;
}

void LoadNode(ILoad* iload, LoadState& state, IOResult& result) {
    // Every field stays 0 when its chunk is missing or short: no parent, layer or material, wire
    // colour 0, not hidden.
    uint32_t id = 0, parent = 0, wire = 0, flags = 0, layer = 0, material = 0, objectId = 0;
    MSTR name;
    std::vector<float> rows, offset;
    Object* object = nullptr;
    ReadChunks(iload, state, [&](uint16_t sub) {
        switch (sub) {
            case kIdChunk:
                ReadU32(iload, id);
                break;
            case kNameChunk:
                iload->ReadWStringChunk(name);
                break;
            case kParentChunk:
                ReadU32(iload, parent);
                break;
            case kTransformChunk:
                ReadValues(iload, 12, rows);
                break;
            case kOffsetChunk:
                ReadValues(iload, 14, offset);
                break;
            case kWireColourChunk:
                ReadU32(iload, wire);
                break;
            case kFlagsChunk:
                ReadU32(iload, flags);
                break;
            case kLayerIdChunk:
                ReadU32(iload, layer);
                break;
            case kMaterialIdChunk:
                ReadU32(iload, material);
                break;
            case kObjectIdChunk:
                ReadU32(iload, objectId);
                break;
            case kMeshObjectChunk:
                // Only the first object chunk of a node is used, and any later one is ignored.
                if (!object) {
                    TriObject* tri = CreateNewTriObject();
                    // A mesh that fails to load is still kept, with damage set.
                    if (tri->mesh.Load(iload) != IO_OK) state.damaged = true;
                    object = tri;
                }
                break;
            case kPluginObjectChunk:
                if (!object) object = LoadPluginObject(iload, state, result);
                break;
            default:
                break;
        }
    });
    // Records whether this node made the object; only then may it free the object or register it
    // under the object id.
    const bool madeHere = object != nullptr;
    // A node showing an object written with an earlier node shows that one.
    if (!object && objectId) object = dynamic_cast<Object*>(state.At(objectId));
    if (state.Taken(id)) {
        // No node for it: an object read here goes again, with its references.
        state.damaged = true;
        if (madeHere) {
            auto& refs = state.references;
            // The object's queued references are dropped first, so the restore loop never reaches
            // the freed object.
            refs.erase(std::remove_if(refs.begin(), refs.end(),
                                      [&](const auto& r) { return r.first == object; }),
                       refs.end());
            object->DeleteThis();
        }
        return;
    }
    Interface* core = GetCOREInterface();
    // object may still be null here, when the node had neither an object chunk nor a known object
    // id.
    INode* node = core->CreateObjectNode(object);
    // Only an object made here is registered; a shared object was already registered by its first
    // node.
    if (madeHere && objectId) state.Add(objectId, object);
    node->SetName(name);
    // A parent id of 0, or one that names no node, leaves the node where CreateObjectNode put it.
    if (auto* above = dynamic_cast<INode*>(state.At(parent))) above->AttachChild(node);
    // A short transform or offset chunk left its vector empty, so the node keeps its defaults for
    // that part.
    if (rows.size() == 12) {
        Matrix3 tm;
        for (int r = 0; r < 4; ++r) tm.SetRow(r, Point3(rows[3 * r], rows[3 * r + 1], rows[3 * r + 2]));
        node->SetNodeTM(0, tm);
    }
    if (offset.size() == 14) {
        node->SetObjOffsetPos(Point3(offset[0], offset[1], offset[2]));
        node->SetObjOffsetRot(Quat(offset[3], offset[4], offset[5], offset[6]));
        node->SetObjOffsetScale(ScaleValue(Point3(offset[7], offset[8], offset[9]),
                                           Quat(offset[10], offset[11], offset[12], offset[13])));
    }
    node->SetWireColor(wire);
    node->Hide((flags & 1u) ? TRUE : FALSE);
    node->SetAnimated((flags & 2u) ? TRUE : FALSE);
    if (auto* onLayer = dynamic_cast<ILayer*>(state.At(layer))) onLayer->AddToLayer(node);
    if (auto* mtl = dynamic_cast<Mtl*>(state.At(material))) node->SetMtl(mtl);
    // The node is registered last, after everything it refers to has been looked up.
    state.Add(id, node);
}

}  // namespace

IOResult SaveScene(ISave* isave) {
    Interface* core = GetCOREInterface();
    std::vector<INode*> nodes;
    CollectNodes(core->GetRootNode(), nodes);

    // Ids: layers, materials, nodes, then the objects they show.
    SaveIds ids;
    std::vector<ILayer*> layers;
    ILayerManager* manager = Layers();
    for (int i = 0; i < manager->GetLayerCount(); ++i) {
        layers.push_back(manager->GetLayer(i));
        ids.Add(layers.back());
    }
    std::vector<Mtl*> materials;
    // Node materials come first, then materials that plugin objects reference directly, so those
    // references can be saved as ids.
    for (INode* node : nodes) CollectMaterial(node->GetMtl(), ids, materials);
    for (INode* node : nodes)
        if (IsPluginObject(node->GetObjectRef()))
            for (int i = 0; i < node->GetObjectRef()->NumRefs(); ++i)
                CollectMaterial(dynamic_cast<Mtl*>(node->GetObjectRef()->GetReference(i)), ids,
                                materials);
    // Node ids follow all material ids and keep the pre-order of nodes.
    for (INode* node : nodes) ids.Add(node);
    for (INode* node : nodes) {
        Object* object = node->GetObjectRef();
        // Objects get ids after every node, and an object shown by several nodes gets a single id.
        if ((dynamic_cast<TriObject*>(object) || IsPluginObject(object)) && !ids.Of(object))
            ids.Add(object);
    }

    Writer w(isave);
    // Chunks go out in the order loading needs: layers and materials before the nodes that name
    // them.
    for (ILayer* layer : layers)
        w.Compound(kLayerChunk, [&] {
            w.U32s(kIdChunk, {ids.Of(layer)});
            w.Text(kNameChunk, layer->GetName());
        });
    for (Mtl* material : materials) SaveMaterial(w, material, ids);
    std::map<Object*, bool> written;
    for (INode* node : nodes) SaveNode(w, node, ids, written);
    return w.Result();
}

IOResult LoadScene(ILoad* iload) {
    LoadState state;
    IOResult result = IO_OK;
    // An unknown top-level chunk is damage but does not stop the read.
    ReadChunks(iload, state, [&](uint16_t id) {
        switch (id) {
            case kLayerChunk:
                LoadLayer(iload, state);
                break;
            case kMaterialChunk:
                LoadMaterial(iload, state);
                break;
            case kNodeChunk:
                LoadNode(iload, state, result);
                break;
            default:
                state.damaged = true;
                break;
        }
    });
    // Every node exists now: the objects' references can find their targets.
    for (const auto& [object, refs] : state.references) {
        ReferenceMaker* maker = object;  // a lambda cannot capture a structured binding
        RestoreReferences(*maker, refs, [&](uint32_t id) -> ReferenceTarget* {
            ReferenceTarget* target = state.At(id);
            // Only targets that were saved are named: one not read is damage,
            // and so is one that holds the maker, whose loop of references
            // would keep both alive for ever.
            if (!target || Holds(target, maker)) {
                state.damaged = true;
                return nullptr;
            }
            return target;
        });
    }
    // Damage takes precedence: any inconsistency returns IO_ERROR, though the scene built so far
    // stays in place.
    return state.damaged ? IO_ERROR : result;
}

bool SaveSceneFile(const std::string& path) {
    ChunkSave save;
    // The file is written only when the save succeeded and every chunk that was opened was also
    // closed.
    return SaveScene(&save) == IO_OK && save.Balanced() && WriteSceneFile(path, save.Bytes());
}

bool LoadSceneFile(const std::string& path) {
    std::vector<uint8_t> chunks;
    // A failed read returns false before anything in the scene is touched.
    if (!ReadSceneFile(path, chunks)) return false;
    ChunkLoad load(chunks);
    return LoadScene(&load) == IO_OK;
}

}  // namespace HostApp
