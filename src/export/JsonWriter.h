#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// A small streaming JSON writer. Doubles are printed with 17 significant digits so
// they read back exactly; values JSON cannot hold (NaN, infinities) become strings.
class CJsonWriter
{
public:
    explicit CJsonWriter(std::ostream& out) : m_out(out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(const std::string& name);

    void Value(double value);
    // A number rounded to `decimals` places, without trailing zeros: compact files.
    void Number(double value, int decimals);
    // A finite number's text as Number writes it.
    static std::string NumberText(double value, int decimals);
    void Value(std::int64_t value);
    void Value(const std::string& value);
    void Bool(bool value); // a named method: Field() of a bool keeps writing 0 or 1
    void Value(int value) { Value(static_cast<std::int64_t>(value)); }
    void Value(std::uint32_t value) { Value(static_cast<std::int64_t>(value)); }
    void Value(std::uint16_t value) { Value(static_cast<std::int64_t>(value)); }
    void Value(std::uint8_t value) { Value(static_cast<std::int64_t>(value)); }

    template <typename T> void Field(const std::string& name, const T& value)
    {
        Key(name);
        Value(value);
    }

    template <typename T> void Array(const std::string& name, const std::vector<T>& values)
    {
        Key(name);
        BeginArray();
        for (const auto& value : values)
            Value(value);
        EndArray();
    }

private:
    void Separate();

    std::ostream& m_out;
    std::vector<bool> m_firstInScope;
    bool m_afterKey = false;
};
