/*
 * Moves values between line edits and members in both directions. Showing writes each value as
 * text. Validating parses the text through ScanNumber, checks it against the caller's limits and
 * stores it. The first field that fails sets m_bFailed, and every later call on the same object
 * then does nothing, so only one message appears and the focus stays on that field.
 */
#include "toolkit/DataExchange.h"

#include "toolkit/UserPrompts.h"

#include <QLineEdit>

#include <limits>

namespace {

// Characters past this count are cut off before scanning, so anything beyond them is neither read
// nor refused.
constexpr int kNumberFieldChars = 31;

bool IsBlank(QChar c)
{
    return c == ' ' || c == '\t';
}

// The digits of a number field: optional sign, then at least one digit, with only
// blanks and tabs around. Returns the magnitude saturated to 64 bits and the sign.
std::optional<std::pair<bool, std::uint64_t>> ScanNumber(const QString& fieldText, bool bAllowMinus)
{
    const QString text = fieldText.left(kNumberFieldChars);
    int i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    const QChar first = i < text.size() ? text[i] : QChar();
    bool bNegative = false;
    if (first == '+' || first == '-') {
        if (first == '-' && !bAllowMinus)
            return std::nullopt;
        bNegative = first == '-';
        ++i;
    }
    const int digitsStart = i;
    std::uint64_t magnitude = 0;
    // Only ASCII digits count, because isDigit alone would also accept digits of other scripts,
    // whose unicode() minus '0' is not their digit value.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        const std::uint64_t digit = static_cast<std::uint64_t>(text[i].unicode() - '0');
        // The value saturates instead of wrapping: once magnitude*10+digit would pass the 64-bit
        // maximum, the maximum is kept, and the callers then clamp it further to 32 bits.
        magnitude = magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10
                        ? std::numeric_limits<std::uint64_t>::max()
                        : magnitude * 10 + digit;
    }
    if (i == digitsStart)
        return std::nullopt;
    // A value that reads as 0 must begin with the digit 0 itself.
    if (magnitude == 0 && first != '0')
        return std::nullopt;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // Anything but blanks after the digits refuses the field: " 12 " gives 12, while "12a" and "1
    // 2" give nothing.
    if (i != text.size())
        return std::nullopt;
    return std::make_pair(bNegative, magnitude);
}

} // namespace

std::optional<std::int32_t> ParseSignedField(const QString& text)
{
    const auto number = ScanNumber(text, true);
    if (!number)
        return std::nullopt;
    const auto [bNegative, magnitude] = *number;
    // Saturates to 32 bits: "-3000000000" gives INT32_MIN and "3000000000" gives INT32_MAX, and
    // the range check in Number then refuses them.
    if (bNegative)
        return magnitude >= 2147483648ULL ? std::numeric_limits<std::int32_t>::min()
                                           : -static_cast<std::int32_t>(magnitude);
    return magnitude > 2147483647ULL ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(magnitude);
}

std::optional<std::uint32_t> ParseUnsignedField(const QString& text)
{
    const auto number = ScanNumber(text, false);
    if (!number)
        return std::nullopt;
    return number->second > 0xFFFFFFFFULL ? 0xFFFFFFFFu : static_cast<std::uint32_t>(number->second);
}

QString RangeMessage(std::int64_t min, std::int64_t max)
{
    return QString("Please enter an integer between %1 and %2.").arg(min).arg(max);
}

// Leaves the field focused with its text selected, so the user can retype it at once.
void CDataExchange::Fail(QLineEdit* field, const QString& message)
{
    m_bFailed = true;
    m_prompts.Notify(message.toStdString());
    field->setFocus();
    field->selectAll();
}

template <typename T, typename Parse>
void CDataExchange::Number(QLineEdit* field, T& value, T min, T max, Parse parse, const char* formatMessage)
{
    if (m_bFailed)
        return;
    if (!m_bSaveAndValidate) {
        field->setText(QString::number(value));
        return;
    }
    const auto parsed = parse(field->text());
    if (!parsed)
        return Fail(field, formatMessage);
    // A saturated value lands here too: with limits 0..100, "99999999999" parses to 0xFFFFFFFF and
    // gets the range message, not the format message.
    if (*parsed < min || *parsed > max)
        return Fail(field, RangeMessage(min, max));
    value = *parsed;
}

void CDataExchange::Unsigned(QLineEdit* field, std::uint32_t& value, std::uint32_t min, std::uint32_t max)
{
    Number(field, value, min, max, ParseUnsignedField, "Please enter a positive integer.");
}

void CDataExchange::Signed(QLineEdit* field, std::int32_t& value, std::int32_t min, std::int32_t max)
{
    Number(field, value, min, max, ParseSignedField, "Please enter an integer.");
}

void CDataExchange::Text(QLineEdit* field, QString& value, int maxChars)
{
    if (m_bFailed)
        return;
    if (!m_bSaveAndValidate) {
        field->setMaxLength(maxChars);
        field->setText(value);
        return;
    }
    if (field->text().size() > maxChars)
        return Fail(field, QString("Please enter no more than %1 characters.").arg(maxChars));
    value = field->text();
}
