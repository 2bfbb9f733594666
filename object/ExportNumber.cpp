#include "object/ExportNumber.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Cobblane {

namespace {

// 10^-4 .. 10^5: the decimal exponents %g writes in fixed notation.
constexpr double kLowerBounds[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5};
// 10^k for k = 0 .. 9, all exact in a double.
constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// How close the scaled value may come to a rounding tie before the exact
// conversion decides; far above the scaling's error of 2^-34 (see below).
constexpr double kTieMargin = 0x1p-30;

char* WriteExact(char* out, double value) {
    return std::to_chars(out, out + kExportNumberMaxChars, value, std::chars_format::general, 6).ptr;
}

}  // namespace

// The common case, |value| in [1e-4, 1e6), without the exact conversion:
// a = |value| with 10^e <= a (e in -4..5) is scaled by the exact 10^(5-e), so
// s = fl(a * 10^(5-e)) carries one rounding, |s - exact| <= ulp(s)/2 = 2^-34
// as s < 2^20. Away from ties (|frac(s) - 1/2| > 2^-30), rounding s gives the
// same 6 digits n as rounding the exact product; s >= 1e5 and n <= 999999 keep
// %g's exponent at e (an exact product just under 1e5 rounds to 100000 too).
// Anything else (near ties, out of the range, infinities, NaN) goes to the
// exact conversion.
char* WriteExportNumber(char* out, double value) {
    if (value == 0.0) {
        if (std::signbit(value)) *out++ = '-';
        *out++ = '0';
        return out;
    }
    const double a = std::fabs(value);
    if (!(a >= kLowerBounds[0] && a < 1e6)) return WriteExact(out, value);
    int e = -4;
    for (int i = 1; i < 10; ++i) e += a >= kLowerBounds[i];
    const double s = a * kScales[5 - e];
    if (s < 1e5) return WriteExact(out, value);
    // s < 2^20 here, so its whole part and fraction are exact.
    const uint32_t whole = static_cast<uint32_t>(s);
    const double fraction = s - whole;
    if (std::fabs(fraction - 0.5) <= kTieMargin) return WriteExact(out, value);
    const uint32_t n = whole + (fraction > 0.5 ? 1 : 0);
    if (n > 999999) return WriteExact(out, value);

    if (value < 0) *out++ = '-';
    // The six digits go after "0." and -e-1 zeros, or around the point that
    // follows the first e+1 of them.
    char* digits = out;
    if (e < 0) {
        std::memcpy(out, "0.000", 5);
        digits = out + 1 - e;
    }
    const int last = e >= 0 ? e : 5;  // the last digit before the point
    uint32_t rest = n;
    for (int i = 5; i >= 0; --i) {
        digits[i > last ? i + 1 : i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    out = digits + 6;
    if (e >= 0) {
        digits[e + 1] = '.';
        ++out;
    }
    // %g drops the fraction's trailing zeros, and the point with them; a
    // point or a nonzero digit always stops the search.
    while (out[-1] == '0') --out;
    if (out[-1] == '.') --out;
    return out;
}

}  // namespace Cobblane
