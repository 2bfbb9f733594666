// State of the renderer stand-in shared by its source files.
#pragma once

#include <mutex>

#include "render/render_app.h"

namespace RenderStandIn {

// The calling thread's render-thread index, -1 off the render threads.
int CurrentThreadIndex();

// The log of the fake render objects. Calls come from several render threads,
// so the log takes a lock.
std::mutex& LogLock();
void LogCall(const std::wstring& object, const char* what, int instance);
// Counts a new made instance and, while recording, records it: its serial
// number, -1 when it is not recorded.
int AddMadeInstance(const MadeInstance& made);
// The record of serial number serial, null for -1. Called under LogLock.
MadeInstance* MadeAt(int serial);

}  // namespace RenderStandIn
