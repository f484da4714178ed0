#pragma once

#include "app/propgrid/autocomplete/QXCAutoCompleteSupplier.h"

namespace Properties {

// Completions of the expression language for the property editor's
// expression rows: names the current symbol resolver knows, seen from the
// first object of the engine's property selection, and the variables the
// text itself declares. One instance serves the whole process.
class AutoCompleteSupplier : public QXCAutoCompleteSupplier {
public:
    static constexpr int kDelayMs = 1000;
    static constexpr int kSecondSetting = 20;
    // The kinds of the completions handed to the edit: names of objects
    // (drawn emphasised) and members of a class.
    static constexpr std::int32_t kNameKind = kEmphasisedKind;
    static constexpr std::int32_t kMemberKind = 1;

    // Made on first use.
    static AutoCompleteSupplier& instance();

    std::string getSeparatorChars() const override;
    std::string getSecondChars() const override;
    // Nothing without a resolver on the resolver stack.
    void getCompletions(const std::string& prefix, std::vector<Completion>& completions, JOZPropertyItem* userData,
                        const std::string& wholeText) override;
    int getDelay() const override { return kDelayMs; }
    int getSecondSetting() const override { return kSecondSetting; }

private:
    AutoCompleteSupplier() = default;
};

} // namespace Properties
