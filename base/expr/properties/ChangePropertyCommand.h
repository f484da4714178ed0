#pragma once

#include "base/core/commands/Command.h"
#include "base/expr/values/ValuePtr.h"

#include <memory>
#include <string>

class BaseEventDispatcher;

namespace Commands {

// The undoable change of one published property. Editors never write a
// property directly: they submit this command with the property's handle and
// plain copies of the value before and after.
class ChangePropertyCommand : public Command {
public:
    // The old and new values are copied as plain values (getValue), so later
    // changes of whatever they were read from do not alter the command.
    ChangePropertyCommand(const ExprParser::ValuePtr& property, BaseEventDispatcher* refreshTarget,
                          int refreshArgument, const ExprParser::ValuePtr& oldValue,
                          const ExprParser::ValuePtr& newValue);
    ~ChangePropertyCommand() override;

    // A value the setter refuses is reported on the console, and to the
    // refusal sink when one is given. When the setter stored part of it
    // first, the command stays in the history, so undo restores the value
    // from before; when it stored nothing, the history keeps no step. A
    // refused change changes nothing the document keeps.
    void execute() override;
    void undo() override;
    // "Change <old> To <new>".
    std::string getDescription() const override;
    bool changesDocument() const override { return !m_refused; }
    // Refused, with the property reading as before: a setter that throws
    // before storing anything.
    bool changedNothing() const override { return m_refused && m_unchanged; }

    // Where the reason of a refused new value is written, for the editor
    // that submitted the change to show; shared, since the history may drop
    // the command before the editor reads it.
    void setRefusalSink(std::shared_ptr<std::string> sink) { m_refusalSink = std::move(sink); }

    const ExprParser::ValuePtr& getProperty() const { return m_property; }
    const ExprParser::ValuePtr& getOldValue() const { return m_oldValue; }
    const ExprParser::ValuePtr& getNewValue() const { return m_newValue; }

private:
    // False when the setter refused the value, whose reason is then written
    // to the console.
    bool assignReporting(const ExprParser::ValuePtr& value, std::string* reason = nullptr);

    ExprParser::ValuePtr m_property;
    ExprParser::ValuePtr m_oldValue;
    ExprParser::ValuePtr m_newValue;
    bool m_refused = false;
    bool m_unchanged = false;
    std::shared_ptr<std::string> m_refusalSink;
};

} // namespace Commands
