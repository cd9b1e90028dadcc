#pragma once

// A point in scene coordinates: movie pixels, origin at the movie centre, y upward.
struct CTxPoint
{
    double x = 0.0;
    double y = 0.0;

    bool operator==(const CTxPoint&) const = default;
};
