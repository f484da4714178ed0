#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "base/core/xml/Element.h"
#include "behaviours/Interpreter.h"

#include <memory>
#include <string>

namespace behaviourtest {

// The interpreter as an evolved-individual file holds it: one "Interpreter"
// element, saved to text and read back through the interpreter factory.
inline std::string interpreterText(Interpreter& interpreter)
{
    struct Holder : LoadableFromXMLBase {
        Interpreter& held;
        explicit Holder(Interpreter& i) : held(i) {}
        void loadFromElement(AdvXMLParser::Element&) override {}
        AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& e) override
        {
            held.saveToXML(e);
            return e;
        }
        std::string getElementName() const override { return "Interpreter"; }
    } holder(interpreter);
    std::string text;
    holder.saveToString(text, false);
    return text;
}

inline std::unique_ptr<Interpreter> interpreterFromText(const std::string& text)
{
    std::unique_ptr<Interpreter> result;
    struct Reader : LoadableFromXMLBase {
        std::unique_ptr<Interpreter>& out;
        explicit Reader(std::unique_ptr<Interpreter>& o) : out(o) {}
        void loadFromElement(AdvXMLParser::Element& e) override { out = Interpreter::createFromXML(e); }
    } reader(result);
    reader.loadFromString(text);
    return result;
}

// The loaded interpreter as the kind K; null when it is another kind.
template <typename K>
std::unique_ptr<K> interpreterAs(const std::string& text)
{
    std::unique_ptr<Interpreter> loaded = interpreterFromText(text);
    if (!dynamic_cast<K*>(loaded.get()))
        return nullptr;
    return std::unique_ptr<K>(static_cast<K*>(loaded.release()));
}

} // namespace behaviourtest
