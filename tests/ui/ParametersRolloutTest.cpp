/*
 * Tests the Parameters rollout through the hooks that load a group into its controls, store the
 * controls back into a group and enable them, driving the dialog with simulated clicks, spins and
 * typing. RolloutTest opens and closes the rollouts for a FakeScatterObject. OpenWith first gives
 * that object one active group and a slot list. Differences and Unlike form round-trip checks: a
 * group that differs from the original in every stored field is filled from the controls and must
 * then equal the original. The last test also counts windows, GDI objects and control interfaces
 * to show that closing frees what opening made.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "RolloutTestModule.h"
#include "UserActions.h"
#include "WindowDump.h"
#include "ui/ParametersRollout.h"
#include "win/window_table.h"

using namespace Cobblane;

namespace {

// Every field the rollout shows, named where a and b differ.
std::string Differences(const Group& a, const Group& b) {
    // Writes one line per differing field, so an empty string means equal and a failure names each
    // mismatch; name and frozen are not compared.
    std::ostringstream out;
    // The comparison is exact, so any rounding on the way through a control shows up as a
    // difference.
    auto field = [&](const char* name, auto x, auto y) {
        if (!(x == y)) out << name << ": " << x << " vs " << y << "\n";
    };
    field("minScale", a.minScale, b.minScale);
    field("maxScale", a.maxScale, b.maxScale);
    field("minDistance", a.minDistance, b.minDistance);
    field("maxDistance", a.maxDistance, b.maxDistance);
    field("limit", a.limit, b.limit);
    field("useLimit", a.useLimit, b.useLimit);
    field("seed", a.seed, b.seed);
    // The blocks are bound by reference, so the loop reads the groups' own texture blocks.
    const struct {
        const char* name;
        const TextureBlock& x;
        const TextureBlock& y;
    } blocks[] = {{"mask", a.maskTexture, b.maskTexture},
                  {"scale", a.scaleTexture, b.scaleTexture},
                  {"distance", a.distanceTexture, b.distanceTexture}};
    for (const auto& block : blocks) {
        // The temporary std::string lasts until the end of the full expression, so the c_str
        // pointer stays valid for the call.
        field((std::string(block.name) + ".use").c_str(), block.x.use, block.y.use);
        field((std::string(block.name) + ".invert").c_str(), block.x.invert, block.y.invert);
        field((std::string(block.name) + ".slot.id").c_str(), block.x.slot.id, block.y.slot.id);
        // Slot names are wide strings, which this narrow ostringstream cannot print, so only the
        // fact that they differ is written.
        if (block.x.slot.name != block.y.slot.name) out << block.name << ".slot.name differs\n";
    }
    field("randomOrientation", a.randomOrientation, b.randomOrientation);
    field("direction.x", a.direction.x, b.direction.x);
    field("direction.y", a.direction.y, b.direction.y);
    field("direction.z", a.direction.z, b.direction.z);
    field("varianceLeft", a.varianceLeft, b.varianceLeft);
    field("varianceRight", a.varianceRight, b.varianceRight);
    return out.str();
}

// A group unlike g in every field the rollout stores, its slots none.
Group Unlike(const Group& g) {
    // Starts from a default Group, so the texture slots stay default while every stored field
    // moves off g's value.
    Group u;
    u.minScale = g.minScale + 1.0f;
    u.maxScale = g.maxScale + 1.0f;
    u.minDistance = g.minDistance + 1.0f;
    u.maxDistance = g.maxDistance + 1.0f;
    // XOR with 1 flips the lowest bit, so the value always changes and cannot overflow: 2147483647
    // becomes 2147483646.
    u.limit = g.limit ^ 1;
    u.useLimit = !g.useLimit;
    u.seed = g.seed ^ 1;
    // Pointer pairs let the loop write into u's own blocks; only use and invert are negated.
    for (auto [to, from] : {std::pair{&u.maskTexture, &g.maskTexture},
                            std::pair{&u.scaleTexture, &g.scaleTexture},
                            std::pair{&u.distanceTexture, &g.distanceTexture}}) {
        to->use = !from->use;
        to->invert = !from->invert;
    }
    u.randomOrientation = !g.randomOrientation;
    u.direction = {g.direction.x + 1.0, g.direction.y + 1.0, g.direction.z + 1.0};
    u.varianceLeft = g.varianceLeft + 1.0;
    u.varianceRight = g.varianceRight + 1.0;
    return u;
}

HWND Item(HWND page, int id) { return GetDlgItem(page, id); }

// The ids of the page's controls that are disabled, in id order.
std::string DisabledIds(HWND page) {
    std::set<int> ids;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (!IsWindowEnabled(child)) ids.insert(GetDlgCtrlID(child));
    std::string out;
    // Joins the ids with single spaces and no trailing space: {1052, 1110} gives "1052 1110", and
    // no disabled control gives "".
    for (int id : ids) out += (out.empty() ? "" : " ") + std::to_string(id);
    return out;
}

std::wstring Text(HWND window) {
    WinStandIn::WindowState s;
    WinStandIn::ReadWindow(window, s);
    return s.text;
}

// Slot ids need not match list positions: id 2 is combo item 0 and id 5 is item 1, as the dump's
// items list shows.
const std::vector<TextureSlot> kTwoSlots = {{2, L"Diffuse"}, {5, L"Bump"}};

}  // namespace

class ParametersRolloutTest : public RolloutTest {
protected:
    HWND Parameters() const { return Page(kParametersPage); }
    // Opens the rollouts for an object holding one active group g.
    Group& OpenWith(const Group& g, std::vector<TextureSlot> slots = kTwoSlots) {
        // Drops any group from an earlier case and makes the copy of g active at index 0. The
        // slots are set before Open so the combo boxes are filled from them.
        object.groups.clear();
        object.groups.push_back(std::make_unique<Group>(g));
        object.active = 0;
        object.slots = std::move(slots);
        Open(object);
        // Returns the object's own copy, so stores into the result change the group the rollout's
        // object holds.
        return *object.groups[0];
    }
    // A fixture member, so it lives across all the cases of a loop; each case must Close before
    // the next open.
    FakeScatterObject object;
};

TEST_F(ParametersRolloutTest, ShowingAGroupAndStoringItBackChangesNoField) {
    struct Case {
        const char* name;
        std::function<void(Group&)> set;
    };
    const Case cases[] = {
        {"defaults", [](Group&) {}},
        {"values past every spinner's limits",
         [](Group& g) {
             g.minScale = 0.0f;
             // These values lie outside the spinners' ranges, yet the round trip must return them
             // unchanged, so loading and storing must not clamp values the user never touched.
             g.maxScale = 5e8f;
             g.minDistance = -3.5f;
             g.maxDistance = 2e6f;
             g.limit = 0;
             g.seed = -7;
             g.direction = {-20.0, 12.5, 0.0};
             g.varianceLeft = 1.5;
             g.varianceRight = -0.25;
         }},
        {"integers a float cannot hold",
         [](Group& g) {
             // 2147483647 needs 31 bits, more than a float's 24-bit significand. Held only as a
             // float it would become 2147483648, and 123456789 would become 123456792.
             g.limit = 2147483647;
             g.seed = 123456789;
         }},
        {"doubles a float cannot hold",
         [](Group& g) {
             // Neither 0.1 nor 1.0 / 3.0 is exact in a float, so a store that rounded through
             // float would differ from the double.
             g.direction = {0.1, 1.0 / 3.0, -0.7};
             g.varianceLeft = 0.05;
             g.varianceRight = 0.3;
         }},
        {"texture rules on listed and unlisted slots",
         [](Group& g) {
             // Slot 9 "Gone" is not in kTwoSlots, so the scale combo shows no selection and the
             // store must keep that slot.
             g.maskTexture = {true, true, {5, L"Bump"}};
             g.scaleTexture = {false, true, {9, L"Gone"}};
             g.distanceTexture = {true, false, {2, L"Diffuse"}};
             g.useLimit = true;
             g.randomOrientation = false;
         }},
        {"a frozen group", [](Group& g) {
             // A frozen group disables the controls, as the enabling test shows, yet loading and
             // storing must still return every field.
             g.frozen = true;
             g.maskTexture = {true, false, {2, L"Diffuse"}};
             g.randomOrientation = false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Group original;
        c.set(original);
        Group& shown = OpenWith(original);
        // Stored into a group unlike it, every field must come from the controls.
        Group stored = Unlike(original);
        // Slots are copied in because Unlike leaves them default, and an unlisted slot has no
        // combo selection to be stored from.
        stored.maskTexture.slot = original.maskTexture.slot;
        stored.scaleTexture.slot = original.scaleTexture.slot;
        stored.distanceTexture.slot = original.distanceTexture.slot;
        StoreGroupFromUI(&object, &stored);
        EXPECT_EQ(Differences(stored, original), "");
        // Back into the group itself, twice, as selecting groups does.
        StoreGroupFromUI(&object, &shown);
        LoadGroupIntoUI(&object, &shown);
        StoreGroupFromUI(&object, &shown);
        EXPECT_EQ(Differences(shown, original), "");
        Close();
    }
}

// Controls that show no group hold nothing of any group: a store writes
// nothing until a group is shown again.
TEST_F(ParametersRolloutTest, ControlsShowingNoGroupAreNeverStored) {
    struct Case {
        const char* name;
        std::function<void()> showNone;
    };
    const Case cases[] = {
        {"opened without an active group",
         [&] {
             // Open then finds no active group, although the object holds Removed.
             object.active = -1;
             Open(object);
         }},
        {"told to show none",
         [&] {
             Open(object);
             // Here Removed is shown first, then a null group clears the controls while the
             // rollout stays open.
             LoadGroupIntoUI(&object, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Group removed;
        removed.name = L"Removed";
        removed.minScale = 5.0f;
        removed.seed = 999;
        object.groups.clear();
        object.groups.push_back(std::make_unique<Group>(removed));
        object.active = 0;
        c.showNone();
        // With no group shown, the title is empty, and the mask Texture box (1061) and the seed
        // edit (1493) are disabled.
        EXPECT_EQ(Text(Item(Parameters(), 1072)), L"") << "the title names no group";
        EXPECT_FALSE(IsWindowEnabled(Item(Parameters(), 1061)));
        EXPECT_FALSE(IsWindowEnabled(Item(Parameters(), 1493)));

        Group fresh;
        // Neither Removed's values (minScale 5, seed 999) nor anything from the controls may reach
        // fresh, which stays at defaults.
        StoreGroupFromUI(&object, &fresh);
        EXPECT_EQ(Differences(fresh, Group()), "");
        // Shown again, a group is stored as usual.
        LoadGroupIntoUI(&object, &fresh);
        // fresh has an empty name, so the title stays empty; the enabled Texture box shows the
        // page is live again.
        EXPECT_EQ(Text(Item(Parameters(), 1072)), L"");
        EXPECT_TRUE(IsWindowEnabled(Item(Parameters(), 1061)));
        Group other = Unlike(fresh);
        StoreGroupFromUI(&object, &other);
        EXPECT_EQ(Differences(other, fresh), "");
        Close();
    }
}

TEST_F(ParametersRolloutTest, StoreTakesTheChosenTexturesAndKeepsSlotsWithoutASelection) {
    Group g;
    g.maskTexture = {true, false, {9, L"Gone"}};  // not listed: no selection
    g.scaleTexture = {true, false, {2, L"Diffuse"}};
    g.distanceTexture = {true, false, {5, L"Bump"}};
    Group& shown = OpenWith(g);
    HWND page = Parameters();
    // The unlisted slot 9 leaves the mask combo (1055) with no selection (CB_ERR). The scale combo
    // (1052) shows Diffuse, item 0 for id 2.
    EXPECT_EQ(SendMessageW(Item(page, 1055), CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(Text(Item(page, 1052)), L"Diffuse");

    // Choosing item 1 selects Bump; the store maps the index back through object.slots to id 5.
    ASSERT_TRUE(Driver::Choose(Item(page, 1052), 1));
    StoreGroupFromUI(&object, &shown);
    EXPECT_EQ(shown.maskTexture.slot.id, 9) << "no selection keeps the slot";
    EXPECT_EQ(shown.maskTexture.slot.name, L"Gone");
    EXPECT_EQ(shown.scaleTexture.slot.id, 5);
    EXPECT_EQ(shown.scaleTexture.slot.name, L"Bump");

    // Unticking a rule's box disables its row and keeps its slot.
    ASSERT_TRUE(Driver::Click(Item(page, 1051)));
    EXPECT_FALSE(IsWindowEnabled(Item(page, 1110)));
    EXPECT_FALSE(IsWindowEnabled(Item(page, 1052)));
    StoreGroupFromUI(&object, &shown);
    EXPECT_FALSE(shown.scaleTexture.use);
    EXPECT_EQ(shown.scaleTexture.slot.id, 5);

    // A selection past the object's list (the list shrank since the group
    // was shown) leaves no texture.
    object.slots.resize(1);
    StoreGroupFromUI(&object, &shown);
    EXPECT_EQ(shown.distanceTexture.slot.id, -1);
    EXPECT_EQ(shown.distanceTexture.slot.name, L"");
    EXPECT_EQ(shown.maskTexture.slot.id, 9);
    Close();
}

TEST_F(ParametersRolloutTest, EnablingFollowsFrozenDirectionAndTextureRules) {
    // Every id in the dump except the title (1072) and the -1 group boxes, in ascending order; the
    // title stays enabled even when frozen.
    const std::string everything =
        "1017 1018 1019 1020 1021 1022 1024 1025 1026 1027 1029 1050 1051 1052 1053 1055 1057 1058 "
        "1059 1061 1084 1085 1086 1087 1088 1089 1090 1094 1095 1096 1097 1098 1109 1110 1111 1490 "
        "1491 1492 1493 1494 1495 1496 1497 1498 1501 1503";
    struct Case {
        const char* name;
        bool frozen, random, mask, scale, distance;
        std::vector<TextureSlot> slots;
        std::string disabled;
    };
    // The direction controls are statics 1084–1090, edits 1494–1498 and spinners 1019–1022 and
    // 1027. A row whose rule is off has its combo and invert box disabled (1055/1109, 1052/1110,
    // 1053/1111), while the Texture boxes stay enabled. An empty slot list disables nothing.
    const Case cases[] = {
        {"random orientation, no texture rule", false, true, false, false, false, kTwoSlots,
         "1019 1020 1021 1022 1027 1052 1053 1055 1084 1085 1086 1087 1088 1089 1090 1109 1110 "
         "1111 1494 1495 1496 1497 1498"},
        {"specify direction, mask rule", false, false, true, false, false, kTwoSlots,
         "1052 1053 1110 1111"},
        {"every rule, no slots to choose from", false, false, true, true, true, {}, ""},
        {"frozen with every rule on", true, false, true, true, true, kTwoSlots, everything},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Group g;
        g.frozen = c.frozen;
        g.randomOrientation = c.random;
        g.maskTexture.use = c.mask;
        g.scaleTexture.use = c.scale;
        g.distanceTexture.use = c.distance;
        OpenWith(g, c.slots);
        EXPECT_EQ(DisabledIds(Parameters()), c.disabled);
        // The combo holds one item per slot whether or not the group is frozen.
        EXPECT_EQ(SendMessageW(Item(Parameters(), 1055), CB_GETCOUNT, 0, 0),
                  static_cast<LRESULT>(c.slots.size()));
        Close();
    }

    // Unfreezing enables everything again, with the rules applied; the user's
    // choice of orientation switches the direction controls.
    Group g;
    g.frozen = true;
    g.randomOrientation = false;
    g.scaleTexture.use = true;
    OpenWith(g);
    EXPECT_EQ(DisabledIds(Parameters()), everything);
    // Unfreezing is set on the object's own group before re-enabling. Only the mask and distance
    // rows, whose rules are off, stay disabled; the scale row's rule is on.
    object.groups[0]->frozen = false;
    EnableGroupParameters(&object, true);
    EXPECT_EQ(DisabledIds(Parameters()), "1053 1055 1109 1111");
    // Choosing random orientation disables the direction controls; choosing a specified direction
    // brings them back.
    ASSERT_TRUE(Driver::Click(Item(Parameters(), 1058)));
    EXPECT_EQ(DisabledIds(Parameters()),
              "1019 1020 1021 1022 1027 1053 1055 1084 1085 1086 1087 1088 1089 1090 1109 1111 "
              "1494 1495 1496 1497 1498");
    ASSERT_TRUE(Driver::Click(Item(Parameters(), 1059)));
    EXPECT_EQ(DisabledIds(Parameters()), "1053 1055 1109 1111");
    // Disabling ignores the rules and disables every control again.
    EnableGroupParameters(&object, false);
    EXPECT_EQ(DisabledIds(Parameters()), everything);
    Close();
}

TEST_F(ParametersRolloutTest, TheRolloutShowsTheActiveGroupAndTheUserKeepsWithinTheLimits) {
    // Baselines taken before opening; after Close all three counts must return to them.
    const size_t windows = WinStandIn::LiveWindows(), gdi = WinStandIn::LiveGdiObjects(),
                 interfaces = HostApp::LiveControlInterfaces();
    Group g;
    g.name = L"Pebbles";
    g.minScale = 0.5f;
    g.maxScale = 2.0f;
    g.minDistance = 1.25f;
    g.maxDistance = 3.0f;
    g.limit = 500;
    g.useLimit = true;
    g.seed = 42;
    g.maskTexture = {true, true, {5, L"Bump"}};
    g.randomOrientation = false;
    g.direction = {0.0, 1.0, 0.0};
    g.varianceLeft = 0.25;
    g.varianceRight = 0.5;
    Group& shown = OpenWith(g);
    EXPECT_TRUE(ParametersRolloutOpen());
    // The dump lists each child in order with its text, place, size, state, spinner value and tip.
    // Float fields show three decimals and integer fields none, and the title is bold.
    EXPECT_EQ(Driver::DumpWindowTree(Parameters()), R"(#32770 id 0 "" at 0,0 size 162x627 enabled visible
  Button id -1 "Active Group" at 0,2 size 161x44 enabled visible
  Static id 1072 "Pebbles" at 11,16 size 141x23 enabled visible bold
  Button id -1 "Distribution Mask" at 0,49 size 161x78 enabled visible
  Button id 1061 "Texture" at 11,73 size 53x16 enabled visible checked
  ComboBox id 1055 "Bump" at 68,72 size 86x49 enabled visible items ("Diffuse" "Bump") sel 1
  Button id 1109 "Invert values" at 68,98 size 83x16 enabled visible checked
  Button id -1 "Model Scale" at 0,132 size 162x109 enabled visible
  Static id 1094 "Min" at 36,150 size 27x13 enabled visible
  CustEdit id 1490 "0.500" at 68,150 size 72x16 enabled visible tip "Minimum scale of distributed models"
  SpinnerControl id 1029 "" at 140,150 size 14x16 enabled visible value 0.500 tip "Minimum scale of distributed models"
  Static id 1095 "Max" at 36,167 size 27x15 enabled visible
  CustEdit id 1501 "2.000" at 68,169 size 72x16 enabled visible tip "Maximum scale of distributed models"
  SpinnerControl id 1024 "" at 140,169 size 14x16 enabled visible value 2.000 tip "Maximum scale of distributed models"
  Button id 1051 "Texture" at 11,190 size 53x16 enabled visible unchecked
  ComboBox id 1052 "" at 68,189 size 86x49 disabled visible items ("Diffuse" "Bump") sel none
  Button id 1110 "Invert values" at 68,215 size 77x16 disabled visible unchecked
  Button id -1 "Distance between Models" at 0,244 size 162x117 enabled visible
  Static id 1096 "Min" at 36,267 size 27x13 enabled visible
  CustEdit id 1491 "1.250" at 68,267 size 72x16 enabled visible tip "Minimum distance between two models"
  SpinnerControl id 1025 "" at 140,267 size 14x16 enabled visible value 1.250 tip "Minimum distance between two models"
  Static id 1097 "Max" at 36,286 size 27x15 enabled visible
  CustEdit id 1503 "3.000" at 68,286 size 72x16 enabled visible tip "Maximum distance between two models"
  SpinnerControl id 1026 "" at 140,286 size 14x16 enabled visible value 3.000 tip "Maximum distance between two models"
  Button id 1050 "Texture" at 11,307 size 53x16 enabled visible unchecked
  ComboBox id 1053 "" at 68,306 size 86x49 disabled visible items ("Diffuse" "Bump") sel none
  Button id 1111 "Invert values" at 68,333 size 81x16 disabled visible unchecked
  Button id -1 "Number of Models" at 0,367 size 162x42 enabled visible
  Button id 1057 "Limit" at 9,385 size 66x16 enabled visible checked
  CustEdit id 1492 "500" at 90,385 size 50x16 enabled visible tip "Limit number of models generated in this group"
  SpinnerControl id 1017 "" at 140,385 size 14x16 enabled visible value 500.000 tip "Limit number of models generated in this group"
  Button id -1 "Random" at 0,411 size 161x42 enabled visible
  Static id 1098 "Seed" at 9,429 size 27x13 enabled visible
  CustEdit id 1493 "42" at 90,429 size 50x16 enabled visible
  SpinnerControl id 1018 "" at 140,429 size 14x16 enabled visible value 42.000
  Button id -1 "Model orientation" at 0,457 size 161x169 enabled visible
  Button id 1058 "Random along Z axis" at 11,475 size 129x16 enabled visible unchecked
  Button id 1059 "Specify Direction" at 11,496 size 108x16 enabled visible checked
  Static id 1084 "Forward Direction" at 8,515 size 122x13 enabled visible
  Static id 1085 "X:" at 9,533 size 12x13 enabled visible
  CustEdit id 1494 "0.000" at 27,531 size 36x16 enabled visible
  SpinnerControl id 1019 "" at 63,531 size 9x16 enabled visible value 0.000
  Static id 1086 "Y:" at 9,551 size 12x13 enabled visible
  CustEdit id 1495 "1.000" at 27,551 size 36x16 enabled visible
  SpinnerControl id 1020 "" at 63,551 size 9x16 enabled visible value 1.000
  Static id 1087 "Z:" at 9,572 size 12x13 enabled visible
  CustEdit id 1496 "0.000" at 27,570 size 36x16 enabled visible
  SpinnerControl id 1021 "" at 63,570 size 9x16 enabled visible value 0.000
  Static id 1088 "Variance" at 8,588 size 77x13 enabled visible
  Static id 1089 "Left" at 9,608 size 20x13 enabled visible
  CustEdit id 1497 "0.250" at 36,605 size 27x16 enabled visible
  SpinnerControl id 1022 "" at 63,605 size 18x16 enabled visible value 0.250
  Static id 1090 "Right" at 81,608 size 27x13 enabled visible
  CustEdit id 1498 "0.500" at 108,605 size 29x16 enabled visible
  SpinnerControl id 1027 "" at 135,605 size 18x16 enabled visible value 0.500
)");

    // The user's spins and typing keep to the limits; text that is no number
    // gives the value back. The values reach the group when it is stored.
    HWND page = Parameters();
    // Three spin steps up from 500 give 503, one unit per step.
    ASSERT_TRUE(Driver::Spin(Item(page, 1017), 3));
    EXPECT_EQ(Text(Item(page, 1492)), L"503");
    // Two backspaces clear "42"; -5 is below the seed's lower limit, so Enter leaves 0.
    ASSERT_TRUE(Driver::Type(Item(page, 1493), L"\b\b-5\r"));
    EXPECT_EQ(Text(Item(page, 1493)), L"0");
    // Five backspaces clear "3.000"; 1e9 clamps to the maximum distance limit, 999999.000.
    ASSERT_TRUE(Driver::Type(Item(page, 1503), L"\b\b\b\b\b1e9\r"));
    EXPECT_EQ(Text(Item(page, 1503)), L"999999.000");
    // "foo" is not a number, so the edit returns to 0.500.
    ASSERT_TRUE(Driver::Type(Item(page, 1490), L"\b\b\b\b\bfoo\r"));
    EXPECT_EQ(Text(Item(page, 1490)), L"0.500");
    // No Enter is typed, so -2 waits in the edit until typing into the right variance moves the
    // focus; it is then taken and clamped to 0.000.
    ASSERT_TRUE(Driver::Type(Item(page, 1497), L"\b\b\b\b\b-2"));
    ASSERT_TRUE(Driver::Type(Item(page, 1498), L"")) << "leaving the edit takes what was typed";
    EXPECT_EQ(Text(Item(page, 1497)), L"0.000");
    StoreGroupFromUI(&object, &shown);
    EXPECT_EQ(shown.limit, 503);
    EXPECT_EQ(shown.seed, 0);
    EXPECT_EQ(shown.maxDistance, 999999.0f);
    EXPECT_EQ(shown.minScale, 0.5f);
    EXPECT_EQ(shown.varianceLeft, 0.0);
    EXPECT_EQ(shown.varianceRight, 0.5) << "passed through, not typed into";

    // A disabled rollout takes no spin and no typing.
    EnableGroupParameters(&object, false);
    // The driver returns false when the target control is disabled.
    EXPECT_FALSE(Driver::Spin(Item(page, 1018), 1));
    EXPECT_FALSE(Driver::Type(Item(page, 1493), L"7\r"));

    // The title follows a rename in the Groups rollout; an object that is
    // not edited shows nothing here.
    // The group list holds the four frame bars, then check box, eye, frost
    // and name of each row.
    WinStandIn::WindowState list;
    ASSERT_TRUE(WinStandIn::ReadWindow(GetWindow(Page(kGroupsPage), GW_CHILD), list));
    // Four frame bars come first, then four windows per row, so index 7 is the first row's name
    // edit (4 + 3).
    HWND name = list.children.at(7);
    // Seven backspaces delete "Pebbles"; Enter renames the group and the title follows.
    ASSERT_TRUE(Driver::Type(name, std::wstring(7, L'\b') + L"Gravel\r"));
    EXPECT_EQ(Text(Item(page, 1072)), L"Gravel");
    FakeScatterObject other;
    Group elsewhere;
    elsewhere.name = L"Elsewhere";
    // other is not the edited object, so loading its group leaves the title unchanged.
    LoadGroupIntoUI(&other, &elsewhere);
    EXPECT_EQ(Text(Item(page, 1072)), L"Gravel");

    Close();
    EXPECT_FALSE(ParametersRolloutOpen());
    // Closing must destroy every window that opening created.
    EXPECT_EQ(WinStandIn::LiveWindows(), windows);
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi) << "the bold title font and the dialogs' fonts";
    EXPECT_EQ(HostApp::LiveControlInterfaces(), interfaces) << "the eleven spinners";
    // Hooks of the closed rollout touch nothing.
    SetEditedObject(&object);
    LoadGroupIntoUI(&object, &shown);
    EnableGroupParameters(&object, true);
    StoreGroupFromUI(&object, &shown);
    SetEditedObject(nullptr);
    EXPECT_EQ(shown.limit, 503);
    EXPECT_EQ(WinStandIn::LiveWindows(), windows);
}
