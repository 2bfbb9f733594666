/*
 * Keeps a process-wide list of class descriptors, keyed by super-class ID and class ID. AddClass
 * refuses null and duplicate keys, FindClass searches linearly, and Create forwards to the
 * descriptor it finds.
 */
#include "host/class_directory.h"

#include <algorithm>

namespace {

std::vector<ClassDesc*>& Directory() {
    // Allocated and never freed, so the list stays usable during static destruction.
    static std::vector<ClassDesc*>* classes = new std::vector<ClassDesc*>;
    return *classes;
}

}  // namespace

namespace ClassDirectory {

bool AddClass(ClassDesc* desc) {
    // A second descriptor with the same pair of IDs is refused, so the first one added keeps
    // answering FindClass.
    if (!desc || FindClass(desc->SuperClassID(), desc->ClassID())) return false;
    Directory().push_back(desc);
    return true;
}

void RemoveClass(ClassDesc* desc) {
    auto& list = Directory();
    list.erase(std::remove(list.begin(), list.end(), desc), list.end());
}

ClassDesc* FindClass(SClass_ID superID, Class_ID classID) {
    for (ClassDesc* desc : Directory())
        if (desc->SuperClassID() == superID && desc->ClassID() == classID) return desc;
    return nullptr;
}

void* Create(SClass_ID superID, Class_ID classID, BOOL loading) {
    ClassDesc* desc = FindClass(superID, classID);
    return desc ? desc->Create(loading) : nullptr;
}

// Returns a copy, so callers can add or remove classes while iterating over the result.
std::vector<ClassDesc*> Classes() { return Directory(); }

}  // namespace ClassDirectory
