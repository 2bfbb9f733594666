// The engine's tolerances and fixed factors, each named once with why it has
// its value. Several must agree with each other: where one test relies on
// another being looser or the same, the constants say so.
#pragma once

namespace DistributionLibrary {

// Added to a point's offset from the grid's lower corner before its cell is
// taken, so that a point on the box's lower face, moved below it by rounding,
// still falls in the first cell. The area split takes its cubes the same way,
// so a node taken into a cube lies at most this far below the cube's face.
constexpr double kCellOffset = 1e-6;

// The box of the mesh is padded by this on every axis before it is cut into
// cells, so that a flat mesh still has one layer of cells.
constexpr double kBoxPadding = 0.01;

// Below this total weight no node is chosen: the levels then hold only the
// slivers that refinement left, and a pass is over. The choice of a node,
// its look-ahead and the pass's early test must agree on it.
constexpr double kLeastChoosableWeight = 1e-5;

// A child of a refined node below this share of a copy's disc area (pi as
// 3.1415 times the square of the spacing) is dropped: no dart in it could
// make a difference worth its bookkeeping.
constexpr double kSmallestChildShare = 1e-4;
constexpr double kShortPi = 3.1415;

// Pi for angles and disc areas.
constexpr double kPi = 3.1415926535;

// Squared distances decide against a radius R alone when they lie at least
// this share of R * R apart from it: far above the rounding of a square and
// a square root (about 1e-16), far below any spacing that matters.
constexpr double kSquareMargin = 1e-12;
// R * R is a normal number, and so the margin above meaningful, only for
// radii in this range; others always take the square root.
constexpr double kSquareDecidesFrom = 1e-100;
constexpr double kSquareDecidesTo = 1e100;

// The relative margin by which a coverage search widens its reach, so that no
// record whose disc reaches the searched box is passed over by rounding.
constexpr double kSearchReachMargin = 1e-9;
// The relative margin by which a cover widened to where darts collide stays
// inside that distance: far above the rounding of a dart's point within its
// node and of the collision test's sums, so that no dart it retires could
// have been placed.
constexpr double kCollisionCoverMargin = 1e-9;
// The margin by which the finer index widens its parts before it skips one:
// looser than the searches' own test, so that it never skips a record the
// searches would accept.
constexpr double kFinePartMargin = 1e-6;
static_assert(kFinePartMargin > kSearchReachMargin,
              "the finer index must never skip what a search accepts");

// A fine part index this far from zero cannot be named by an int64 (whose
// limit is about 9.2e18) once widened by a search.
constexpr double kLargestFinePart = 4e18;

// An alignment shorter than this gives no direction; a surface whose normal
// lies within this cosine of the alignment cannot be turned towards it.
constexpr double kShortestAlignment = 1e-6;
constexpr double kParallelCosine = 0.9999;

// Plain evaluation of a 2D orientation is trusted only when the determinant
// is more than this share of its terms away from zero (the rounding error of
// the two products is about 2^-52 of them); closer ones are decided exactly.
constexpr double kOrientationTrust = 1e-15;

// The scale ratio a corner sets when it sets no bound on a separating plane:
// far above any scale a copy may take.
constexpr double kUnboundedRatio = 1e7;

}  // namespace DistributionLibrary
