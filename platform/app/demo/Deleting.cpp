#include "Deleting.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DialogWatcher.h"
#include "PanelUser.h"
#include "UserActions.h"
#include "ViewportPicture.h"
#include "host/viewports.h"
#include "settings/TextUtilities.h"
#include "ui/GeneratingProgressDlg.h"
#include "win/event_log.h"
#include "win/win_system.h"

namespace demo {

namespace {

const wchar_t kModify[] = L"Modify Group Distribution";
constexpr int kDeleteArea = 1063, kDeleteBrush = 1067, kUndo = 1005, kRegenerate = 1065;
constexpr int kBrushSpinner = 1071;

// Screen rounding: a copy this close to the rectangle's edge in pixels may
// fall either way.
constexpr double kEdgePixels = 1.0;

// The terrain's world box, as the viewport frames it.
Box3 TerrainBox(const HostSession& session) {
    return Picture::RenderMeshWorldBox(session.terrain.node, GetCOREInterface()->GetTime());
}

// The pixel of the Top viewport showing the terrain point at fractions (u, v)
// of its box in x and y, on its top face.
IPoint2 TerrainPixel(const HostSession& session, float u, float v) {
    const Box3 box = TerrainBox(session);
    const Point3 at(box.pmin.x + u * (box.pmax.x - box.pmin.x),
                    box.pmin.y + v * (box.pmax.y - box.pmin.y), box.pmax.z);
    double x = 0, y = 0, depth = 0;
    HostApp::ViewportView(session.viewport).WorldToScreen(at, x, y, depth);
    return IPoint2(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// The pixels from `from` to `to` in steps of about `step` pixels, both ends
// included.
std::vector<IPoint2> Path(IPoint2 from, IPoint2 to, int step) {
    const int n = std::max(1, std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)) / step);
    std::vector<IPoint2> path;
    for (int i = 0; i <= n; ++i)
        path.emplace_back(from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n);
    return path;
}

// Where the user drags and paints, in fractions of the terrain's box.
struct Span {
    float u0, v0, u1, v1;
};
// The area drag: a fifth of the terrain, from its lower right corner on
// screen to its upper left.
constexpr Span kArea{0.5f, 0.2f, 0.1f, 0.7f};
// The brush stroke: across the terrain near its far edge.
constexpr Span kStroke{0.1f, 0.8f, 0.9f, 0.8f};

std::vector<IPoint2> AreaDrag(const HostSession& session) {
    return Path(TerrainPixel(session, kArea.u0, kArea.v0),
                TerrainPixel(session, kArea.u1, kArea.v1), 20);
}

// A move every 8 pixels. The press point is moved to as well, since the
// brush paints on moves.
std::vector<IPoint2> BrushPath(const HostSession& session) {
    std::vector<IPoint2> path = Path(TerrainPixel(session, kStroke.u0, kStroke.v0),
                                     TerrainPixel(session, kStroke.u1, kStroke.v1), 8);
    path.insert(path.begin(), path.front());
    return path;
}

// "x 20 to 100 and y 40 to 140" (or "x 20 to 180 at y 160" for a line): the
// span in world units.
void PrintSpan(const HostSession& session, const Span& span) {
    const Box3 box = TerrainBox(session);
    const Point3 extent = box.pmax - box.pmin;
    const float x0 = box.pmin.x + span.u0 * extent.x, x1 = box.pmin.x + span.u1 * extent.x;
    const float y0 = box.pmin.y + span.v0 * extent.y, y1 = box.pmin.y + span.v1 * extent.y;
    std::printf("x %.0f to %.0f", std::min(x0, x1), std::max(x0, x1));
    if (y0 == y1)
        std::printf(" at y %.0f", y0);
    else
        std::printf(" and y %.0f to %.0f", std::min(y0, y1), std::max(y0, y1));
}

// A copy's world position: its translation under the object's node.
Point3 WorldPosition(const HostSession& session, const DistributionLibrary::Sample& sample) {
    const DistributionLibrary::Point3D t = sample.transform.row(3);
    return Point3(static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(t.z)) *
           session.objectNode->GetObjectTM(GetCOREInterface()->GetTime());
}

// Calls visit(world position, present) for every copy of the object. The
// demo links none of the object's code, so it reads the keep bits itself: a
// copy is deleted while a deletion is pending and its bit is clear.
template <typename Visit>
void ForEachCopy(const HostSession& session, Visit visit) {
    const Cobblane::DeletionState& deletion = session.object->deletion;
    for (const Cobblane::GroupEntry& entry : session.object->groups) {
        const auto bits = deletion.keepBits.find(entry.id);
        for (size_t j = 0; j < entry->samples.size(); ++j) {
            const bool deleted = deletion.deletionPending && bits != deletion.keepBits.end() &&
                                 j < bits->second.size() && !bits->second[j];
            visit(WorldPosition(session, entry->samples[j]), !deleted);
        }
    }
}

struct Counts {
    std::vector<std::wstring> names;
    std::vector<int> counts;
    int Total() const {
        int total = 0;
        for (int c : counts) total += c;
        return total;
    }
};

// The Statistics rollout's table: a header row, then a name and a count per
// group. False, printed, when it does not show one row per group.
bool ShownCounts(const HostSession& session, Counts& out) {
    out = Counts{};
    HWND page = RolloutPage(L"Statistics");
    HWND table = page ? GetWindow(page, GW_CHILD) : nullptr;
    std::vector<std::wstring> texts;
    for (HWND cell = table ? GetWindow(table, GW_CHILD) : nullptr; cell;
         cell = GetWindow(cell, GW_HWNDNEXT)) {
        ICustStatus* status = GetICustStatus(cell);
        if (!status) continue;
        wchar_t text[64] = {};
        status->GetText(text, 64);
        ReleaseICustStatus(status);
        texts.emplace_back(text);
    }
    for (size_t i = 2; i + 1 < texts.size(); i += 2) {
        out.names.push_back(texts[i]);
        out.counts.push_back(static_cast<int>(std::wcstol(texts[i + 1].c_str(), nullptr, 10)));
    }
    if (out.names.size() != session.object->groups.size()) {
        std::printf("The Statistics rollout shows %zu groups, the object has %zu\n", out.names.size(),
                    session.object->groups.size());
        return false;
    }
    return true;
}

// "Trees 8, Rocks 144, Grass 172 (324 in all)"
void PrintCounts(const Counts& counts) {
    for (size_t i = 0; i < counts.names.size(); ++i)
        std::printf("%s%s %d", i == 0 ? "" : ", ", Cobblane::WideToUtf8(counts.names[i]).c_str(),
                    counts.counts[i]);
    std::printf(" (%d in all)\n", counts.Total());
}

// "Rocks lost 37, Grass lost 40: 77 copies"; the number lost.
int PrintLosses(const Counts& before, const Counts& after) {
    int lost = 0;
    const char* separator = "";
    for (size_t i = 0; i < before.counts.size(); ++i) {
        const int n = before.counts[i] - after.counts[i];
        if (n == 0) continue;
        std::printf("%s%s lost %d", separator, Cobblane::WideToUtf8(before.names[i]).c_str(), n);
        separator = ", ";
        lost += n;
    }
    std::printf("%s%d cop%s\n", *separator ? ": " : "", lost, lost == 1 ? "y" : "ies");
    return lost;
}

// Copies whose keep bit is clear: the table must have lost as many.
bool TableAgrees(const HostSession& session, int lostInTable) {
    int cleared = 0;
    ForEachCopy(session, [&](const Point3&, bool present) { cleared += present ? 0 : 1; });
    if (cleared != lostInTable) {
        std::printf("FAULT: %d copies are deleted, the Statistics rollout counts %d fewer\n",
                    cleared, lostInTable);
        return false;
    }
    return true;
}

// Ends a tool's line with the span it worked on, then reads the counts the
// Statistics rollout shows now into after and prints what each group lost.
// False, with the fault printed, when the table disagrees with the copies'
// keep bits or when the tool deleted nothing.
bool ReportLosses(const HostSession& session, const Span& span, const Counts& before, Counts& after,
                  const char* tool) {
    PrintSpan(session, span);
    std::printf(" of the terrain\n");
    if (!ShownCounts(session, after)) return false;
    std::printf("  ");
    const int lost = PrintLosses(before, after);
    if (!TableAgrees(session, lost)) return false;
    if (lost <= 0) {
        std::printf("FAULT: %s deleted nothing\n", tool);
        return false;
    }
    return true;
}

// Presses a delete tool's button and checks that its mode started (the
// button reads "Finish").
bool StartTool(HWND button, const char* name) {
    wchar_t text[32] = {};
    if (!button || !IsWindowEnabled(button) || !Driver::Click(button) ||
        !GetCOREInterface()->GetCommandMode() || GetWindowTextW(button, text, 32) == 0 ||
        std::wstring(text) != L"Finish") {
        std::printf("\"%s\" did not start its tool\n", name);
        return false;
    }
    return true;
}

// Presses the running tool's "Finish" and checks that the mode ended and the
// button reads its name again.
bool FinishTool(HWND button, const wchar_t* name) {
    wchar_t text[32] = {};
    if (!Driver::Click(button) || GetCOREInterface()->GetCommandMode() ||
        GetWindowTextW(button, text, 32) == 0 || std::wstring(text) != name) {
        std::printf("\"Finish\" did not end the \"%s\" tool\n", Cobblane::WideToUtf8(name).c_str());
        return false;
    }
    return true;
}

// The world rays under the stroke's pixels.
std::vector<Ray> StrokeRays(const HostSession& session) {
    std::vector<Ray> rays;
    const ViewExp& view = HostApp::ViewportView(session.viewport);
    for (const IPoint2& at : BrushPath(session)) {
        Ray ray;
        view.MapScreenToWorldRay(static_cast<float>(at.x), static_cast<float>(at.y), ray);
        rays.push_back(ray);
    }
    return rays;
}

// The distance from p to the nearest of the rays' lines.
double DistanceToStroke(const std::vector<Ray>& rays, const Point3& p) {
    double nearest = HUGE_VAL;
    for (const Ray& ray : rays) {
        const double dx = p.x - ray.p.x, dy = p.y - ray.p.y, dz = p.z - ray.p.z;
        const double length = std::sqrt(ray.dir.x * ray.dir.x + ray.dir.y * ray.dir.y +
                                         ray.dir.z * ray.dir.z);
        const double along = (dx * ray.dir.x + dy * ray.dir.y + dz * ray.dir.z) / length;
        nearest = std::min(nearest,
                           std::sqrt(std::max(0.0, dx * dx + dy * dy + dz * dz - along * along)));
    }
    return nearest;
}

float BrushSize() {
    HWND spinner = RolloutControl(kModify, kBrushSpinner);
    ISpinnerControl* spin = spinner ? GetISpinner(spinner) : nullptr;
    if (!spin) return 0.0f;
    const float size = spin->GetFVal();
    ReleaseISpinner(spin);
    return size;
}

}  // namespace

bool DeleteArea(HostSession& session) {
    if (!OpenRollout(L"Statistics") || !OpenRollout(kModify)) return false;
    HWND button = RolloutControl(kModify, kDeleteArea);
    Counts before, after;
    if (!ShownCounts(session, before)) return false;
    std::printf("\nThe Statistics rollout shows ");
    PrintCounts(before);
    if (!StartTool(button, "Delete Area")) return false;

    const std::vector<IPoint2> drag = AreaDrag(session);
    const IPoint2 from = drag.front(), to = drag.back();
    HostApp::ViewportDragPath(session.viewport, drag);
    if (!FinishTool(button, L"Delete Area")) return false;

    std::printf("Delete Area: dragged from pixel %d,%d to %d,%d in the Top viewport, over ", from.x,
                from.y, to.x, to.y);
    if (!ReportLosses(session, kArea, before, after, "the rectangle")) return false;

    // Every copy inside the rectangle on screen goes, every copy outside stays.
    const ViewExp& view = HostApp::ViewportView(session.viewport);
    const double xmin = std::min(from.x, to.x), xmax = std::max(from.x, to.x);
    const double ymin = std::min(from.y, to.y), ymax = std::max(from.y, to.y);
    size_t outsideGone = 0, insideKept = 0;
    ForEachCopy(session, [&](const Point3& p, bool present) {
        double x = 0, y = 0, depth = 0;
        view.WorldToScreen(p, x, y, depth);
        const auto within = [&](double margin) {
            return x >= xmin - margin && x <= xmax + margin && y >= ymin - margin &&
                   y <= ymax + margin;
        };
        if (!present && !within(kEdgePixels)) ++outsideGone;
        if (present && within(-kEdgePixels)) ++insideKept;
    });
    if (outsideGone || insideKept) {
        std::printf("FAULT: %zu copies outside the rectangle were deleted, %zu inside it kept\n",
                    outsideGone, insideKept);
        return false;
    }
    std::printf("  ok: every copy inside the rectangle deleted, none outside it\n");
    return true;
}

bool UndoDeletion(HostSession& session) {
    HWND undo = RolloutControl(kModify, kUndo);
    if (!undo || !IsWindowEnabled(undo) || !Driver::Click(undo)) {
        std::printf("\"Undo\" takes no click\n");
        return false;
    }
    Counts after;
    if (!ShownCounts(session, after)) return false;
    std::printf("Undo: ");
    PrintCounts(after);
    // While the deletion stays pending the groups keep every sample, so the
    // generated counts are the sample lists.
    const auto& groups = session.object->groups;
    bool whole = true;
    for (size_t i = 0; i < groups.size(); ++i)
        if (after.counts[i] != static_cast<int>(groups[i]->samples.size())) {
            std::printf("FAULT: %s shows %d of its %zu copies\n",
                        Cobblane::WideToUtf8(after.names[i]).c_str(), after.counts[i],
                        groups[i]->samples.size());
            whole = false;
        }
    if (!TableAgrees(session, 0) || !whole) return false;
    for (const auto& group : groups)
        if (group->frozen) {
            std::printf("FAULT: %s stays frozen after the undo\n",
                        Cobblane::WideToUtf8(group->name).c_str());
            return false;
        }
    if (IsWindowEnabled(undo)) {
        std::printf("FAULT: \"Undo\" stays enabled with nothing left to undo\n");
        return false;
    }
    std::printf("  ok: every copy is back, no group frozen, nothing left to undo\n");
    return true;
}

bool BrushStroke(HostSession& session) {
    HWND button = RolloutControl(kModify, kDeleteBrush);
    Counts before, after;
    if (!ShownCounts(session, before)) return false;
    const float size = BrushSize();
    if (!StartTool(button, "Delete Brush")) return false;
    const std::vector<IPoint2> path = BrushPath(session);
    HostApp::ViewportDragPath(session.viewport, path);
    if (!FinishTool(button, L"Delete Brush")) return false;

    std::printf("\nDelete Brush: a stroke of %zu moves with a brush of %.1f from pixel %d,%d to "
                "%d,%d, across ",
                path.size(), size, path.front().x, path.front().y, path.back().x, path.back().y);
    if (!ReportLosses(session, kStroke, before, after, "the stroke")) return false;
    const std::vector<Ray> rays = StrokeRays(session);
    size_t far = 0, nearKept = 0;
    ForEachCopy(session, [&](const Point3& p, bool present) {
        const double distance = DistanceToStroke(rays, p);
        if (!present && distance > size + 1e-3) ++far;
        if (present && distance < size - 1e-3) ++nearKept;
    });
    if (far || nearKept) {
        std::printf("FAULT: %zu deleted copies stood farther than %.1f from the stroke, %zu nearer "
                    "were kept\n",
                    far, size, nearKept);
        return false;
    }
    std::printf("  ok: every copy within the brush size of the stroke deleted, none farther\n");
    return true;
}

bool RegenerateAffectedAreas(HostSession& session) {
    Cobblane::Tessmoor& object = *session.object;
    Counts stroked, after;
    if (!ShownCounts(session, stroked)) return false;

    // The deletions froze the groups they touched; a frozen group keeps its
    // copies as they are, so the user thaws them to have their holes filled.
    HWND groupsPage = RolloutPage(L"Groups");
    HWND list = groupsPage ? GetWindow(groupsPage, GW_CHILD) : nullptr;
    // Each row shows an eye and then a frost icon.
    const std::vector<HWND> icons = list ? ChildrenOfClass(list, L"Static") : std::vector<HWND>{};
    std::string thawed;
    for (size_t i = 0; i < object.groups.size(); ++i) {
        if (!object.groups[i]->frozen) continue;
        if (2 * i + 1 >= icons.size()) {
            std::printf("The Groups rollout shows no frost icon for row %zu\n", i);
            return false;
        }
        POINT at = TopLeftIn(list, icons[2 * i + 1]);
        at.x += 3;
        at.y += 3;
        if (!Driver::ClickAt(list, at) || object.groups[i]->frozen) {
            std::printf("A click on the frost icon of %s did not thaw it\n",
                        Cobblane::WideToUtf8(object.groups[i]->name).c_str());
            return false;
        }
        thawed += (thawed.empty() ? "" : ", ") + Cobblane::WideToUtf8(object.groups[i]->name);
    }
    std::printf("Thawed %s in the Groups rollout\n", thawed.empty() ? "no group" : thawed.c_str());

    HWND regenerate = RolloutControl(kModify, kRegenerate);
    if (!regenerate || !IsWindowEnabled(regenerate)) {
        std::printf("\"Regenerate affected areas\" takes no click\n");
        return false;
    }
    std::printf("Regenerate affected areas:\n");
    WinStandIn::ResetEventLog();
    WinStandIn::SetWatchdogTimeout(std::chrono::minutes(10));
    {
        DialogWatcher user(stdout);
        user.OnDialog(Cobblane::IDD_GENERATING_PROGRESS).WaitUntilEnabled(IDOK).Click(IDOK);
        Driver::Click(regenerate);
        user.Done();
        for (const WinStandIn::MessageBoxRecord& box : WinStandIn::MessageBoxes())
            std::printf("Message box \"%s\": %s\n", Cobblane::WideToUtf8(box.caption).c_str(),
                        Cobblane::WideToUtf8(box.text).c_str());
        if (!user.Finished()) {
            std::printf("The run was not taken: %s\n", user.Pending().c_str());
            return false;
        }
    }
    if (object.deletion.deletionPending) {
        std::printf("FAULT: the deletion is still pending after regenerating\n");
        return false;
    }
    if (!ShownCounts(session, after)) return false;
    std::printf("  Counts: after the stroke ");
    PrintCounts(stroked);
    std::printf("          after regenerating ");
    PrintCounts(after);

    // The stroke's band held no copy before the run; it must hold some now.
    const std::vector<Ray> rays = StrokeRays(session);
    const float size = BrushSize();
    size_t refilled = 0;
    ForEachCopy(session, [&](const Point3& p, bool) {
        if (DistanceToStroke(rays, p) < size) ++refilled;
    });
    if (refilled == 0) {
        std::printf("FAULT: no new copy stands where the stroke deleted\n");
        return false;
    }
    std::printf("  ok: %zu copies stand again where the stroke deleted\n", refilled);
    return true;
}

}  // namespace demo
