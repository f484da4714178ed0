/*
 * Supplies the objects that reflection tests bind to: Gadget, with getters, setters and methods of
 * many signatures over public data, and Stranger, which is unrelated to it. Tests can set a field
 * directly and read it through a binding, or the other way round, and the counters show how often
 * a method really ran.
 */
#pragma once

#include "base/expr/values/SymbolSource.h"
#include "base/expr/values/ValuePtr.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

#include <string>
#include <vector>

namespace reflectiontest {

// A small scriptable class with a member of every kind the bindings serve.
class Gadget : public SymbolSource {
public:
    float getLevel() const { return level; }
    void setLevel(float value)
    {
        level = value;
        ++writes;
    }
    int getCount() const { return count; }
    void setCount(int value)
    {
        count = value;
        ++writes;
    }
    bool isOn() const { return on; }
    void setOn(bool value) { on = value; }
    const std::string& getLabel() const { return label; }
    void setLabel(const std::string& value) { label = value; }
    const QX::Vector3& getPosition() const { return position; }
    void setPosition(const QX::Vector3& value) { position = value; }
    // Computed on each call and returned by value: a position of (1, 2, 3) gives (3, 2, 1).
    QX::Vector3 getDirection() const { return QX::Vector3(position[2], position[1], position[0]); }
    const QX::Vector4& getColour() const { return colour; }
    void setColour(const QX::Vector4& value) { colour = value; }
    ExprParser::ValuePtr getHandle() const { return handle; }
    void setHandle(ExprParser::ValuePtr value) { handle = value; }

    void bump() { ++bumps; }
    // Replaces the position: (1, 2, 3) with scale 2 stores (2, 4, 6).
    void place(const QX::Vector3& where, float scale) { position = where * scale; }
    float twice(float value) const { return 2.0f * value; }
    std::string join(const std::string& a, int b) const { return a + "#" + std::to_string(b); }
    ExprParser::ValuePtr echo(ExprParser::ValuePtr value) { return value; }

    int getChoice() const { return choice; }
    void setChoice(int value) { choice = value; }
    int getChoiceCount() const { return static_cast<int>(choices.size()); }
    // An index outside the list throws std::out_of_range; a negative one becomes a huge size_t and
    // throws too.
    std::string getChoiceName(int index) const { return choices.at(static_cast<size_t>(index)); }

    float level = 0.0f;
    int count = 0;
    bool on = false;
    std::string label;
    QX::Vector3 position;
    QX::Vector4 colour;
    ExprParser::ValuePtr handle;
    int bumps = 0;
    // Counted by setLevel and setCount only; the other setters leave it alone.
    int writes = 0;
    int choice = 0;
    std::vector<std::string> choices{"Low", "High"};

    // Plain data members reached through proxies.
    float weight = 0.0f;
    int hits = 0;
    bool flag = false;
    std::string note;
};

// Not a Gadget: bindings of Gadget refuse it.
class Stranger : public SymbolSource {
public:
    // Has the same name and type as Gadget's field, so only the class can tell the two apart.
    float level = 0.0f;
};

} // namespace reflectiontest
