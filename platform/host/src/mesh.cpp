#include "host/mesh.h"

bool Mesh::setNumVerts(int n) {
    if (n < 0) return false;
    vertices_.resize(static_cast<size_t>(n));
    return true;
}

bool Mesh::setNumFaces(int n) {
    if (n < 0) return false;
    faces_.resize(static_cast<size_t>(n));
    return true;
}
