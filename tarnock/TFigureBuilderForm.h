#pragma once

#include "tarnock/FigureTypeTable.h"
#include "tarnock/TFigure.h"
#include "tarnock/TNameForm.h"
#include "platform/ui/Image.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class TMainForm;

// The figure builder without any window system: a working figure type drawn
// segment by segment, with its working figure, one level of undo, the
// figure-type files and Add To Animation. The window in tarnock/gui forwards
// every event to the handler of the same name and shows what the state says.
class TFigureBuilderForm {
public:
    struct Links {
        // Shows the name form modally; the user edits its text.
        std::function<void(TNameForm&)> ShowNameForm;
        // Moves the mouse pointer to a point of the drawing area, in its own pixels.
        std::function<void(int, int)> SetMousePos;
        std::function<void()> Show;
        std::function<void()> Hide;
    };

    static constexpr const char* kCaption = "Stick Figure Builder";
    static constexpr const char* kTooManySegments = "you cannot add any more figure segments";
    static constexpr const char* kTooManyTypes = "you cannot add any more figure types";
    static constexpr const char* kNameTaken = "a figure type with that name already exists";
    static constexpr const char* kSelectStart = "select a starting handle";
    static constexpr const char* kClickToAdd = "click to add";
    static constexpr const char* kSelectAttach = "select a handle to attach segment";
    static constexpr int kDesignedAreaWidth = 321;
    static constexpr int kDesignedAreaHeight = 305;

    explicit TFigureBuilderForm(TMainForm& main);

    Links& links() { return m_links; }
    TNameForm& NameForm() { return m_nameForm; }

    // ---- set-up (creation and "New")
    void Initialize();
    // The main window's "&Edit": its table entry 0 holds the type to edit.
    void EditFigureType();
    // The main window's "Create Figure Type": shown as it was left.
    void ShowBuilder();

    // ---- tool buttons
    void AddLineClick() { StartAdding(SegmentLine); }
    void AddCircleClick() { StartAdding(SegmentCircle); }
    void ToggleKindClick();
    void ThicknessClick(int position);
    void StaticClick();
    void DeleteClick();
    void DuplicateClick();

    // ---- menus
    void New1Click() { Initialize(); }
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void AddToAnimation1Click();
    void Close1Click();
    void Undo1Click();
    void EditMode1Click();

    // ---- drawing area (its pixels)
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    // The window's new client size.
    void FormResize(int clientWidth, int clientHeight);

    // ---- steps
    // False (with the reason shown) when nothing was opened.
    bool OpenFigure(const std::filesystem::path& file);
    // False (with the reason shown) when the file was not written.
    bool SaveFigureTypeAs(const std::filesystem::path& file);

    // ---- state the window shows
    const TFigureType& WorkingType() const { return m_types[0]; }
    const TFigure& WorkingFigure() const { return m_figure; }
    const std::vector<bool>& StaticFlags() const { return m_static; }
    int Selected() const { return m_selected; }
    bool EditMode() const { return m_editMode; }
    const std::filesystem::path& FileName() const { return m_fileName; }
    const std::string& UndoCaption() const { return m_undoCaption; }
    bool UndoEnabled() const { return m_undoEnabled; }
    bool SegmentButtonsEnabled() const { return !m_choosingStart && !m_placing && !m_duplicating; }
    bool CrossCursor() const { return m_choosingStart || m_placing || m_duplicating; }
    bool ChoosingStart() const { return m_choosingStart; }
    bool Placing() const { return m_placing; }
    bool Duplicating() const { return m_duplicating; }
    bool Visible() const { return m_visible; }
    const std::string& Status() const { return m_status; }
    int ThicknessPosition() const { return m_thickness; }
    const platform::ui::Image& DrawingImage() const { return m_image; }
    // Changes whenever the drawing area's picture changes.
    int Revision() const { return m_revision; }

private:
    struct UndoCopy {
        TFigureType type;
        TFigure figure;
        int selected = 0;
        std::vector<bool> flags;
    };

    TFigureType& Type() { return m_types[0]; }
    void StartAdding(std::uint8_t kind);
    void AssignUndo(const char* caption);
    void DisplaySegmentData();
    void EraseFigure();
    void DrawFigure();
    void Redraw();
    void DrawGeneralSegment(platform::ui::Canvas& canvas, TFloatPoint from, TFloatPoint to, std::uint8_t kind);
    // The handle a press at (x, y) lands on, or -1 for none.
    int PressedHandle(int x, int y) const;
    void CopyPoseIntoType();
    void PlaceFigureAtCentre();
    void TakeStaticBytes();
    void Inform(const std::string& text) const;
    void ShowError(const std::string& text) const;

    TMainForm& m_main;
    Links m_links;
    TNameForm m_nameForm;
    FigureTypeTable m_types; // entry 0: the working type
    TFigure m_figure;
    std::vector<bool> m_static;
    int m_selected = 0;
    std::int16_t m_hold = kHitNothing;
    TFloatPoint m_lastPoint;
    bool m_pendingMove = false;
    bool m_choosingStart = false;
    bool m_placing = false;
    int m_startHandle = 0;
    std::uint8_t m_newKind = SegmentLine;
    bool m_duplicating = false;
    float m_dupDx = 0.0f;
    float m_dupDy = 0.0f;
    bool m_editMode = false;
    bool m_visible = false;
    std::filesystem::path m_fileName;
    UndoCopy m_undo;
    std::string m_undoCaption = "Undo";
    bool m_undoEnabled = false;
    std::string m_status;
    int m_thickness = 5;
    platform::ui::Image m_image{kDesignedAreaWidth, kDesignedAreaHeight};
    int m_revision = 0;
};
