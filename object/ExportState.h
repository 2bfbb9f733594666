// Options of conversion to meshes and matrix export.
#pragma once

namespace Cobblane {

struct ExportState {
    bool groupByGroups = false;
    bool groupByInstances = false;
};

}  // namespace Cobblane
