/*
 * Reads the defaults XML into config.groupDefaults one element at a time, sending each keyword to
 * a small reader. Each reader scans into a local value and writes the field only when the scan
 * matched and the value passes its range check, so bad input leaves the earlier default. An
 * element with an unknown name stops the walk with false, and the elements before it keep their
 * effect.
 */
#include "settings/DefaultsFile.h"

#include <tinyxml2.h>

#include <cmath>
#include <limits>

#include "settings/FileAccess.h"
#include "settings/NumberText.h"
#include "settings/TextUtilities.h"

namespace Cobblane {

namespace {

// GetText is null for an element without text; returning "" makes the scan fail cleanly instead of
// dereferencing null.
const char* TextOf(const tinyxml2::XMLElement& element) {
    const char* text = element.GetText();
    return text ? text : "";
}

// Groups keep scales and distances as floats, so the defaults must fit one.
bool FitsFloat(double value) { return std::fabs(value) <= std::numeric_limits<float>::max(); }

// A scale must stay above 0.
void ReadScale(const tinyxml2::XMLElement& element, double& field) {
    // Taken only when exactly one number was scanned. Example: "0" is refused because a scale must
    // exceed 0, and "1e40" is refused by FitsFloat.
    double value = 0;
    if (ScanText(TextOf(element), "%lf", {&value}) == 1 && value > 0 && FitsFloat(value))
        field = value;
}

// A distance must not be negative.
void ReadDistance(const tinyxml2::XMLElement& element, double& field) {
    // Unlike a scale, 0 passes here because the check is >= 0.
    double value = 0;
    if (ScanText(TextOf(element), "%lf", {&value}) == 1 && value >= 0 && FitsFloat(value))
        field = value;
}

void ReadInt(const tinyxml2::XMLElement& element, int32_t& field) {
    int32_t value = 0;
    // No range check: any int that scans is taken, including negative ones.
    if (ScanText(TextOf(element), "%d", {&value}) == 1) field = value;
}

void ReadOrientation(const tinyxml2::XMLElement& element, GroupDefaults& defaults) {
    const char* type = element.Attribute("type");
    // A missing type, or any type other than Direction, means random orientation; direction and
    // variances are then left untouched.
    if (!EqualsNoCase(Utf8ToWide(type ? type : ""), Text(ConfigText::Direction))) {
        defaults.randomOrientation = true;
        return;
    }
    defaults.randomOrientation = false;
    // Components the scan does not reach become 0.
    double x = 0, y = 0, z = 0;
    const char* dir = element.Attribute("dir");
    ScanText(dir ? dir : "", "[%lf, %lf, %lf]", {&x, &y, &z});
    // A component beyond float range becomes 0 rather than infinity. Example: "[1e39, 1, 2]" gives
    // {0, 1, 2}.
    auto narrow = [](double v) { return FitsFloat(v) ? static_cast<float>(v) : 0.0f; };
    defaults.direction = {narrow(x), narrow(y), narrow(z)};
    // Variance values the scan does not reach, and negative ones, keep theirs.
    double left = -1, right = -1;
    const char* variance = element.Attribute("variance");
    ScanText(variance ? variance : "", "[%lf, %lf]", {&left, &right});
    // Left and right are kept independently, so "[0.5" alone updates only varianceLeft.
    if (left >= 0) defaults.varianceLeft = left;
    if (right >= 0) defaults.varianceRight = right;
}

}  // namespace

bool ReadDefaultsFile(PluginConfig& config, const std::wstring& path) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    LoadXmlDocument(doc, path);
    const tinyxml2::XMLNode* first = doc.FirstChild();
    if (first == nullptr) return false;
    const tinyxml2::XMLElement* root = first->ToElement();
    if (root == nullptr || !EqualsNoCase(ElementName(*root), Text(ConfigText::Defaults))) {
        // A declaration or comment may come first; the next node is the root,
        // whatever its name.
        const tinyxml2::XMLNode* next = first->NextSibling();
        root = next ? next->ToElement() : nullptr;
        // Only one node is skipped: a declaration followed by a comment leaves a comment here,
        // which is not an element, so the file is refused.
        if (root == nullptr) return false;
    }

    GroupDefaults& defaults = config.groupDefaults;
    for (const tinyxml2::XMLElement* child = root->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const std::wstring name = ElementName(*child);
        if (EqualsNoCase(name, Text(ConfigText::MinScale))) {
            ReadScale(*child, defaults.minScale);
        } else if (EqualsNoCase(name, Text(ConfigText::MaxScale))) {
            ReadScale(*child, defaults.maxScale);
        } else if (EqualsNoCase(name, Text(ConfigText::MinDistance))) {
            ReadDistance(*child, defaults.minDistance);
        } else if (EqualsNoCase(name, Text(ConfigText::MaxDistance))) {
            ReadDistance(*child, defaults.maxDistance);
        } else if (EqualsNoCase(name, Text(ConfigText::Limit))) {
            // The element's presence turns the limit on even when its number does not parse.
            defaults.useLimit = true;
            ReadInt(*child, defaults.limit);
        } else if (EqualsNoCase(name, Text(ConfigText::RandomSeed))) {
            ReadInt(*child, defaults.seed);
        } else if (EqualsNoCase(name, Text(ConfigText::ModelOrientation))) {
            ReadOrientation(*child, defaults);
        } else if (EqualsNoCase(name, Text(ConfigText::Clash))) {
            // Any text other than Convex, including empty text, sets convexHull to false; the same
            // rule applies to Threads below.
            defaults.convexHull = EqualsNoCase(ElementText(*child), Text(ConfigText::Convex));
        } else if (EqualsNoCase(name, Text(ConfigText::Threads))) {
            defaults.multithread = EqualsNoCase(ElementText(*child), Text(ConfigText::Multithread));
        } else {
            // An unknown element ends the read; elements after it are never applied.
            return false;
        }
    }
    return true;
}

}  // namespace Cobblane
