// GDI objects.
#pragma once

#include "win/types.h"

HBRUSH CreateSolidBrush(COLORREF colour);
// FALSE for a handle that is not a live GDI object.
BOOL DeleteObject(HGDIOBJ object);
