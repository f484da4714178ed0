#pragma once

#include "app/controls/CImageButton.h"
#include "app/controls/CSizingControlBarGEx.h"
#include "app/controls/ImageButtonLook.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MainFrameInterface;

namespace platform::ui {
class CommandTarget;
class DockPane;
class Panel;
class SizeWatch;
class Widget;
} // namespace platform::ui

// The "Main Toolbar" pane: one row of bitmap buttons that send main-frame
// commands, or as many rows as the pane's width needs (docked at the left or
// right edge, one column, or as many side by side as the pane's height
// needs), with one set of buttons for a scene and another for a character
// being edited.
class ButtonPanel {
public:
    static constexpr const char* kCaption = "Main Toolbar";
    static constexpr int kButtonSize = 32;
    static constexpr int kButtonStep = 34;
    static constexpr int kSeparatorId = 137;
    static constexpr unsigned kSeparatorBitmap = 747;
    static constexpr unsigned kVerticalSeparatorBitmap = 746;
    static constexpr int kSeparatorOffset = 2;
    static constexpr int kHorizontalSeparatorWidth = 2;
    static constexpr int kHorizontalSeparatorStep = 8;
    static constexpr int kVerticalSeparatorHeight = 1;
    static constexpr int kVerticalSeparatorStep = 7;
    // The bar's size: 32 pixels an entry plus this, by 42.
    static constexpr int kBarLengthExtra = 2;
    static constexpr int kBarThickness = 42;
    // The dock bars of the left and right edges, where the bar stands upright.
    static constexpr int kLeftDockBarId = 59420;
    static constexpr int kRightDockBarId = 59421;
    // The buttons' extra styles.
    static constexpr unsigned kPushLikeCheckStyle = 0x1002;
    static constexpr unsigned kPushLikeStyle = 0x1000;
    static constexpr unsigned kPlainStyle = 0;
    // The buttons' own window style: owner-drawn and bitmap.
    static constexpr unsigned kBitmapStyle = 0x80;

    // A button of a set (its tooltip, command, extra style and bitmaps), or
    // (id 0) a separator.
    struct ButtonSpec {
        std::string name;
        int id = 0;
        unsigned style = 0;
        ImageButtonLook::BitmapSet bitmaps;
    };
    // The sets of a scene and of a character being edited, in order; the
    // frame makes them from its command table. No set: no buttons.
    void setButtonSets(std::vector<ButtonSpec> sceneSet, std::vector<ButtonSpec> characterSet);
    const std::vector<ButtonSpec>& sceneSet() const { return m_sceneSet; }
    const std::vector<ButtonSpec>& characterSet() const { return m_characterSet; }

    // Where the entries of the bar go. Lying, they run along one row; one
    // that does not fit in `width` starts the next row below. Upright (docked
    // at the left or right edge), they run down one column; one that does not
    // fit in `height` starts the next column to the right. Lines stand a
    // button step apart; none wraps while the room holds no button at all
    // (the pane not laid out yet). A separator that would open a line is
    // hidden: the line's start separates already.
    enum class EntryKind { Button, Separator };
    struct Place {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        bool shown = true;
        constexpr bool operator==(const Place&) const = default;
    };
    struct Lines {
        std::vector<Place> places;
        int count = 1;
    };
    static Lines planRows(const std::vector<EntryKind>& entries, int width);
    static Lines planColumns(const std::vector<EntryKind>& entries, int height);

    // Every size of the docking bar, written by updateBarSize.
    struct BarSize {
        int width = 0;
        int height = 0;
    };
    struct BarSizes {
        BarSize horizontal;
        BarSize vertical;
        BarSize floating;
        BarSize minimumHorizontal;
        BarSize minimumVertical;
        BarSize minimumFloating;
    };

    ButtonPanel();
    ~ButtonPanel();
    ButtonPanel(const ButtonPanel&) = delete;
    ButtonPanel& operator=(const ButtonPanel&) = delete;

    // Makes the bar inside `parent`, with no buttons; false when it exists.
    bool create(platform::ui::Widget& parent, int controlId);
    platform::ui::DockPane* pane() const { return m_pane.get(); }
    CSizingControlBarGEx* bar() const { return m_pane.get(); }
    // The frame asked for the document kind; null: no buttons.
    void setMainFrame(MainFrameInterface* frame) { m_frame = frame; }
    // Where the buttons send their ids (the frame's command route).
    void setCommandTarget(CImageButton::CommandTarget target) { m_commandTarget = std::move(target); }

    // The set of the frame's current document kind, made again.
    void rebuildButtons();
    void clearButtons();
    void addButton(const ButtonSpec& spec);
    void addSeparator();

    // The dock bar the bar sits in (0 while floating or at the top or bottom).
    // A change lays the buttons out again for the new orientation.
    void setDockBarId(int dockBarId);
    int dockBarId() const { return m_dockBarId; }
    // Upright at the left or right edge; floating, the bar lies whatever
    // edge it came from.
    bool isVertical() const
    {
        return !isFloating() && (m_dockBarId == kLeftDockBarId || m_dockBarId == kRightDockBarId);
    }
    // Floating, the bar is one row of the set's length, whatever the room.
    bool isFloating() const;
    void OnSize(int cx, int cy);
    void layoutButtons();
    void updateBarSize();
    const BarSizes& barSizes() const { return m_sizes; }

    // Buttons and separators in display order.
    const std::vector<std::unique_ptr<CImageButton>>& buttons() const { return m_buttons; }
    // The tooltip texts the bar shows, in display order.
    std::vector<std::string> tooltips() const;
    // The command states from the frame's route: enabled, disabled, checked.
    void OnUpdateCmdUI(platform::ui::CommandTarget& target);

private:
    void placeButton(CImageButton& button, const Place& place);
    // Both orientations step alike; only the separators' length and step
    // and which axis the lines run along differ.
    static Lines planLines(const std::vector<EntryKind>& entries, int room, bool upright);
    // The bar's rows, or upright its columns, in the room its pane now gives.
    Lines lines() const;
    std::vector<EntryKind> entries() const;
    // The one row a floating bar is, from its first button to its last.
    int floatingRowLength() const;
    // The length of the bar's own area inside the pane along its lines: the
    // width lying, the height upright.
    int lineRoom() const;

    std::unique_ptr<CSizingControlBarGEx> m_pane;
    std::unique_ptr<platform::ui::Panel> m_client;
    std::unique_ptr<platform::ui::SizeWatch> m_sizeWatch;
    std::vector<std::unique_ptr<CImageButton>> m_buttons;
    MainFrameInterface* m_frame = nullptr;
    std::vector<ButtonSpec> m_sceneSet;
    std::vector<ButtonSpec> m_characterSet;
    CImageButton::CommandTarget m_commandTarget;
    BarSizes m_sizes;
    int m_dockBarId = 0;
    bool m_isCreated = false;
};
