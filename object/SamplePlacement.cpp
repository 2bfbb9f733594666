/*
 * Converts a sample's double transform into a host Matrix3, with rows 0 to 2 as the axes and row 3
 * as the translation.
 */
#include "object/SamplePlacement.h"

namespace Cobblane {

Matrix3 SampleMatrix(const DistributionLibrary::Sample& sample) {
    const auto& m = sample.transform.m;
    auto row = [&m](int r) {
        return Point3(static_cast<float>(m[r][0]), static_cast<float>(m[r][1]),
                      static_cast<float>(m[r][2]));
    };
    Matrix3 tm;
    tm.IdentityMatrix();
    tm.SetTrans(row(3));
    for (int r = 0; r < 3; ++r) tm.SetRow(r, row(r));
    return tm;
}

}  // namespace Cobblane
