// The three viewport tools that delete samples: by a dragged rectangle, by a
// click on a model, and by a brush swept over the samples. Each is a command
// mode with its mouse procedure; the rectangle is drawn while it is dragged.
#pragma once

#include <vector>

#include "host_sdk.h"
#include "ui/ModeCursor.h"
#include "ui/SelectionVolume.h"

namespace Cobblane {

class IScatterObject;

// What the three procedures share: the view of the press that started the
// current stroke, the cursor to show and the object they delete from.
class DeleteSamplesProc : public MouseCallBack {
public:
    void SetScatterObject(IScatterObject* object) { scatterObject = object; }
    IScatterObject* GetScatterObject() const { return scatterObject; }
    void SetCursorToShow(HCURSOR shown) { cursor = shown; }

protected:
    // Makes the window's viewport active and keeps its view for the stroke;
    // false, keeping none, when the view is not alive.
    bool TakeView(HWND hwnd);
    // Escape and a right click end the tool.
    static bool EndsTheTool(int msg) { return msg == MOUSE_ABORT || msg == MOUSE_PROPCLICK; }
    static void EndTool();

    ViewExp* view = nullptr;
    HCURSOR cursor = nullptr;
    IScatterObject* scatterObject = nullptr;
};

class SelectModelsInAreaProc : public DeleteSamplesProc {
public:
    // The press starts a rectangle, moves in its viewport stretch it (asking
    // for a redraw so that it shows), the release deletes what it holds.
    int proc(HWND hwnd, int msg, int point, int flags, IPoint2 m) override;

    bool Dragging() const { return dragging; }
    HWND DragWindow() const { return window; }
    IPoint2 Start() const { return start; }
    IPoint2 End() const { return end; }

    // The volume seen through the view inside the rectangle with corners a
    // and b, in either order; false for a rectangle without width or height,
    // which holds nothing.
    static bool BuildVolume(ViewExp& view, IPoint2 a, IPoint2 b, SelectionVolume& out);

private:
    IPoint2 start;
    IPoint2 end;
    bool dragging = false;
    HWND window = nullptr;
};

class SelectOneModelProc : public DeleteSamplesProc {
public:
    // A press deletes the sample whose model the ray under it hits first.
    int proc(HWND hwnd, int msg, int point, int flags, IPoint2 m) override;
};

class SelectModelsByBrushProc : public DeleteSamplesProc {
public:
    // Between press and release each move deletes the samples within the
    // brush size of the ray under the mouse.
    int proc(HWND hwnd, int msg, int point, int flags, IPoint2 m) override;

    void SetBrushSize(double size) { brushSize = size; }
    double BrushSize() const { return brushSize; }
    bool Painting() const { return painting; }

private:
    double brushSize = 0.0;
    bool painting = false;
};

// Draws the area tool's rectangle in red in the viewport it is dragged in.
class AreaDrawCallback : public ViewportDisplayCallback, public ISceneCallbackPriority {
public:
    void SetProc(SelectModelsInAreaProc* areaProc) { proc = areaProc; }
    BaseInterface* GetInterface(Interface_ID id) override;
    void Display(TimeValue t, ViewExp* vpt, int flags) override;
    // From two pixels before the press to one past the mouse, as dragged (a
    // drag up or left gives left above right).
    void GetViewportRect(TimeValue t, ViewExp* vpt, Rect* rect) override;
    BOOL Foreground() override { return TRUE; }
    int GetPriority() override { return 100; }

private:
    SelectModelsInAreaProc* proc = nullptr;
};

// The brush draws nothing; it is registered like the area's all the same.
class BrushDrawCallback : public ViewportDisplayCallback, public ISceneCallbackPriority {
public:
    BaseInterface* GetInterface(Interface_ID id) override;
    void Display(TimeValue, ViewExp*, int) override {}
    void GetViewportRect(TimeValue, ViewExp*, Rect* rect) override { rect->SetEmpty(); }
    BOOL Foreground() override { return TRUE; }
    int GetPriority() override { return 100; }
};

// What the three modes share: while one runs its rollout button reads
// "Finish", the other tool controls are disabled, the prompt says "Delete
// models" and the tool cursor shows.
class DeleteModelsCommandMode : public CommandMode {
public:
    int Class() override { return PICK_COMMAND; }
    int SuperClass() override { return 0; }
    int ID() override { return 92548; }
    ChangeForegroundCallback* ChangeFGProc() override { return nullptr; }
    BOOL ChangeFG(CommandMode*) override { return FALSE; }
    void EnterMode() override;
    void ExitMode() override;

    // The rollout button that starts and ends the tool, and the controls
    // disabled while it runs.
    void SetControls(HWND own, std::vector<HWND> others);
    virtual DeleteSamplesProc& Proc() = 0;

protected:
    // The own button's text while the tool does not run.
    virtual const wchar_t* ButtonText() const = 0;
    // What the area and brush modes add to entering and exiting.
    virtual void Entered() {}
    virtual void Exited() {}

private:
    ModeCursor cursor;
    HWND ownButton = nullptr;
    std::vector<HWND> otherControls;
};

class SelectModelsInAreaCommandMode : public DeleteModelsCommandMode {
public:
    MouseCallBack* MouseProc(int* numPoints) override;
    SelectModelsInAreaProc& Proc() override { return proc; }
    AreaDrawCallback& Callback() { return callback; }

protected:
    const wchar_t* ButtonText() const override { return L"Delete Area"; }
    void Entered() override;
    void Exited() override;

private:
    SelectModelsInAreaProc proc;
    AreaDrawCallback callback;
};

class SelectOneModelCommandMode : public DeleteModelsCommandMode {
public:
    MouseCallBack* MouseProc(int* numPoints) override;
    SelectOneModelProc& Proc() override { return proc; }

protected:
    const wchar_t* ButtonText() const override { return L"Delete Model"; }

private:
    SelectOneModelProc proc;
};

class SelectModelsByBrushCommandMode : public DeleteModelsCommandMode {
public:
    MouseCallBack* MouseProc(int* numPoints) override;
    SelectModelsByBrushProc& Proc() override { return proc; }

protected:
    const wchar_t* ButtonText() const override { return L"Delete Brush"; }
    // The brush works through the object's sample grid, built for its size.
    void Entered() override;
    void Exited() override;

private:
    SelectModelsByBrushProc proc;
    BrushDrawCallback callback;
};

// The modes, made on first use and kept until the module unloads.
SelectModelsInAreaCommandMode* GetAreaDeleteMode();
SelectOneModelCommandMode* GetOneDeleteMode();
SelectModelsByBrushCommandMode* GetBrushDeleteMode();

}  // namespace Cobblane
