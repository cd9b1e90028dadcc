#pragma once

#include <optional>
#include <string>

// An inclusive range of movie frames.
struct CFrameRange
{
    int first = 0;
    int last = -1; // empty when last < first
};

// Parses "A-B" (0 <= A <= B < length); without text, the whole movie. Returns nothing
// for text that is not such a range.
std::optional<CFrameRange> ParseFrameRange(const std::string& text, int length);
