// The host's whole scene in a scene file: what the application writes when
// the user saves and reads back into a fresh scene. Plug-in code never
// includes it.
//
// Stored: the layers by name; standard materials (name, diffuse, bitmap maps
// by name, file and channel, without their pixels) and multi-materials with
// their sub-materials; every node under the root, parents first (name,
// parent, transform, object offset, wire colour, hidden and animated flags,
// layer, material); each node's object once however many nodes show it: an
// editable mesh as its mesh, a plug-in object by class with its own Save
// chunks and the targets of its reference slots. Other objects and
// materials are left out, and so is every reference to them.
#pragma once

#include <string>

#include "host/chunk_io.h"

namespace HostApp {

// Writes the scene into the chunks of isave; the first failing write's
// result, every chunk closed either way.
IOResult SaveScene(ISave* isave);

// Adds what SaveScene wrote to the current scene (usually a fresh one): layers
// are found or created by name, plug-in objects are made through the class
// directory with the loading flag and read by their own Load, and their
// references are restored once every node exists. Damaged or unknown parts
// are skipped and the rest still loads; an id, a map or sub-material slot or
// a saved reference slot given twice is damage, and the first stands. What
// the load made and nothing took by its end (a material no node or object
// holds, an unknown object's material) is freed. The answer is IO_ERROR
// when anything was skipped or an object's Load failed, else IO_OK.
IOResult LoadScene(ILoad* iload);

// SaveScene and LoadScene through a scene file on disk (WriteSceneFile,
// ReadSceneFile); false when the file cannot be written or read, or when
// LoadScene answered IO_ERROR (what it loaded stays).
bool SaveSceneFile(const std::string& path);
bool LoadSceneFile(const std::string& path);

}  // namespace HostApp
