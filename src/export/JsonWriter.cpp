/*
 * Streams JSON text and inserts commas itself. m_firstInScope holds one flag per open object or
 * array, true until its first element is written, and m_afterKey lets the value after a key go
 * without a comma. Begin and End calls must pair up, and each key must be followed by exactly one
 * value; neither is checked.
 */
#include "export/JsonWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

void CJsonWriter::Separate()
{
    // A value right after a key follows its colon: no comma, and the scope's flag stays as the key
    // left it.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // At top level, with no open scope, nothing is separated.
    if (!m_firstInScope.empty()) {
        if (!m_firstInScope.back())
            m_out << ',';
        m_firstInScope.back() = false;
    }
}

void CJsonWriter::BeginObject()
{
    Separate();
    m_out << '{';
    m_firstInScope.push_back(true);
}

void CJsonWriter::EndObject()
{
    m_firstInScope.pop_back();
    m_out << '}';
}

void CJsonWriter::BeginArray()
{
    Separate();
    m_out << '[';
    m_firstInScope.push_back(true);
}

void CJsonWriter::EndArray()
{
    m_firstInScope.pop_back();
    m_out << ']';
}

void CJsonWriter::Key(const std::string& name)
{
    // The key goes out as a string value, so it gets both the comma and the escaping.
    Value(name);
    m_out << ':';
    m_afterKey = true;
}

void CJsonWriter::Value(double value)
{
    if (std::isnan(value)) {
        Value(std::string("NaN"));
        return;
    }
    if (std::isinf(value)) {
        Value(std::string(value > 0 ? "Infinity" : "-Infinity"));
        return;
    }
    Separate();
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    m_out << text;
}

std::string CJsonWriter::NumberText(double value, int decimals)
{
    char text[64];
    int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // If formatting fails or needs 64 or more characters (huge values), the stream's default form
    // is used instead.
    if (length <= 0 || length >= static_cast<int>(sizeof text)) {
        std::ostringstream out;
        out << value;
        return out.str();
    }
    // Zeros are trimmed only after a decimal point, so 100 keeps its zeros; 2.500 becomes 2.5 and
    // 3.000 becomes 3.
    if (std::strchr(text, '.')) {
        while (text[length - 1] == '0')
            --length;
        if (text[length - 1] == '.')
            --length;
    }
    text[length] = 0;
    // For example, -0.001 at 2 decimals prints "-0.00", trims to "-0" and is written as "0".
    return std::strcmp(text, "-0") == 0 ? "0" : text;
}

void CJsonWriter::Number(double value, int decimals)
{
    if (!std::isfinite(value)) {
        Value(value);
        return;
    }
    Separate();
    m_out << NumberText(value, decimals);
}

void CJsonWriter::Bool(bool value)
{
    Separate();
    m_out << (value ? "true" : "false");
}

void CJsonWriter::Value(std::int64_t value)
{
    Separate();
    m_out << value;
}

void CJsonWriter::Value(const std::string& value)
{
    Separate();
    m_out << '"';
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': m_out << "\\\""; break;
        case '\\': m_out << "\\\\"; break;
        case '\n': m_out << "\\n"; break;
        case '\r': m_out << "\\r"; break;
        case '\t': m_out << "\\t"; break;
        default:
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                m_out << escaped;
            } else {
                m_out << c;
            }
        }
    }
    m_out << '"';
}
