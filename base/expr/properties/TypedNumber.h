#pragma once

#include <optional>
#include <string>

class MetaXMLElement;

namespace Properties {

// The one reading of a number a person types into a numeric row of the
// property editor (or a number box of the bottom bar), by the row's type: a whole number (the integer kinds), a
// real (the double and decimal kinds, kept in single precision) or an angle
// (a real row whose steps the schema gives in degrees, shown in the scene's
// unit). A text is taken only when it is one number, finite, within the
// type's own range narrowed by the schema's bounds of the row; anything else
// is refused with a sentence that names the row and the text, so the old
// value stays and no later step (simulate, save, export) meets a number it
// cannot use.
class TypedNumber {
public:
    enum class Type { None, Whole, Real, Angle };

    // The largest magnitude of an angle in any unit: its conversion to
    // radians (a revolution is 2 pi of them) stays a finite float.
    static constexpr double kLargestAngle = 5.0e37;

    struct Range {
        double lowest = 0.0;
        double highest = 0.0;
        // The number must lie above `lowest` rather than at or above it.
        bool lowestExcluded = false;
    };

    // Why a text is refused: it reads as no number of the type at all, as
    // one that is not finite, or as one outside the range.
    enum class Fault { None, NotOneNumber, NotFinite, OutOfRange };

    struct Reading {
        // The number, when the text is taken.
        std::optional<double> value;
        Fault fault = Fault::None;
        // Why the text is refused, when it is: "<row> cannot be "<text>": …".
        std::string refusal;
    };

    // The one form of every refusal of a typed row, whoever refuses it (the
    // reading, the object's setter, an expression's parser): the row, the
    // text as typed, and why, on one line.
    static std::string refusalText(const std::string& label, const std::string& text, const std::string& reason);

    static Type typeOf(const MetaXMLElement& definition);
    static Range rangeOf(const MetaXMLElement& definition);
    // The text typed into the row named `label`.
    static Reading read(const MetaXMLElement& definition, const std::string& label, const std::string& text);
    // The same for a box of a type and range of its own (the bottom bar's).
    static Reading read(Type type, const Range& range, const std::string& label, const std::string& text);
};

} // namespace Properties
