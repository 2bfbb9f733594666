/*
 * Reads objects from a text library scene file, keeps the chosen ones as items of a record, and
 * merges items into the scene as mesh nodes. AddXRefItemsFromFile parses the file with
 * ReadLibraryScene and picks the requested objects plus their descendants. It stores each parent
 * as an index within the same record, which the manager then owns in records_. MergeItemsIntoScene
 * creates one TriObject node per item and rebuilds the parent links from those indices, so it
 * needs the items' records to still be held by the manager. Requests fail when the shared
 * failXRefRequests flag is set.
 */
#include "host/object_xref.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "host/interface.h"
#include "host/tri_object.h"
#include "host_state.h"
#include "win/path.h"
#include "win/wide_text.h"

namespace {

// Object names are plain text of the file; anything outside ASCII passes
// through byte by byte, which keeps names comparable with the same file's.
std::wstring Wide(const std::string& s) {
    std::wstring out;
    for (unsigned char c : s) out += static_cast<wchar_t>(c);
    return out;
}

// The parent is held by name and is empty for a top-level object; the mesh is filled in only when
// the object's end line is read.
struct SceneObject {
    std::wstring name;
    std::wstring parent;
    Mesh mesh;
};

// The objects of a library scene file up to its first broken line; false when
// the file cannot be opened or does not start with the header.
bool ReadLibraryScene(const std::wstring& path, std::vector<SceneObject>& objects) {
    std::ifstream in(NativePath(WinStandIn::WideToUtf8(path)));
    std::string line;
    // The first line must equal the header exactly.
    if (!in || !std::getline(in, line) || line != "cobblane library scene 1") return false;
    SceneObject current;
    bool open = false;
    std::vector<Point3> verts;
    std::vector<Face> faces;
    // Lines are object NAME, an optional parent NAME, vertex x y z, face a b c and end; blank
    // lines are skipped.
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        std::string rest;
        std::getline(words >> std::ws, rest);
        // An object line while another object is still open counts as a broken line.
        if (word == "object" && !open && !rest.empty()) {
            current = SceneObject();
            current.name = Wide(rest);
            verts.clear();
            faces.clear();
            open = true;
        } else if (word == "parent" && open && !rest.empty()) {
            current.parent = Wide(rest);
        } else if (word == "vertex" && open) {
            std::istringstream xyz(rest);
            float x, y, z;
            std::string extra;
            // A vertex needs exactly three finite numbers; anything else stops the reading, but
            // the objects finished so far are kept and the result is still true.
            if (!(xyz >> x >> y >> z) || (xyz >> extra) || !std::isfinite(x) || !std::isfinite(y) ||
                !std::isfinite(z))
                return true;
            verts.emplace_back(x, y, z);
        } else if (word == "face" && open) {
            std::istringstream abc(rest);
            long long a, b, c;
            std::string extra;
            const auto count = static_cast<long long>(verts.size());
            // Face indices must name vertices already read; after three vertices, face 0 1 3 stops
            // the reading.
            if (!(abc >> a >> b >> c) || (abc >> extra) || a < 0 || b < 0 || c < 0 || a >= count ||
                b >= count || c >= count)
                return true;
            Face f;
            f.setVerts(static_cast<uint32_t>(a), static_cast<uint32_t>(b),
                       static_cast<uint32_t>(c));
            faces.push_back(f);
        } else if (word == "end" && open && rest.empty()) {
            current.mesh.setNumVerts(static_cast<int>(verts.size()));
            for (size_t i = 0; i < verts.size(); ++i)
                current.mesh.setVert(static_cast<int>(i), verts[i]);
            current.mesh.setNumFaces(static_cast<int>(faces.size()));
            for (size_t i = 0; i < faces.size(); ++i)
                current.mesh.getFace(static_cast<int>(i)) = faces[i];
            // Only objects closed by end are kept; one still open at the end of the file is
            // dropped.
            objects.push_back(current);
            open = false;
        } else {
            return true;
        }
    }
    return true;
}

}  // namespace

IAssetManager* IAssetManager::GetInstance() {
    // Function-local static, so there is one manager for the whole process.
    static IAssetManager manager;
    return &manager;
}

AssetUser IAssetManager::GetAsset(const MSTR& file, AssetType type, bool) {
    return AssetUser(file, type);
}

void IObjXRefRecord::GetItems(int itemTypes, Tab<ReferenceTarget*>& items) {
    // Nothing is added unless object items are asked for; the pointers stay owned by the record.
    if (!(itemTypes & XREF_OBJECT_ITEM)) return;
    for (auto& object : objects) {
        ReferenceTarget* item = object.get();
        items.AppendNode(item);
    }
}

IObjXRefRecord* IObjXRefManager8::AddXRefItemsFromFile(const AssetUser& file, bool,
                                                       const Tab<MSTR*>* objNames, int) {
    if (State().failXRefRequests) return nullptr;
    std::vector<SceneObject> scene;
    if (!ReadLibraryScene(file.GetFileName(), scene)) return nullptr;

    // Chosen: the requested objects and, in file order, every object whose
    // parent was chosen before it.
    std::map<std::wstring, int> chosen;
    auto record = std::make_unique<IObjXRefRecord>();
    for (const SceneObject& object : scene) {
        // A null name list requests every object; null name pointers in the list are skipped.
        bool requested = !objNames;
        for (int i = 0; objNames && i < objNames->Count() && !requested; ++i)
            requested = (*objNames)[i] && *(*objNames)[i] == object.name;
        // Only objects chosen earlier in the file can act as parents, so a child listed before its
        // parent is not picked up by descent.
        const auto parent = chosen.find(object.parent);
        const bool below = !object.parent.empty() && parent != chosen.end();
        if (!requested && !below) continue;
        auto item = std::make_unique<XRefObjectItem>();
        item->name = object.name;
        item->mesh = object.mesh;
        // For A, B with parent A, and C with parent B, requesting A gives indices 0, 1 and 2 with
        // parents -1, 0 and 1.
        item->parent = below ? parent->second : -1;
        // With duplicate names, the first index stays mapped.
        chosen.emplace(object.name, static_cast<int>(record->objects.size()));
        record->objects.push_back(std::move(item));
    }
    records_.push_back(std::move(record));
    // The record is owned by records_ and is returned as a raw pointer.
    return records_.back().get();
}

bool IObjXRefManager8::MergeItemsIntoScene(Tab<ReferenceTarget*>& items) {
    Interface* core = GetCOREInterface();
    std::map<const XRefObjectItem*, INode*> merged;
    std::vector<const XRefObjectItem*> byIndex;
    for (int i = 0; i < items.Count(); ++i) {
        // Items that are not object items are skipped.
        const auto* item = dynamic_cast<const XRefObjectItem*>(items[i]);
        if (!item) continue;
        TriObject* object = CreateNewTriObject();
        object->mesh = item->mesh;
        INode* node = core->CreateObjectNode(object);
        node->SetName(item->name);
        merged[item] = node;
    }
    // Parents are found among the items of their own record.
    for (auto& record : records_) {
        for (auto& object : record->objects) {
            const auto child = merged.find(object.get());
            // A link is made only when both child and parent were merged in this call.
            if (child == merged.end() || object->parent < 0) continue;
            const auto parent =
                merged.find(record->objects[static_cast<size_t>(object->parent)].get());
            if (parent != merged.end()) parent->second->AttachChild(child->second);
        }
    }
    // True when at least one item became a node.
    return !merged.empty();
}
