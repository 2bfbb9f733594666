// Umbrella header of the host stand-in. Plug-in code includes only this.
#pragma once

#include "host/types.h"
#include "host/point3.h"
#include "host/mesh.h"
