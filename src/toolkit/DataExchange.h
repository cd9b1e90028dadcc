#pragma once

#include "model/ValueLimits.h"

#include <QString>

#include <cstdint>
#include <optional>

class CUserPrompts;
class QLineEdit;

// Reading numbers as dialog fields take them: blanks and tabs around the number are
// allowed, nothing else; a value of 0 must be written with the digit 0; only the
// first 31 characters count. Unsigned numbers refuse a minus sign. Values beyond
// 32 bits saturate.
std::optional<std::int32_t> ParseSignedField(const QString& text);
std::optional<std::uint32_t> ParseUnsignedField(const QString& text);

// "Please enter an integer between min and max.": what a value beyond its limits is told.
QString RangeMessage(std::int64_t min, std::int64_t max);

// Data exchange between dialog fields and members. Showing writes the members into
// the fields; validating reads the fields back in order, and stops at the first that
// fails: its message is shown once and it gets the focus.
class CDataExchange
{
public:
    CDataExchange(bool bSaveAndValidate, CUserPrompts& prompts)
        : m_bSaveAndValidate(bSaveAndValidate), m_prompts(prompts)
    {
    }

    bool IsSaving() const { return m_bSaveAndValidate; }
    bool Failed() const { return m_bFailed; }

    void Unsigned(QLineEdit* field, std::uint32_t& value, std::uint32_t min, std::uint32_t max);
    void Signed(QLineEdit* field, std::int32_t& value, std::int32_t min, std::int32_t max);
    // The same, within a limit of the value table.
    void Unsigned(QLineEdit* field, std::uint32_t& value, CValueLimit limit)
    {
        Unsigned(field, value, static_cast<std::uint32_t>(limit.lo), static_cast<std::uint32_t>(limit.hi));
    }
    void Signed(QLineEdit* field, std::int32_t& value, CValueLimit limit) { Signed(field, value, limit.lo, limit.hi); }
    void Text(QLineEdit* field, QString& value, int maxChars);

private:
    template <typename T, typename Parse>
    void Number(QLineEdit* field, T& value, T min, T max, Parse parse, const char* formatMessage);
    void Fail(QLineEdit* field, const QString& message);

    bool m_bSaveAndValidate;
    CUserPrompts& m_prompts;
    bool m_bFailed = false;
};
