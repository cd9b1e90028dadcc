/*
 * A per-object key and value store kept in a text of the form "talvex:N;key=value;...". Parse
 * splits such a text into known pairs, pairs it keeps verbatim, and a version number. A text
 * without the prefix is kept whole as foreign, and while it is there Set refuses every change.
 * ExtensionKeys is the table that sets each key's default, choices, range and decimals, and
 * IsValidExtensionValue checks values against it. Values equal to their default are not stored, so
 * Get falls back to the table. Text writes the known pairs in table order, percent-encoded so that
 * ';', '=' and '%' inside a value cannot split a pair.
 */
#include "model/ObjectExtensions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

namespace {

// A non-empty text that does not begin with this prefix is kept as a foreign text.
constexpr std::string_view kPrefix = "talvex:";

bool IsDigits(std::string_view text)
{
    // An empty version is refused, so "talvex:;" takes no version.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool NeedsEscape(unsigned char c)
{
    // Escapes the pair separators, the escape sign and control bytes. Every byte from 0x7F up is
    // escaped too, so each byte of a multi-byte character becomes its own %XX.
    return c == ';' || c == '=' || c == '%' || c < 0x20 || c >= 0x7F;
}

std::string Encode(std::string_view value)
{
    std::string out;
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (!NeedsEscape(c)) {
            out += ch;
            continue;
        }
        char hex[4];
        // The format writes '%' and two uppercase hex digits plus the terminator, which is four
        // bytes: ';' becomes "%3B".
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += hex;
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Nothing for a '%' that is not followed by two hex digits.
std::optional<std::string> Decode(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        // Both hex digits must exist: in "a%4", i is 1 and i + 2 is 3, which is not below the size
        // of 3.
        if (i + 2 >= value.size())
            return std::nullopt;
        const int high = HexDigit(value[i + 1]), low = HexDigit(value[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%3B" gives 3 * 16 + 11 = 59.
        out += static_cast<char>(high * 16 + low);
        // This skips the two digits, and the loop's ++i moves past them.
        i += 2;
    }
    return out;
}

// The whole text as a decimal number, rounded as from_chars rounds.
std::optional<double> ParseDecimal(std::string_view text)
{
#if defined(__cpp_lib_to_chars)
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars must consume the whole text: "1.5x" stops at the 'x' and is refused.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
#else
    // The web build's standard library reads no floating point with from_chars. A
    // mantissa of up to 15 digits over a power of ten is one correctly rounded division;
    // strtod (its locale is always "C" there) takes longer texts.
    const bool bNegative = text.front() == '-';
    std::uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    bool bPoint = false;
    for (const char c : text.substr(bNegative ? 1 : 0)) {
        if (c == '.' && !bPoint) {
            bPoint = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        // Leading zeros do not count toward the 15 digits: "0.005" has one digit, three fraction
        // places, and is read as 5 / 1000.
        digits += mantissa > 0 ? 1 : 0;
        fraction += bPoint ? 1 : 0;
    }
    // A text of only a sign and a point, such as "-." (size 2 = 1 + 1), has no digit.
    if (text.size() == (bNegative ? 1u : 0u) + (bPoint ? 1u : 0u))
        return std::nullopt; // no digit
    if (digits > 15)
        return std::strtod(std::string(text).c_str(), nullptr);
    double value = static_cast<double>(mantissa);
    if (fraction > 0)
        value /= std::pow(10.0, fraction);
    return bNegative ? -value : value;
#endif
}

std::optional<double> ParseNumber(std::string_view text, int decimals)
{
    // Digits, an optional minus, and at most `decimals` digits after a point.
    const std::size_t point = text.find('.');
    // This counts the characters after the first point: "1.25" gives 2.
    const std::size_t fraction = point == std::string_view::npos ? 0 : text.size() - point - 1;
    // Refuses "1." and fractions longer than the key allows: with 0 decimals, "5.0" is refused.
    if (text.empty() || fraction > static_cast<std::size_t>(decimals) || (point != std::string_view::npos && fraction == 0))
        return std::nullopt;
    if (text.front() == '+')
        return std::nullopt;
    return ParseDecimal(text);
}

bool IsDefault(const CExtensionKey& key, std::string_view value)
{
    // Numeric keys compare by value, so for "spin" (3 decimals) "0.000" equals the default "0".
    // Keys with choices, and text keys, compare texts exactly.
    if (!key.bText && !*key.choices)
        return ParseNumber(value, key.decimals) == ParseNumber(key.defaultValue, key.decimals);
    return value == key.defaultValue;
}

} // namespace

// The table is built once, on the first call. A key's place in it is also its slot in Parse's
// arrays and sets the order in which Text writes it.
const std::vector<CExtensionKey>& ExtensionKeys()
{
    // Writing order. Every property beyond the document format has its row here.
    static const std::vector<CExtensionKey> keys {
        {"name", "", "", 0, 0, 0, true},
        {"hidden", "0", "0|1"},
        {"locked", "0", "0|1"},
        {"blend", "normal", "normal|add|screen"},
        {"tint", "0", "0|1"},
        {"before", "show", "show|hide"},
        {"life", "path", "path|age"},
        {"vseed", "0", "", 0, 4294967295.0, 0},
        {"speedvar", "0", "", 0, 100, 0},
        {"sizevar", "0", "", 0, 100, 0},
        {"spin", "0", "", -360, 360, 3},
        {"spinvar", "0", "", 0, 200, 0},
        {"angle", "zero", "zero|random"},
        {"align", "0", "0|1"},
        {"gather", "0", "0|1"},
        {"settle", "0", "", 0, 100, 0},
        {"drag", "0", "", 0, 50, 3},
        {"turb", "0", "", 0, 1000, 3},
        {"turbscale", "100", "", 1, 10000, 0},
        {"turbspeed", "5", "", 0, 100, 0},
        {"twinkle", "0", "", 0, 100, 0},
        {"preroll", "0", "", 0, 10000, 0},
        {"glow", "0", "", 0, 1000, 0},
        {"glowalpha", "50", "", 0, 100, 0},
        {"trail", "0", "", 0, 32, 0},
        {"traillen", "8", "", 1, 120, 3},
        {"spawn", "", "", 0, 0, 0, true},
        {"spawnat", "end", "end", 1, 10000, 0},
        {"dshape", "", "", 0, 0, 0, true},
    };
    return keys;
}

const CExtensionKey* FindExtensionKey(std::string_view name)
{
    // A linear search with an exact, case-sensitive match on the name.
    for (const CExtensionKey& key : ExtensionKeys()) {
        if (name == key.name)
            return &key;
    }
    return nullptr;
}

bool IsValidExtensionValue(const CExtensionKey& key, std::string_view value)
{
    if (key.bText)
        return true;
    // For "0|1", the loop checks "0" and then "1"; find gives npos on the last choice, so substr
    // takes the rest.
    if (*key.choices) {
        std::string_view choices = key.choices;
        while (!choices.empty()) {
            const std::size_t bar = choices.find('|');
            if (choices.substr(0, bar) == value)
                return true;
            choices = bar == std::string_view::npos ? std::string_view() : choices.substr(bar + 1);
        }
        // "spawnat" has the choice "end" and the range 1 to 10000, so it accepts either. Keys such
        // as "blend" have lo == hi and accept only their choices.
        if (key.lo == key.hi) // no number beside the choices
            return false;
    }
    const auto number = ParseNumber(value, key.decimals);
    // The range is inclusive. For "spin", "-12.5" passes, while "400" (out of range) and "1.2345"
    // (four decimals) fail.
    return number && *number >= key.lo && *number <= key.hi;
}

CObjectExtensions CObjectExtensions::Parse(std::string_view text)
{
    CObjectExtensions extensions;
    if (text.empty())
        return extensions;
    if (text.substr(0, kPrefix.size()) != kPrefix) {
        extensions.m_foreign = std::string(text);
        return extensions;
    }
    // "talvex:N;": a later version's keys that this one knows are read all the same, and
    // its number is written back with them.
    std::size_t at = text.find(';');
    // The version is the text between the prefix and the first ';': "talvex:2;name=a" gives "2".
    const std::string_view version = text.substr(kPrefix.size(), at == std::string_view::npos ? at : at - kPrefix.size());
    if (IsDigits(version))
        extensions.m_version = version;
    // In one pass: each known key's last valid value counts, and drops the pairs of that
    // key kept before it (a refused value, or the key without one).
    const std::vector<CExtensionKey>& keys = ExtensionKeys();
    std::vector<std::optional<std::string>> values(keys.size());
    std::vector<std::size_t> lastValid(keys.size(), 0); // 1 + the pair's place, 0 for none
    struct CKept
    {
        std::string_view pair;
        const CExtensionKey* key;
        std::size_t place;
    };
    std::vector<CKept> kept;
    std::size_t place = 0;
    // Here `at` always points at a ';'. Empty pairs from ";;" are skipped and get no place.
    while (at != std::string_view::npos && at < text.size()) {
        const std::size_t end = text.find(';', at + 1);
        const std::string_view pair = text.substr(at + 1, end == std::string_view::npos ? end : end - at - 1);
        at = end;
        if (pair.empty())
            continue;
        ++place;
        const std::size_t equals = pair.find('=');
        const CExtensionKey* known = FindExtensionKey(pair.substr(0, equals));
        // A pair without '=', or with a broken escape, has no value and is kept verbatim.
        const auto value = equals == std::string_view::npos ? std::nullopt : Decode(pair.substr(equals + 1));
        if (known && value && IsValidExtensionValue(*known, *value)) {
            const auto index = static_cast<std::size_t>(known - keys.data());
            values[index] = *value;
            lastValid[index] = place;
        } else {
            kept.push_back({pair, known, place});
        }
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // A valid value that equals the default is dropped, so the key reads as absent.
        if (values[i] && !IsDefault(keys[i], *values[i]))
            extensions.m_known.push_back({keys[i].name, *values[i]});
    }
    for (const CKept& pair : kept) {
        // A refused pair survives only if no valid value of its key comes after it:
        // "hidden=x;hidden=1" drops "hidden=x", and "hidden=1;hidden=x" keeps it. Pairs of unknown
        // keys always stay.
        if (!pair.key || lastValid[static_cast<std::size_t>(pair.key - keys.data())] < pair.place)
            extensions.m_kept.push_back({std::string(pair.pair), {}});
    }
    return extensions;
}

std::string CObjectExtensions::Text() const
{
    if (m_known.empty() && m_kept.empty())
        return m_foreign.value_or(std::string());
    // With version "1" and the known pair name=a, this gives "talvex:1;name=a" once the trailing
    // ';' is removed below.
    std::string text = std::string(kPrefix) + m_version + ";";
    for (const CExtensionKey& key : ExtensionKeys()) {
        for (const CPair& pair : m_known) {
            if (pair.key == key.name)
                text += pair.key + "=" + Encode(pair.value) + ";";
        }
    }
    // Kept pairs go out as they were read, still encoded.
    for (const CPair& kept : m_kept)
        text += kept.key + ";";
    // At least one pair was written, so the text ends with a ';' to remove.
    text.pop_back();
    return text;
}

std::string CObjectExtensions::Get(std::string_view key) const
{
    for (const CPair& pair : m_known) {
        if (pair.key == key)
            return pair.value;
    }
    const CExtensionKey* known = FindExtensionKey(key);
    // A key that is stored nowhere gives the table's default, and an unknown key gives an empty
    // text.
    return known ? known->defaultValue : "";
}

bool CObjectExtensions::Set(std::string_view key, std::string_view value)
{
    const CExtensionKey* known = FindExtensionKey(key);
    // A foreign text cannot hold our pairs beside it, and only the user may give it up.
    if (m_foreign || !known || !IsValidExtensionValue(*known, value))
        return false;
    std::erase_if(m_known, [key](const CPair& pair) { return pair.key == key; });
    // A value set again replaces one kept from the text as it was read.
    std::erase_if(m_kept, [key](const CPair& kept) {
        // A kept pair's key is its text before '=', or the whole pair when there is no '='.
        return std::string_view(kept.key).substr(0, kept.key.find('=')) == key;
    });
    // A default value leaves the key absent, so Text omits it.
    if (!IsDefault(*known, value))
        m_known.push_back({std::string(key), std::string(value)});
    return true;
}

double CObjectExtensions::Number(std::string_view key) const
{
    const CExtensionKey* known = FindExtensionKey(key);
    // A value that is unknown or not a number, such as "spawnat"'s "end", gives 0.
    return known ? ParseNumber(Get(key), known->decimals).value_or(0) : 0;
}
