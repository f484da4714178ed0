#pragma once

#include "pelmorra/CFrameBitmap.h"
#include "pelmorra/ImageGeometry.h"

#include <array>
#include <optional>
#include <vector>

// A rectangle of a frame lifted into a 1-bit bitmap of its own, which floats
// above the frame until it is committed (stamped back). In the scale modes
// the bitmap is stretched into a target rectangle; in the rotate and free
// modes it is mapped through four corners.
class FloatingSelection {
public:
    enum Mode { Scale = 0, ProportionalScale = 1, Rotate = 2, Free = 3 };
    enum Handle {
        None = 0,
        Inside = 1,
        TopLeft = 2,
        Top = 3,
        TopRight = 4,
        Left = 5,
        Right = 6,
        BottomLeft = 7,
        Bottom = 8,
        BottomRight = 9,
        Shown = 10, // a rotate or free drag has ended and the result is shown
    };
    static constexpr int kHandleHalf = 2;

    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    bool scaleMode() const { return m_mode == Scale || m_mode == ProportionalScale; }

    // A selection floats while its source rectangle is not empty.
    bool IsFloating() const { return !m_source.empty(); }

    // Lifts `band` (normalised) out of the frame: the bitmap takes its pixels
    // (white where the band reaches past the frame) and the frame turns white
    // there. Returns false, lifting nothing, for an empty band.
    bool Lift(const ImageRect& band, CFrameBitmap& frame);
    // Floats `bitmap` at the top left, as shown (a paste or an inserted file).
    void Place(CFrameBitmap bitmap);
    // Stamps the selection into the frame and stops floating; does nothing
    // when none floats. Returns whether it stamped.
    bool Commit(CFrameBitmap& frame);
    // Stops floating without stamping (a cut); Picture() keeps what it showed.
    void Drop();

    // The handle under an image point, or None.
    Handle HitTest(ImagePoint p) const;
    // A handle drag: starts at `start` (clamped by the caller), moves to
    // unclamped points, ends with EndDrag.
    void BeginDrag(Handle handle, ImagePoint start);
    void DragTo(ImagePoint p);
    void EndDrag();
    bool dragging() const { return m_dragging; }
    Handle handle() const { return m_handle; }

    // Draws the selection as the view shows it (in the rotate and free
    // modes only its outline shows while a corner or the inside is dragged).
    void Show(CFrameBitmap& scratch) const;

    // The bitmap (size of the source rectangle) when one floats.
    const CFrameBitmap* bitmap() const { return IsFloating() ? &*m_bitmap : nullptr; }
    // The picture as the selection shows it, scaled, rotated or distorted:
    // the bitmap stretched to the target rectangle, or mapped through the
    // corners onto white over their bounding box. Once the selection stops
    // floating, the picture it showed last. None before the first lift or
    // paste, or when the corners enclose no pixel.
    std::optional<CFrameBitmap> Picture() const;

    const ImageRect& source() const { return m_source; }
    const ImageRect& target() const { return m_target; }
    const std::array<ImagePoint, 4>& corners() const { return m_corners; }
    ImagePoint centre() const { return m_centre; }
    float angle() const { return m_angle; }

    // The outline and handle points the view draws over the picture.
    struct Overlay {
        std::vector<ImagePoint> outline; // closed
        std::vector<ImagePoint> handles;
    };
    Overlay GetOverlay() const;
    // Outline and handles of a rubber band in the current mode.
    Overlay BandOverlay(const ImageRect& band) const;

private:
    void resetTo(const ImageRect& source);
    std::optional<CFrameBitmap> shownPicture() const;
    void renderCorners(CFrameBitmap& frame, ImagePoint origin = {}) const;
    void renderScaled(CFrameBitmap& frame, bool whiteFirst) const;
    void updateCorners();
    std::vector<ImagePoint> rectHandles(const ImageRect& r) const;

    Mode m_mode = Scale;
    ImageRect m_source;
    ImageRect m_target;
    std::array<ImagePoint, 4> m_corners{};
    ImagePoint m_centre;
    ImagePoint m_sourceCentre;
    float m_angle = 0.0f;
    Handle m_handle = None;
    bool m_dragging = false;
    ImagePoint m_dragStart;
    std::optional<CFrameBitmap> m_bitmap;
    std::optional<CFrameBitmap> m_lastPicture; // what it showed when it stopped floating
};
