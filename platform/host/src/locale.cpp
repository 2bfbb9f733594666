#include "host/locale.h"

#include "host_state.h"

namespace MaxSDK {
namespace Util {

void UseLanguagePackLocale(HINSTANCE module) { State().localeModules.push_back(module); }

}  // namespace Util
}  // namespace MaxSDK
