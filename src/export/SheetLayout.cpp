/*
 * Computes the grid of a sprite sheet: its columns and rows for a frame count, each frame's corner
 * and the sheet's size. It also checks that the sheet stays within the largest side, and when it
 * does not, says what would fit.
 */
#include "export/SheetLayout.h"

#include <algorithm>
#include <cmath>

// With no set columns this takes the smallest square: 10 frames give floor(sqrt 10) = 3, raised to
// 4 since 3 x 3 < 10. Zero frames still give one column, and set columns are capped at the frame
// count.
int CSheetLayout::ColumnsFor(int frames) const
{
    if (columns > 0)
        return std::min(columns, std::max(frames, 1));
    auto side = static_cast<int>(std::sqrt(static_cast<double>(frames)));
    while (static_cast<long long>(side) * side < frames)
        ++side;
    return std::max(side, 1);
}

int CSheetLayout::RowsFor(int frames) const
{
    const int across = ColumnsFor(frames);
    // The count is rounded up and at least 1: 10 frames in 4 columns give 3 rows.
    return std::max((frames + across - 1) / across, 1);
}

int CSheetLayout::X(int i, int frames, int width) const
{
    return padding + i % ColumnsFor(frames) * (width + padding);
}

int CSheetLayout::Y(int i, int frames, int height) const
{
    return padding + i / ColumnsFor(frames) * (height + padding);
}

long long CSheetLayout::Width(int frames, int width) const
{
    // Padding lies on both sides of every cell: 4 columns of 100-pixel frames with padding 2 give
    // 4 x 102 + 2 = 410.
    return static_cast<long long>(ColumnsFor(frames)) * (width + padding) + padding;
}

long long CSheetLayout::Height(int frames, int height) const
{
    return static_cast<long long>(RowsFor(frames)) * (height + padding) + padding;
}

std::string CSheetLayout::Check(int frames, int width, int height) const
{
    if (padding < 0 || padding > 256)
        return "a padding from 0 to 256 pixels";
    const long long sheetWidth = Width(frames, width), sheetHeight = Height(frames, height);
    if (sheetWidth <= kMaxSide && sheetHeight <= kMaxSide)
        return {};
    // What fits: as many frames as the largest grid of this frame size holds, or these
    // frames at the largest size of the movie's shape that fits the grid.
    const long long across = std::max((kMaxSide - padding) / std::max(width + padding, 1), 0);
    const long long down = std::max((kMaxSide - padding) / std::max(height + padding, 1), 0);
    // A set column count is capped at what one row of the largest sheet holds.
    const long long fitting = columns > 0 ? std::min<long long>(columns, across) * down : across * down;
    // Example: 100 frames of 2000x1000 with padding 2 make a 10 x 10 grid 20022 wide. Across is
    // 16382 / 2002 = 8 and down is 16382 / 1002 = 16, so 128 frames fit. The room is 16382 / 10 -
    // 2 = 1636.2 each way, which scales by min(0.818, 1.636) to 1636x818.
    const double roomX = (kMaxSide - padding) / static_cast<double>(ColumnsFor(frames)) - padding;
    const double roomY = (kMaxSide - padding) / static_cast<double>(RowsFor(frames)) - padding;
    const double scale = std::min(roomX / width, roomY / height);
    const auto side = [scale](int size) { return std::to_string(std::max(0, static_cast<int>(size * scale))); };
    return "a sprite sheet of " + std::to_string(frames) + " frames of " + std::to_string(width) + "x"
           + std::to_string(height) + " pixels would be " + std::to_string(sheetWidth) + "x"
           + std::to_string(sheetHeight) + ", beyond " + std::to_string(kMaxSide) + " pixels a side: "
           + std::to_string(fitting) + " frames of this size fit, or these frames at " + side(width) + "x"
           + side(height) + " pixels";
}
