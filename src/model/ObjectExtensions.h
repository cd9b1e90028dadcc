#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Properties that the document format has no field for, kept in each object's reserved
// text as "talvex:1;key=value;key=value". A text whose pairs all hold their defaults is
// empty, so documents that use none of them stay byte for byte what they were. Reading
// never fails: a foreign text is kept verbatim, unknown keys and a later version's number
// are kept and written back, a known key with a value out of its range takes its default
// and is kept verbatim too.
class CObjectExtensions
{
public:
    // The reserved text holds at most this many bytes in a file.
    static constexpr std::size_t kMaxTextBytes = 65533;

    static CObjectExtensions Parse(std::string_view text);
    // Known keys in the order of the key table (defaults left out), then the pairs kept
    // as read; empty when there is nothing to say.
    std::string Text() const;

    // A known key's value as text: the set value, or the key's default.
    std::string Get(std::string_view key) const;
    // Sets a known key (false, and nothing changed, for an unknown key, a value out of
    // its range or a foreign text); the default value removes it.
    bool Set(std::string_view key, std::string_view value);
    // Whether the text belongs to another program: nothing can be set in it.
    bool IsForeign() const { return m_foreign.has_value(); }

    // Typed readings of the keys the program uses.
    bool Flag(std::string_view key) const { return Get(key) == "1"; }
    double Number(std::string_view key) const;

    bool operator==(const CObjectExtensions&) const = default;

private:
    struct CPair
    {
        std::string key, value; // value decoded
        bool operator==(const CPair&) const = default;
    };

    std::vector<CPair> m_known; // set known keys, any order
    std::vector<CPair> m_kept;  // unknown keys and refused values, as read
    std::optional<std::string> m_foreign; // a text that is not ours, kept whole
    std::string m_version = "1";           // as read: a later version's number stays
};

// One row of the key table: every property beyond the document format, in writing order.
struct CExtensionKey
{
    const char* name;
    const char* defaultValue;
    // Allowed values: a list separated by '|', a number within [lo, hi] with up to
    // `decimals` decimals (beside the list when lo < hi), or any text when bText.
    const char* choices;
    double lo = 0, hi = 0;
    int decimals = 0;
    bool bText = false;
};

const std::vector<CExtensionKey>& ExtensionKeys();
const CExtensionKey* FindExtensionKey(std::string_view name);
// Whether `value` is one the key takes.
bool IsValidExtensionValue(const CExtensionKey& key, std::string_view value);
