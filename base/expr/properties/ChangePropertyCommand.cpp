/*
 * Applies a new value to a property through its handle and puts the old one back on undo, both by
 * way of the type's assign. A setter's QXException becomes a false result, from which execute
 * derives the flags that tell the history what to keep.
 */
#include "base/expr/properties/ChangePropertyCommand.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/errors/QXException.h"
#include "base/expr/values/ValuePtrType.h"

namespace Commands {

using ExprParser::ValuePtr;

ChangePropertyCommand::ChangePropertyCommand(const ValuePtr& property, BaseEventDispatcher* refreshTarget,
                                             int refreshArgument, const ValuePtr& oldValue,
                                             const ValuePtr& newValue)
    : Command(Command::kUndoable), m_property(property)
{
    setRefreshTarget(refreshTarget);
    setRefreshArgument(refreshArgument);
    oldValue.getValue(m_oldValue);
    newValue.getValue(m_newValue);
}

ChangePropertyCommand::~ChangePropertyCommand() = default;

bool ChangePropertyCommand::assignReporting(const ValuePtr& value, std::string* reason)
{
    // A handle without a type counts as success although nothing is written, so such a command is
    // never marked refused.
    if (!m_property.getType())
        return true;
    try {
        m_property.getType()->assign(m_property, value);
    } catch (const QXException& e) {
        printConsoleLine(e.what());
        if (reason)
            *reason = e.what();
        return false;
    }
    return true;
}

void ChangePropertyCommand::execute()
{
    std::string reason;
    m_refused = !assignReporting(m_newValue, &reason);
    m_unchanged = false;
    // Reading the property back shows whether the setter stored anything: with old value 5, a
    // refused -1 that leaves 5 sets m_unchanged, while one that leaves 0 does not.
    if (m_refused) {
        ValuePtr now;
        m_property.getValue(now);
        m_unchanged = now.getType() && now.getType()->equals(now, m_oldValue);
    }
    if (m_refused && m_refusalSink)
        *m_refusalSink = reason;
}

void ChangePropertyCommand::undo()
{
    assignReporting(m_oldValue);
}

std::string ChangePropertyCommand::getDescription() const
{
    std::string oldText;
    std::string newText;
    m_oldValue.getString(oldText);
    m_newValue.getString(newText);
    return "Change " + oldText + " To " + newText;
}

} // namespace Commands
