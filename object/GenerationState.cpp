// Generate and its result: checks the object's state, hands private copies of
// the groups, models and target mesh to a generation job, runs the progress
// dialog over it, and takes or drops what the job made.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "object/ModuleResources.h"
#include "object/NodeHelpers.h"
#include "object/Tessmoor.h"
#include "ui/DialogProcHolders.h"
#include "ui/GeneratingProgressDlg.h"
#include "ui/InterfaceHooks.h"

namespace Cobblane {

namespace {

// Any other dialog result drops the run: Cancel, the close box, the end of a
// cancelled run, and a dialog that failed to open.
constexpr INT_PTR kTakeResult = 1;
constexpr RefMessage kResultChanged = 0x50;

using Matrix33 = double[3][3];

// Eigenvalues (diagonal of a on return) and eigenvectors (columns of v) of
// the symmetric matrix a, by cyclic Jacobi rotations.
void SymmetricEigen(Matrix33& a, Matrix33& v) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) v[i][j] = i == j ? 1.0 : 0.0;
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
        if (off < 1e-30) return;
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q) {
                if (a[p][q] == 0.0) continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0 ? 1.0 : -1.0) /
                                 (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                for (int k = 0; k < 3; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
    }
}

// The quaternion whose matrix (Quat::MakeMatrix) is the rotation m.
Quat QuatFromRotation(const Matrix33& m) {
    const double trace = m[0][0] + m[1][1] + m[2][2];
    double x, y, z, w;
    if (trace > 0) {
        w = std::sqrt(trace + 1.0) / 2.0;
        x = (m[1][2] - m[2][1]) / (4 * w);
        y = (m[2][0] - m[0][2]) / (4 * w);
        z = (m[0][1] - m[1][0]) / (4 * w);
    } else if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        x = std::sqrt(std::max(0.0, 1.0 + m[0][0] - m[1][1] - m[2][2])) / 2.0;
        y = (m[0][1] + m[1][0]) / (4 * x);
        z = (m[0][2] + m[2][0]) / (4 * x);
        w = (m[1][2] - m[2][1]) / (4 * x);
    } else if (m[1][1] >= m[2][2]) {
        y = std::sqrt(std::max(0.0, 1.0 + m[1][1] - m[0][0] - m[2][2])) / 2.0;
        x = (m[0][1] + m[1][0]) / (4 * y);
        z = (m[1][2] + m[2][1]) / (4 * y);
        w = (m[2][0] - m[0][2]) / (4 * y);
    } else {
        z = std::sqrt(std::max(0.0, 1.0 + m[2][2] - m[0][0] - m[1][1])) / 2.0;
        x = (m[0][2] + m[2][0]) / (4 * z);
        y = (m[1][2] + m[2][1]) / (4 * z);
        w = (m[0][1] - m[1][0]) / (4 * z);
    }
    return Quat(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                static_cast<float>(w));
}

double Determinant(const Matrix33& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Sets the node's whole object offset to r: the translation, and the linear
// part split into a stretch along turned axes followed by a rotation (the
// order in which the host applies an offset). A mirroring r gets negative
// stretches.
void SetObjectOffset(INode* node, const Matrix3& r) {
    Matrix33 m, mmt, v;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = r.m[i][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            mmt[i][j] = m[i][0] * m[j][0] + m[i][1] * m[j][1] + m[i][2] * m[j][2];
    SymmetricEigen(mmt, v);
    if (Determinant(v) < 0)
        for (int k = 0; k < 3; ++k) v[k][2] = -v[k][2];
    const double sign = Determinant(m) < 0 ? -1.0 : 1.0;
    double stretch[3];
    for (int k = 0; k < 3; ++k) stretch[k] = sign * std::sqrt(std::max(0.0, mmt[k][k]));

    // rotation = V diag(1 / stretch) V^T m; a singular m keeps no rotation.
    Matrix33 rotation = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (stretch[0] != 0 && stretch[1] != 0 && stretch[2] != 0) {
        Matrix33 inverseStretch;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                inverseStretch[i][j] = 0;
                for (int k = 0; k < 3; ++k) inverseStretch[i][j] += v[i][k] * v[j][k] / stretch[k];
            }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                rotation[i][j] = 0;
                for (int k = 0; k < 3; ++k) rotation[i][j] += inverseStretch[i][k] * m[k][j];
            }
    }
    // The stretch axes are the eigenvectors: the rows of the axes' matrix.
    Matrix33 axes;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) axes[i][j] = v[j][i];

    node->SetObjOffsetPos(r.GetTrans());
    node->SetObjOffsetRot(QuatFromRotation(rotation));
    node->SetObjOffsetScale(ScaleValue(Point3(static_cast<float>(stretch[0]),
                                              static_cast<float>(stretch[1]),
                                              static_cast<float>(stretch[2])),
                                       QuatFromRotation(axes)));
}

// The records of kept samples come first in the run's lists (keptCount of
// them). A kept record whose model (its node, from the same source) the run
// loaded again gives way to the run's record: the kept samples take the run's
// index, the kept copy is dropped and the indices after it close up, in the
// samples of the kept groups and in the model map alike.
void MergeKeptRecords(size_t keptCount, std::vector<ModelRecord>& records,
                      std::vector<DistributionLibrary::ModelFootprint>& footprints,
                      std::map<ModelKey, int32_t>& modelMap,
                      const std::vector<Group*>& keptGroups) {
    const auto sameModel = [](const ModelRecord& a, const ModelRecord& b) {
        return a.node == b.node && a.fromLibrary == b.fromLibrary &&
               a.libraryIndex == b.libraryIndex;
    };
    // For each record, the record it becomes before the lists close up.
    std::vector<size_t> target(records.size());
    bool anyMerged = false;
    for (size_t i = 0; i < records.size(); ++i) {
        target[i] = i;
        if (i >= keptCount || records[i].node == nullptr) continue;
        for (size_t j = keptCount; j < records.size(); ++j)
            if (sameModel(records[i], records[j])) {
                target[i] = j;
                anyMerged = true;
                break;
            }
    }
    if (!anyMerged) return;

    std::vector<int32_t> newIndex(records.size());
    size_t kept = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (target[i] != i) continue;
        newIndex[i] = static_cast<int32_t>(kept);
        if (kept != i) {
            records[kept] = std::move(records[i]);
            footprints[kept] = std::move(footprints[i]);
        }
        ++kept;
    }
    for (size_t i = 0; i < target.size(); ++i) newIndex[i] = newIndex[target[i]];
    records.resize(kept);
    footprints.resize(kept);

    for (auto& entry : modelMap) entry.second = newIndex[static_cast<size_t>(entry.second)];
    for (Group* group : keptGroups)
        for (DistributionLibrary::Sample& sample : group->samples)
            if (sample.model >= 0) sample.model = newIndex[static_cast<size_t>(sample.model)];
}

}  // namespace

void Tessmoor::Generate(bool onlyDeletedAreas) {
    if (generation.busy) return;
    if (target.node == nullptr) {
        ShowErrorMessage(L"Error", L"No target mesh selected. Generating cancelled.");
        return;
    }
    if (groups.empty()) {
        ShowErrorMessage(L"Error", L"There are no model groups. Generating cancelled.");
        return;
    }
    // Committing renumbers the groups' samples under the keep bits: the run
    // must start from what the user sees, and regenerate from the triangles
    // the commit records.
    CommitDeletions();
    RefreshAllModelSources();
    CommitActiveGroup();
    if (!CheckModelScale()) return;
    generation.busy = true;

    std::vector<std::unique_ptr<Group>> copies;
    copies.reserve(groups.size());
    for (const GroupEntry& entry : groups) copies.push_back(std::make_unique<Group>(*entry));

    // The run's model lists start with the models of the samples it keeps,
    // renumbered in order of first use. A sample whose model the object does
    // not have carries -1, which nothing reads as a model.
    std::vector<ModelRecord> runRecords;
    std::vector<DistributionLibrary::ModelFootprint> runFootprints;
    std::map<ModelKey, int32_t> modelMap;
    std::map<int32_t, int32_t> remap;
    std::vector<Group*> keptGroups;
    for (const std::unique_ptr<Group>& copy : copies) {
        if (!copy->enabled || !(copy->frozen || onlyDeletedAreas)) continue;
        keptGroups.push_back(copy.get());
        for (DistributionLibrary::Sample& sample : copy->samples) {
            const int32_t old = sample.model;
            if (old < 0 || static_cast<size_t>(old) >= models.records.size() ||
                static_cast<size_t>(old) >= models.footprints.size()) {
                sample.model = -1;
                continue;
            }
            auto found = remap.find(old);
            if (found == remap.end()) {
                runRecords.push_back(models.records[static_cast<size_t>(old)]);
                runFootprints.push_back(models.footprints[static_cast<size_t>(old)]);
                found = remap.emplace(old, static_cast<int32_t>(runRecords.size()) - 1).first;
            }
            sample.model = found->second;
        }
    }

    std::vector<const Group*> copyPointers;
    for (const std::unique_ptr<Group>& copy : copies) copyPointers.push_back(copy.get());
    editBusy = true;
    const bool anyModel = LoadLibraryModels(copyPointers, runRecords, runFootprints, modelMap);
    editBusy = false;
    if (!anyModel) {
        generation.busy = false;
        ShowErrorMessage(L"Error", L"No models selected. Generating cancelled.");
        return;
    }
    MergeKeptRecords(remap.size(), runRecords, runFootprints, modelMap, keptGroups);

    DistributionLibrary::Mesh mesh;
    if (onlyDeletedAreas) {
        mesh = generation.distributionMesh;
        for (DistributionLibrary::Triangle& triangle : mesh.triangles) triangle.enabled = false;
        for (const auto& deleted : deletion.deletedTriangles)
            if (deleted.first >= 0 && static_cast<size_t>(deleted.first) < mesh.triangles.size())
                mesh.triangles[static_cast<size_t>(deleted.first)].enabled = true;
    } else {
        BuildDistributionMesh(mesh);
    }
    // The mesh lies in the target's object space, so directions are taken
    // into it through the object transform, offset included.
    const Matrix3 inverseTargetTM = Inverse(ComputeObjectTM(target.node));

    generation.algorithm = std::make_unique<DistributionLibrary::DartAlgorithm>();
    generation.job = std::make_unique<AlgorithmWorkerThread>();
    generation.job->SetInputs(target.node, generation.algorithm.get(), std::move(mesh),
                              generation.options, std::move(runRecords), std::move(runFootprints),
                              std::move(modelMap), std::move(copies), inverseTargetTM,
                              onlyDeletedAreas, deletion.deletedTriangles);

    theGeneratingProgressDialogProc.SetScatterObject(this);
    const INT_PTR result =
        DialogBoxParamW(ModuleHandle(), MAKEINTRESOURCEW(IDD_GENERATING_PROGRESS),
                        GetCOREInterface()->GetMAXHWnd(), GeneratingProgressDlgProc, 0);
    // A dialog that failed after it started the worker leaves it running:
    // stop it before the job is joined.
    if (result != kTakeResult && result != 0) generation.job->CancelOrClose();
    ApplyGenerationResult(result == kTakeResult);
}

bool Tessmoor::CheckModelScale() {
    for (const GroupEntry& entry : groups) {
        const Group& group = *entry;
        if (!group.enabled || group.frozen) continue;
        if (static_cast<double>(group.minScale) < 1e-6 ||
            static_cast<double>(group.maxScale) < 1e-6) {
            ShowErrorMessage(L"Incorrect Parameters",
                             L"Group \"" + group.name +
                                 L"\" has too small Model Scale. Please increase the scale and "
                                 L"restart generating process.");
            return false;
        }
    }
    return true;
}

void Tessmoor::CommitActiveGroup() {
    if (activeGroupIndex >= 0) StoreGroupFromUI(this, ActiveGroup());
}

void Tessmoor::BuildDistributionMesh(DistributionLibrary::Mesh& out) {
    using DistributionLibrary::Point3D;
    out = DistributionLibrary::Mesh();
    Mesh host;
    if (!GetNodeMesh(target.node, host, GetCOREInterface()->GetTime())) return;

    const int vertexCount = host.getNumVerts();
    out.vertices.reserve(static_cast<size_t>(vertexCount));
    Box3 box;
    for (int i = 0; i < vertexCount; ++i) {
        const Point3& p = host.getVert(i);
        out.vertices.emplace_back(p.x, p.y, p.z);
        box += p;
    }
    if (vertexCount > 0) {
        out.boxMin = Point3D(box.pmin.x, box.pmin.y, box.pmin.z);
        out.boxMax = Point3D(box.pmax.x, box.pmax.y, box.pmax.z);
    }

    const int faceCount = host.getNumFaces();
    out.triangles.reserve(static_cast<size_t>(faceCount));
    for (int f = 0; f < faceCount; ++f) {
        const Face& face = host.getFace(f);
        DistributionLibrary::Triangle triangle(static_cast<int32_t>(face.v[0]),
                                               static_cast<int32_t>(face.v[1]),
                                               static_cast<int32_t>(face.v[2]));
        // A face naming a vertex the mesh lacks has no corners to measure; the
        // engine leaves such a triangle alone.
        if (out.hasValidCorners(triangle)) {
            const Point3D c0 = out.vertices[face.v[0]].position();
            const Point3D c1 = out.vertices[face.v[1]].position();
            const Point3D c2 = out.vertices[face.v[2]].position();
            triangle.area = DistributionLibrary::TriangleArea(c0, c1, c2);
            triangle.normal = DistributionLibrary::TriangleNormal(c0, c1, c2);
        }
        out.triangles.push_back(triangle);
    }
}

void Tessmoor::ApplyGenerationResult(bool ok) {
    AlgorithmWorkerThread* job = generation.job.get();
    if (ok && job != nullptr) {
        // The worker may still be leaving its final step.
        job->Join();
        // The groups are replaced: whatever was kept per group goes with them.
        for (const GroupEntry& entry : groups) ForgetGroupEdits(entry.id);
        groups.clear();
        // The job is deleted below: what it made moves into the object.
        std::vector<std::unique_ptr<Group>> made;
        for (int32_t i = 0; i < static_cast<int32_t>(models.records.size()); ++i)
            SetModelNode(i, nullptr);
        job->TakeResult(made, generation.distributionMesh, models.records, models.footprints);
        for (std::unique_ptr<Group>& group : made) AdoptGroup(std::move(group));
        models.nodeSlots.assign(models.records.size(), nullptr);
        for (int32_t i = 0; i < static_cast<int32_t>(models.records.size()); ++i) {
            INode* node = models.records[static_cast<size_t>(i)].node;
            models.records[static_cast<size_t>(i)].node = nullptr;
            SetModelNode(i, node);
        }

        if (models.displayMaterial == nullptr) ReplaceReference(MATERIAL_REF, NewDefaultMultiMtl());
        if (models.displayMaterial != nullptr)
            models.displayMaterial->SetNumSubMtls(static_cast<int>(models.records.size()));
        for (int32_t j = 0; j < static_cast<int32_t>(models.records.size()); ++j) {
            SetDisplayMaterial(j);
            Mesh& mesh = models.records[static_cast<size_t>(j)].mesh;
            for (int f = 0; f < mesh.getNumFaces(); ++f)
                mesh.getFace(f).setMatID(static_cast<MtlID>(j));
        }
        NotifyDependents(FOREVER, PART_ALL, kResultChanged);

        double lo[3] = {1e8, 1e8, 1e8}, hi[3] = {-1e8, -1e8, -1e8};
        for (const GroupEntry& entry : groups)
            for (const DistributionLibrary::Sample& sample : entry->samples) {
                if (sample.model < 0 || static_cast<size_t>(sample.model) >= models.records.size())
                    continue;
                const double r =
                    models.records[static_cast<size_t>(sample.model)].radius * sample.scale;
                const DistributionLibrary::Point3D p = sample.transform.row(3);
                const double c[3] = {p.x, p.y, p.z};
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], c[k] - r);
                    hi[k] = std::max(hi[k], c[k] + r);
                }
            }
        display.contentBox = Box3(Point3(static_cast<float>(lo[0]), static_cast<float>(lo[1]),
                                         static_cast<float>(lo[2])),
                                  Point3(static_cast<float>(hi[0]), static_cast<float>(hi[1]),
                                         static_cast<float>(hi[2])));

        // The object's geometry lives in the target's object space: each node
        // showing it hangs under the target with an offset that maps that
        // space exactly, scale included.
        const TimeValue t = GetCOREInterface()->GetTime();
        INodeTab nodes;
        GetInstancingNodes(nodes);
        for (int i = 0; i < nodes.Count(); ++i) {
            INode* node = nodes[i];
            target.node->AttachChild(node);
            SetObjectOffset(node, ComputeObjectTM(target.node) * Inverse(node->GetNodeTM(t)));
            node->SetMtl(models.displayMaterial);
        }

        generation.busy = false;
        generation.hasResult = true;
        EnableDeleteTools(this, true);
        EnableRegenerateButton(this, false);
        RefreshGroupList(this);
        RebuildStatistics(this);
        ClearDeletedTriangles();
        GetCOREInterface()->RedrawViews(t, REDRAW_NORMAL);
    } else {
        generation.busy = false;
    }
    theGeneratingProgressDialogProc.SetScatterObject(nullptr);
    if (job != nullptr) job->Join();
    generation.job.reset();
    generation.algorithm.reset();
#ifdef __GLIBC__
    // The C library keeps what the run freed in its arenas for a run that may
    // never come: hand it back when it is much. A small run's few pages stay,
    // since the next allocations would fault each of them in again.
    constexpr size_t kKeptFreeLimit = size_t{64} << 20;
    if (mallinfo2().fordblks > kKeptFreeLimit) malloc_trim(0);
#endif
}

}  // namespace Cobblane
