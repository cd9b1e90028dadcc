/*
 * Parses option values so that the whole text must be consumed: ParseInt is the base that
 * ParseSize and the fraction and decimal forms of ParseFrameRate build on, and the frame rate is
 * always stored reduced to lowest terms.
 */
#include "app/CliValues.h"

#include "export/MovieFormat.h"

#include <charconv>
#include <cmath>
#include <numeric>

bool ParseInt(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Empty text and trailing characters both fail: "12x" parses 12 but stops short of the end.
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool ParseSize(const std::string& text, int& width, int& height)
{
    const auto x = text.find('x');
    // "640x480" splits at the first 'x' into 640 and 480; "x480" fails on its empty width.
    return x != std::string::npos && ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height)
           && width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

bool ParseScale(const std::string& text, double& scale)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, scale);
    // from_chars accepts "inf" and "nan", so isfinite is what refuses them.
    return !text.empty() && result.ec == std::errc() && result.ptr == end && std::isfinite(scale) && scale > 0;
}

bool ParseFrameRate(const std::string& text, CFrameRate& rate)
{
    int numerator = 0, denominator = 1;
    if (const auto slash = text.find('/'); slash != std::string::npos) {
        if (!ParseInt(text.substr(0, slash), numerator) || !ParseInt(text.substr(slash + 1), denominator))
            return false;
    } else if (const auto point = text.find('.'); point != std::string::npos) {
        const std::string whole = text.substr(0, point), places = text.substr(point + 1);
        // "29.97" becomes 2997 over 10 to the number of places, 100; ".5" reads as 5 over 10.
        if (places.empty() || places.size() > 3 || places.find_first_not_of("0123456789") != std::string::npos
            || !ParseInt(whole + places, numerator))
            return false;
        denominator = static_cast<int>(std::pow(10, places.size()));
    } else if (!ParseInt(text, numerator)) {
        return false;
    }
    // Refuses zero or negative parts, including a zero denominator from "30/0".
    if (numerator <= 0 || denominator <= 0)
        return false;
    // Reduces to lowest terms: "1.50" gives 150/100, then 3/2; "60/2" gives 30/1.
    const int divisor = std::gcd(numerator, denominator);
    rate = {numerator / divisor, denominator / divisor};
    return true;
}
