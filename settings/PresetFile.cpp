/*
 * Reads and writes preset XML files. ScanPresetFolder turns each "*.xml" file of a folder into one
 * preset through ReadPresetFile. ReadPresetFile builds groups with ReadGroup, starting each from
 * the configuration's group defaults and its library sets and then applying the recognised child
 * elements. The readers leave a field unchanged when its text is missing, does not parse or is out
 * of range. WritePresetFile writes the same element names through WriteGroup, escapes carriage
 * returns and writes the text out.
 */
#include "settings/PresetFile.h"

#include <tinyxml2.h>

#include <cstring>
#include <memory>

#include "settings/FileAccess.h"
#include "settings/NumberText.h"
#include "settings/TextUtilities.h"
#include "win_api.h"

namespace Cobblane {

namespace {

using tinyxml2::XMLElement;

bool NameIs(const XMLElement& element, const char* name) {
    // The comparison is exact and case-sensitive, unlike the EqualsNoCase matching of library
    // files.
    return std::strcmp(element.Name(), name) == 0;
}

// The element's text for scanning; null when it has none.
const char* TextOf(const XMLElement& element) { return element.GetText(); }

void ReadScale(const XMLElement& element, float& field) {
    float value = 0;
    // Only positive values are taken. Text after the number is ignored, so "2.5cm" stores 2.5,
    // while "0" and "-1" keep the old value.
    if (TextOf(element) && ScanText(TextOf(element), "%f", {&value}) == 1 && value > 0)
        field = value;
}

void ReadDistance(const XMLElement& element, float& field) {
    float value = 0;
    // Zero is accepted here, unlike scales.
    if (TextOf(element) && ScanText(TextOf(element), "%f", {&value}) == 1 && value >= 0)
        field = value;
}

void ReadInt(const XMLElement& element, int32_t& field) {
    int32_t value = 0;
    // There is no range check. "3.7" stores 3 because the read stops at the dot, and "0x10" keeps
    // the old value.
    if (TextOf(element) && ScanText(TextOf(element), "%d", {&value}) == 1) field = value;
}

void ReadProbability(const XMLElement& element, float& field) {
    const char* text = element.Attribute("probability");
    float value = 0;
    // Zero is allowed. A negative or missing probability keeps the current weight.
    if (text && ScanText(text, "%f", {&value}) == 1 && value >= 0) field = value;
}

// An integer (non-zero is true) or the words "true" and "false"; anything
// else, and no attribute, is false.
bool ReadInvertFlag(const XMLElement& element) {
    const char* text = element.Attribute("invertValues");
    if (text == nullptr) return false;
    int32_t value = 0;
    // Leading blanks are skipped, so " 2" is true. "TRUE" fails both tests and is false.
    if (ScanText(text, "%d", {&value}) == 1) return value != 0;
    return std::strcmp(text, "true") == 0;
}

void ReadTextureRule(const XMLElement& element, TextureBlock& block) {
    // The element's presence alone turns the block on. The slot id keeps its value when the text
    // does not read, while the invert flag is set again every time.
    block.use = true;
    ReadInt(element, block.slot.id);
    block.invert = ReadInvertFlag(element);
}

void ReadLimit(const XMLElement& element, Group& group) {
    // The limit is cleared first, so only an explicit use="true" enables it. For example,
    // <limit>500</limit> stores 500 with useLimit false.
    group.useLimit = false;
    if (TextOf(element) == nullptr) return;
    ReadInt(element, group.limit);
    const char* use = element.Attribute("use");
    if (use && *use) group.useLimit = std::strcmp(use, "true") == 0;
}

void ReadOrientation(const XMLElement& element, Group& group) {
    const char* type = element.Attribute("type");
    // Any type other than exactly "direction", including a missing one, means random orientation,
    // and direction and variance stay as they were.
    if (type == nullptr || std::strcmp(type, "direction") != 0) {
        group.randomOrientation = true;
        return;
    }
    group.randomOrientation = false;
    // Components the scan does not reach become 0.
    double x = 0, y = 0, z = 0;
    const char* dir = element.Attribute("dir");
    // The scan stops at the first mismatch. "[1, 2]" gives x 1, y 2 and z 0, and a missing
    // attribute gives all zeros.
    ScanText(dir ? dir : "", "[%lf, %lf, %lf]", {&x, &y, &z});
    group.direction = {x, y, z};
    // Variance values the scan does not reach, and negative ones, keep theirs.
    double left = -1, right = -1;
    const char* variance = element.Attribute("variance");
    ScanText(variance ? variance : "", "[%lf, %lf]", {&left, &right});
    if (left >= 0) group.varianceLeft = left;
    if (right >= 0) group.varianceRight = right;
}

// The thumbnail and icon a set made from the scene takes, by its kind.
std::pair<std::wstring, std::wstring> SceneSetImages(const PluginConfig& config, int list) {
    switch (list) {
        // Lists without a case of their own take the container images.
        case NamedSelections:
            return {config.SourceImagePath(SourceImage::NamedSelectionThumb),
                    config.SourceImagePath(SourceImage::NamedSelectionIcon)};
        case LayerObjects:
            return {config.SourceImagePath(SourceImage::LayerThumb),
                    config.SourceImagePath(SourceImage::LayerIcon)};
        default:
            return {config.SourceImagePath(SourceImage::ContainerThumb),
                    config.SourceImagePath(SourceImage::ContainerIcon)};
    }
}

void ReadModelSets(const PluginConfig& config, const XMLElement& models, Group& group) {
    for (const XMLElement* setElement = models.FirstChildElement("set"); setElement;
         setElement = setElement->NextSiblingElement("set")) {
        // A missing or unknown type files the set under the library list.
        int list = PreloadedSets;
        const std::wstring type = AttributeText(*setElement, "type");
        for (int t = 0; t < kSourceTypeCount; ++t) {
            // The comparison is exact and there is no break, so a later matching type name would
            // win.
            if (type == SourceTypeName(static_cast<SourceType>(t))) list = t;
        }
        // Library sets must exist; sets from the scene are matched to it later.
        const bool fromLibrary = list == PreloadedSets;
        std::vector<ModelSet>& sets = group.modelSets[static_cast<size_t>(list)];
        const std::wstring name = AttributeText(*setElement, "name");
        ModelSet* set = nullptr;
        // Only the first set of that name is matched, so repeated set elements update the same
        // set.
        for (ModelSet& candidate : sets) {
            if (candidate.name == name) {
                set = &candidate;
                break;
            }
        }
        if (set == nullptr) {
            // A library set the configuration no longer offers is skipped together with its
            // models.
            if (fromLibrary) continue;
            const auto images = SceneSetImages(config, list);
            // The pointer is taken after emplace_back, and the vector does not grow again while it
            // is in use.
            set = &sets.emplace_back(name, images.first, images.second);
        }
        // Being listed in the file is what selects a set. Sets that are not listed keep enabled
        // false.
        set->enabled = true;
        ReadProbability(*setElement, set->probability);

        for (const XMLElement* modelElement = setElement->FirstChildElement("model"); modelElement;
             modelElement = modelElement->NextSiblingElement("model")) {
            const std::wstring modelName = AttributeText(*modelElement, "name");
            ModelEntry* model = nullptr;
            for (ModelEntry& candidate : set->models) {
                if (candidate.name == modelName) {
                    model = &candidate;
                    break;
                }
            }
            if (model == nullptr) {
                if (fromLibrary) continue;
                // A new model keeps the ModelEntry default weight of 0.5 unless the attribute
                // gives one.
                model = &set->models.emplace_back();
                model->name = modelName;
            }
            model->enabled = true;
            ReadProbability(*modelElement, model->probability);
        }
    }
}

std::unique_ptr<Group> ReadGroup(const PluginConfig& config, const XMLElement& element) {
    // Fields the file does not mention keep the configured defaults.
    auto group = std::make_unique<Group>(config.groupDefaults);
    // Every library set is offered, none selected until the file selects it.
    for (const LibrarySet& librarySet : config.librarySets)
        group->modelSets[PreloadedSets].push_back(LibraryModelSet(librarySet, false));
    group->name = AttributeText(element, "name");

    // Unknown children are ignored. Repeated children apply in order, so a later scalar overwrites
    // an earlier one, while a second "models" adds to the selection.
    for (const XMLElement* child = element.FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (NameIs(*child, "maskTexture")) {
            ReadTextureRule(*child, group->maskTexture);
        } else if (NameIs(*child, "sizeTexture")) {
            ReadTextureRule(*child, group->scaleTexture);
        } else if (NameIs(*child, "distanceTexture")) {
            ReadTextureRule(*child, group->distanceTexture);
        } else if (NameIs(*child, "minScale")) {
            ReadScale(*child, group->minScale);
        } else if (NameIs(*child, "maxScale")) {
            ReadScale(*child, group->maxScale);
        } else if (NameIs(*child, "minDistance")) {
            ReadDistance(*child, group->minDistance);
        } else if (NameIs(*child, "maxDistance")) {
            ReadDistance(*child, group->maxDistance);
        } else if (NameIs(*child, "limit")) {
            ReadLimit(*child, *group);
        } else if (NameIs(*child, "randomSeed")) {
            ReadInt(*child, group->seed);
        } else if (NameIs(*child, "modelOrientation")) {
            ReadOrientation(*child, *group);
        } else if (NameIs(*child, "models")) {
            ReadModelSets(config, *child, *group);
        }
    }
    return group;
}

bool TextIsTrue(const XMLElement& element) {
    const char* text = element.GetText();
    // Only the exact text "true" counts. "True" or "1" reads as false, unlike invertValues.
    return text && std::strcmp(text, "true") == 0;
}

XMLElement* AddTextElement(tinyxml2::XMLDocument& doc, XMLElement& parent, const char* name,
                           const std::string& text) {
    XMLElement* element = doc.NewElement(name);
    element->SetText(text.c_str());
    parent.InsertEndChild(element);
    // The element is returned so that callers can add attributes to it.
    return element;
}

void WriteTextureRule(tinyxml2::XMLDocument& doc, XMLElement& group, const char* name,
                      const TextureBlock& block) {
    // An unused block writes nothing, so on re-reading the block stays as the group's defaults
    // made it.
    if (!block.use) return;
    XMLElement* element = AddTextElement(doc, group, name, FormatInt(block.slot.id));
    // It is written as "1"/"0", which ReadInvertFlag reads as an integer.
    element->SetAttribute("invertValues", block.invert ? "1" : "0");
}

void WriteGroup(tinyxml2::XMLDocument& doc, XMLElement& root, const Group& group) {
    XMLElement* element = doc.NewElement("group");
    element->SetAttribute("name", WideToUtf8(group.name).c_str());
    root.InsertEndChild(element);

    WriteTextureRule(doc, *element, "maskTexture", group.maskTexture);
    // The element name matches the one ReadGroup reads for the scale texture.
    WriteTextureRule(doc, *element, "sizeTexture", group.scaleTexture);
    // Eight significant digits are written, so 1.23456789 is stored as "1.2345679".
    AddTextElement(doc, *element, "minScale", FormatSignificant8(group.minScale));
    AddTextElement(doc, *element, "maxScale", FormatSignificant8(group.maxScale));
    WriteTextureRule(doc, *element, "distanceTexture", group.distanceTexture);
    AddTextElement(doc, *element, "minDistance", FormatSignificant8(group.minDistance));
    AddTextElement(doc, *element, "maxDistance", FormatSignificant8(group.maxDistance));
    AddTextElement(doc, *element, "limit", FormatInt(group.limit))
        ->SetAttribute("use", group.useLimit ? "true" : "false");
    AddTextElement(doc, *element, "randomSeed", FormatInt(group.seed));

    XMLElement* orientation = doc.NewElement("modelOrientation");
    if (group.randomOrientation) {
        // No dir or variance is written, so a re-read keeps the defaults' direction and variance.
        orientation->SetAttribute("type", "random");
    } else {
        orientation->SetAttribute("type", "direction");
        // Two decimals are written, so 0.707107 comes back as 0.71. The "[x, y, z]" form matches
        // the scan format of ReadOrientation.
        const std::string dir = "[" + FormatFixed2(group.direction.x) + ", " +
                                FormatFixed2(group.direction.y) + ", " +
                                FormatFixed2(group.direction.z) + "]";
        const std::string variance =
            "[" + FormatFixed2(group.varianceLeft) + ", " + FormatFixed2(group.varianceRight) + "]";
        orientation->SetAttribute("dir", dir.c_str());
        orientation->SetAttribute("variance", variance.c_str());
    }
    element->InsertEndChild(orientation);

    XMLElement* models = doc.NewElement("models");
    for (int list = 0; list < kSourceTypeCount; ++list) {
        for (const ModelSet& set : group.modelSets[static_cast<size_t>(list)]) {
            // Disabled sets and sets of zero, negative or NaN weight are left out, and on
            // re-reading they stay unselected. A set whose models are all left out is still
            // written, with no model children.
            if (!set.enabled || !(set.probability > 0)) continue;
            XMLElement* setElement = doc.NewElement("set");
            setElement->SetAttribute(
                "type", WideToUtf8(SourceTypeName(static_cast<SourceType>(list))).c_str());
            setElement->SetAttribute("name", WideToUtf8(set.name).c_str());
            setElement->SetAttribute("probability", FormatSignificant8(set.probability).c_str());
            for (const ModelEntry& model : set.models) {
                // Models follow the same rule as sets.
                if (!model.enabled || !(model.probability > 0)) continue;
                XMLElement* modelElement = doc.NewElement("model");
                modelElement->SetAttribute("name", WideToUtf8(model.name).c_str());
                modelElement->SetAttribute("probability",
                                           FormatSignificant8(model.probability).c_str());
                setElement->InsertEndChild(modelElement);
            }
            models->InsertEndChild(setElement);
        }
    }
    element->InsertEndChild(models);
}

}  // namespace

bool ScanPresetFolder(PluginConfig& config, const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*.xml").c_str(), &found);
    // An empty or missing folder is not an error, unlike in ScanModelLibrary.
    if (search == INVALID_HANDLE_VALUE) return true;
    do {
        // A file that cannot be read still lists a preset of its name.
        Preset preset;
        // The preset name is the file name with its ".xml". The read's result is ignored.
        ReadPresetFile(config, found.cFileName, folder + found.cFileName, preset);
        config.presets.push_back(std::move(preset));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

bool ReadPresetFile(const PluginConfig& config, const std::wstring& name, const std::wstring& path,
                    Preset& preset) {
    // Resetting first means no group or option from an earlier content of preset survives.
    preset = Preset();
    preset.name = name;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    // On a failed load the preset keeps only its name, with the default options and no groups.
    if (!LoadXmlDocument(doc, path)) return false;
    // A declaration or comment may come before the root.
    const XMLElement* root = doc.FirstChildElement();
    // A document with no element still counts as read.
    if (root == nullptr) return true;
    // Only the root's children are read, and the root's own name is not checked.
    for (const XMLElement* child = root->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (NameIs(*child, "group")) {
            preset.groups.push_back(ReadGroup(config, *child));
        } else if (NameIs(*child, "parameters")) {
            for (const XMLElement* option = child->FirstChildElement(); option;
                 option = option->NextSiblingElement()) {
                // These names are lowercase, unlike the camel-case group fields.
                if (NameIs(*option, "convexhull")) {
                    preset.convexHull = TextIsTrue(*option);
                } else if (NameIs(*option, "multithread")) {
                    preset.multithread = TextIsTrue(*option);
                }
            }
        }
    }
    return true;
}

bool ReadPresetFile(const std::wstring& name, const std::wstring& path, Preset& preset) {
    // Reads against the process-wide configuration.
    return ReadPresetFile(PluginConfig::Get(), name, path, preset);
}

bool WritePresetFile(const Preset& preset, const std::wstring& path) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    XMLElement* root = doc.NewElement("preset");
    doc.InsertEndChild(root);
    for (const auto& group : preset.groups) {
        // Null group entries are skipped.
        if (group) WriteGroup(doc, *root, *group);
    }
    XMLElement* parameters = doc.NewElement("parameters");
    AddTextElement(doc, *parameters, "convexhull", preset.convexHull ? "true" : "false");
    AddTextElement(doc, *parameters, "multithread", preset.multithread ? "true" : "false");
    root->InsertEndChild(parameters);

    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // A reader turns a raw carriage return into a line feed, so a name that
    // holds one would come back changed; as a character reference it reads
    // back as it was. The printer itself writes none, so every one is a name's.
    std::string text;
    // This is only a capacity hint, and each escape grows the text further.
    text.reserve(static_cast<size_t>(printer.CStrSize()));
    for (const char* c = printer.CStr(); *c != '\0'; ++c) {
        // For example, a name "a\rb" is written as "a&#13;b".
        if (*c == '\r')
            text += "&#13;";
        else
            text += *c;
    }

    std::FILE* file = OpenFile(path, "w");
    if (file == nullptr) return false;
    const bool printed = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose runs even after a short write, so the file is always closed, and success needs both
    // steps.
    const bool closed = std::fclose(file) == 0;
    return printed && closed;
}

}  // namespace Cobblane
