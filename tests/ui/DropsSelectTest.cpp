// The Select Models rollout and its model selection dialog, driven as a user
// drives them: thumbnails from image files, the selected set's models and
// probabilities, "Ok" and "Cancel", resizing and scrolling.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "RolloutTestModule.h"
#include "UserActions.h"
#include "WindowDump.h"
#include "host/host_ui.h"
#include "host/slider_ui.h"
#include "ui/DropsSelectDialog.h"
#include "ui/DropsSelectRollout.h"
#include "win/event_log.h"
#include "win/user_input.h"
#include "win/window_table.h"

using Cobblane::ModelEntry;
using Cobblane::ModelSet;

namespace {

// Folder of the image files in the source tree. COBBLANE_SOURCE_DIR comes from the build.
// Thumbnails and previews are later identified by the file names under it.
const std::wstring kImages = WinStandIn::Utf8ToWide(COBBLANE_SOURCE_DIR "/install/models/images/");

// A user at the model selection dialog: each step runs once, in order, when
// the modal loop has nothing else to do.
class DialogUser : public WinStandIn::ScriptedUser {
public:
    using Step = std::function<void(HWND dialog)>;
    // Only one scripted user is registered at a time. Constructing one replaces any earlier one,
    // and the destructor clears it, so a later modal loop runs no stale steps.
    explicit DialogUser(std::vector<Step> steps) : steps_(std::move(steps)) {
        WinStandIn::SetScriptedUser(this);
    }
    ~DialogUser() override { WinStandIn::SetScriptedUser(nullptr); }
    // Runs the next step and returns true, or returns false once every step has run.
    bool Act(HWND dialog) override {
        if (next_ >= steps_.size()) return false;
        steps_[next_++](dialog);
        return true;
    }
    // Every message box raised while the dialog runs is answered with 0.
    int AnswerMessageBox(const WinStandIn::MessageBoxRecord&) override { return 0; }
    // RunDialog checks this, so a dialog that closes before its last step fails the test.
    bool Finished() const { return next_ == steps_.size(); }

private:
    std::vector<Step> steps_;
    size_t next_ = 0;
};

WinStandIn::WindowState Read(HWND window) {
    WinStandIn::WindowState s;
    WinStandIn::ReadWindow(window, s);
    return s;
}

// The dialog's parts, found by what they are.
struct DialogParts {
    // The two panes share one window class. Left and right are told apart only by the order in
    // which they are found.
    HWND left = nullptr, right = nullptr, ok = nullptr, cancel = nullptr;
    HWND name = nullptr, preview = nullptr, slider = nullptr, edit = nullptr, selectAll = nullptr;
    HWND modelList = nullptr;
    // checks[i] lines up with thumbnails[i] only while every thumbnail has its check box. frames
    // holds the selection-mark windows in the order they were found.
    std::vector<HWND> thumbnails, checks, frames;

    // Handles are read once. After any click that rebuilds the dialog's contents, a new
    // DialogParts must be built.
    explicit DialogParts(HWND dialog) {
        for (HWND w : Children(dialog)) {
            const auto s = Read(w);
            // The first child of the pane class is stored in left, and any later one in right.
            if (s.className == L"TessmoorDropsSelectDialogProcClass")
                (left ? right : left) = w;
            else if (s.text == L"Ok")
                ok = w;
            else if (s.text == L"Cancel")
                cancel = w;
        }
        // Children come in sibling order, the check boxes in front; each
        // check box is matched to the thumbnail whose corner it sits in.
        std::vector<HWND> boxes;
        for (HWND w : Children(left)) {
            const auto s = Read(w);
            if (s.className == L"Static") thumbnails.push_back(w);
            if (s.className == L"Button" && (s.style & BS_TYPEMASK) == BS_AUTOCHECKBOX) boxes.push_back(w);
            if (s.className == L"TessmoorDropsSelectDialogProcClassMark") frames.push_back(w);
        }
        for (HWND t : thumbnails) {
            const POINT corner = TopLeftIn(left, t);
            for (HWND b : boxes) {
                const POINT at = TopLeftIn(left, b);
                // For a thumbnail at (16,28), the check box must sit at (18,78): 2 px in from the
                // left, and 28 + 64 - 2 - 12 = 78 from the top. That is 2 px above the bottom of
                // the 64 px thumbnail, with the box 12 px high.
                if (at.x == corner.x + 2 && at.y == corner.y + 64 - 2 - 12) checks.push_back(b);
            }
        }
        std::vector<HWND> statics;
        for (HWND w : Children(right)) {
            const auto s = Read(w);
            if (s.className == L"Static") statics.push_back(w);
            if (s.className == L"SliderControl") slider = w;
            if (s.className == L"CustEdit") edit = w;
            if (s.text == L"Select All") selectAll = w;
            if (s.className == L"TessmoorDropsSelectDialogProcClass") modelList = w;
        }
        // The first Static in the right pane is the set's name and the second is its preview. at()
        // throws if either is missing.
        name = statics.at(0);
        preview = statics.at(1);
    }
    // The rows of the model list: check box, slider, edit.
    std::vector<std::array<HWND, 3>> Rows() const {
        std::vector<std::array<HWND, 3>> rows;
        const auto children = Children(modelList);
        for (size_t i = 0; i + 2 < children.size(); i += 3)
            rows.push_back({children[i], children[i + 1], children[i + 2]});
        return rows;
    }
    // The first mark window's visibility stands for whether any set is shown as selected.
    bool FrameShown() const { return !frames.empty() && IsWindowVisible(frames[0]); }
};

std::wstring Text(HWND window) { return Read(window).text; }

// Clicks the middle of the thumbnail.
void ClickThumbnail(const DialogParts& parts, size_t index) {
    // The point 32 across and 20 down lies inside the thumbnail but above its check box, which
    // starts 50 down. The click therefore selects the set without toggling it.
    const POINT at = TopLeftIn(parts.left, parts.thumbnails.at(index));
    ASSERT_TRUE(Driver::ClickAt(parts.left, {at.x + 32, at.y + 20}));
}

// Each model gets only a name and a probability. Its other fields keep ModelEntry's defaults.
ModelSet Set(const std::wstring& name, const std::wstring& thumbnail, const std::wstring& icon,
             std::vector<std::pair<std::wstring, float>> models, bool enabled = true,
             float probability = 0.5f) {
    ModelSet set(name, thumbnail, icon);
    set.enabled = enabled;
    set.probability = probability;
    for (const auto& [modelName, p] : models) {
        ModelEntry model;
        model.name = modelName;
        model.probability = p;
        set.models.push_back(model);
    }
    return set;
}

class DropsSelectTest : public RolloutTest {
protected:
    void SetUp() override {
        // The file is written with contents that do not decode as an image, so its set shows the
        // generic thumbnail.
        broken_ = ::testing::TempDir() + "broken_thumb.png";
        std::ofstream(broken_) << "\x89PNG\r\n\x1a\n this is not the rest of a PNG";
        // PluginConfig::Get() is shared across tests, so the image table is emptied here and again
        // in TearDown. Only the two generic fallbacks are set.
        auto& images = Cobblane::PluginConfig::Get().sourceImages;
        images = {};
        images[static_cast<size_t>(Cobblane::SourceImage::GenericSetThumb)] = kImages + L"generic_set_thumb.png";
        images[static_cast<size_t>(Cobblane::SourceImage::GenericSetIcon)] = kImages + L"generic_set_icon.jpg";

        // Seven preloaded sets and one layer set give eight thumbnails. The three extras push the
        // preloaded box into a second row when the dialog has its default width.
        group = object.AddGroup();
        auto& library = group->modelSets[Cobblane::PreloadedSets];
        // 1/3 and 0.123456 have no short decimal form, and 2.5 lies past the slider's end. All
        // three test whether values survive the dialog unchanged.
        library.push_back(Set(L"Rocks", kImages + L"rocks_thumb.png", kImages + L"rocks_icon.jpg",
                              {{L"boulder01", 1.0f / 3.0f}, {L"boulder02", 0.123456f}, {L"pebble", 2.5f}},
                              true, 1.0f / 3.0f));
        library.push_back(Set(L"Trees", kImages + L"trees_thumb.png", kImages + L"trees_icon.jpg",
                              {{L"pine", 1.0f}, {L"oak", 0.5f}}, false));
        library.push_back(Set(L"Broken", WinStandIn::Utf8ToWide(broken_), kImages + L"grass_icon.jpg",
                              {{L"tuft", 0.5f}}));
        library.push_back(Set(L"Missing", kImages + L"no_such_thumb.png", kImages + L"no_such_icon.jpg",
                              {{L"ghost", 0.5f}}, false));
        for (int i = 0; i < 3; ++i)
            library.push_back(Set(L"Extra " + std::to_wstring(i), kImages + L"grass_thumb.png",
                                  kImages + L"grass_icon.jpg", {}, false));
        group->modelSets[Cobblane::LayerObjects].push_back(
            Set(L"Layer 1", kImages + L"layer_thumb.png", kImages + L"layer_icon.jpg", {{L"box", 0.5f}}, false));
        // The counters are read after the group is built but before any rollout opens, so
        // ExpectCountersBackAtStart measures only what the rollouts and the dialog leave behind.
        windows_ = WinStandIn::LiveWindows();
        gdi_ = WinStandIn::LiveGdiObjects();
        interfaces_ = HostApp::LiveControlInterfaces() + HostApp::LiveSliderInterfaces();
    }
    void TearDown() override {
        Cobblane::PluginConfig::Get().sourceImages = {};
        std::remove(broken_.c_str());
    }

    // Opens the rollouts, runs "Select..." with the user's steps, and
    // closes the rollouts again.
    void RunDialog(std::vector<DialogUser::Step> steps) {
        // Closing is left to the caller, and every test calls Close() after RunDialog returns.
        Open(object);
        {
            // The inner scope destroys the user before returning, so it is unregistered before the
            // test goes on.
            DialogUser user(std::move(steps));
            Cobblane::RunModelSelection();
            EXPECT_TRUE(user.Finished());
        }
    }
    // What the rollout's list box shows.
    std::vector<std::wstring> ListLines() {
        // The items of the Select Models page's list box with id 1112.
        return Read(GetDlgItem(Page(Cobblane::kSelectModelsPage), 1112)).items;
    }
    // Checks that control and slider interfaces, GDI objects and windows are all back at the
    // counts taken at the end of SetUp.
    void ExpectCountersBackAtStart() {
        EXPECT_EQ(HostApp::LiveControlInterfaces() + HostApp::LiveSliderInterfaces(), interfaces_);
        EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi_);
        EXPECT_EQ(WinStandIn::LiveWindows(), windows_);
    }

    FakeScatterObject object;
    Cobblane::Group* group = nullptr;
    std::string broken_;
    size_t windows_ = 0, gdi_ = 0, interfaces_ = 0;
};

}  // namespace

TEST_F(DropsSelectTest, TheListShowsTheEnabledSetsAndModelsWithTheirProbabilities) {
    // Turning off pebble hides it, while its set stays listed. Trees, Missing and the extras are
    // disabled, so only Rocks and Broken appear.
    group->modelSets[Cobblane::PreloadedSets][0].models[2].enabled = false;
    Open(object);
    // Set names are upper-cased. Probabilities are written after a tab with at most six
    // significant digits, with trailing zeros dropped.
    EXPECT_EQ(ListLines(), (std::vector<std::wstring>{L"ROCKS \t0.333333", L"boulder01 \t0.333333",
                                                     L"boulder02 \t0.123456", L"BROKEN \t0.5",
                                                     L"tuft \t0.5"}));
    for (auto& sets : group->modelSets)
        for (ModelSet& set : sets) set.enabled = false;
    // The list is rebuilt only on this call, not when the group's data changes.
    Cobblane::RefreshModelList(&object);
    EXPECT_TRUE(ListLines().empty()) << "a group whose sets are all disabled shows nothing";
    Close();
}

TEST_F(DropsSelectTest, SelectWithoutAnActiveGroupReportsItAndOpensNothing) {
    // -1 means no group is active.
    object.active = -1;
    Open(object);
    WinStandIn::ResetEventLog();
    Cobblane::RunModelSelection();
    const auto boxes = WinStandIn::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Error");
    EXPECT_EQ(boxes[0].text, L"No group selected. Please select a group.");
    // No refresh of the scene's sources shows that the dialog never started.
    EXPECT_EQ(object.sourceRefreshes, 0);
    Close();
}

TEST_F(DropsSelectTest, ThumbnailsComeFromTheirFilesOrTheFallbackAndReflowOnResize) {
    std::string small, large;
    std::vector<POINT> smallAt, largeAt;
    // Three steps: check the initial layout and images, resize, then record the new layout and
    // cancel.
    RunDialog({[&](HWND dialog) {
                   EXPECT_EQ(Text(dialog), L"Select Models");
                   small = Driver::DumpWindowTree(dialog);
                   DialogParts parts(dialog);
                   for (HWND t : parts.thumbnails) smallAt.push_back(TopLeftIn(parts.left, t));
                   auto image = [&](size_t i) {
                       return WinStandIn::WideToUtf8(WinStandIn::ImageSource(Read(parts.thumbnails[i]).image));
                   };
                   EXPECT_EQ(image(0), "rocks_thumb.png");
                   EXPECT_EQ(image(2), "generic_set_thumb.png") << "a file that does not decode";
                   EXPECT_EQ(image(3), "generic_set_thumb.png") << "a missing file";
                   // Transparent corners of the PNG show the list background.
                   int w = 0, h = 0;
                   std::vector<uint32_t> pixels;
                   ASSERT_TRUE(WinStandIn::BitmapPixels(Read(parts.thumbnails[0]).image, w, h, pixels));
                   EXPECT_EQ(w, 64);
                   EXPECT_EQ(h, 64);
                   // Only the RGB bits are compared, because the top byte of the pixel is not
                   // checked.
                   EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x444444u);
               },
               [&](HWND dialog) { ASSERT_TRUE(Driver::Resize(dialog, 1200, 700)); },
               [&](HWND dialog) {
                   large = Driver::DumpWindowTree(dialog);
                   DialogParts parts(dialog);
                   for (HWND t : parts.thumbnails) largeAt.push_back(TopLeftIn(parts.left, t));
                   Driver::Click(parts.cancel);
               }});
    // 851 x 596 (the template's size): the left pane is 425 wide, with room
    // for five thumbnails a row; at 1200 x 700 it is 600 wide, with room for seven.
    ASSERT_EQ(smallAt.size(), 8u) << small;
    ASSERT_EQ(largeAt.size(), 8u) << large;
    // Neighbouring thumbnails are 72 px apart: 64 px of image plus an 8 px gap. Thumbnails sit 24
    // px below the top of their box. At the small size, the preloaded box at y 4 is 180 high and
    // the layer box starts at 244, so the layer thumbnail is at 268. At the large size, the
    // preloaded box is 108 high, so the layer box starts at 172 and its thumbnail at 196.
    const std::vector<std::pair<LONG, LONG>> expectedSmall = {
        {16, 28}, {88, 28}, {160, 28}, {232, 28}, {304, 28}, {16, 100}, {88, 100}, {16, 268}};
    const std::vector<std::pair<LONG, LONG>> expectedLarge = {
        {16, 28}, {88, 28}, {160, 28}, {232, 28}, {304, 28}, {376, 28}, {448, 28}, {16, 196}};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(std::make_pair(smallAt[i].x, smallAt[i].y), expectedSmall[i]) << i << "\n" << small;
        EXPECT_EQ(std::make_pair(largeAt[i].x, largeAt[i].y), expectedLarge[i]) << i << "\n" << large;
    }
    const std::string smallStart =
        "#32770 \"Select Models\" at 0,0 size 851x596 enabled visible\n"
        "  TessmoorDropsSelectDialogProcClass id 0 \"\" at 0,0 size 425x552 enabled visible scroll "
        "0..552 page 552 pos 0\n";
    // At the default size all content fits, so the scroll page equals the whole range and the
    // position stays at 0.
    EXPECT_EQ(small.substr(0, smallStart.size()), smallStart) << small;
    for (const char* line :
         {"Button id 0 \"Preloaded Sets\" at 4,4 size 400x180", "Button id 0 \"Layer objects\" at 4,244",
          "Static id 0 \"Probability\" at 441,340 size 64x20",
          "Button id 0 \"Ok\" at 651,560 size 88x18", "Button id 0 \"Cancel\" at 747,560 size 88x18"})
        EXPECT_NE(small.find(line), std::string::npos) << line << "\n" << small;
    for (const char* line : {"Button id 0 \"Preloaded Sets\" at 4,4 size 575x108",
                             "Static id 0 \"\" at 736,48 size 328x328", "Button id 0 \"Ok\" at 1000,664"})
        EXPECT_NE(large.find(line), std::string::npos) << line << "\n" << large;
    EXPECT_EQ(small.find("SliderControl id 0 \"\" at 16,2"), std::string::npos)
        << "no model rows while no set is selected";
    Close();
    // Every window, GDI object and control interface made for the dialog and the rollouts is gone
    // again.
    ExpectCountersBackAtStart();
}

namespace {

// Every field of the four lists, probabilities to the last bit.
std::string Describe(const Cobblane::ModelSetLists& lists) {
    std::string out;
    char number[32];
    // k is the index of the list within ModelSetLists and starts each set's line, so a set moved
    // to another list also changes the text.
    for (size_t k = 0; k < lists.size(); ++k)
        for (const ModelSet& set : lists[k]) {
            // %a prints the exact binary value in hexadecimal, so a change in any bit of a
            // probability changes the string.
            std::snprintf(number, sizeof number, "%a", static_cast<double>(set.probability));
            out += std::to_string(k) + " " + WinStandIn::WideToUtf8(set.name) +
                   (set.enabled ? " on " : " off ") + number + "\n";
            for (const ModelEntry& model : set.models) {
                std::snprintf(number, sizeof number, "%a", static_cast<double>(model.probability));
                out += "  " + WinStandIn::WideToUtf8(model.name) + (model.enabled ? " on " : " off ") +
                       number + "\n";
            }
        }
    return out;
}

}  // namespace

// The edit shows 1/3 rounded to 0.333. The stored value must come back with every bit unchanged,
// so a value the user did not touch must not be written back from the rounded text.
TEST_F(DropsSelectTest, UntouchedProbabilitiesComeBackExactlyOnOk) {
    const std::string before = Describe(group->modelSets);
    RunDialog({[&](HWND dialog) { ClickThumbnail(DialogParts(dialog), 0); },
               [&](HWND dialog) {
                   DialogParts parts(dialog);
                   EXPECT_EQ(Text(parts.name), L"Rocks");
                   ASSERT_EQ(parts.Rows().size(), 3u);
                   EXPECT_EQ(Text(parts.Rows()[0][2]), L"0.333") << "the edit rounds what it shows";
                   Driver::Click(parts.ok);
               }});
    EXPECT_EQ(Describe(group->modelSets), before);
    EXPECT_EQ(object.sourceRefreshes, 1) << "the scene's sources are read before the dialog opens";
    Close();
}

TEST_F(DropsSelectTest, ChangesReachTheGroupOnlyWhenTheDialogEndsWithOk) {
    const Cobblane::ModelSetLists original = group->modelSets;
    const std::string before = Describe(original);
    // Changes in two sets: the first set's survive selecting the second.
    auto change = [](HWND dialog) {
        DialogParts parts(dialog);
        ClickThumbnail(parts, 0);
        parts = DialogParts(dialog);
        const auto rows = parts.Rows();
        ASSERT_EQ(rows.size(), 3u);
        ASSERT_TRUE(HostApp::Slide(rows[0][1], 0.75f));
        ASSERT_TRUE(Driver::Click(rows[1][0]));
        SetWindowTextW(parts.edit, L"");
        ASSERT_TRUE(Driver::Type(parts.edit, L"0.25\r"));
        ASSERT_TRUE(Driver::Click(parts.checks[1]));  // Trees on
        ClickThumbnail(parts, 2);
        parts = DialogParts(dialog);
        EXPECT_EQ(Text(parts.name), L"Broken");
        ASSERT_EQ(parts.Rows().size(), 1u);
        ASSERT_TRUE(Driver::Click(parts.Rows()[0][0]));  // tuft off
    };
    const struct {
        const char* name;
        std::function<void(HWND)> end;
        bool kept;
    } endings[] = {
        {"Ok", [](HWND dialog) { Driver::Click(DialogParts(dialog).ok); }, true},
        {"Cancel", [](HWND dialog) { Driver::Click(DialogParts(dialog).cancel); }, false},
        {"close box", [](HWND dialog) { Driver::Close(dialog); }, false},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        // The Ok ending changes the group, so each ending starts again from the saved copy.
        group->modelSets = original;
        RunDialog({change,
                   [](HWND dialog) {
                       // Enter and Escape do not end this dialog.
                       WinStandIn::PressKey(dialog, VK_ESCAPE);
                       WinStandIn::PressKey(dialog, VK_RETURN);
                   },
                   [&](HWND dialog) {
                       // If Escape or Enter had closed the dialog, the window would no longer
                       // exist at this step.
                       ASSERT_TRUE(IsWindow(dialog));
                       ending.end(dialog);
                   }});
        if (!ending.kept) {
            EXPECT_EQ(Describe(group->modelSets), before);
            Close();
            continue;
        }
        const auto& library = group->modelSets[Cobblane::PreloadedSets];
        EXPECT_EQ(library[0].probability, 0.25f);
        EXPECT_EQ(library[0].models[0].probability, 0.75f);
        EXPECT_FALSE(library[0].models[1].enabled);
        EXPECT_EQ(library[0].models[2].probability, 2.5f) << "untouched, though past the slider's end";
        EXPECT_TRUE(library[1].enabled);
        EXPECT_FALSE(library[2].models[0].enabled);
        // After Ok, boulder02 and tuft are off and so hidden. Trees now appears with its default
        // probability of 0.5, and Missing stays disabled.
        EXPECT_EQ(ListLines(), (std::vector<std::wstring>{L"ROCKS \t0.25", L"boulder01 \t0.75",
                                                         L"pebble \t2.5", L"TREES \t0.5", L"pine \t1",
                                                         L"oak \t0.5", L"BROKEN \t0.5"}));
        Close();
    }
    ExpectCountersBackAtStart();
}

TEST_F(DropsSelectTest, SelectAllAndClicksBesideTheThumbnails) {
    RunDialog({[](HWND dialog) { ClickThumbnail(DialogParts(dialog), 0); },
               [](HWND dialog) {
                   DialogParts parts(dialog);
                   ASSERT_TRUE(IsWindowVisible(parts.selectAll));
                   EXPECT_TRUE(parts.FrameShown());
                   auto ticked = [&] {
                       std::string out;
                       for (const auto& row : DialogParts(dialog).Rows())
                           out += Read(row[0]).check == BST_CHECKED ? 'x' : '-';
                       return out;
                   };
                   // Turning off the middle row leaves "x-x". The first Select All ticks every row
                   // because some row was unticked. The second one unticks every row because all
                   // were ticked.
                   Driver::Click(parts.Rows()[1][0]);
                   EXPECT_EQ(ticked(), "x-x");
                   Driver::Click(parts.selectAll);
                   EXPECT_EQ(ticked(), "xxx");
                   Driver::Click(parts.selectAll);
                   EXPECT_EQ(ticked(), "---");
               },
               [](HWND dialog) {
                   DialogParts parts(dialog);
                   // Between two thumbnails, in the margin, in a box title, below the last row.
                   const POINT misses[] = {{84, 40}, {6, 40}, {30, 8}, {40, 95}, {200, 110}};
                   for (const POINT& p : misses) {
                       // The set is selected again before each miss, so each miss must clear an
                       // actual selection.
                       ClickThumbnail(parts, 0);
                       ASSERT_TRUE(Driver::ClickAt(parts.left, p));
                       parts = DialogParts(dialog);
                       EXPECT_EQ(Text(parts.name), L"") << p.x << "," << p.y;
                       EXPECT_FALSE(parts.FrameShown()) << p.x << "," << p.y;
                       EXPECT_FALSE(IsWindowVisible(parts.selectAll)) << p.x << "," << p.y;
                       EXPECT_TRUE(parts.Rows().empty()) << p.x << "," << p.y;
                       // With no set selected, the slider goes back to 0.5 and the preview shows
                       // no image.
                       EXPECT_EQ(HostApp::DescribeSlider(parts.slider), L"value 0.500");
                       EXPECT_EQ(Read(parts.preview).image, nullptr);
                   }
                   Driver::Click(parts.cancel);
               }});
    Close();
}

TEST_F(DropsSelectTest, ResizingKeepsTheSelectionAndEveryCheckAndStopsAtTheMinimumSize) {
    RunDialog({[](HWND dialog) {
                   DialogParts parts(dialog);
                   ClickThumbnail(parts, 1);
                   Driver::Click(parts.checks[1]);
                   // DialogParts is built again because selecting Trees rebuilt the model rows.
                   Driver::Click(DialogParts(dialog).Rows()[1][0]);  // oak off
               },
               [](HWND dialog) {
                   ASSERT_TRUE(Driver::Resize(dialog, 1000, 650));
                   DialogParts parts(dialog);
                   EXPECT_EQ(Text(parts.name), L"Trees");
                   EXPECT_TRUE(parts.FrameShown());
                   // 88 is the left edge of the Trees thumbnail, so the mark follows the selected
                   // set through the resize.
                   EXPECT_EQ(TopLeftIn(parts.left, parts.frames[2]).x, 88) << "the top bar over Trees";
                   EXPECT_EQ(Read(parts.checks[1]).check, BST_CHECKED);
                   ASSERT_EQ(parts.Rows().size(), 2u);
                   EXPECT_EQ(Read(parts.Rows()[1][0]).check, BST_UNCHECKED);
                   EXPECT_EQ(WinStandIn::ImageSource(Read(parts.preview).image), L"trees_icon.jpg");

                   const struct {
                       WPARAM edge;
                       RECT drag, kept;
                   } drags[] = {
                       {WMSZ_BOTTOMRIGHT, {100, 100, 500, 300}, {100, 100, 700, 500}},
                       {WMSZ_TOPLEFT, {100, 100, 500, 300}, {-100, -100, 500, 300}},
                       {WMSZ_RIGHT, {0, 0, 300, 450}, {0, 0, 600, 450}},
                       {WMSZ_TOP, {0, 0, 700, 100}, {0, -300, 700, 100}},
                       {WMSZ_BOTTOM, {0, 0, 900, 700}, {0, 0, 900, 700}},
                   };
                   for (const auto& d : drags) {
                       RECT r = d.drag;
                       EXPECT_TRUE(SendMessageW(dialog, WM_SIZING, d.edge, reinterpret_cast<LPARAM>(&r)));
                       EXPECT_EQ(r.left, d.kept.left) << d.edge;
                       EXPECT_EQ(r.top, d.kept.top) << d.edge;
                       EXPECT_EQ(r.right, d.kept.right) << d.edge;
                       EXPECT_EQ(r.bottom, d.kept.bottom) << d.edge;
                   }
                   Driver::Click(parts.ok);
               }});
    const auto& trees = group->modelSets[Cobblane::PreloadedSets][1];
    EXPECT_TRUE(trees.enabled);
    EXPECT_TRUE(trees.models[0].enabled);
    EXPECT_FALSE(trees.models[1].enabled);
    Close();
    ExpectCountersBackAtStart();
}

TEST_F(DropsSelectTest, TheWheelAndTheScrollBarMoveOneOffsetThatClicksFollow) {
    // Scroll positions are in pixels, and one line is one pixel. Every thumbnail's y is its
    // unscrolled y minus the position.
    RunDialog({[](HWND dialog) {
                   // At 300 high the left pane shows 256 of its 436 content pixels.
                   ASSERT_TRUE(Driver::Resize(dialog, 851, 300));
                   DialogParts parts(dialog);
                   auto expectAt = [&](int position, const char* step) {
                       EXPECT_EQ(Read(parts.left).scrollPosition, position) << step;
                       EXPECT_EQ(TopLeftIn(parts.left, parts.thumbnails[0]).y, 28 - position) << step;
                       EXPECT_EQ(TopLeftIn(parts.left, parts.thumbnails[7]).y, 268 - position) << step;
                   };
                   expectAt(0, "start");
                   Driver::Wheel(parts.left, -WHEEL_DELTA);
                   // One notch is three lines. After that, a line down gives 4, a notch forward
                   // gives 1, ten notches from 100 give 130, and thirty more would give 220 but
                   // stop at 180.
                   expectAt(3, "a notch back scrolls three lines down");
                   Driver::Scroll(parts.left, SB_LINEDOWN);
                   expectAt(4, "the bar goes on from where the wheel left it");
                   Driver::Wheel(parts.left, WHEEL_DELTA);
                   expectAt(1, "and the wheel from where the bar left it");
                   Driver::DragThumb(parts.left, 100);
                   expectAt(100, "thumb dragged");
                   Driver::Wheel(parts.left, -10 * WHEEL_DELTA);
                   expectAt(130, "ten notches");
                   // 436 content pixels, 256 shown: the last page starts at 180.
                   Driver::Wheel(parts.left, -30 * WHEEL_DELTA);
                   expectAt(180, "never past the last page");
                   // The layer set's thumbnail, where it now shows.
                   ClickThumbnail(parts, 7);
               },
               [](HWND dialog) {
                   DialogParts parts(dialog);
                   EXPECT_EQ(Text(parts.name), L"Layer 1");
                   // The layer thumbnail is at 268 - 180 = 88, and the mark above it sits 2 px
                   // higher.
                   EXPECT_EQ(TopLeftIn(parts.left, parts.frames[2]).y, 268 - 180 - 2);
                   Driver::Click(parts.cancel);
               }});
    Close();
}

TEST_F(DropsSelectTest, PreviewsComeFromTheIconFilesAndAnImageWithoutFallbackStaysEmpty) {
    std::vector<std::string> previews;
    auto preview = [&](HWND dialog, size_t set) {
        DialogParts parts(dialog);
        ClickThumbnail(parts, set);
        // The preview is read through a new DialogParts, because the click rebuilt the right pane.
        const HANDLE image = Read(DialogParts(dialog).preview).image;
        int w = 0, h = 0;
        WinStandIn::BitmapSize(image, w, h);
        previews.push_back(WinStandIn::WideToUtf8(WinStandIn::ImageSource(image)) + " " +
                           std::to_string(w) + "x" + std::to_string(h));
    };
    RunDialog({[&](HWND dialog) { preview(dialog, 0); }, [&](HWND dialog) { preview(dialog, 3); },
               [](HWND dialog) { Driver::Click(DialogParts(dialog).cancel); }});
    Close();
    // The missing set's preview falls back to the generic icon, shown at the same 276 x 276 as a
    // real one.
    EXPECT_EQ(previews, (std::vector<std::string>{"rocks_icon.jpg 276x276", "generic_set_icon.jpg 276x276"}));

    // Without the generic images, the missing set shows an empty square with its check box.
    Cobblane::PluginConfig::Get().sourceImages = {};
    previews.clear();
    RunDialog({[&](HWND dialog) {
                   DialogParts parts(dialog);
                   const auto missing = Read(parts.thumbnails[3]);
                   EXPECT_EQ(missing.image, nullptr);
                   EXPECT_EQ(missing.rect.right - missing.rect.left, 64);
                   EXPECT_EQ(missing.rect.bottom - missing.rect.top, 64);
                   EXPECT_TRUE(IsWindowVisible(parts.checks[3]));
                   EXPECT_EQ(Read(parts.thumbnails[2]).image, nullptr) << "broken, and no fallback";
                   preview(dialog, 3);
               },
               [](HWND dialog) { Driver::Click(DialogParts(dialog).cancel); }});
    Close();
    // An empty source name and a zero size show that no image was loaded.
    EXPECT_EQ(previews, (std::vector<std::string>{" 0x0"}));
    ExpectCountersBackAtStart();
}

TEST_F(DropsSelectTest, ASizeMessageBeforeTheDialogIsInitialisedBuildsNothing) {
    // A plain Static window that never went through the dialog's initialisation.
    HWND window = CreateWindowExW(0, L"Static", L"", WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                  nullptr, nullptr);
    const size_t windows = WinStandIn::LiveWindows();
    // The dialog procedure returns FALSE for this early WM_SIZE and creates no windows, so there
    // is no layout to rebuild yet.
    EXPECT_FALSE(Cobblane::DropsSelectDlgProc(window, WM_SIZE, 0, MAKELPARAM(800, 600)));
    EXPECT_EQ(WinStandIn::LiveWindows(), windows);
    EXPECT_TRUE(Children(window).empty());
    DestroyWindow(window);
}
