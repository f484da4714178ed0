#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Width and height of a document's frames, in pixels.
struct FrameSize {
    int width = 0;
    int height = 0;
    bool operator==(const FrameSize&) const = default;
};

// One frame of a cartoon: a 1-bit picture and its display delay.
//
// The bits are kept in the frame-bit layout used wherever a frame is copied
// in or out: rows from top to bottom, each padded to whole 16-bit words, the
// leftmost pixel in the most significant bit, bit 1 white and bit 0 black.
// The padding bits of a row carry nothing; they are kept white so that a
// frame saved twice gives the same bytes.
class CFrameBitmap {
public:
    // An entirely white frame with delay 0. Width and height must be positive.
    CFrameBitmap(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    FrameSize size() const { return {m_width, m_height}; }

    // Hundredths of a second; 0 means the document's default delay applies.
    int delay() const { return m_delay; }
    void setDelay(int delay) { m_delay = delay; }

    // true for white. Coordinates must lie inside the frame.
    bool GetPixel(int x, int y) const;
    void SetPixel(int x, int y, bool white);

    // The frame bits: height() * RowBytes(width()) bytes.
    std::span<const uint8_t> bits() const { return m_bits; }

    // Copies the frame bits into `out`, which must hold bits().size() bytes.
    void GetBits(std::span<uint8_t> out) const;

    // Takes the frame bits from `in`; when `in` is shorter than the frame,
    // the bytes it does not cover keep their pixels. Extra bytes are ignored.
    void SetBits(std::span<const uint8_t> in);

    // Bytes of one padded row of frame bits (S).
    static size_t RowBytes(int width);

    // Bytes of a frame buffer and of a frame record in the document file (N):
    // height * (width / 8 + 2 when width is not a multiple of 16). At least
    // height * RowBytes(width); the bytes past the rows are filler.
    static size_t RecordSize(int width, int height);

private:
    void whitenPadding(size_t fromRow, size_t toRow);

    int m_width;
    int m_height;
    int m_delay = 0;
    size_t m_stride;
    std::vector<uint8_t> m_bits;
};
