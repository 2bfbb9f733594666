// Reading the window table, for tests, the test driver and the host
// application (not part of the Windows surface plug-in code sees).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "win/types.h"

namespace WinStandIn {

struct WindowState {
    HWND handle = nullptr;
    HWND parent = nullptr;
    std::wstring className;
    int id = 0;
    std::wstring text;
    DWORD style = 0;
    bool enabled = false;
    bool visible = false;
    RECT rect{};  // on screen
    // Dialogs: the template id (0 for other windows).
    int templateId = 0;
    // Buttons: BST_UNCHECKED or BST_CHECKED.
    int check = 0;
    // Buttons and statics: the image shown (BM_SETIMAGE, STM_SETICON), or null.
    HANDLE image = nullptr;
    // Progress bars.
    int rangeMin = 0, rangeMax = 0, position = 0, step = 0;
    // Vertical scroll bar, when the window has one set.
    bool verticalScroll = false;
    int scrollMin = 0, scrollMax = 0, scrollPage = 0, scrollPosition = 0;
    bool focused = false;
    // Combo and list boxes: the items in list order; combo boxes: the
    // selected index (-1 for none).
    std::vector<std::wstring> items;
    int selection = -1;
    // The font set with WM_SETFONT, or null.
    HFONT font = nullptr;
    // Tooltip windows: the text of each tool, in the order they were added.
    std::vector<std::wstring> tools;
    std::vector<HWND> children;  // in z order, topmost first
};

// False for an invalid handle.
bool ReadWindow(HWND window, WindowState& state);
// Live windows that have no parent or owner, in creation order.
std::vector<HWND> TopLevelWindows();

// The host application's main window: a top-level window of the calling
// thread that lives for the rest of the process and is never counted as left
// behind by a test.
HWND CreateApplicationWindow(const std::wstring& title);

// Live windows other than application windows.
size_t LiveWindows();
size_t LiveModules();

}  // namespace WinStandIn
