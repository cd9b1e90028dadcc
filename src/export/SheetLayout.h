#pragma once

#include <string>

// Where the frames of a sprite sheet lie: in rows of `columns`, left to right and top to
// bottom, `padding` pixels between them and around them.
struct CSheetLayout
{
    // The largest side of a sheet: what graphics cards and engines load.
    static constexpr int kMaxSide = 16384;

    int columns = 0; // 0: the smallest square grid that holds every frame
    int padding = 2;

    // The grid for `frames` frames: its columns and rows.
    int ColumnsFor(int frames) const;
    int RowsFor(int frames) const;
    // Where frame i's top left corner lies, for frames of width x height.
    int X(int i, int frames, int width) const;
    int Y(int i, int frames, int height) const;
    // The sheet's size for `frames` frames of width x height (64 bits: it may be huge).
    long long Width(int frames, int width) const;
    long long Height(int frames, int height) const;
    // Why such a sheet cannot be made (too large, naming what would fit), or nothing.
    std::string Check(int frames, int width, int height) const;
};
