// The process-wide configuration of the scatter plug-in: install folder, group
// defaults, icon and image paths, model library, presets and viewport shape.
// Filled from the install folder when the plug-in initialises and read-only
// afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host_sdk.h"
#include "settings/GroupDefaults.h"
#include "settings/LibrarySet.h"
#include "settings/Preset.h"

namespace Cobblane {

// Order of the group-panel icon paths.
enum class GroupIcon : int {
    AddGroup,
    CopyGroup,
    MoveGroupUp,
    MoveGroupDown,
    DeleteGroup,
    GroupVisible,
    GroupInvisible,
    GroupFrozen,
    GroupNonFrozen,
};
constexpr int kGroupIconCount = 9;

// Order of the model-source image paths.
enum class SourceImage : int {
    ContainerThumb,
    ContainerIcon,
    LayerThumb,
    LayerIcon,
    NamedSelectionThumb,
    NamedSelectionIcon,
    GenericSetThumb,
    GenericSetIcon,
};
constexpr int kSourceImageCount = 8;

// Index into the text table.
enum class ConfigText : int {
    Plugin,
    Icons,
    AddGroup,
    CopyGroup,
    MoveGroupUp,
    MoveGroupDown,
    DeleteGroup,
    GroupVisible,
    GroupInvisible,
    GroupFrozen,
    GroupNonFrozen,
    ModelsFolder,
    DefaultsConfig,
    PresetFolder,
    ViewportShapeFile,
    Defaults,
    MinScale,
    MaxScale,
    MinDistance,
    MaxDistance,
    Limit,
    RandomSeed,
    ModelOrientation,
    Clash,
    Threads,
    ContainerThumb,
    ContainerIcon,
    LayerThumb,
    LayerIcon,
    NamedSelectionThumb,
    NamedSelectionIcon,
    GenericSetThumb,
    GenericSetIcon,
    Models,
    Set,
    Model,
    Preset,
    Group,
    MaskTexture,
    ScaleTexture,
    DistanceTexture,
    Name,
    Type,
    Dir,
    Variance,
    Probability,
    Convex,
    Multithread,
    Random,
    Direction,
    LoadedModelsLayerSuffix,
    MeshPrefix,
    InstancesPrefix,
    CollisionSuffix,
};

// The vocabulary of the configuration files and a few scene names. Names and
// values of files are compared with it case-insensitively (EqualsNoCase).
inline constexpr std::array<const wchar_t*, 54> kConfigTexts = {
    L"plugin",
    L"icons",
    L"addgroup",
    L"copygroup",
    L"movegroupup",
    L"movegroupdown",
    L"deletegroup",
    L"groupvisible",
    L"groupinvisible",
    L"groupfrozen",
    L"groupnonfrozen",
    L"modelsfolder",
    L"defaultsconfig",
    L"presetfolder",
    L"viewportshapefile",
    L"defaults",
    L"minscale",
    L"maxscale",
    L"mindistance",
    L"maxdistance",
    L"limit",
    L"randomseed",
    L"modelorientation",
    L"clash",
    L"threads",
    L"container_thumb",
    L"container_icon",
    L"layer_thumb",
    L"layer_icon",
    L"named_selection_thumb",
    L"named_selection_icon",
    L"generic_set_thumb",
    L"generic_set_icon",
    L"models",
    L"set",
    L"model",
    L"preset",
    L"group",
    L"maskTexture",
    L"scaleTexture",
    L"distanceTexture",
    L"name",
    L"type",
    L"dir",
    L"variance",
    L"probability",
    L"convex",
    L"multithread",
    L"random",
    L"direction",
    L" - loaded models",
    L"Mesh",
    L"Instances",
    L"_cbcollision",
};

constexpr const wchar_t* Text(ConfigText text) { return kConfigTexts[static_cast<size_t>(text)]; }

// The outline drawn as the scatter object's icon.
struct ViewportShape {
    std::vector<Point3> vertices;
    // 0-based vertex indices; every stored segment names existing vertices.
    std::vector<std::pair<int32_t, int32_t>> segments;
};

class PluginConfig {
public:
    static constexpr const wchar_t* kConfigFileName = L"config.xml";

    // The one configuration of the process.
    static PluginConfig& Get();

    // True exactly after a successful load.
    bool loaded = false;
    // The registry value with a backslash appended (Windows form).
    std::wstring installDir;
    ViewportShape viewportShape;
    GroupDefaults groupDefaults;
    std::array<std::wstring, kGroupIconCount> groupIcons;
    std::array<std::wstring, kSourceImageCount> sourceImages;
    std::vector<LibrarySet> librarySets;
    std::vector<Preset> presets;

    const std::wstring& GroupIconPath(GroupIcon icon) const {
        return groupIcons[static_cast<size_t>(icon)];
    }
    const std::wstring& SourceImagePath(SourceImage image) const {
        return sourceImages[static_cast<size_t>(image)];
    }

    // When loaded: empties the model library and clears loaded. Otherwise does
    // nothing. Everything else is kept.
    void ResetConfiguration();

    ~PluginConfig() { ResetConfiguration(); }
};

// ResetConfiguration on the process-wide configuration.
void ResetConfiguration();

}  // namespace Cobblane
