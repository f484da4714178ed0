#pragma once

#include "app/propgrid/JOZSubCategoryItem.h"

#include "platform/ui/Font.h"

#include <optional>

// A sub-category with one or two bracketed links in its value column; a
// click on one sends its message to the grid with the category.
class JOZCategoryWithButtonsItem : public JOZSubCategoryItem {
public:
    // The buttons stand this far in from the value column's ends.
    static constexpr int kButtonInset = 3;

    JOZCategoryWithButtonsItem(std::uint32_t identifier, const std::string& name, bool showFirstButton,
                               const char* firstText, const char* secondText, unsigned firstMessage,
                               unsigned secondMessage);

    bool onSetCursor(int x, int y) override;
    void onLButtonDown(int x, int y) override;
    void onLButtonDblClk(int x, int y) override { onLButtonDown(x, y); }
    void drawValueText(platform::ui::Canvas& dc, const platform::ui::Rect& rect) override;

    void setCaption(const std::string& caption) { m_caption = caption; }
    const std::string& getCaption() const { return m_caption; }
    const std::string& getFirstLabel() const { return m_firstLabel; }
    const std::string& getSecondLabel() const { return m_secondLabel; }
    bool showsFirstButton() const { return m_showFirstButton; }

    // Where the buttons are in a row, measured with the link font.
    platform::ui::Rect firstButtonRect(const platform::ui::Rect& row);
    platform::ui::Rect secondButtonRect(const platform::ui::Rect& row);

protected:
    bool overFirstButton(int x, int y);
    bool overSecondButton(int x, int y);

private:
    const platform::ui::Font& linkFont();
    platform::ui::Rect buttonArea(const platform::ui::Rect& row) const;

    bool m_showFirstButton;
    std::string m_caption;
    std::optional<platform::ui::Font> m_linkFont;
    std::string m_firstLabel;
    std::string m_secondLabel;
    unsigned m_firstMessage;
    unsigned m_secondMessage;
};
