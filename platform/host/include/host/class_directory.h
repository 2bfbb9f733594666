// The host application's directory of plug-in classes. The plug-in loader
// fills it; the core interface creates objects through it.
#pragma once

#include <vector>

#include "host/class_desc.h"

namespace ClassDirectory {

// False when a class of the same super class and class ID is already listed.
bool AddClass(ClassDesc* desc);
void RemoveClass(ClassDesc* desc);
ClassDesc* FindClass(SClass_ID superID, Class_ID classID);
// desc->Create(loading) of the listed class; null for an unknown one.
void* Create(SClass_ID superID, Class_ID classID, BOOL loading = FALSE);
std::vector<ClassDesc*> Classes();

}  // namespace ClassDirectory
