/*
 * Parses the frame-range option: empty text means every frame; otherwise the text must be "A-B"
 * with two non-negative integers, A at most B, and B below the movie's length.
 */
#include "app/FrameRange.h"

#include <charconv>

namespace {

bool ParseNumber(const char* begin, const char* end, int& value)
{
    // An empty side, as in "-5" or "3-", is refused. A leading minus also lands here, because the
    // first dash splits the text.
    if (begin == end)
        return false;
    const auto result = std::from_chars(begin, end, value);
    // from_chars must consume the whole side, so "1x-3" fails.
    return result.ec == std::errc() && result.ptr == end && value >= 0;
}

} // namespace

std::optional<CFrameRange> ParseFrameRange(const std::string& text, int length)
{
    // With length 0 this range is {0, -1}, which is empty.
    if (text.empty())
        return CFrameRange {0, length - 1};
    const auto dash = text.find('-');
    if (dash == std::string::npos)
        return std::nullopt;
    CFrameRange range;
    const char* begin = text.data();
    if (!ParseNumber(begin, begin + dash, range.first) || !ParseNumber(begin + dash + 1, begin + text.size(), range.last))
        return std::nullopt;
    if (range.first > range.last || range.last >= length)
        return std::nullopt;
    return range;
}
