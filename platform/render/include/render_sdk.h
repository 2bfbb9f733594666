// Umbrella header of the renderer stand-in. Plug-in code includes only this.
#pragma once

#include "render/transform.h"
#include "render/core.h"
#include "render/shading.h"
#include "render/render_mtl.h"
#include "render/render_object.h"
#include "render/global_context.h"
#include "render/multithreaded_for.h"
