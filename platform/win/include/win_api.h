// Umbrella header of the Windows stand-in. Plug-in code includes only this.
#pragma once

#include "win/types.h"
#include "win/module.h"
#include "win/window_class.h"
#include "win/window.h"
#include "win/dialog.h"
#include "win/controls.h"
#include "win/scroll.h"
#include "win/system_info.h"
#include "win/message_box.h"
#include "win/file_dialog.h"
#include "win/gdi.h"
#include "win/registry.h"
#include "win/findfile.h"
#include "win/path.h"
