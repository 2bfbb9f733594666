// cobblane_demo: the engine's main job on built-in data.
#include <cstdio>

#include "ModelLibrary.h"

int main() {
    std::printf("Cobblane demo\n\n");
    const std::vector<demo::BuiltInModel> models = demo::loadBuiltInModels();
    demo::printFootprints(models);
    return 0;
}
