/*
 * Checks how the one-pixel ring around an area is cut into pieces and packed into a small store.
 * Each case counts how often the pieces touch each pixel of the picture and of the store, then
 * compares the picture's counts with the ring worked out directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fast/SampleRing.h"

namespace {

// For areas in the middle, at the picture's edges and corners, taller than the store's rows, and
// for pictures narrower or shorter than the store would want: the pieces cover exactly the ring's
// pixels inside the picture, once each, and each lands in the store inside it without overlapping
// another.
TEST(SampleRing, PiecesCoverTheRingOnceAndFitTheStoreApart) {
    struct Case {
        const char* what;
        // The area itself; the ring lies one pixel outside it. It may start below 0 or end past
        // the picture.
        int w, h, x, y, width, height;
    };
    const Case cases[] = {
        {"in the middle", 640, 480, 300, 200, 30, 60},
        {"at the lower left corner", 640, 480, 0, 0, 20, 10},
        {"at the upper right corner", 640, 480, 600, 450, 40, 30},
        {"the whole picture", 320, 240, 0, 0, 320, 240},
        {"reaching past the picture", 320, 240, -5, 200, 100, 100},
        {"taller than the store's rows", 640, 480, 10, 5, 30, 470},
        {"a picture shorter than the store's rows", 64, 20, 10, 3, 20, 10},
        {"a narrow tall picture", 3, 500, 1, 0, 1, 500},
        {"one pixel", 16, 16, 7, 7, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int sw = static_cast<int>(Fast::SampleRingStoreWidth(c.w, c.h));
        const int sh = static_cast<int>(Fast::SampleRingStoreHeight(c.h));
        // Keeps the store small: for 640x480 at most 704 * 64 = 45056 pixels, against 307200 in
        // the picture.
        EXPECT_LE(static_cast<long>(sw) * sh, static_cast<long>(c.w + 64) * 64);
        std::vector<int> picture(static_cast<size_t>(c.w) * c.h), store(static_cast<size_t>(sw) * sh);
        for (const Fast::SampleRingPiece& p : Fast::SampleRingPieces(c.w, c.h, c.x, c.y, c.width, c.height)) {
            // Asserted before counting, since a piece out of range would write outside the vectors
            // below.
            ASSERT_TRUE(p.x0 >= 0 && p.y0 >= 0 && p.x1 <= c.w && p.y1 <= c.h && p.x0 < p.x1 && p.y0 < p.y1);
            ASSERT_TRUE(p.storeX >= 0 && p.storeY >= 0 && p.storeX + p.x1 - p.x0 <= sw && p.storeY + p.y1 - p.y0 <= sh)
                << "piece at " << p.storeX << "," << p.storeY << " in a " << sw << "x" << sh << " store";
            for (int y = p.y0; y < p.y1; y++) {
                for (int x = p.x0; x < p.x1; x++) {
                    picture[static_cast<size_t>(y) * c.w + x]++;
                    store[static_cast<size_t>(p.storeY + y - p.y0) * sw + p.storeX + x - p.x0]++;
                }
            }
        }
        int wrong = 0, overlapping = 0;
        for (int y = 0; y < c.h; y++) {
            for (int x = 0; x < c.w; x++) {
                const bool inOuter = x >= c.x - 1 && x < c.x + c.width + 1 && y >= c.y - 1 && y < c.y + c.height + 1;
                const bool inArea = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
                // The area at 7,7 of one pixel has a ring of 3 * 3 - 1 = 8 pixels. An area as
                // large as the picture has none inside it, so each count must stay 0.
                wrong += picture[static_cast<size_t>(y) * c.w + x] != (inOuter && !inArea ? 1 : 0) ? 1 : 0;
            }
        }
        // A 0 is fine, as the store may have room left.
        for (int n : store) {
            overlapping += n > 1 ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(overlapping, 0);
    }
    // An area without width has no ring, although the formula above would give it 2 by 7 pixels.
    EXPECT_TRUE(Fast::SampleRingPieces(64, 64, 10, 10, 0, 5).empty());
}

}  // namespace
