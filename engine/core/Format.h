// Locale-free number formatting in the en-US style ("1,234.5"), whatever the process
// locale says.
#pragma once
#include <string>

namespace engine {

struct Format {
    // Fixed decimals, rounding halves to even on the decimal value printed.
    static std::string Fixed(double value, int decimals);
    // Whole number with thousands separators: 1234567 -> "1,234,567".
    static std::string Grouped(long long value);
    // Grouped with fixed decimals: 1234.5, 2 -> "1,234.50".
    static std::string GroupedFixed(double value, int decimals);
    // Shortest round-trip text of a float with '.' as the separator ("0.5", "12").
    static std::string Number(double value);
    // Parses a number written with '.' as the decimal separator; false on junk.
    static bool ParseFloat(const std::string& text, float& out);
    static bool ParseInt(const std::string& text, int& out);
};

}  // namespace engine
