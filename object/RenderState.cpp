// Render meshes and the render-time hand-off to the instancer.
#include <algorithm>
#include <utility>

#include "object/CommonRenderInterface.h"
#include "object/NodeHelpers.h"
#include "object/SamplePlacement.h"
#include "object/Tessmoor.h"

namespace Cobblane {

// Keeps a prefix index over render samples: ends[g] counts the render samples of groups 0..g, and
// present[g] lists kept sample positions for a group with keep bits. A snapshot of each group's
// id, visibility, sample count and keep-bit count, plus the keep-bits revision, decides whether
// the built index still holds; any difference rebuilds it.
void Tessmoor::UpdateRenderSampleIndex() {
    RenderSampleIndex& index = render.sampleIndex;
    std::vector<RenderSampleIndex::GroupShape> shape;
    shape.reserve(groups.size());
    for (const GroupEntry& entry : groups) {
        // -1 means no keep bits, so every sample of the group counts.
        int64_t bits = -1;
        if (deletion.deletionPending) {
            auto it = deletion.keepBits.find(entry.id);
            if (it != deletion.keepBits.end()) bits = static_cast<int64_t>(it->second.size());
        }
        shape.push_back({entry.id, entry->visible, entry->samples.size(), bits});
    }
    if (index.built && index.keepBitsRevision == deletion.keepBitsRevision && index.shape == shape)
        return;

    index.shape = std::move(shape);
    index.keepBitsRevision = deletion.keepBitsRevision;
    // A hidden group adds nothing: counts 3, hidden 5 and 2 give ends {3, 3, 5}.
    index.ends.assign(groups.size(), 0);
    index.present.assign(groups.size(), {});
    size_t total = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        const GroupEntry& entry = groups[g];
        if (entry->visible) {
            const size_t count = entry->samples.size();
            if (index.shape[g].keepBits < 0) {
                total += count;
            } else {
                std::vector<uint32_t>& kept = index.present[g];
                for (size_t j = 0; j < count; ++j)
                    if (IsSamplePresent(entry.id, j)) kept.push_back(static_cast<uint32_t>(j));
                total += kept.size();
            }
        }
        index.ends[g] = total;
    }
    index.built = true;
}

const DistributionLibrary::Sample* Tessmoor::FindRenderSample(int i) {
    if (groups.empty() || i < 0) return nullptr;
    UpdateRenderSampleIndex();
    const RenderSampleIndex& index = render.sampleIndex;
    const size_t n = static_cast<size_t>(i);
    // The first group whose end lies past n holds render sample n.
    auto it = std::upper_bound(index.ends.begin(), index.ends.end(), n);
    if (it == index.ends.end()) return nullptr;
    const size_t g = static_cast<size_t>(it - index.ends.begin());
    const size_t local = n - (g == 0 ? 0 : index.ends[g - 1]);
    const size_t position =
        index.shape[g].keepBits < 0 ? local : index.present[g][local];
    const auto& samples = groups[g]->samples;
    return position < samples.size() ? &samples[position] : nullptr;
}

int Tessmoor::NumberOfRenderMeshes() {
    if (!render.renderMeshes || groups.empty()) return 0;
    UpdateRenderSampleIndex();
    // The last end is the total; groups is non-empty, so back() exists.
    return static_cast<int>(render.sampleIndex.ends.back());
}

int32_t Tessmoor::GetRenderSampleModel(int i) {
    const DistributionLibrary::Sample* sample = FindRenderSample(i);
    // A model index that names no record (a damaged scene) has nothing to render.
    if (!sample || sample->model < 0 ||
        static_cast<size_t>(sample->model) >= models.records.size())
        return -1;
    return sample->model;
}

bool Tessmoor::GetRenderSampleTM(int i, Matrix3& out) {
    if (GetRenderSampleModel(i) < 0) return false;
    // GetRenderSampleModel succeeded, so the sample lookup cannot be null here.
    out = SampleMatrix(*FindRenderSample(i));
    return true;
}

Mesh* Tessmoor::GetMultipleRenderMesh(TimeValue, INode*, View&, BOOL& needDelete,
                                      int meshNumber) {
    // The host gets the record's own mesh and must not free it.
    needDelete = FALSE;
    const int32_t model = GetRenderSampleModel(meshNumber);
    if (model < 0) return nullptr;
    return &models.records[static_cast<size_t>(model)].mesh;
}

void Tessmoor::GetMultipleRenderMeshTM(TimeValue t, INode* node, View&, int meshNumber,
                                       Matrix3& meshTM, Interval& meshTMValid) {
    Matrix3 sampleTM;
    if (!GetRenderSampleTM(meshNumber, sampleTM)) {
        meshTMValid = NEVER;
        return;
    }
    const Matrix3 objectTM = node ? node->GetObjectTM(t) : Matrix3();
    // The sample matrix is placed between the inverse object transform and the object transform of
    // the given node.
    meshTM = Inverse(objectTM) * sampleTM * objectTM;
    meshTMValid = FOREVER;
}

// Each record with a node adds that node to the render model nodes, and remap gives its position
// there. Records {A, null, B} give remap {0, 1, 1} and nodes {A, B}; samples of a node-less record
// are skipped, so its remap value is never used.
bool Tessmoor::BuildRenderData() {
    render.modelNodes.clear();
    render.records.clear();
    size_t shown = 0;
    for (const GroupEntry& entry : groups)
        if (entry->visible) shown += entry->samples.size();
    // The count of all visible samples bounds the number of records.
    render.records.reserve(shown);
    // remap[k]: where model k's node lands among the render model nodes.
    std::vector<int32_t> remap(models.records.size());
    int32_t next = 0;
    for (size_t k = 0; k < models.records.size(); ++k) {
        remap[k] = next;
        if (INode* node = models.records[k].node) {
            render.modelNodes.push_back(node);
            ++next;
        }
    }
    for (const GroupEntry& entry : groups) {
        if (!entry->visible) continue;
        const auto& samples = entry->samples;
        for (size_t j = 0; j < samples.size(); ++j) {
            if (!IsSamplePresent(entry.id, j)) continue;
            const int32_t model = samples[j].model;
            if (model < 0 || static_cast<size_t>(model) >= models.records.size()) continue;
            INode* node = models.records[static_cast<size_t>(model)].node;
            if (!node) continue;
            const int32_t slot = remap[static_cast<size_t>(model)];
            render.records.push_back({slot, node, SampleMatrix(samples[j])});
        }
    }
    return true;
}

// Creates an instancer object by class ID and hands it the model nodes plus one instance per
// render record per instancing node. It then wraps the instancer in a scene node that RenderEnd
// removes. Returns 0 in every case.
int Tessmoor::RenderBegin(TimeValue, ULONG) {
    // A render begun again without its end lets go of the node it made, so
    // no copy is rendered twice.
    ReleaseRenderNode();
    BuildRenderData();
    INodeTab nodes;
    GetInstancingNodes(nodes);

    Interface* core = GetCOREInterface();
    auto* made = static_cast<Animatable*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, GLIMWELL_CLASS_ID()));
    Object* object = dynamic_cast<Object*>(made);
    auto* instancer = dynamic_cast<CommonRenderInterface*>(object);
    if (!instancer) {
        // Something else answered the class ID: it is of no use and nobody holds it.
        if (made) made->DeleteThis();
        return 0;
    }
    instancer->SetModelNodes(render.modelNodes);

    std::vector<InstanceRecord> instances;
    // Two instancing nodes and 100 records give 200 instances.
    instances.reserve(static_cast<size_t>(nodes.Count()) * render.records.size());
    for (int n = 0; n < nodes.Count(); ++n) {
        const Matrix3 objectTM = ComputeObjectTM(nodes[n]);
        for (const RenderInstanceRecord& record : render.records)
            instances.push_back({record.modelIndex, record.transform * objectTM});
    }
    instancer->SetInstances(std::move(instances));

    render.renderNode = core->CreateObjectNode(object);
    // The handle lets ReleaseRenderNode check that the node is still the scene's.
    render.renderNodeHandle = render.renderNode->GetHandle();
    return 0;
}

int Tessmoor::RenderEnd(TimeValue) {
    ReleaseRenderNode();
    // Frees the per-render lists until the next RenderBegin builds them again.
    render.modelNodes.clear();
    render.records.clear();
    return 0;
}

void Tessmoor::ReleaseRenderNode() {
    if (!render.renderNode) return;
    // The node is deleted only while it is still the scene's: the user or a
    // scene reset may have removed it during the render.
    Interface* core = GetCOREInterface();
    if (core->GetINodeByHandle(render.renderNodeHandle) == render.renderNode)
        core->DeleteNode(render.renderNode, TRUE);
    render.renderNode = nullptr;
    render.renderNodeHandle = 0;
}

}  // namespace Cobblane
