#pragma once

#include "pelmorra/CFrameBitmap.h"
#include "pelmorra/FloatingSelection.h"
#include "pelmorra/ImageGeometry.h"
#include "pelmorra/Screentone.h"

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

#include <optional>

class CPelmorraDoc;
class ViewHost;

// The drawing view of the cartoon animator, without its window: the current
// frame, the tools and their mouse gestures, the two mouse buttons' colours
// and widths, screentone, onion skin, zoom, the floating selection, the
// clipboard and the frame commands with their one-level undo. The window
// forwards mouse events (in scrolled window pixels) and commands here, then
// shows Compose() at the zoom with the margin, and draws GetOverlay() in
// exclusive-or on top.
class CPelmorraView {
public:
    enum Tool {
        ToolSelect = 0,
        ToolPencil = 1,
        ToolFill = 2,
        ToolLine = 3,
        ToolPolygon = 4,
        ToolRectangle = 5,
        ToolSolidRectangle = 6,
        ToolEllipse = 7,
        ToolSolidEllipse = 8,
        ToolFloating = 9,
    };
    enum class Button { Left, Right };
    enum class Cursor { Default, Drawing, Unchanged };

    static constexpr int kMargin = 2;
    static const platform::ui::Color kPreviousTint;
    static const platform::ui::Color kNextTint;

    CPelmorraView(CPelmorraDoc& doc, ViewHost& host);

    // Back to the initial state for a new or opened document.
    void OnInitialUpdate();

    // --- coordinates -------------------------------------------------------
    int GetZoom() const { return m_zoom; }
    // The zoom from the bar's field (1 or more).
    void SetZoom(int zoom);
    ImagePoint ImageFromWindow(int x, int y) const;
    ImagePoint WindowFromImage(ImagePoint p) const;
    ImagePoint Clamp(ImagePoint p) const;
    // Width and height of the scrolled area in window pixels.
    ImagePoint GetScrollSize() const;
    Cursor CursorAt(int x, int y) const;

    // --- mouse, in scrolled window pixels -----------------------------------
    void OnButtonDown(Button button, int x, int y);
    void OnMouseMove(int x, int y);
    void OnButtonUp(Button button, int x, int y);
    void OnButtonDblClk(Button button, int x, int y);
    void OnLButtonDown(int x, int y) { OnButtonDown(Button::Left, x, y); }
    void OnRButtonDown(int x, int y) { OnButtonDown(Button::Right, x, y); }
    void OnLButtonUp(int x, int y) { OnButtonUp(Button::Left, x, y); }
    void OnRButtonUp(int x, int y) { OnButtonUp(Button::Right, x, y); }
    void OnLButtonDblClk(int x, int y) { OnButtonDblClk(Button::Left, x, y); }
    void OnRButtonDblClk(int x, int y) { OnButtonDblClk(Button::Right, x, y); }
    bool HasCapture() const { return m_capture.has_value(); }

    // --- commands -----------------------------------------------------------
    // Runs a command of PelmorraCommand; false for one the view does not know.
    // A gesture in progress is cancelled first.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;

    // Clipboard: the floating selection as it shows, scaled or turned (tool
    // 9), or the whole frame, as a 24-bit bitmap; a paste or an inserted BMP
    // file floats at the top left.
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnInsertBitmap();
    // Puts the picture on the clipboard when the clipboard can be opened.
    static void CopyToClipboard(const CFrameBitmap& picture);
    // Floats the clipboard's picture at the top left; a failure is told
    // through the host and leaves nothing floating.
    bool PasteFromClipboard();

    // Frames: moves, insert, delete, clear, import, the neighbour merge and
    // the one-level undo and redo of drawing, insertion and deletion.
    void OnPreviousFrame();
    void OnNextFrame();
    // Moves by `step` frames, wrapping around at both ends.
    void MoveBy(int step);
    void GoTo(size_t frame);
    void OnInsertFrame();
    void OnDeleteFrame();
    void OnClearFrame();
    void OnImport();
    void OnNeighbourMerge();
    void OnUndo();
    void OnRedo();

    // --- state --------------------------------------------------------------
    Tool GetTool() const { return m_tool; }
    size_t GetCurrentFrame() const { return m_current; }
    bool GetButtonWhite(Button b) const { return b == Button::Left ? m_leftWhite : m_rightWhite; }
    int GetButtonWidth(Button b) const { return b == Button::Left ? m_leftWidth : m_rightWidth; }
    void SetButtonWidth(Button b, int width);
    int GetScreentone() const { return m_screentone; }
    bool GetTracePrevious() const { return m_tracePrevious; }
    bool GetTraceNext() const { return m_traceNext; }
    const FloatingSelection& GetSelection() const { return m_selection; }
    bool CanUndo() const { return m_canUndo; }
    bool CanRedo() const { return m_canRedo; }

    // --- picture ------------------------------------------------------------
    // The whole image as the view paints it: the onion layer where the frame
    // (with the gesture's preview and the floating selection) is white.
    platform::ui::Image Compose() const;
    const platform::ui::Image& GetOnionLayer() const { return m_onion; }
    // Outline and handle points to draw over the picture in exclusive-or.
    FloatingSelection::Overlay GetOverlay() const;
    // The image rectangle changed since the last call (empty: none).
    ImageRect TakeDirty();

    // What the one-level undo puts back.
    enum class UndoKind {
        Picture = 0,       // the current frame's picture as it was
        DeletedFrame = 1,  // the current frame, deleted
        InsertedFrame = 2, // nothing: a frame was inserted at the current one
    };
    // One-level undo: the current frame before a change, as it shows, with
    // any floating selection in it.
    void SaveUndo(UndoKind kind);

private:
    struct Gesture {
        Button button;
        bool white;
        int width;
        ImagePoint pressedAt; // in window pixels
        // The pointer left the platform's drag rectangle around the press.
        bool dragged = false;
    };

    CFrameBitmap& frame();
    const CFrameBitmap& frame() const;
    ImageRect imageRect() const;
    void invalidate(const ImageRect& r);
    void invalidateAll();
    void rebuildOnion();
    void commitSelection();
    void setTool(Tool tool);
    void refresh();
    void forgetUndo();
    // Deletes the current frame, keeping one frame and a valid index.
    void deleteCurrent();

    // Marks the gesture as a drag once the pointer at (x, y), in window
    // pixels, has left the drag rectangle around the press.
    void noteDrag(int x, int y);
    void pressStep(ImagePoint p);
    void moveStep(ImagePoint p);
    void releaseStep(ImagePoint p);
    void cancelGesture();
    void drawShape(CFrameBitmap& target) const;
    ImageRect shapeBounds() const;
    void selectPress(ImagePoint p);

    CPelmorraDoc& m_doc;
    ViewHost& m_host;

    size_t m_current = 0;
    Tool m_tool = ToolPencil;
    bool m_leftWhite = false;
    bool m_rightWhite = true;
    int m_leftWidth = 2;
    int m_rightWidth = 16;
    int m_zoom = 2;
    bool m_tracePrevious = true;
    bool m_traceNext = true;
    int m_screentone = 0;
    Screentone::Tile m_tile{};

    std::optional<Gesture> m_capture;
    bool m_gestureChanged = false; // the frame was drawn into by the gesture so far
    ImagePoint m_dragStart;
    ImagePoint m_dragEnd;
    ImagePoint m_last;
    int m_dragWidth = -1;
    bool m_dragWhite = false;
    bool m_polygonActive = false;
    bool m_banding = false;

    FloatingSelection m_selection;

    int m_width = 0;
    int m_height = 0;
    platform::ui::Image m_onion;
    std::optional<CFrameBitmap> m_undoImage;
    std::optional<CFrameBitmap> m_redoImage;
    UndoKind m_undoKind = UndoKind::Picture;
    bool m_canUndo = false;
    // A selection that lifted only white saves its undo picture when it is
    // first dragged, not when it is lifted.
    bool m_undoBeforeDrag = false;
    bool m_canRedo = false;

    ImageRect m_dirty;
};
