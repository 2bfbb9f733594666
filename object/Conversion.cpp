/*
 * Turns the scatter object's samples into ordinary scene content: joined meshes (one in all, one
 * per group, per model, or per group and model) or instanced clones of the model nodes filed on
 * layers. Joined meshes go through MeshJoin, which records the parts and builds the mesh once with
 * the same layout AppendMesh gives part by part. CopyChannel and ChannelVerts share one rule: a
 * part without a channel gets one texture vertex at the origin, or none if it has no faces. Every
 * conversion first leaves the delete modes and commits pending deletions, so the samples it reads
 * are final.
 */
#include "object/Conversion.h"

#include <algorithm>
#include <utility>

#include "object/NodeHelpers.h"
#include "object/SamplePlacement.h"
#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"
#include "ui/InterfaceHooks.h"

namespace Cobblane {

namespace {

// Channel mp of mesh's faces, placed from face `first` and texture vertex
// t0 of into on, into texture vertices already there; a mesh without the
// channel gives its faces one texture vertex at the origin, as the host's
// join does. Returns the texture vertices used.
int CopyChannel(Mesh& into, const Mesh& mesh, int mp, int first, int t0) {
    // With the channel, all of its texture vertices are copied from t0 on and each face's indices
    // shift by t0: with t0 = 10, a face {0,1,2} becomes {10,11,12}.
    const int faces = mesh.getNumFaces();
    if (mesh.mapSupport(mp)) {
        const int count = mesh.getNumMapVerts(mp);
        std::copy(mesh.mapVerts(mp), mesh.mapVerts(mp) + count, into.mapVerts(mp) + t0);
        const TVFace* from = mesh.mapFaces(mp);
        TVFace* to = into.mapFaces(mp) + first;
        for (int i = 0; i < faces; ++i)
            for (int k = 0; k < 3; ++k) to[i].t[k] = from[i].t[k] + static_cast<uint32_t>(t0);
        return count;
    }
    // No faces means nothing to point at, so no vertex is added; this must match ChannelVerts
    // returning 0.
    if (faces == 0) return 0;
    into.mapVerts(mp)[t0] = Point3();
    TVFace* to = into.mapFaces(mp) + first;
    const auto origin = static_cast<uint32_t>(t0);
    for (int i = 0; i < faces; ++i) to[i].setTVerts(origin, origin, origin);
    return 1;
}

// The texture vertices channel mp of mesh takes in a join.
int ChannelVerts(const Mesh& mesh, int mp) {
    // Must equal what CopyChannel returns, because Join and AppendMesh size each channel from this
    // count before copying into it.
    if (mesh.mapSupport(mp)) return mesh.getNumMapVerts(mp);
    return mesh.getNumFaces() > 0 ? 1 : 0;
}

// The vertices and faces of mesh, placed by tm (as they are for null), into
// the room from vertex v0 and face f0 of into.
void CopyVertsAndFaces(Mesh& into, const Mesh& mesh, const Matrix3* tm, int v0, int f0) {
    for (int i = 0; i < mesh.getNumVerts(); ++i)
        into.setVert(v0 + i, tm ? mesh.getVert(i) * *tm : mesh.getVert(i));
    for (int i = 0; i < mesh.getNumFaces(); ++i) {
        Face face = mesh.getFace(i);
        // Indices shift by v0 to name the copied vertices: with v0 = 8, a face {0,1,2} becomes
        // {8,9,10}.
        for (uint32_t& v : face.v) v += static_cast<uint32_t>(v0);
        into.getFace(f0 + i) = face;
    }
}

std::wstring ModelName(const ModelRecord& record) {
    return record.node ? std::wstring(record.node->GetName()) : record.name;
}

// The node that shows the object: the last selected one, else the one that
// answers for it; null when there is none.
INode* FindScatterNode(Tessmoor& object) {
    Interface* core = GetCOREInterface();
    INode* found = nullptr;
    // A later match overwrites an earlier one, so the last selected node showing the object wins.
    for (int i = 0; i < core->GetSelNodeCount(); ++i)
        if (core->GetSelNode(i)->GetObjectRef() == &object) found = core->GetSelNode(i);
    if (found) return found;
    ULONG handle = 0;
    // The answer comes back through the pointer passed as the PartID; a handle still 0 means no
    // node answered.
    object.NotifyDependents(FOREVER, reinterpret_cast<PartID>(&handle), REFMSG_GET_NODE_HANDLE);
    return handle ? core->GetINodeByHandle(handle) : nullptr;
}

ILayerManager* LayerManager() {
    return static_cast<ILayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE()));
}

ILayer* FindOrCreateLayer(const std::wstring& name) {
    ILayerManager* layers = LayerManager();
    if (!layers) return nullptr;
    // An existing layer of that name is reused, so repeated conversions with the same names share
    // layers.
    if (ILayer* layer = layers->GetLayer(name)) return layer;
    return layers->CreateLayer(name);
}

}  // namespace

void AppendMesh(Mesh& into, const Mesh& mesh, const Matrix3* tm) {
    const int v0 = into.getNumVerts();
    const int f0 = into.getNumFaces();
    const int channels = std::max(into.getNumMaps(), mesh.getNumMaps());
    // A channel only the new mesh has starts on into's faces as the host's
    // join starts it: one texture vertex at the origin for all of them.
    for (int mp = 0; mp < channels; ++mp) {
        // With no faces in into yet, no origin vertex is needed and the channel starts empty.
        if (into.mapSupport(mp) || !mesh.mapSupport(mp)) continue;
        into.setMapSupport(mp, TRUE);
        if (f0 > 0) {
            into.setNumMapVerts(mp, 1);
            into.mapVerts(mp)[0] = Point3();
        }
    }
    // Sized before copying so that CopyVertsAndFaces writes into slots that already exist.
    into.setNumVerts(v0 + mesh.getNumVerts());
    into.setNumFaces(f0 + mesh.getNumFaces());
    CopyVertsAndFaces(into, mesh, tm, v0, f0);
    for (int mp = 0; mp < channels; ++mp) {
        if (!into.mapSupport(mp)) continue;
        // t0 is the channel's current count; growing it by ChannelVerts makes exactly the room
        // CopyChannel fills from t0.
        const int t0 = into.getNumMapVerts(mp);
        into.setNumMapVerts(mp, t0 + ChannelVerts(mesh, mp));
        CopyChannel(into, mesh, mp, f0, t0);
    }
}

void MeshJoin::Add(const Mesh& mesh, const Matrix3* tm) {
    // The mesh is kept by pointer, but the matrix is copied, so tm may point at a local that dies
    // right after Add.
    parts_.push_back({&mesh, tm != nullptr, tm ? *tm : Matrix3()});
}

void MeshJoin::Add(const MeshJoin& other) {
    // The other join's mesh pointers are copied as they are, so its meshes must outlive this Join
    // too.
    parts_.insert(parts_.end(), other.parts_.begin(), other.parts_.end());
}

Mesh MeshJoin::Join() const {
    // Where each channel starts (the first part that has it; the faces before
    // share one texture vertex at the origin) and how many texture vertices
    // it ends with, as appending part by part would leave them.
    struct Channel {
        size_t firstPart = 0;
        int verts = 0;
        bool on = false;
    };
    int verts = 0, faces = 0, channelCount = 0;
    for (const Part& part : parts_) channelCount = std::max(channelCount, part.mesh->getNumMaps());
    std::vector<Channel> channels(static_cast<size_t>(channelCount));
    for (size_t p = 0; p < parts_.size(); ++p) {
        const Mesh& mesh = *parts_[p].mesh;
        for (int mp = 0; mp < channelCount; ++mp) {
            Channel& channel = channels[static_cast<size_t>(mp)];
            // Example: parts A (no channel, 4 faces), B (channel, 6 texture vertices), C (no
            // channel, 2 faces) give firstPart 1 and verts 1 + 6 + 1 = 8.
            if (!channel.on && mesh.mapSupport(mp)) channel = {p, faces > 0 ? 1 : 0, true};
            if (channel.on) channel.verts += ChannelVerts(mesh, mp);
        }
        verts += mesh.getNumVerts();
        faces += mesh.getNumFaces();
    }

    Mesh joined;
    joined.setNumVerts(verts);
    joined.setNumFaces(faces);
    for (int mp = 0; mp < channelCount; ++mp) {
        const Channel& channel = channels[static_cast<size_t>(mp)];
        if (!channel.on) continue;
        joined.setMapSupport(mp, TRUE);
        joined.setNumMapVerts(mp, channel.verts);
    }

    // The next free texture vertex of each channel, advanced by what each part's copy used.
    std::vector<int> used(static_cast<size_t>(channelCount), 0);
    int v0 = 0, f0 = 0;
    for (size_t p = 0; p < parts_.size(); ++p) {
        const Mesh& mesh = *parts_[p].mesh;
        CopyVertsAndFaces(joined, mesh, parts_[p].placed ? &parts_[p].tm : nullptr, v0, f0);
        for (int mp = 0; mp < channelCount; ++mp) {
            const Channel& channel = channels[static_cast<size_t>(mp)];
            // Parts before the channel's first part write nothing to it.
            if (!channel.on || p < channel.firstPart) continue;
            int& t = used[static_cast<size_t>(mp)];
            // Restarts past the shared origin vertex when faces came before, matching the count of
            // the first pass.
            if (p == channel.firstPart) t = f0 > 0 ? 1 : 0;
            t += CopyChannel(joined, mesh, mp, f0, t);
        }
        v0 += mesh.getNumVerts();
        f0 += mesh.getNumFaces();
    }
    return joined;
}

bool Tessmoor::BuildModelSampleLists(ModelSampleLists& lists) const {
    const size_t modelCount = models.records.size();
    // assign drops whatever lists held and gives every group one empty list per model record.
    lists.assign(groups.size(), std::vector<std::vector<size_t>>(modelCount));
    for (size_t j = 0; j < groups.size(); ++j) {
        const auto& samples = groups[j]->samples;
        for (size_t k = 0; k < samples.size(); ++k) {
            const int32_t model = samples[k].model;
            // Samples whose model index names no record are left out of every list.
            if (model >= 0 && static_cast<size_t>(model) < modelCount)
                lists[j][static_cast<size_t>(model)].push_back(k);
        }
    }
    return true;
}

bool Tessmoor::BuildConvertedMeshes(std::vector<ConvertedMesh>& out, bool byGroup, bool byModel,
                                    std::wstring prefix, TimeValue t) {
    // Refuses while a generation is running; the caller gets false and no meshes.
    if (generation.busy) return false;
    LeaveDeleteModes();
    CommitDeletions();

    ModelSampleLists lists;
    BuildModelSampleLists(lists);
    const size_t modelCount = models.records.size();
    // Model meshes are refreshed only when t differs from the last time seen, which is then
    // recorded.
    if (t != display.lastDisplayTime) {
        for (size_t i = 0; i < modelCount; ++i) RefreshModelMesh(static_cast<int32_t>(i));
        display.lastDisplayTime = t;
    }

    const std::wstring head = std::wstring(Text(ConfigText::MeshPrefix)) + L" " + prefix;
    // The copies of each output mesh are gathered first and joined once.
    MeshJoin all;
    // By model alone, each group's copies of a model go before the copies of
    // the groups before it.
    std::vector<std::vector<MeshJoin>> modelParts(modelCount);
    for (size_t j = 0; j < groups.size(); ++j) {
        const GroupEntry& entry = groups[j];
        if (!entry->visible) continue;
        MeshJoin group;
        for (size_t m = 0; m < modelCount; ++m) {
            const auto& list = lists[j][m];
            if (list.empty()) continue;
            const Mesh& modelMesh = models.records[m].mesh;
            MeshJoin copies;
            for (size_t k : list) {
                if (!IsSamplePresent(entry.id, k)) continue;
                const Matrix3 tm = SampleMatrix(entry->samples[k]);
                copies.Add(modelMesh, &tm);
            }
            // Group and model: one mesh per pair now. Model alone: the copies wait in modelParts.
            // Otherwise they join the group's mesh.
            if (byGroup && byModel)
                out.push_back({head + L" " + entry->name + L" " + ModelName(models.records[m]),
                               copies.Join()});
            else if (byModel)
                modelParts[m].push_back(std::move(copies));
            else
                group.Add(copies);
        }
        // Group alone gives one mesh per visible group; neither option adds the group's copies to
        // the single mesh.
        if (byGroup && !byModel)
            out.push_back({head + L" " + entry->name, group.Join()});
        else if (!byModel)
            all.Add(group);
    }
    if (!byGroup) {
        if (byModel) {
            for (size_t m = 0; m < modelCount; ++m) {
                if (modelParts[m].empty()) continue;
                MeshJoin model;
                // Walking backwards puts later groups first: copies from groups 0, 1 and 2 join in
                // the order 2, 1, 0.
                for (auto part = modelParts[m].rbegin(); part != modelParts[m].rend(); ++part)
                    model.Add(*part);
                out.push_back({head + L" " + ModelName(models.records[m]), model.Join()});
            }
        } else {
            // Exactly one mesh, empty when nothing is visible; ConvertToType counts on there being
            // exactly one.
            out.push_back({head, all.Join()});
        }
    }
    return true;
}

void Tessmoor::ConvertToMesh() {
    LeaveDeleteModes();
    CommitDeletions();
    INode* node = FindScatterNode(*this);
    if (!node) return;
    // Every created node gets the scatter node's object transform, since the joined vertices are
    // in the samples' space.
    const Matrix3 placement = ComputeObjectTM(node);
    Interface* core = GetCOREInterface();
    const TimeValue t = core->GetTime();
    std::vector<ConvertedMesh> meshes;
    // A busy generation makes this return before any node is created.
    if (!BuildConvertedMeshes(meshes, exporting.groupByGroups, exporting.groupByInstances,
                              node->GetName(), t))
        return;
    for (ConvertedMesh& result : meshes) {
        TriObject* object = CreateNewTriObject();
        // Moving avoids copying a joined mesh that may be large.
        object->mesh = std::move(result.mesh);
        INode* created = core->CreateObjectNode(object);
        created->SetNodeTM(t, placement);
        created->SetName(result.name);
        created->SetMtl(models.displayMaterial);
    }
}

void Tessmoor::ConvertToInstances() {
    LeaveDeleteModes();
    CommitDeletions();
    Interface* core = GetCOREInterface();
    INode* node = FindScatterNode(*this);
    // Without a node, names start with a space and copies are placed by the identity.
    const std::wstring nodeName = node ? node->GetName() : L"";
    const Matrix3 placement = node ? ComputeObjectTM(node) : Matrix3();

    const std::wstring rootName = std::wstring(Text(ConfigText::InstancesPrefix)) + L" " + nodeName;
    ILayer* root = FindOrCreateLayer(rootName);
    if (!root) {
        ShowErrorMessage(L"Error",
                         L"Could not create a new layer for converted instances. Conversion "
                         L"cancelled.");
        return;
    }

    const bool byGroup = exporting.groupByGroups;
    const bool byModel = exporting.groupByInstances;
    const size_t modelCount = models.records.size();
    std::vector<ILayer*> modelLayers(modelCount, nullptr);
    // BeginEditParams and EndEditParams return at once while editBusy is set, so the rollouts are
    // not handed over while clones are made.
    editBusy = true;
    const TimeValue t = core->GetTime();
    int counter = 0;
    for (const GroupEntry& entry : groups) {
        if (!entry->visible) continue;
        ILayer* groupLayer = root;
        if (byGroup) {
            if (ILayer* layer = FindOrCreateLayer(rootName + L" " + entry->name)) {
                groupLayer = layer;
                groupLayer->SetParentLayer(root);
            }
            // With per-group layers, each group gets its own model layers, so the cache is reset;
            // otherwise model layers are shared under the root.
            std::fill(modelLayers.begin(), modelLayers.end(), nullptr);
        }
        const auto& samples = entry->samples;
        for (size_t k = 0; k < samples.size(); ++k) {
            const int32_t model = samples[k].model;
            if (model < 0 || static_cast<size_t>(model) >= modelCount) continue;
            if (!IsSamplePresent(entry.id, k)) continue;
            const size_t m = static_cast<size_t>(model);
            INode* modelNode = models.records[m].node;
            if (!modelNode) continue;

            INodeTab sources;
            sources.AppendNode(modelNode);
            INodeTab clones;
            // NODE_INSTANCE makes the clone share the model node's object rather than copying it.
            core->CloneNodes(sources, Point3(), false, NODE_INSTANCE, nullptr, &clones);
            if (clones.Count() == 0 || !clones[0]) continue;
            INode* clone = clones[0];
            // The clone keeps the model's object offset, so its node goes
            // where the offset lands the object on the displayed copy.
            clone->SetNodeTM(t, Inverse(ComputeObjectOffsetTM(modelNode)) *
                                    SampleMatrix(samples[k]) * placement);
            // counter runs over the whole conversion, so no two clones of one conversion get the
            // same number.
            clone->SetName(nodeName + L" " + modelNode->GetName() + L" " +
                           std::to_wstring(counter));
            clone->Hide(FALSE);

            ILayer* layer = groupLayer;
            if (byModel) {
                if (!modelLayers[m]) {
                    std::wstring name = rootName;
                    if (byGroup) name += L" " + entry->name;
                    name += L" " + std::wstring(modelNode->GetName());
                    // A layer that cannot be made falls back to the root, and the fallback is
                    // cached so creation is not retried for this model.
                    modelLayers[m] = FindOrCreateLayer(name);
                    if (modelLayers[m])
                        modelLayers[m]->SetParentLayer(groupLayer);
                    else
                        modelLayers[m] = root;
                }
                layer = modelLayers[m];
            }
            // groupLayer is the root when groups get no layers or their layer could not be made.
            layer->AddToLayer(clone);
            ++counter;
        }
    }
    editBusy = false;
}

int Tessmoor::CanConvertToType(Class_ID obtype) {
    // The answer comes from a temporary empty TriObject, deleted once asked.
    TriObject* probe = CreateNewTriObject();
    const int answer = probe->CanConvertToType(obtype);
    probe->DeleteThis();
    return answer;
}

Object* Tessmoor::ConvertToType(TimeValue t, Class_ID obtype) {
    TriObject* tri = CreateNewTriObject();
    std::vector<ConvertedMesh> meshes;
    // The mesh stays empty unless the build succeeds with exactly one mesh; a busy generation
    // returns false.
    if (BuildConvertedMeshes(meshes, false, false, L"", t) && meshes.size() == 1)
        tri->mesh = std::move(meshes[0].mesh);
    Object* answer = tri->ConvertToType(t, obtype);
    // When the conversion hands back tri itself, the caller gets it, so it is deleted only when
    // another object came back.
    if (answer != tri) tri->DeleteThis();
    return answer;
}

}  // namespace Cobblane
