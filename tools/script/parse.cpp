/*
 * Turns a script's text into Commands, one for each line that has words and whose first word does
 * not start with '#'. parse walks the lines and numbers them, so that an error and each command
 * carry their line number. It hands each line to parseLine, which picks the command by its first
 * word and checks the arguments with the helpers above it. The first bad line ends parsing: its
 * number and message go into the error, and no commands are returned. unescape turns backslash
 * sequences in clipboard text into characters, and quote writes text back out with such escapes
 * inside double quotes.
 */
#include <cctype>
#include <charconv>
#include <cmath>
#include <locale>
#include <map>
#include <sstream>

#include "platform/winapi.h"
#include "tools/script/script.h"

namespace script {
namespace {

// Each bound is checked on the 64-bit number before it is cast to int. Coordinates lie within plus
// or minus one million, a wait lasts up to 24 × 3600 × 1000 = 86,400,000 ms, and an ID is at most
// 65535.
constexpr int kCoordinateLimit = 1000000;
constexpr int64_t kLongestWait = 24LL * 3600 * 1000;
constexpr int64_t kLargestId = 0xFFFF;

// The map is built once, on the first call. Lookups are exact and case-sensitive, so "enter" is
// not a named key and is reported as unknown.
const std::map<std::string, unsigned>& namedKeys() {
    static const std::map<std::string, unsigned> keys = {
        {"Tab", VK_TAB},        {"Enter", VK_RETURN},  {"Space", VK_SPACE},   {"Escape", VK_ESCAPE},
        {"Backspace", VK_BACK}, {"Delete", VK_DELETE}, {"Insert", VK_INSERT}, {"Home", VK_HOME},
        {"End", VK_END},        {"PageUp", VK_PRIOR},  {"PageDown", VK_NEXT}, {"Left", VK_LEFT},
        {"Right", VK_RIGHT},    {"Up", VK_UP},         {"Down", VK_DOWN},     {"Apps", VK_APPS}};
    return keys;
}

// Succeeds only when the whole word is a base-10 number: "12" gives 12, and "-3" gives -3. "12x",
// "" and "+5" fail, as does a value too large for int64_t, which from_chars reports as out of
// range.
bool parseInt(const std::string& word, int64_t& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::optional<Chord> parseChord(std::string word, std::string& error) {
    Chord chord;
    static const std::pair<const char*, unsigned> prefixes[] = {
        {"Shift+", display::ModShift}, {"Ctrl+", display::ModCtrl}, {"Alt+", display::ModAlt}};
    // Prefixes are removed again and again, in any order, until none match, so "Ctrl+Shift+A" and
    // "Shift+Ctrl+A" give the same chord. The size test leaves a bare "Shift+" in place as the key
    // name, and it then fails as an unknown key.
    for (bool found = true; found;) {
        found = false;
        for (auto [prefix, bit] : prefixes) {
            std::string p = prefix;
            if (word.size() > p.size() && word.compare(0, p.size(), p) == 0) {
                chord.modifiers |= bit;
                word.erase(0, p.size());
                found = true;
            }
        }
    }
    // A chord carries text only when neither Ctrl nor Alt is held; Shift alone still types.
    const bool plain = !(chord.modifiers & (display::ModCtrl | display::ModAlt));
    const bool shift = chord.modifiers & display::ModShift;
    if (auto named = namedKeys().find(word); named != namedKeys().end()) {
        chord.vk = named->second;
        // Space is the only named key that also types a character.
        if (chord.vk == VK_SPACE && plain) chord.text = " ";
        return chord;
    }
    // F1 to F12 map onto consecutive codes starting at VK_F1, so "F5" gives VK_F1 + 4. "F0", "F13"
    // and "Fx" fall through to the single-character test and fail there, while a lone "F" is the
    // letter.
    if (word.size() >= 2 && word[0] == 'F') {
        int64_t n = 0;
        if (parseInt(word.substr(1), n) && n >= 1 && n <= 12) {
            chord.vk = VK_F1 + static_cast<unsigned>(n - 1);
            return chord;
        }
    }
    // A letter's key code is its upper case, and a digit's code is the digit itself. The text
    // keeps the letter's case unless Shift forces upper case: "a" types "a", "Shift+a" types "A",
    // and "Ctrl+a" types nothing. A digit types itself even with Shift held.
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) {
        const char c = word[0];
        chord.vk = static_cast<unsigned>(std::toupper(static_cast<unsigned char>(c)));
        if (plain) {
            const bool upper = std::isupper(static_cast<unsigned char>(c)) || shift;
            chord.text = std::string(
                1, std::isalpha(static_cast<unsigned char>(c))
                       ? (upper ? static_cast<char>(std::toupper(c)) : static_cast<char>(std::tolower(c)))
                       : c);
        }
        return chord;
    }
    error = "unknown key '" + word + "'";
    return std::nullopt;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The rest of the line after the command word and one space.
std::string restOf(const std::string& line, const std::string& command) {
    // The search finds the first occurrence, and this is called only when the first word is the
    // command, so any leading blanks are skipped together with it. Only one space or tab is
    // dropped, so "type  x" keeps " x".
    size_t at = line.find(command);
    std::string rest = line.substr(at + command.size());
    if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.erase(0, 1);
    return rest;
}

// Matches "click #301". A bare "#" also passes here and is then refused by parseId.
bool isIdWord(const std::vector<std::string>& w) {
    return w.size() == 2 && w[1].size() > 0 && w[1][0] == '#';
}

// "#301": a control ID as the control table gives it, 0 to 0xFFFF. The
// labels that need no ID all have 0xFFFF, so that one never names a single
// control.
bool parseId(const std::string& word, Command& c, std::string& error) {
    // substr(1) drops the '#'. "#-1", "#70000" and "#abc" are all refused.
    int64_t id = 0;
    if (!parseInt(word.substr(1), id) || id < 0 || id > kLargestId) {
        error = "'" + word + "' is no control ID: # and a whole number from 0 to 65535";
        return false;
    }
    if (id == kLargestId) {
        error = "'" + word + "' is the ID every label without one shares; give X Y instead";
        return false;
    }
    c.id = static_cast<int>(id);
    return true;
}

bool parsePoint(const std::vector<std::string>& w, Command& c, std::string& error) {
    int64_t x = 0, y = 0;
    if (w.size() != 3 || !parseInt(w[1], x) || !parseInt(w[2], y)) {
        error = "'" + w[0] + "' takes two whole numbers X Y";
        return false;
    }
    if (x < -kCoordinateLimit || x > kCoordinateLimit || y < -kCoordinateLimit || y > kCoordinateLimit) {
        error = "coordinates out of range";
        return false;
    }
    c.x = static_cast<int>(x);
    c.y = static_cast<int>(y);
    return true;
}

}  // namespace

// The classic locale keeps '.' as the decimal point whatever the process locale is. eof refuses
// trailing text, and isfinite admits only finite values.
bool parseScale(const std::string& text, double& scale) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    return (in >> scale) && in.eof() && std::isfinite(scale);
}

namespace {

// Called only for lines that have at least one word, so w[0] exists. Each branch sets the kind,
// then checks the argument count and ranges, and fills in error on failure.
std::optional<Command> parseLine(const std::string& line, std::string& error) {
    auto w = words(line);
    Command c;
    using K = Command::Kind;
    static const std::map<std::string, K> pointCommands = {
        {"click", K::Click}, {"dblclick", K::DoubleClick}, {"press", K::Press},
        {"move", K::Move},   {"release", K::Release},      {"rclick", K::RightClick}};
    const std::string& name = w[0];
    if (auto found = pointCommands.find(name); found != pointCommands.end()) {
        c.kind = found->second;
        // A point command takes either #ID or X Y. With an ID, only c.id is set, and the runner
        // looks the control up when the command runs.
        if (isIdWord(w) ? !parseId(w[1], c, error) : !parsePoint(w, c, error)) return std::nullopt;
        return c;
    }
    if (name == "focus") {
        c.kind = K::Focus;
        if (!isIdWord(w)) {
            error = "'focus' takes a control ID as #ID";
            return std::nullopt;
        }
        if (!parseId(w[1], c, error)) return std::nullopt;
        return c;
    }
    // parsePoint first applies its ±1,000,000 bound; then width and height must each lie between 1
    // and 10000.
    if (name == "resize") {
        c.kind = K::Resize;
        if (!parsePoint(w, c, error)) return std::nullopt;
        if (c.x < 1 || c.y < 1 || c.x > 10000 || c.y > 10000) {
            error = "'resize' takes a width and a height from 1 to 10000";
            return std::nullopt;
        }
        return c;
    }
    if (name == "scale") {
        c.kind = K::Scale;
        if (w.size() != 2 || !parseScale(w[1], c.scale)) {
            error = "'scale' takes a number such as 1.5";
            return std::nullopt;
        }
        return c;
    }
    if (name == "key") {
        c.kind = K::Key;
        if (w.size() < 2) {
            error = "'key' needs at least one key";
            return std::nullopt;
        }
        for (size_t i = 1; i < w.size(); ++i) {
            auto chord = parseChord(w[i], error);
            if (!chord) return std::nullopt;
            c.chords.push_back(*chord);
        }
        return c;
    }
    // The text comes raw from the line rather than from the word split, so inner spaces are typed.
    // Unlike clipboard text, it is not unescaped, and it may be empty.
    if (name == "type") {
        c.kind = K::Type;
        c.text = restOf(line, "type");
        return c;
    }
    // parseInt fails on fractions, so "wait 1.5" is refused.
    if (name == "wait") {
        c.kind = K::Wait;
        if (w.size() != 2 || !parseInt(w[1], c.ms) || c.ms < 0 || c.ms > kLongestWait) {
            error = "'wait' takes milliseconds from 0 to one day";
            return std::nullopt;
        }
        return c;
    }
    if (name == "clipboard") {
        c.kind = K::Clipboard;
        c.text = unescape(restOf(line, "clipboard"));
        return c;
    }
    if (name == "print") {
        if (w.size() != 2 || w[1] != "clipboard") {
            error = "'print' knows only 'print clipboard'";
            return std::nullopt;
        }
        c.kind = K::PrintClipboard;
        return c;
    }
    if (name == "check") {
        if (w.size() != 2 || w[1] != "paint") {
            error = "'check' knows only 'check paint'";
            return std::nullopt;
        }
        c.kind = K::CheckPaint;
        return c;
    }
    if (name == "close" || name == "dump") {
        if (w.size() != 1) {
            error = "'" + name + "' takes no arguments";
            return std::nullopt;
        }
        c.kind = name == "close" ? K::Close : K::Dump;
        return c;
    }
    // The file name is the rest of the line, so it may contain spaces.
    if (name == "shot") {
        c.kind = K::Shot;
        c.text = restOf(line, "shot");
        if (c.text.empty()) {
            error = "'shot' needs a file name";
            return std::nullopt;
        }
        return c;
    }
    error = "unknown command '" + name + "'";
    return std::nullopt;
}

}  // namespace

// Only backslash followed by n, r, t or a second backslash is a sequence; any other pair is kept
// as both characters. A backslash at the very end stays as it is.
std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                out += '\\';
                out += text[i];
                break;
        }
    }
    return out;
}

// Escapes backslash, double quote, CR, LF and tab, so the result is always one line. Every other
// byte, including UTF-8 sequences, passes through unchanged.
std::string quote(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
                break;
        }
    }
    return out + "\"";
}

std::vector<Command> parse(const std::string& source, std::optional<ParseError>& error) {
    std::vector<Command> commands;
    std::istringstream in(source);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Drops the CR that CRLF line ends leave behind. Without this, type, clipboard and shot,
        // which take the rest of the line raw, would keep it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto w = words(line);
        // Blank lines and lines whose first word starts with '#' are skipped, but they still count
        // toward line numbers.
        if (w.empty() || w[0][0] == '#') continue;
        std::string message;
        auto command = parseLine(line, message);
        if (!command) {
            // The first error ends parsing and discards the commands parsed before it.
            error = ParseError{number, message};
            return {};
        }
        command->line = number;
        commands.push_back(std::move(*command));
    }
    return commands;
}

}  // namespace script
