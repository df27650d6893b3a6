/*
 * Converts numbers to text and back without consulting the locale, using to_chars and from_chars.
 * Fixed does the decimal rounding, and GroupedFixed builds on its text, so both print the same
 * digits; GroupDigits inserts the separators for both grouped forms. The two parsers share
 * ParseWhole, which accepts a text only if the number reaches its end.
 */
#include "engine/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace engine {

std::string Format::Fixed(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    // Round half to even at the requested decimal, in the decimal domain.
    double scale = std::pow(10.0, decimals);
    double scaled = value * scale;
    double r = std::nearbyint(scaled);
    // Values like 2.675 are stored slightly off; snap ties seen at 1e-9 precision.
    double frac = std::fabs(scaled - std::trunc(scaled));
    // A tie goes to the even neighbour. 2.675 with 2 decimals scales to about 267.5; 267 is odd,
    // so it moves away from zero to 268 and prints "2.68", while 2.665 stays at 266 and prints
    // "2.66".
    if (std::fabs(frac - 0.5) < 1e-9) {
        double t = std::trunc(scaled);
        r = std::fmod(t, 2.0) == 0 ? t : t + (scaled > 0 ? 1 : -1);
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, r / scale, std::chars_format::fixed, decimals);
    std::string out(buf, res.ptr);
    // Drops the sign when only zeros remain, so -0.001 with 2 decimals prints "0.00" and not
    // "-0.00".
    if (out.size() > 1 && out[0] == '-') {
        bool allZero = true;
        for (char c : out.substr(1)) allZero = allZero && (c == '0' || c == '.');
        if (allZero) out.erase(0, 1);
    }
    return out;
}

// Expects digits without a sign; both callers take it off first. A comma follows when the count of
// digits left is a multiple of three: in "1234567", after the 1 (6 left) and the 4 (3 left).
static std::string GroupDigits(const std::string& digits) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

std::string Format::Grouped(long long value) {
    bool neg = value < 0;
    // Negating in unsigned arithmetic is defined even for the smallest long long, whose magnitude
    // does not fit the signed type.
    unsigned long long mag = neg ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string out = neg ? "-" : "";
    out += GroupDigits(std::to_string(mag));
    return out;
}

std::string Format::GroupedFixed(double value, int decimals) {
    std::string fixed = Fixed(value, decimals);
    bool neg = !fixed.empty() && fixed[0] == '-';
    if (neg) fixed.erase(0, 1);
    // Only the part before the point is grouped: "-1234.50" is split into "1234" and ".50" and
    // rejoined as "-1,234.50".
    auto dot = fixed.find('.');
    std::string whole = dot == std::string::npos ? fixed : fixed.substr(0, dot);
    std::string rest = dot == std::string::npos ? "" : fixed.substr(dot);
    std::string out = neg ? "-" : "";
    out += GroupDigits(whole);
    out += rest;
    return out;
}

std::string Format::Number(double value) {
    if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    char buf[64];
    // Narrowing to float first gives the shortest text for a float: 0.1f widened to double prints
    // "0.1", not its long double expansion.
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value));
    return std::string(buf, res.ptr);
}

namespace {
// The whole text must be the number: leading spaces and a '+' are allowed, nothing after.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && *b == ' ') ++b;
    // from_chars accepts neither leading spaces nor a plus sign, so both are skipped by hand.
    if (b < e && *b == '+') ++b;
    auto res = std::from_chars(b, e, out);
    // "12x" returns false although out already holds 12, so callers must go by the result, not by
    // out.
    return res.ec == std::errc() && res.ptr == e;
}
}  // namespace

bool Format::ParseFloat(const std::string& text, float& out) { return ParseWhole(text, out); }
bool Format::ParseInt(const std::string& text, int& out) { return ParseWhole(text, out); }

}  // namespace engine
