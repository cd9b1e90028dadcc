#pragma once

#include <algorithm>
#include <array>
#include <cmath>

// The movie scaled uniformly to fit an output picture and centred in it; where the
// aspects differ, the rest of the output is margin.
struct CMovieFit
{
    int movieWidth = 0, movieHeight = 0; // in movie pixels
    int width = 0, height = 0;           // the output, in its pixels

    // The movie at its own size.
    static CMovieFit Whole(int movieWidth, int movieHeight) { return {movieWidth, movieHeight, movieWidth, movieHeight}; }

    // Output pixels per movie pixel.
    double Scale() const
    {
        return std::min(static_cast<double>(width) / movieWidth, static_cast<double>(height) / movieHeight);
    }
    // Where the movie's left and top edges fall in the output, in its pixels.
    double OffsetX() const { return (width - movieWidth * Scale()) * 0.5; }
    double OffsetY() const { return (height - movieHeight * Scale()) * 0.5; }
    bool IsWhole() const { return width == movieWidth && height == movieHeight; }
    // The movie's rectangle in whole output pixels, rows counted from the bottom (GL's
    // scissor box): left, bottom, width, height.
    std::array<int, 4> MovieBox() const
    {
        const auto left = static_cast<int>(std::lround(OffsetX())), bottom = static_cast<int>(std::lround(OffsetY()));
        return {left, bottom, width - 2 * left, height - 2 * bottom};
    }
};
