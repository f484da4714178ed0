#pragma once

#include <cstdint>
#include <string>
#include <vector>

class JOZPropertyItem;

// Where an auto-complete edit gets its completions and its settings: the
// property editor implements it for expressions. The base gives no
// separators, inserts every character and updates 10 ms after a key.
class QXCAutoCompleteSupplier {
public:
    // A completion of kind kEmphasisedKind is drawn bold in blue.
    static constexpr std::int32_t kEmphasisedKind = 0;
    static constexpr int kDefaultDelayMs = 10;
    static constexpr int kDefaultSecondSetting = 10;

    struct Completion {
        std::string text;
        std::int32_t kind = kEmphasisedKind;
    };

    virtual ~QXCAutoCompleteSupplier() = default;
    // Characters between the segments of a name; typing one also completes.
    virtual std::string getSeparatorChars() const { return {}; }
    // A second character set that the edit does not use.
    virtual std::string getSecondChars() const { return {}; }
    // Fills `completions`, in the order they are shown, for `prefix`;
    // `userData` is the row the edit was given.
    virtual void getCompletions(const std::string& prefix, std::vector<Completion>& completions,
                                JOZPropertyItem* userData, const std::string& textBeforeCaret) = 0;
    // Characters that typing never inserts.
    virtual std::string getNonInsertedChars() const { return {}; }
    // Milliseconds from the last key to the list's update.
    virtual int getDelay() const { return kDefaultDelayMs; }
    // Kept by the edit; no behaviour depends on it.
    virtual int getSecondSetting() const { return kDefaultSecondSetting; }
};
