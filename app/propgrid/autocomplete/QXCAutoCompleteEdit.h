#pragma once

// The folder app/propgrid/autocomplete holds completion while typing: the
// supplier interface the grid's rows carry (`QXCAutoCompleteSupplier`), the
// edit that asks it after a one-shot window timer and offers the completions
// of the name at the caret (`QXCAutoCompleteEdit`), the floating list it shows
// them in without giving it the focus (`QXCAutoCompleteList`) and the list box
// that draws each entry in a style of its own (`CFontStyleListBox`, over
// `PopupListBox`).

#include "app/propgrid/autocomplete/QXCAutoCompleteSupplier.h"
#include "platform/ui/editing/TextEditField.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class ChildWindow;
} // namespace platform::ui

class QXCAutoCompleteList;

// An edit that offers completions of the word at the caret in a list
// floating under it, asked of its supplier a moment after the last key.
// Tab completes (or asks at once), Enter and Right take the entry, the
// moving keys move in the list and Escape closes it.
class QXCAutoCompleteEdit : public platform::ui::TextEditField {
public:
    static constexpr unsigned kUpdateTimerId = 1;
    static constexpr int kMaximumRows = 25;
    // The list is this many characters wider than its longest entry, each
    // row is drawn this much higher than a character, and the whole list is
    // this much higher than its rows.
    static constexpr int kExtraWidthChars = 3;
    static constexpr int kRowPadding = 4;
    static constexpr int kListPadding = 3;
    static constexpr const char* kDefaultWordChars =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$";

    QXCAutoCompleteEdit(platform::ui::Widget& parent, int controlId, Options options);
    ~QXCAutoCompleteEdit() override;

    // Copies the supplier's settings (none: no separators, every character
    // inserted, a 10 ms delay); the user data is handed back to it.
    void setSupplier(QXCAutoCompleteSupplier* supplier, JOZPropertyItem* userData);
    QXCAutoCompleteSupplier* supplier() const { return m_supplier; }
    JOZPropertyItem* userData() const { return m_userData; }
    const std::string& separatorChars() const { return m_separatorChars; }
    const std::string& wordChars() const { return m_wordChars; }
    const std::string& nonInsertedChars() const { return m_nonInsertedChars; }
    int delay() const { return m_delay; }
    int secondSetting() const { return m_secondSetting; }
    void setReplaceWord(bool replace) { m_replaceWord = replace; }

    virtual void getCompletions(const std::string& prefix, std::vector<QXCAutoCompleteSupplier::Completion>& out,
                                const std::string& textBeforeCaret);
    void updateList(bool forced);
    void acceptSelection(bool hide);
    void hideList();
    bool isListVisible() const;
    QXCAutoCompleteList& list() const { return *m_list; }
    bool updatePending() const;

    // Keys that the completion leaves alone (Enter without a list, Escape
    // without one, …) go here before the field's own handling; true keeps
    // them from the field.
    void onOtherKey(std::function<bool(const KeyPress& key)> handler) { m_otherKey = std::move(handler); }

    // The text with CR LF line ends, in and out.
    void setCrLfText(const std::string& text);
    std::string crLfText() const;
    int textLength() const;
    int textWidth(const std::string& text) const;

    // The name around a caret at `s`: the word and separator characters
    // ending there, the word characters starting there, the word and
    // separator characters starting there, and the name's last segment.
    struct Scan {
        std::string prefix;
        std::string word;
        std::string wordAndSeparators;
        std::string last;
    };
    static Scan scanAt(const std::string& text, int s, const std::string& wordChars,
                       const std::string& separatorChars);
    // The characters that accepting at `s` replaces.
    struct Range {
        int start = 0;
        int end = 0;
        constexpr bool operator==(const Range&) const = default;
    };
    static Range replacedRange(const std::string& text, int s, const std::string& wordChars,
                               const std::string& separatorChars);

private:
    bool handleKey(const KeyPress& key);
    bool handleCharacter(const std::string& character);

    JOZPropertyItem* m_userData = nullptr;
    QXCAutoCompleteSupplier* m_supplier = nullptr;
    std::unique_ptr<QXCAutoCompleteList> m_list;
    std::string m_separatorChars;
    std::string m_wordChars = kDefaultWordChars;
    std::string m_nonInsertedChars;
    int m_secondSetting = QXCAutoCompleteSupplier::kDefaultSecondSetting;
    int m_delay = QXCAutoCompleteSupplier::kDefaultDelayMs;
    bool m_replaceWord = true;
    // Runs the one-shot update timer.
    std::unique_ptr<platform::ui::ChildWindow> m_timerHost;
    std::function<bool(const KeyPress&)> m_otherKey;
};
