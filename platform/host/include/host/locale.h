// Applying the host's language-pack locale to a module.
#pragma once

#include "win/types.h"

namespace MaxSDK {
namespace Util {

void UseLanguagePackLocale(HINSTANCE module);

}  // namespace Util
}  // namespace MaxSDK
