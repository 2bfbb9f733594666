#include "settings/NumberText.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace Cobblane {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* SkipBlanks(const char* p, const char* end) {
    while (p != end && IsBlank(*p)) ++p;
    return p;
}

// One optional sign, then the unsigned number. Returns the end of the number or
// null when none starts at p.
template <typename T>
const char* ReadNumber(const char* p, const char* end, T& value) {
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // from_chars takes a minus itself; a second sign is no number.
    if (p == end || *p == '+' || *p == '-') return nullptr;
    // A hex number would read as its leading 0 and silently store 0: it is no
    // number here, so the field keeps what it had.
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return nullptr;
    if constexpr (std::is_integral_v<T>) {
        // Read wide so that the most negative int32 fits before the sign.
        int64_t wide = 0;
        const auto result = std::from_chars(p, end, wide);
        if (result.ec != std::errc()) return nullptr;
        wide = negative ? -wide : wide;
        if (wide > std::numeric_limits<T>::max() || wide < std::numeric_limits<T>::min())
            return nullptr;
        value = static_cast<T>(wide);
        return result.ptr;
    } else {
        T magnitude{};
        const auto result = std::from_chars(p, end, magnitude, std::chars_format::general);
        if (result.ec != std::errc() || !std::isfinite(magnitude)) return nullptr;
        value = negative ? -magnitude : magnitude;
        return result.ptr;
    }
}

}  // namespace

int ScanText(const std::string& text, const char* format,
             std::initializer_list<ScanTarget> targets) {
    const char* p = text.data();
    const char* end = p + text.size();
    auto target = targets.begin();
    int stored = 0;
    for (const char* f = format; *f != '\0';) {
        if (IsBlank(*f)) {
            p = SkipBlanks(p, end);
            ++f;
            continue;
        }
        if (*f != '%') {
            if (p == end || *p != *f) return stored;
            ++p;
            ++f;
            continue;
        }
        ++f;
        const bool isLong = *f == 'l';
        if (isLong) ++f;
        const char conversion = *f++;
        assert(target != targets.end());
        p = SkipBlanks(p, end);
        const char* next = nullptr;
        if (conversion == 'd') {
            assert(std::holds_alternative<int32_t*>(*target));
            int32_t value = 0;
            next = ReadNumber(p, end, value);
            if (next != nullptr) *std::get<int32_t*>(*target) = value;
        } else if (conversion == 'f' && isLong) {
            assert(std::holds_alternative<double*>(*target));
            double value = 0;
            next = ReadNumber(p, end, value);
            if (next != nullptr) *std::get<double*>(*target) = value;
        } else {
            assert(conversion == 'f' && std::holds_alternative<float*>(*target));
            float value = 0;
            next = ReadNumber(p, end, value);
            if (next != nullptr) *std::get<float*>(*target) = value;
        }
        if (next == nullptr) return stored;
        p = next;
        ++target;
        ++stored;
    }
    return stored;
}

std::string FormatSignificant8(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 8);
    return std::string(buffer, result.ptr);
}

std::string FormatFixed2(double value) {
    // Room for the largest double in fixed notation.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

std::string FormatInt(int32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace Cobblane
