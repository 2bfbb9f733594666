// The core interface: the host's scene, time, selection, views and the
// interfaces it offers by ID.
#pragma once

#include <map>
#include <vector>

#include "host/command_mode.h"
#include "host/inode.h"
#include "host/view_exp.h"
#include "host/viewport_display.h"

constexpr DWORD REDRAW_NORMAL = 8;

// What a node clone shares with its source: a copy has its own object, an
// instance or a reference the source's.
enum CloneType { NODE_COPY, NODE_INSTANCE, NODE_REFERENCE };

class Interface {
public:
    TimeValue GetTime() const { return time_; }
    void SetTime(TimeValue t) { time_ = t; }

    INode* GetRootNode() { return root_; }
    // The first node of that name, depth first from the root; null if none.
    INode* GetINodeByName(const MCHAR* name);
    INode* GetINodeByHandle(ULONG handle);

    // A new node under the root showing obj, named by obj's InitNodeName.
    INode* CreateObjectNode(Object* obj);
    // Sends REFMSG_TARGET_DELETED to the node's dependents, clears every slot
    // that held it, moves its children to the root, releases its own
    // references and removes it from the scene.
    void DeleteNode(INode* node, BOOL redraw = TRUE);
    // Clones the nodes (with their descendants when expandHierarchies is
    // set), each moved by offset, under the same parent (the clone of a cloned
    // parent), on the same layer, with the same name, object offset, material,
    // wire colour and hidden state. resultSource and resultTarget receive each
    // source and its clone in parallel. False when some node was not cloned
    // (all of them while HostApp::FailNodeCloning is set).
    bool CloneNodes(INodeTab& nodes, const Point3& offset, bool expandHierarchies = true,
                    CloneType cloneType = NODE_COPY, INodeTab* resultSource = nullptr,
                    INodeTab* resultTarget = nullptr);
    // Creates an object of a registered class; null for an unknown one.
    void* CreateInstance(SClass_ID superID, Class_ID classID);

    int GetSelNodeCount() const { return static_cast<int>(selection_.size()); }
    INode* GetSelNode(int i) { return selection_[static_cast<size_t>(i)]; }
    void SelectNode(INode* node, int clearSel = 1);
    void ClearNodeSelection() { selection_.clear(); }

    void RedrawViews(TimeValue t, DWORD vpFlags = REDRAW_NORMAL);
    HWND GetMAXHWnd() const { return mainWindow_; }
    // Mouse messages of a rollout page's empty area, with which the user
    // drags the command panel (rollup_panel.cpp).
    void RollupMouseMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

    // The command-mode stack (viewports.cpp). Push makes the mode current
    // (the one it covers gets ExitMode, the new one EnterMode); Pop ends the
    // current mode and enters the one below; Set replaces the current mode;
    // DeleteMode takes every entry of the mode off the stack, ending it when
    // it is current. Without modes the host's own selection mode runs and
    // GetCommandMode is null.
    void PushCommandMode(CommandMode* mode);
    void SetCommandMode(CommandMode* mode);
    void PopCommandMode();
    CommandMode* GetCommandMode();
    void DeleteMode(CommandMode* mode);

    // The prompt line: the top of its stack shows.
    void PushPrompt(const MCHAR* text);
    void PopPrompt();

    // Display callbacks, drawn into every viewport at each RedrawViews, by
    // priority. A callback is registered at most once per kind.
    void RegisterViewportDisplayCallback(BOOL preScene, ViewportDisplayCallback* callback);
    void UnRegisterViewportDisplayCallback(BOOL preScene, ViewportDisplayCallback* callback);

    // The view of a viewport window; a view that is not alive for any other
    // window. Views stay at their address for the rest of the process.
    ViewExp& GetViewExp(HWND viewport);
    ViewExp& GetActiveViewExp();
    void MakeExtendedViewportActive(HWND viewport);
    // The node under the screen point of the viewport, among the visible
    // nodes the filter accepts: a plug-in object that hit-tests itself there
    // wins, in scene order; else the nearest triangle mesh that the point's
    // ray meets in front of the view. Null when none.
    INode* PickNode(HWND viewport, IPoint2 pt, PickNodeCallback* filter = nullptr);

    // Core interfaces by ID (the layer manager among them).
    BaseInterface* GetCOREInterface(Interface_ID id);

    Interface();
    ~Interface();

private:
    void DeleteSubtree(INode* node);

    TimeValue time_ = 0;
    INode* root_;
    ULONG nextHandle_ = 1;
    std::vector<INode*> selection_;
    HWND mainWindow_;
    std::map<Interface_ID, BaseInterface*> coreInterfaces_;
};

Interface* GetCOREInterface();
BaseInterface* GetCOREInterface(Interface_ID id);
