// The host starts GDI+ before any plug-in loads and shuts it down when it exits.
#include "win_api.h"

namespace {

struct GdiplusSession {
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    }
    ~GdiplusSession() { Gdiplus::GdiplusShutdown(token); }
    ULONG_PTR token = 0;
};

const GdiplusSession session;

}  // namespace
