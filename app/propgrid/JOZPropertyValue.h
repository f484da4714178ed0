#pragma once

#include "app/propgrid/PropertyStorage.h"
#include "platform/ui/Rect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::ui {
class Canvas;
class Font;
} // namespace platform::ui

class JOZPropertyLook;

// Binds a row of the property grid to a typed variable: the owner's, or one
// the value makes and owns. It turns the variable into the text the row
// shows and the editors edit, reads edited text back, draws itself in the
// value cell (or lets its look draw it), and carries option texts and an
// enumeration's names. Numbers are written and read the same in every
// locale. A value counts the rows that hold it and deletes itself when the
// last one releases it, so it is always made with new.
class JOZPropertyValue {
public:
    // The kinds by type code.
    static constexpr int kCStringType = 1;
    static constexpr int kStringType = 2;
    static constexpr int kBoolType = 3;
    static constexpr int kIntType = 4;
    static constexpr int kUnsignedType = 5;
    static constexpr int kDoubleType = 6;
    static constexpr int kFloatType = 7;
    static constexpr int kShortType = 8;
    static constexpr int kUnsignedShortType = 9;
    static constexpr int kCharType = 10;
    static constexpr int kEnumType = 11;
    static constexpr int kLastBasicType = kEnumType;

    // The texts of a Boolean without options of its own.
    static constexpr const char* kFalseText = "False";
    static constexpr const char* kTrueText = "True";

    // Left inset of the text in the value cell.
    static constexpr int kTextInset = 2;

    JOZPropertyValue(std::uint32_t identifier, int kind);
    JOZPropertyValue(const JOZPropertyValue&) = delete;
    JOZPropertyValue& operator=(const JOZPropertyValue&) = delete;
    virtual ~JOZPropertyValue();

    // Draws into the cell; callers set the canvas's font and text colour.
    virtual void draw(platform::ui::Canvas& dc, const platform::ui::Rect& cell, bool selected, bool enabled);
    virtual std::string getText() const;
    virtual void setText(const std::string& text);
    // The area the text takes in the cell, measured in the font when one is
    // given, else in the canvas's.
    virtual platform::ui::Rect getTextRect(platform::ui::Canvas& dc, const platform::ui::Font* font,
                                           const platform::ui::Rect& cell) const;
    // Owned: a fresh variable of the kind with its initial value (the given
    // one is ignored); not owned: the given variable, which must be of the
    // kind's type (std::invalid_argument otherwise). A variable the value
    // owned before is freed.
    virtual void setStorage(PropertyStorage storage, bool owned);

    // An option of kind 1 that owns its text, with the next position as its
    // identifier; the name keeps the first number given for it.
    void addOption(const std::string& text, int number);
    int getOptionCount() const { return static_cast<int>(m_options.size()); }
    // A Boolean without options gets "False" (0) and "True" (1) first.
    // Throws std::out_of_range for a position that holds no option.
    JOZPropertyValue* getOption(int index) const;
    const std::map<std::string, int>& getNames() const { return m_names; }

    // The value owns the look and points it back at itself.
    void setLook(std::unique_ptr<JOZPropertyLook> look);
    JOZPropertyLook* getLook() const { return m_look.get(); }

    std::uint32_t getID() const { return m_identifier; }
    int getType() const { return m_kind; }
    bool ownsStorage() const { return m_ownsStorage; }
    const PropertyStorage& storage() const { return m_storage; }

    // A mixed value of the basic kinds stands for several objects that
    // disagree: it shows no text, whatever its variable holds, until a text
    // is set.
    void setMixed(bool mixed) { m_mixed = mixed; }
    bool isMixed() const { return m_mixed; }

    // 0x00BBGGRR, written by the row before every drawing.
    void setTextColor(std::uint32_t color) { m_textColor = color; }
    std::uint32_t getTextColor() const { return m_textColor; }

    void addRef() { ++m_refCount; }
    // Deletes the value when the count comes to 0.
    void release();
    int refCount() const { return m_refCount; }

protected:
    // Binds the variable of a kind whose variable type is T.
    template <class T>
    void bindStorage(PropertyStorage storage, bool owned, T initial);
    // Writes the text into the area from its left edge, on one line,
    // centred vertically, cut with "..." when too long.
    static void drawCellText(platform::ui::Canvas& dc, const platform::ui::Rect& area, const std::string& text);
    // The cell from its inset to the end of the text in the font.
    platform::ui::Rect measuredTextRect(platform::ui::Canvas& dc, const platform::ui::Font* font,
                                        const platform::ui::Rect& cell) const;

private:
    void makeBoolOptions() const;
    int findOption(const std::string& text) const;

    int m_kind;
    PropertyStorage m_storage;
    std::shared_ptr<void> m_ownedVariable;
    std::map<std::string, int> m_names;
    mutable std::vector<std::unique_ptr<JOZPropertyValue>> m_options;
    std::uint32_t m_identifier;
    std::unique_ptr<JOZPropertyLook> m_look;
    bool m_ownsStorage = false;
    bool m_mixed = false;
    int m_refCount = 0;
    std::uint32_t m_textColor = 0;
};

template <class T>
void JOZPropertyValue::bindStorage(PropertyStorage storage, bool owned, T initial)
{
    if (!owned && !std::holds_alternative<std::monostate>(storage) && !std::holds_alternative<T*>(storage))
        throw std::invalid_argument("a variable of another type for a property value of type code " +
                                    std::to_string(m_kind));
    m_ownedVariable.reset();
    m_storage = std::monostate{};
    m_ownsStorage = owned;
    if (owned) {
        auto variable = std::make_shared<T>(std::move(initial));
        m_storage = variable.get();
        m_ownedVariable = std::move(variable);
    } else if (std::holds_alternative<T*>(storage)) {
        m_storage = storage;
    }
}
