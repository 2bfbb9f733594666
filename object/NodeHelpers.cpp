/*
 * Reads scene nodes: GetNodeMesh evaluates a node at a time and copies a triangle mesh out,
 * converting if needed, while the transform helpers build the object offset and put it before the
 * node transform.
 */
#include "object/NodeHelpers.h"

namespace Cobblane {

bool GetNodeMesh(INode* node, Mesh& mesh, TimeValue t) {
    if (!node) {
        mesh = Mesh();
        return false;
    }
    Object* obj = node->EvalWorldState(t, TRUE).obj;
    if (!obj || obj->SuperClassID() != GEOMOBJECT_CLASS_ID ||
        !obj->CanConvertToType(triObjectClassID()))
        return false;
    Object* converted = obj->ConvertToType(t, triObjectClassID());
    auto* tri = dynamic_cast<TriObject*>(converted);
    if (tri) mesh = tri->GetMesh();
    // ConvertToType may hand back the evaluated object itself; only a separate converted copy is
    // freed, after its mesh was copied.
    if (converted && converted != obj) converted->DeleteThis();
    return tri != nullptr;
}

Matrix3 ComputeObjectOffsetTM(INode* node) {
    Matrix3 tm;
    tm.PreTranslate(node->GetObjOffsetPos());
    PreRotateMatrix(tm, node->GetObjOffsetRot());
    ApplyScaling(tm, node->GetObjOffsetScale());
    return tm;
}

Matrix3 ComputeObjectTM(INode* node) {
    return ComputeObjectOffsetTM(node) * node->GetNodeTM(GetCOREInterface()->GetTime());
}

}  // namespace Cobblane
