#pragma once

// The ring of pixels kept around the changed area of a multisampled picture drawn over in part
// (the software drivers write some samples of the pixels just outside a scissor's edge; the
// rendering APIs keep the ring's samples before the area is drawn and put them back after): its
// rectangles, cut to the picture, and where each one goes in a small store that holds the ring
// alone. The rows below and above the area go into the store's first rows at their own x; the
// columns left and right of it are cut into pieces of the store's remaining height, set side by
// side above those rows. A store of the size for one picture's size takes any ring of it.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Fast {

// The rectangle x0, y0, x1, y1 of the picture, kept at storeX, storeY of the store.
struct SampleRingPiece {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int storeX = 0, storeY = 0;
};

constexpr int kSampleRingPixels = 1;     // the ring's width around the area
constexpr int kSampleRingPieceRows = 62;  // the store's rows for the columns' pieces (at most)

inline int SampleRingPieceRows(int pictureHeight) {
    return std::max(1, std::min(kSampleRingPieceRows, pictureHeight));
}

inline uint32_t SampleRingStoreWidth(uint32_t pictureWidth, uint32_t pictureHeight) {
    const int h = static_cast<int>(pictureHeight);
    const int pieceRows = SampleRingPieceRows(h);
    const int columns = 2 * kSampleRingPixels * ((h + pieceRows - 1) / pieceRows);
    return static_cast<uint32_t>(std::max({static_cast<int>(pictureWidth), columns, 1}));
}

inline uint32_t SampleRingStoreHeight(uint32_t pictureHeight) {
    return static_cast<uint32_t>(2 * kSampleRingPixels + SampleRingPieceRows(static_cast<int>(pictureHeight)));
}

// The pieces of the ring around the area x, y, width, height of a picture of w x h pixels (the
// area and the picture in the same frame of coordinates; an empty area has no ring).
inline std::vector<SampleRingPiece> SampleRingPieces(int w, int h, int x, int y, int width, int height) {
    std::vector<SampleRingPiece> pieces;
    if (width <= 0 || height <= 0) {
        return pieces;
    }
    constexpr int r = kSampleRingPixels;
    const int x0 = x, y0 = y, x1 = x + width, y1 = y + height;
    const int pieceRows = SampleRingPieceRows(h);
    int column = 0;
    auto add = [&](int ax0, int ay0, int ax1, int ay1, int storeRow) {
        ax0 = std::clamp(ax0, 0, w);
        ax1 = std::clamp(ax1, 0, w);
        ay0 = std::clamp(ay0, 0, h);
        ay1 = std::clamp(ay1, 0, h);
        if (ax1 <= ax0 || ay1 <= ay0) {
            return;
        }
        if (storeRow >= 0) {
            pieces.push_back({ax0, ay0, ax1, ay1, ax0, storeRow});
            return;
        }
        for (int py = ay0; py < ay1; py += pieceRows) {
            pieces.push_back({ax0, py, ax1, std::min(py + pieceRows, ay1), column, 2 * r});
            column += ax1 - ax0;
        }
    };
    add(x0 - r, y0 - r, x1 + r, y0, 0);
    add(x0 - r, y1, x1 + r, y1 + r, r);
    add(x0 - r, y0, x0, y1, -1);
    add(x1, y0, x1 + r, y1, -1);
    return pieces;
}

}  // namespace Fast
