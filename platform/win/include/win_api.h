// Umbrella header of the Windows stand-in. Plug-in code includes only this.
#pragma once

#include "win/types.h"
