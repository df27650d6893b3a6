/*
 * Turns marked-up text into a list of runs, each holding text in one style. ParseRichText scans
 * from one '<' to the next, passing plain stretches to a local emit step and each candidate tag to
 * ReadTag, which only splits it into parts. The parser then decides whether the tag is valid,
 * keeps the current style beside a stack of open tags, and lets a rejected '<' through as text.
 * ParseMarkupColor serves the colour tag and can be called by itself. Failure is reported by a
 * false return, and bad markup stays visible in the output.
 */
#include "engine/ui/RichText.h"

#include <cctype>

namespace engine {

namespace {

// Sizes past this are typing mistakes ("<size=4000>"); the tag shows as text instead.
constexpr int kMaxMarkupSize = 500;

struct NamedColor {
    const char* name;
    Color color;
};
// The half level is 128/255, about 0.502, not 0.5, so a name built from it has exactly the
// components its hex form gives: grey matches #808080.
constexpr float k50 = 128 / 255.0f;
// Searched from the top by ParseMarkupColor. Several colours have two names (aqua and cyan,
// fuchsia and magenta, grey and gray); green is the half-level one and lime the full one.
const NamedColor kNames[] = {
    {"aqua", {0, 1, 1}},           {"black", {0, 0, 0}},
    {"blue", {0, 0, 1}},           {"brown", {165 / 255.0f, 42 / 255.0f, 42 / 255.0f}},
    {"cyan", {0, 1, 1}},           {"darkblue", {0, 0, 160 / 255.0f}},
    {"fuchsia", {1, 0, 1}},        {"green", {0, k50, 0}},
    {"grey", {k50, k50, k50}},     {"gray", {k50, k50, k50}},
    {"lightblue", {173 / 255.0f, 216 / 255.0f, 230 / 255.0f}},
    {"lime", {0, 1, 0}},           {"magenta", {1, 0, 1}},
    {"maroon", {k50, 0, 0}},       {"navy", {0, 0, k50}},
    {"olive", {k50, k50, 0}},      {"orange", {1, 165 / 255.0f, 0}},
    {"purple", {k50, 0, k50}},     {"red", {1, 0, 0}},
    {"silver", {192 / 255.0f, 192 / 255.0f, 192 / 255.0f}},
    {"teal", {0, k50, k50}},       {"white", {1, 1, 1}},
    {"yellow", {1, 1, 0}},
};

// Compares byte by byte, so lengths must match first. The casts to unsigned char matter because
// tolower is undefined for negative values, which UTF-8 bytes become where char is signed.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Gives 0 to 15, or -1 for a character that is not a hex digit; callers must test for the -1
// before combining digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Strips one pair of matching quotes, so "red" and 'red' both give red. The size check keeps a
// lone quote from counting as both ends, and mismatched quotes are left in place.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

enum class Kind { Color, Size, Bold, Italic };

// One entry of the parser's stack of tags still waiting for their closing tag.
struct Open {
    Kind kind;
    TextStyle before;  // the style to return to when this tag closes
};

// Reads the tag starting at text[at] == '<'. On success fills the parts and the length.
bool ReadTag(std::string_view text, size_t at, bool& closing, std::string_view& name, std::string_view& value,
             bool& hasValue, size_t& length) {
    // The nearest '>' ends the tag, so a '>' inside a quoted value would end it too.
    size_t end = text.find('>', at + 1);
    if (end == std::string_view::npos) return false;
    std::string_view body = text.substr(at + 1, end - at - 1);
    if (body.find('<') != std::string_view::npos) return false;  // "<<b>": the first '<' is text
    // For "</color>" the body is "/color": closing becomes true and the name is what remains,
    // "color".
    closing = !body.empty() && body.front() == '/';
    if (closing) body.remove_prefix(1);
    // Only the first '=' separates name from value; later ones belong to the value. Both parts are
    // views into the caller's text, so nothing is copied.
    size_t eq = body.find('=');
    hasValue = eq != std::string_view::npos;
    name = hasValue ? body.substr(0, eq) : body;
    value = hasValue ? Unquote(body.substr(eq + 1)) : std::string_view{};
    // Counts both brackets: "<b>" at 0 has its end at 2, which gives length 3.
    length = end - at + 1;
    // Rejects "<>", "</>" and "<=5>". Whether the name is a known one is left to the caller.
    return !name.empty();
}

}  // namespace

// Writes out only on success, so a caller's colour survives a bad value. A leading '#' commits to
// the hex form and never falls back to the names.
bool ParseMarkupColor(std::string_view value, Color& out) {
    if (!value.empty() && value.front() == '#') {
        std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        // Alpha starts at 255, so the six-digit form is opaque and the eight-digit form overwrites
        // it.
        int bytes[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            int hi = HexDigit(hex[i * 2]), lo = HexDigit(hex[i * 2 + 1]);
            if (hi < 0 || lo < 0) return false;
            // Two digits make one byte: "80" gives 8 * 16 + 0 = 128.
            bytes[i] = hi * 16 + lo;
        }
        out = Color(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f);
        return true;
    }
    for (const auto& n : kNames)
        if (EqualsNoCase(value, n.name)) {
            out = n.color;
            return true;
        }
    return false;
}

// Walks the text once, left to right, with style holding what applies at the current position.
// Adjacent runs never share a style and no run is empty, so empty text gives an empty list.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base, bool richText) {
    std::vector<TextRun> runs;
    TextStyle style = base;
    auto emit = [&](std::string_view piece) {
        if (piece.empty()) return;
        // Extends the last run when the style has not changed. "a<b></b>c" therefore comes out as
        // the single run "ac", and a rejected '<' joins the text around it.
        if (!runs.empty() && runs.back().style == style) runs.back().text.append(piece);
        else runs.push_back({std::string(piece), style});
    };
    if (!richText) {
        emit(text);
        return runs;
    }

    std::vector<Open> open;
    size_t i = 0;
    while (i < text.size()) {
        size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) {
            emit(text.substr(i));
            break;
        }
        emit(text.substr(i, lt - i));
        bool closing = false, hasValue = false;
        std::string_view name, value;
        size_t length = 0;
        bool handled = false;
        if (ReadTag(text, lt, closing, name, value, hasValue, length)) {
            Kind kind{};
            bool known = true;
            if (EqualsNoCase(name, "color")) kind = Kind::Color;
            else if (EqualsNoCase(name, "size")) kind = Kind::Size;
            else if (EqualsNoCase(name, "b")) kind = Kind::Bold;
            else if (EqualsNoCase(name, "i")) kind = Kind::Italic;
            else known = false;

            // A closing tag with a value, such as "</color=red>", matches neither branch and shows
            // as text.
            if (known && closing && !hasValue) {
                // Closes the innermost open tag of its kind; tags opened inside it stay.
                for (size_t k = open.size(); k-- > 0;) {
                    if (open[k].kind != kind) continue;
                    // Copied out before the erase, which destroys the entry it comes from.
                    TextStyle restored = open[k].before;
                    // The entry may lie in the middle of the stack. In "<b><i>x</b>y</i>" the bold
                    // entry goes first while italic stays open, so y is italic only.
                    open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
                    // Only this kind's attribute returns; tags of other kinds keep theirs.
                    switch (kind) {
                        case Kind::Color: style.color = restored.color; break;
                        case Kind::Size: style.size = restored.size; break;
                        case Kind::Bold: style.bold = restored.bold; break;
                        case Kind::Italic: style.italic = restored.italic; break;
                    }
                    handled = true;
                    break;
                }
            } else if (known && !closing) {
                // Changes are made on a copy, so a tag that fails its checks leaves the current
                // style as it was.
                TextStyle next = style;
                bool ok = false;
                switch (kind) {
                    case Kind::Color: ok = hasValue && ParseMarkupColor(value, next.color); break;
                    case Kind::Size: {
                        int n = 0;
                        ok = hasValue && !value.empty() && value.size() <= 4;
                        for (char c : value) {
                            if (c < '0' || c > '9') ok = false;
                            else n = n * 10 + (c - '0');
                        }
                        // Sizes 1 to 500 pass; 0 and 501 do not. A sign, a decimal point or a unit
                        // has already failed the digit test.
                        ok = ok && n > 0 && n <= kMaxMarkupSize;
                        next.size = n;
                        break;
                    }
                    // Bold and italic take no value, so "<b=1>" is shown as typed.
                    case Kind::Bold: ok = !hasValue; next.bold = true; break;
                    case Kind::Italic: ok = !hasValue; next.italic = true; break;
                }
                if (ok) {
                    // The style is saved before next replaces it, since the closing tag needs the
                    // one from outside the tag.
                    open.push_back({kind, style});
                    style = next;
                    handled = true;
                }
            }
        }
        if (handled) {
            i = lt + length;
        } else {
            // Only the bracket is emitted and scanning resumes right behind it, so a real tag
            // further on is still found: in "a < b <i>c" the first '<' is text and c is italic.
            emit(text.substr(lt, 1));  // not a tag: the '<' is text, and so is what follows
            i = lt + 1;
        }
    }
    return runs;
}

// Joins the runs without parsing again: accepted tags are already gone, and rejected ones are part
// of the text.
std::string PlainText(const std::vector<TextRun>& runs) {
    std::string out;
    for (const auto& r : runs) out += r.text;
    return out;
}

}  // namespace engine
