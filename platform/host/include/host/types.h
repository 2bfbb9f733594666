// Fixed-width basic types shared with the Windows stand-in.
#pragma once

#include <cstdint>

using TimeValue = int32_t;
