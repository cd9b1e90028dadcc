/*
 * Checks that OutlineMask turns a width by height byte mask into polygons whose even-odd interiors
 * cover exactly the set pixels. Mask builds a mask from text rows where '#' is set. Covered
 * samples every pixel centre against each returned polygon with the local Inside test. Hand-made
 * shapes also fix the polygon count per case, while seeded random masks check coverage only.
 */
#include "model/MaskOutline.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Whether the point lies inside the polygon by the even-odd rule.
bool Inside(const std::vector<CGridPoint>& polygon, double x, double y)
{
    bool bInside = false;
    // j trails i by one and starts at the last vertex, so each edge, including the closing one, is
    // tested once.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const CGridPoint& a = polygon[i];
        const CGridPoint& b = polygon[j];
        // Only edges that straddle the line through y count, so b.y never equals a.y in the
        // division; each crossing right of the point flips the parity.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / static_cast<double>(b.y - a.y) + a.x)
            bInside = !bInside;
    }
    return bInside;
}

// The mask the polygons cover, pixel centre by pixel centre; -1 where two overlap.
std::vector<int> Covered(const std::vector<std::vector<CGridPoint>>& polygons, int width, int height)
{
    // 0 is uncovered and 1 is covered once; a second cover gives -1, which matches no mask byte,
    // so overlapping polygons fail the comparison.
    std::vector<int> covered(static_cast<std::size_t>(width * height), 0);
    for (const auto& polygon : polygons)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int& pixel = covered[static_cast<std::size_t>(y * width + x)];
                // Centres at half steps never lie on an edge between integer grid points, so no
                // tie arises.
                if (Inside(polygon, x + 0.5, y + 0.5))
                    pixel = pixel ? -1 : 1;
            }
    return covered;
}

std::vector<std::uint8_t> Mask(const std::vector<std::string>& rows)
{
    std::vector<std::uint8_t> mask;
    for (const std::string& row : rows)
        for (const char c : row)
            mask.push_back(c == '#');
    return mask;
}

} // namespace

TEST(MaskOutline, EachPieceIsOnePolygonThatCoversExactlyItsPixels)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        std::size_t polygons;
    };
    const Case cases[] = {
        {"one pixel", {"#"}, 1},
        {"two squares", {"##..##", "##..##"}, 2},
        {"a ring with a hole", {"#####", "#...#", "#.#.#", "#...#", "#####"}, 2}, // the dot in the middle is a piece
        {"corners touching", {"#.", ".#"}, 2},
        {"a letter with two holes", {"####.", "#..#.", "####.", "#..##", "#####"}, 1},
        {"nothing", {"...", "..."}, 0},
        {"a sieve", {"#########", "#.#.#.#.#", "#########", "#.#.#.#.#", "#########"}, 1},
        {"holes at one corner", {"#####", "#.#.#", "##.##", "#.#.#", "#####"}, 1},
    };
    for (const Case& c : cases) {
        const int width = static_cast<int>(c.rows[0].size()), height = static_cast<int>(c.rows.size());
        const auto mask = Mask(c.rows);
        const auto polygons = OutlineMask(mask, width, height);
        // Holes add no polygon, as the letter with two holes shows; the ring's lone centre dot is
        // a piece of its own.
        EXPECT_EQ(polygons.size(), c.polygons) << c.name;
        const auto covered = Covered(polygons, width, height);
        for (std::size_t p = 0; p < mask.size(); ++p)
            EXPECT_EQ(covered[p], mask[p]) << c.name << " pixel " << p;
    }
    // A square's polygon has its four corners only.
    const auto square = OutlineMask(Mask({"###", "###"}), 3, 2);
    ASSERT_EQ(square.size(), 1u);
    // Four vertices rather than one per unit edge: straight runs along the border are merged.
    EXPECT_EQ(square[0].size(), 4u);

    // Random masks, any shape of pieces and holes.
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        const int width = 24, height = 17;
        std::vector<std::uint8_t> mask(static_cast<std::size_t>(width * height));
        for (auto& pixel : mask)
            pixel = random() % 100 < 55;
        const auto covered = Covered(OutlineMask(mask, width, height), width, height);
        for (std::size_t p = 0; p < mask.size(); ++p)
            ASSERT_EQ(covered[p], mask[p]) << "round " << round << " pixel " << p;
    }
}
