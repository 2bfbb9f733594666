// Assets and the object XRef manager: the road by which a plug-in merges
// objects of another scene file into the scene. The stand-in's scene files
// for this road are library scene files, a text registry of named meshes:
//
//   cobblane library scene 1
//   object <name>
//   parent <name of an object above>      (optional)
//   vertex <x> <y> <z>
//   face <a> <b> <c>                      (0-based vertex indices)
//   end
//
// A file stops being read at its first line that breaks these rules; the
// objects ended before it stay.
#pragma once

#include <memory>
#include <vector>

#include "host/mesh.h"
#include "host/reference.h"
#include "host/tab.h"

enum AssetType { kOtherAsset = 0, kBitmapAsset = 1, kXRefAsset = 2 };

// A file the host knows as an asset, by its path in Windows form.
class AssetUser {
public:
    AssetUser() = default;
    AssetUser(const MSTR& file, AssetType type) : file_(file), type_(type) {}
    const MSTR& GetFileName() const { return file_; }
    AssetType GetType() const { return type_; }

private:
    MSTR file_;
    AssetType type_ = kOtherAsset;
};

class IAssetManager {
public:
    static IAssetManager* GetInstance();
    // The asset of that file.
    AssetUser GetAsset(const MSTR& file, AssetType type, bool autoAcquire = true);
};

// Item types of an XRef record.
constexpr int XREF_OBJECT_ITEM = 1;

// One object of a library scene file: its name, its mesh, and the index of
// its parent among the record's items (-1 for none).
class XRefObjectItem : public ReferenceTarget {
public:
    bool IsAutoDeletable() override { return false; }
    MSTR name;
    Mesh mesh;
    int parent = -1;
};

// What one request brought: the requested objects and every object below them.
class IObjXRefRecord {
public:
    // Appends the items of the given types.
    void GetItems(int itemTypes, Tab<ReferenceTarget*>& items);
    std::vector<std::unique_ptr<XRefObjectItem>> objects;
};

inline Interface_ID IOBJXREFMANAGER8_INTERFACE_ID() { return Interface_ID(0x38575e56, 0x3b852a63); }

class IObjXRefManager8 : public BaseInterface {
public:
    Interface_ID GetID() override { return IOBJXREFMANAGER8_INTERFACE_ID(); }
    // Reads the file of the asset and makes a record of the objects named in
    // objNames (or of every object when it is null) and all objects below them,
    // in file order. Null when the file cannot be read or the request fails.
    // The manager owns the record until the scene is reset.
    IObjXRefRecord* AddXRefItemsFromFile(const AssetUser& file, bool promptObjNames,
                                         const Tab<MSTR*>* objNames, int xrefOptions);
    // A scene node for every object item, named and shaped as the item, below
    // the node of its parent item when that was merged in the same call.
    bool MergeItemsIntoScene(Tab<ReferenceTarget*>& items);
    // Drops every record.
    void Reset() { records_.clear(); }

private:
    std::vector<std::unique_ptr<IObjXRefRecord>> records_;
};
