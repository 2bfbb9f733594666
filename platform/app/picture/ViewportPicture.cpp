/*
 * Renders a top-down orthographic picture of the scene. DrawTopView sizes the image to the frame
 * and points an orthographic ViewExp straight down from above it. It then builds one Rasteriser
 * whose depth buffer is shared by all nodes, so faces hide one another across nodes. Each visible
 * node is drawn through its display items when it asks for them, or from its render mesh when it
 * is geometry; other nodes are skipped. meshColours is shared across nodes, so a mesh keeps one
 * palette colour wherever it appears, and legacy lines are drawn over the shading without a depth
 * test.
 */
#include "ViewportPicture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace Picture {

namespace {

using namespace MaxSDK::Graphics;

// Fills triangles into image_ with a per-pixel depth test and draws lines; view_ projects world
// points to pixels.
class Rasteriser {
public:
    Rasteriser(ViewExp& view, Image& image)
        : view_(view),
          image_(image),
          depth_(static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height()),
                 std::numeric_limits<double>::infinity()) {}

    // Every face of mesh under tm (object to world); returns the faces drawn.
    size_t DrawMesh(const Mesh& mesh, const Matrix3& tm, Rgb base) {
        const int verts = mesh.getNumVerts();
        size_t drawn = 0;
        for (int f = 0; f < mesh.getNumFaces(); ++f) {
            const Face& face = mesh.getFace(f);
            // A face whose vertex index points past the vertex list is skipped and not counted.
            if (face.v[0] >= static_cast<uint32_t>(verts) ||
                face.v[1] >= static_cast<uint32_t>(verts) ||
                face.v[2] >= static_cast<uint32_t>(verts))
                continue;
            // Vertices are moved to world space before the triangle is projected.
            Triangle(mesh.getVert(static_cast<int>(face.v[0])) * tm,
                     mesh.getVert(static_cast<int>(face.v[1])) * tm,
                     mesh.getVert(static_cast<int>(face.v[2])) * tm, base);
            ++drawn;
        }
        return drawn;
    }

    // Over whatever is drawn, whatever its depth.
    void Line(const Point3& a, const Point3& b, Rgb colour) {
        double ax, ay, ad, bx, by, bd;
        // A line with an end that does not project, or that lies far off the picture, is dropped
        // whole, not clipped.
        if (!view_.WorldToScreen(a, ax, ay, ad) || !view_.WorldToScreen(b, bx, by, bd)) return;
        if (!OnCanvas(ax, ay) || !OnCanvas(bx, by)) return;
        image_.DrawLine(static_cast<int>(std::floor(ax)), static_cast<int>(std::floor(ay)),
                        static_cast<int>(std::floor(bx)), static_cast<int>(std::floor(by)),
                        colour);
    }

private:
    ViewExp& view_;
    Image& image_;
    // Holds one depth per pixel, row by row, starting at infinity so the first face over a pixel
    // always wins; a smaller depth is nearer.
    std::vector<double> depth_;

    // Far enough off the picture to be useless, or not a number.
    bool OnCanvas(double x, double y) const {
        // For a 200 × 100 picture, reach is 1200 pixels. A NaN coordinate fails both comparisons
        // and is rejected too.
        const double reach = 4.0 * (image_.Width() + image_.Height());
        return std::fabs(x) < reach && std::fabs(y) < reach;
    }

    // Flat shading: light from above, a little from the upper left; both
    // sides lit alike, since meshes come in either winding.
    static Rgb Shade(const Point3& a, const Point3& b, const Point3& c, Rgb base) {
        const Point3 n = CrossProd(b - a, c - a);
        const float length = n.Length();
        const Point3 light = Normalize(Point3(-0.35f, 0.45f, 0.82f));
        // A zero-length normal, from a degenerate face, gets full light. Worked example: a face
        // with normal straight up gives lambert ≈ 0.821 and shade ≈ 0.884, so a base channel of
        // 200 becomes 177.
        const float lambert = length > 0 ? std::fabs(DotProd(n, light)) / length : 1.0f;
        const float shade = 0.35f + 0.65f * lambert;
        auto scale = [shade](uint8_t v) {
            return static_cast<uint8_t>(std::min(255.0f, std::round(v * shade)));
        };
        return {scale(base.r), scale(base.g), scale(base.b)};
    }

    void Triangle(const Point3& a, const Point3& b, const Point3& c, Rgb base) {
        double x[3], y[3], d[3];
        const Point3* corners[3] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i)
            if (!view_.WorldToScreen(*corners[i], x[i], y[i], d[i]) || !OnCanvas(x[i], y[i]))
                return;
        // This is twice the signed screen area, and its sign follows the winding. Dividing the
        // weights by it makes them positive inside the triangle for either winding.
        const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        // The negated test also rejects a NaN area, along with triangles flattened to a line.
        if (!(std::fabs(area) > 1e-12)) return;
        const Rgb colour = Shade(a, b, c, base);
        // Pixel centres inside the triangle.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({x[0], x[1], x[2]}))));
        const int x1 = std::min(image_.Width() - 1,
                                static_cast<int>(std::ceil(std::max({x[0], x[1], x[2]}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({y[0], y[1], y[2]}))));
        const int y1 = std::min(image_.Height() - 1,
                                static_cast<int>(std::ceil(std::max({y[0], y[1], y[2]}))));
        for (int py = y0; py <= y1; ++py) {
            const double cy = py + 0.5;
            for (int px = x0; px <= x1; ++px) {
                const double cx = px + 0.5;
                // These are barycentric weights at the pixel centre; all three are non-negative
                // only inside the triangle or on its edges.
                const double w0 = ((x[1] - cx) * (y[2] - cy) - (x[2] - cx) * (y[1] - cy)) / area;
                const double w1 = ((x[2] - cx) * (y[0] - cy) - (x[0] - cx) * (y[2] - cy)) / area;
                const double w2 = 1.0 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const double depth = w0 * d[0] + w1 * d[1] + w2 * d[2];
                double& held = depth_[static_cast<size_t>(py) * image_.Width() + px];
                // On equal depth the face drawn earlier keeps the pixel.
                if (depth >= held) continue;
                held = depth;
                image_.Set(px, py, colour);
            }
        }
    }
};

// Each node under the given one is visited, not the node itself. Children of a hidden node are
// still visited and collected unless they are hidden themselves.
void CollectVisible(INode* node, std::vector<INode*>& out) {
    for (int i = 0; i < node->NumberOfChildren(); ++i) {
        INode* child = node->GetChildNode(i);
        if (!child->IsHidden()) out.push_back(child);
        CollectVisible(child, out);
    }
}

Matrix3 ToMatrix3(const Matrix44& m) {
    Matrix3 out;
    Matrix44ToMaxWorldMatrix(out, m);
    return out;
}

// Unit channels map to bytes: 0.5 gives 128, 1.2 gives 255, and NaN gives 0.
Rgb FromUnit(const Point3& c) {
    auto channel = [](float v) {
        return static_cast<uint8_t>(std::round(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255));
    };
    return {channel(c.x), channel(c.y), channel(c.z)};
}

// What one node of a self-drawing object gives the viewport.
void DrawDisplayItems(Object* object, INode* node, TimeValue t, ViewExp& view,
                      Rasteriser& raster, std::map<const Mesh*, size_t>& meshColours,
                      ViewportCounts& counts) {
    UpdateDisplayContext context;
    context.SetDisplayTime(t);
    UpdateNodeContext nodeContext;
    Matrix44 world;
    MaxWorldMatrixToMatrix44(world, node->GetObjectTM(t));
    // The node's world matrix is set on the render node before the object is asked for its items.
    nodeContext.GetRenderNode().SetWorldMatrix(world);
    RenderItemHandleArray items;
    // When PrepareDisplay fails, no items are made and only the legacy drawing is drawn.
    if (object->PrepareDisplay(context)) {
        object->UpdatePerNodeItems(context, nodeContext, items);
        // The per-view update is asked for only by objects that want it.
        if (object->GetObjectDisplayRequirement() & 2) {
            UpdateViewContext viewContext;
            object->UpdatePerViewItems(context, nodeContext, viewContext, items);
        }
    }
    for (size_t i = 0; i < items.GetNumberOfRenderItems(); ++i) {
        const RenderItemRecord* item = items.GetRenderItem(i).Record();
        // Items with no record or no mesh, and edge items, draw nothing and take no palette
        // colour.
        if (!item || !item->source || item->kind == RenderItemRecord::MeshEdges) continue;
        // A mesh seen before keeps its first index. Worked example: sources A, B, A get 0, 1, 0.
        const size_t index = meshColours.emplace(item->source, meshColours.size()).first->second;
        const Rgb colour = DisplayMeshColour(index);
        switch (item->kind) {
            case RenderItemRecord::MeshSurface:
                // A surface item is drawn under the node's world matrix.
                counts.triangles += raster.DrawMesh(*item->source, ToMatrix3(world), colour);
                ++counts.copies;
                break;
            case RenderItemRecord::Instanced:
                if (!item->instances) break;
                // Each instance matrix alone serves as the object-to-world transform for its copy.
                for (const Matrix3& tm : *item->instances) {
                    counts.triangles += raster.DrawMesh(*item->source, tm, colour);
                    ++counts.copies;
                }
                break;
            case RenderItemRecord::Decorated:
                counts.triangles +=
                    raster.DrawMesh(*item->source, ToMatrix3(item->absoluteMatrix), colour);
                ++counts.copies;
                break;
            // Edge items were already skipped above.
            case RenderItemRecord::MeshEdges:
                break;
        }
    }
    items.ClearAllRenderItems();

    // The legacy drawing (the node's icon), in world space or on the device.
    GraphicsWindow* gw = view.getGW();
    // Clearing before keeps another node's drawing out; clearing after leaves nothing for the next
    // node.
    gw->ClearDrawn();
    object->Display(t, node, &view, 0);
    for (const GraphicsWindow::DrawnPolyline& line : gw->DrawnPolylines()) {
        // Device-space polylines and lines of fewer than two points are skipped; world-space ones
        // are projected through the same view.
        if (line.device || line.points.size() < 2) continue;
        const Rgb colour = FromUnit(line.colour);
        for (size_t i = 0; i + 1 < line.points.size(); ++i)
            raster.Line(line.points[i], line.points[i + 1], colour);
        if (line.closed) raster.Line(line.points.back(), line.points.front(), colour);
    }
    gw->ClearDrawn();
}

}  // namespace

Rgb DisplayMeshColour(size_t index) {
    static const Rgb palette[] = {{64, 160, 72},  {200, 120, 60}, {90, 140, 220},
                                  {220, 200, 70}, {170, 90, 200}, {70, 200, 190},
                                  {220, 90, 110}, {140, 110, 80}};
    // The palette repeats every 8 indices: index 9 gives the second colour, {200, 120, 60}.
    return palette[index % std::size(palette)];
}

Box3 RenderMeshWorldBox(INode* node, TimeValue t) {
    Box3 box;
    box.Init();
    Object* object = node->EvalWorldState(t).obj;
    // Anything other than geometry gets the empty box from Init.
    if (!object || object->SuperClassID() != GEOMOBJECT_CLASS_ID) return box;
    View view;
    BOOL needDelete = FALSE;
    Mesh* mesh = static_cast<GeomObject*>(object)->GetRenderMesh(t, node, view, needDelete);
    if (!mesh) return box;
    const Matrix3 tm = node->GetObjectTM(t);
    for (int i = 0; i < mesh->getNumVerts(); ++i) box += mesh->getVert(i) * tm;
    // needDelete means the mesh was made for this call, so it is freed here.
    if (needDelete) delete mesh;
    return box;
}

Image DrawTopView(const Box3& frame, int longSide, TimeValue t, ViewportCounts* counts) {
    ViewportCounts drawn;
    // Counts are zeroed first, so an early return reports nothing drawn.
    if (counts) *counts = drawn;
    const double dx = static_cast<double>(frame.pmax.x) - frame.pmin.x;
    const double dy = static_cast<double>(frame.pmax.y) - frame.pmin.y;
    // A frame with no extent, or an infinite or NaN one, gives an empty picture.
    if (frame.IsEmpty() || longSide < 1 || !(std::max(dx, dy) > 0) ||
        !std::isfinite(std::max(dx, dy)))
        return Image();
    // A thin margin, so that what stands on the frame's edge shows whole.
    const double worldPerPixel = std::max(dx, dy) * 1.04 / longSide;
    // Worked example: dx = 100, dy = 50 and longSide = 200 give a 200 × 100 picture. worldPerPixel
    // is 0.52, so the view spans 104 units across.
    const int pixelsX = dx >= dy ? longSide : std::max(1, static_cast<int>(std::lround(longSide * dx / dy)));
    const int pixelsY = dx >= dy ? std::max(1, static_cast<int>(std::lround(longSide * dy / dx))) : longSide;
    Image image(pixelsX, pixelsY, kBackground);

    ViewExp view;
    view.SetSize(pixelsX, pixelsY);
    const Point3 centre((frame.pmin.x + frame.pmax.x) / 2, (frame.pmin.y + frame.pmax.y) / 2,
                        frame.pmin.z);
    // The camera sits above the frame's top by its longer extent plus 10, so the whole frame lies
    // below it.
    const float above = frame.pmax.z + static_cast<float>(std::max(dx, dy)) + 10.0f;
    view.SetOrthographic(CameraLookAt(Point3(centre.x, centre.y, above), centre, Point3(0, 1, 0)),
                         static_cast<float>(worldPerPixel * pixelsX));
    Rasteriser raster(view, image);

    std::vector<INode*> nodes;
    // Every visible node in the scene is drawn. Parts outside the frame are cut off by the
    // picture's edges and OnCanvas.
    CollectVisible(GetCOREInterface()->GetRootNode(), nodes);
    std::map<const Mesh*, size_t> meshColours;
    for (INode* node : nodes) {
        Object* object = node->EvalWorldState(t).obj;
        if (!object) continue;
        // Any non-zero requirement takes the display-item path, even for geometry, whose render
        // mesh is then not drawn.
        if (object->GetObjectDisplayRequirement() != 0) {
            DrawDisplayItems(object, node, t, view, raster, meshColours, drawn);
            ++drawn.displayNodes;
        } else if (object->SuperClassID() == GEOMOBJECT_CLASS_ID) {
            View renderView;
            BOOL needDelete = FALSE;
            Mesh* mesh =
                static_cast<GeomObject*>(object)->GetRenderMesh(t, node, renderView, needDelete);
            // A geometry node without a render mesh is skipped and not counted.
            if (!mesh) continue;
            drawn.triangles += raster.DrawMesh(*mesh, node->GetObjectTM(t), kPlainMeshColour);
            ++drawn.meshNodes;
            if (needDelete) delete mesh;
        }
    }
    // Counts are written only after every node has been drawn.
    if (counts) *counts = drawn;
    return image;
}

}  // namespace Picture
