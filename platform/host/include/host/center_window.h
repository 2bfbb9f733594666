// The host's helper that centres a dialog over its parent window.
#pragma once

#include "win/types.h"

// Moves child so that its centre is the centre of parent (of the screen when
// parent is null), keeping its size.
void CenterWindow(HWND child, HWND parent);
