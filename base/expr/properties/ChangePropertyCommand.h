#pragma once

#include "base/core/commands/Command.h"
#include "base/expr/values/ValuePtr.h"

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

    // A value the setter refuses is reported on the console and the command
    // stays in the history: the user sees why nothing changed, and undo still
    // restores the value from before.
    void execute() override;
    void undo() override;
    // "Change <old> To <new>".
    std::string getDescription() const override;

    const ExprParser::ValuePtr& getProperty() const { return m_property; }
    const ExprParser::ValuePtr& getOldValue() const { return m_oldValue; }
    const ExprParser::ValuePtr& getNewValue() const { return m_newValue; }

private:
    void assignReporting(const ExprParser::ValuePtr& value);

    ExprParser::ValuePtr m_property;
    ExprParser::ValuePtr m_oldValue;
    ExprParser::ValuePtr m_newValue;
};

} // namespace Commands
