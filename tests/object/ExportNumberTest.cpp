// The export's number text against printf's "%g", which the classic stream
// uses, over values chosen to break a fast formatter: random magnitudes, the
// neighbours of rounding ties and of powers of ten.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "object/ExportNumber.h"

using namespace Cobblane;

namespace {

// Compares every value and names each mismatch, up to a limit so that a
// broken formatter does not flood the log; the count of all is reported too.
void ExpectAsPrintf(const std::vector<double>& values, const char* set) {
    int failures = 0;
    for (const double value : values) {
        char want[64];
        std::snprintf(want, sizeof want, "%g", value);
        char buffer[kExportNumberMaxChars];
        const std::string got(buffer, WriteExportNumber(buffer, value));
        if (got == want) continue;
        if (++failures > 20) continue;
        char name[64];
        std::snprintf(name, sizeof name, "%.17g (%a)", value, value);
        ADD_FAILURE() << set << ": value " << name << " written \"" << got << "\", %g gives \"" << want
                      << "\"";
    }
    EXPECT_EQ(failures, 0) << set << ": mismatches among " << values.size() << " values";
}

// value and its n neighbours on each side, one ulp apart.
void AddNeighbours(std::vector<double>& values, double value, int n) {
    values.push_back(value);
    double below = value, above = value;
    for (int i = 0; i < n; ++i) {
        below = std::nextafter(below, -std::numeric_limits<double>::infinity());
        above = std::nextafter(above, std::numeric_limits<double>::infinity());
        values.push_back(below);
        values.push_back(above);
    }
}

void AddBothSigns(std::vector<double>& values) {
    const size_t n = values.size();
    for (size_t i = 0; i < n; ++i) values.push_back(-values[i]);
}

}  // namespace

TEST(ExportNumberTest, RandomValuesAcrossMagnitudesAreWrittenAsPrintfWritesThem) {
    std::mt19937_64 random(20261215);
    std::vector<double> values;
    // Uniform digits in every decade from 1e-9 to 1e9, both signs.
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    for (int decade = -9; decade <= 9; ++decade)
        for (int i = 0; i < 100000; ++i)
            values.push_back((i % 2 ? -1 : 1) * mantissa(random) * std::pow(10.0, decade));
    // Short decimals, as coordinates typed or snapped often are.
    for (int i = 0; i < 300000; ++i)
        values.push_back(static_cast<double>(static_cast<int64_t>(random() % 20000001) - 10000000) /
                         std::pow(10.0, static_cast<double>(random() % 10)));
    // Any bit pattern: subnormals, huge values, infinities, NaNs.
    for (int i = 0; i < 300000; ++i) {
        const uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(value);
    }
    ExpectAsPrintf(values, "random");
}

TEST(ExportNumberTest, ValuesAtAndNextToRoundingTiesAreWrittenAsPrintfWritesThem) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> sixDigits(100000, 999999);
    std::vector<double> values;
    // n + 1/2 in units of the sixth significant digit, in every decade the
    // fixed notation covers and one beyond each end.
    for (int e = -6; e <= 7; ++e) {
        const double unit = std::pow(10.0, 5 - e);
        for (int i = 0; i < 2000; ++i) {
            const int n = i < 8 ? 999999 - i : sixDigits(random);
            AddNeighbours(values, (2.0 * n + 1.0) / (2.0 * unit), 3);
        }
    }
    // Ties a double holds exactly.
    for (int i = 0; i < 2000; ++i) AddNeighbours(values, sixDigits(random) + 0.5, 2);
    for (const double tie : {999999.5, 99999.95, 9999.995, 9.999995, 0.9999995, 0.00009999995,
                             0.000099999949999, 123456.5, 123457.5, 2.5e-5, 1.0000005, 100000.5})
        AddNeighbours(values, tie, 8);
    AddBothSigns(values);
    ExpectAsPrintf(values, "ties");
}

TEST(ExportNumberTest, PowersOfTenAndTheirNeighboursAreWrittenAsPrintfWritesThem) {
    std::vector<double> values;
    for (int p = -12; p <= 12; ++p) {
        AddNeighbours(values, std::pow(10.0, p), 16);
        // Just under a power, where rounding to six digits carries into it.
        AddNeighbours(values, std::pow(10.0, p) * (1.0 - 5e-7), 4);
        AddNeighbours(values, std::pow(10.0, p) * (1.0 - 4.9e-7), 4);
    }
    for (const double extreme : {std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::denorm_min(), 0.0})
        AddNeighbours(values, extreme, 2);
    AddBothSigns(values);
    values.push_back(std::numeric_limits<double>::infinity());
    values.push_back(-std::numeric_limits<double>::infinity());
    values.push_back(std::numeric_limits<double>::quiet_NaN());
    values.push_back(-std::numeric_limits<double>::quiet_NaN());
    ExpectAsPrintf(values, "powers of ten");
}
