/*
 * Translates between key codes and their names through one table, which both directions search
 * from the front. Names match without regard to letter case. The table is built on first use:
 * irregular keys are written out, while digits, letters, function keys and mouse buttons are
 * generated from the first code of their run.
 */
#include "engine/input/KeyCode.h"

#include <cctype>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Appended rather than concatenated: GCC 12 misreads the temporary in "x" + string.
std::string Numbered(const char* stem, int n) {
    std::string s(stem);
    s += std::to_string(n);
    return s;
}

const std::vector<std::pair<KeyCode, std::string>>& NamedKeys() {
    // A function-local static is filled once, even if several threads arrive together, and the
    // returned reference stays valid while the program runs.
    static const std::vector<std::pair<KeyCode, std::string>> table = [] {
        std::vector<std::pair<KeyCode, std::string>> t = {
            {KeyCode::Backspace, "Backspace"}, {KeyCode::Tab, "Tab"}, {KeyCode::Clear, "Clear"},
            {KeyCode::Return, "Return"}, {KeyCode::Pause, "Pause"}, {KeyCode::Escape, "Escape"},
            {KeyCode::Space, "Space"}, {KeyCode::Quote, "Quote"}, {KeyCode::Comma, "Comma"},
            {KeyCode::Minus, "Minus"}, {KeyCode::Period, "Period"}, {KeyCode::Slash, "Slash"},
            {KeyCode::Semicolon, "Semicolon"}, {KeyCode::Equals, "Equals"},
            {KeyCode::LeftBracket, "LeftBracket"}, {KeyCode::Backslash, "Backslash"},
            {KeyCode::RightBracket, "RightBracket"}, {KeyCode::BackQuote, "BackQuote"},
            {KeyCode::Delete, "Delete"}, {KeyCode::KeypadPeriod, "KeypadPeriod"},
            {KeyCode::KeypadDivide, "KeypadDivide"}, {KeyCode::KeypadMultiply, "KeypadMultiply"},
            {KeyCode::KeypadMinus, "KeypadMinus"}, {KeyCode::KeypadPlus, "KeypadPlus"},
            {KeyCode::KeypadEnter, "KeypadEnter"}, {KeyCode::KeypadEquals, "KeypadEquals"},
            {KeyCode::UpArrow, "UpArrow"}, {KeyCode::DownArrow, "DownArrow"},
            {KeyCode::RightArrow, "RightArrow"}, {KeyCode::LeftArrow, "LeftArrow"},
            {KeyCode::Insert, "Insert"}, {KeyCode::Home, "Home"}, {KeyCode::End, "End"},
            {KeyCode::PageUp, "PageUp"}, {KeyCode::PageDown, "PageDown"},
            {KeyCode::Numlock, "Numlock"}, {KeyCode::CapsLock, "CapsLock"},
            {KeyCode::ScrollLock, "ScrollLock"}, {KeyCode::RightShift, "RightShift"},
            {KeyCode::LeftShift, "LeftShift"}, {KeyCode::RightControl, "RightControl"},
            {KeyCode::LeftControl, "LeftControl"}, {KeyCode::RightAlt, "RightAlt"},
            {KeyCode::LeftAlt, "LeftAlt"},
        };
        // These loops rely on each run having consecutive values in KeyCode. With i = 3 this adds
        // Alpha3 and Keypad3; a gap or reordering in the enum would attach names to the wrong
        // codes.
        for (int i = 0; i < 10; ++i) {
            t.emplace_back(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i), Numbered("Alpha", i));
            t.emplace_back(static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + i), Numbered("Keypad", i));
        }
        for (int i = 0; i < 26; ++i)
            t.emplace_back(static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i), std::string(1, static_cast<char>('A' + i)));
        // Function keys count from 1, hence i + 1: i = 0 gives F1 and i = 14 gives F15. The mouse
        // names below count from 0 to 6.
        for (int i = 0; i < 15; ++i)
            t.emplace_back(static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i), Numbered("F", i + 1));
        for (int i = 0; i < 7; ++i)
            t.emplace_back(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + i), Numbered("Mouse", i));
        return t;
    }();
    return table;
}

bool SameNoCase(std::string_view a, std::string_view b) {
    // Whole names only: without the length check, "F1" could match the start of "F10".
    if (a.size() != b.size()) return false;
    // The casts matter because std::tolower is undefined for negative values, which a plain char
    // can hold for bytes outside ASCII.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

// Takes table names only: "alpha1" finds Alpha1, while "1" or an empty name gives nullopt.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    for (auto& [code, n] : NamedKeys())
        if (SameNoCase(n, name)) return code;
    return std::nullopt;
}

std::string KeyCodeName(KeyCode key) {
    for (auto& [code, n] : NamedKeys())
        if (code == key) return n;
    // A code without a name still gets a distinct text, its decimal value. KeyCodeFromName does
    // not turn that number back into a code.
    return std::to_string(static_cast<int>(key));
}

}  // namespace engine
