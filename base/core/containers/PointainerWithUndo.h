#pragma once

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/Command.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/containers/PointainerSet.h"
#include "base/core/containers/TypeName.h"
#include "base/core/containers/UndoablePointainerVector.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

// How the commands below move objects in and out of each kind of container
// and how they name an object in their descriptions.
namespace PointainerWithUndoDetail {

template <typename T>
std::size_t put(UndoablePointainerVector<T>& list, std::size_t index, std::unique_ptr<T>&& element)
{
    return list.insert(index, std::move(element));
}
template <typename T>
std::size_t take(UndoablePointainerVector<T>& list, T* element, std::unique_ptr<T>& out)
{
    return list.release(element, out);
}
// List elements have no name of their own: their class names them.
template <typename T>
std::string describe(UndoablePointainerVector<T>&, T* element)
{
    return getTypeName(typeid(*element));
}
template <typename T>
std::string nameOf(UndoablePointainerVector<T>&, T*)
{
    return std::string();
}

// A set puts an object where its name sorts to, whatever index it had.
template <typename T>
std::size_t put(PointainerSet<T>& set, std::size_t, std::unique_ptr<T>&& element)
{
    return set.add(std::move(element));
}
template <typename T>
std::size_t take(PointainerSet<T>& set, T* element, std::unique_ptr<T>& out)
{
    return set.remove(element, out);
}
template <typename T>
std::string describe(PointainerSet<T>&, T* element)
{
    return getTypeName(typeid(*element)) + "[" + element->getName() + "]";
}
template <typename T>
std::string nameOf(PointainerSet<T>&, T* element)
{
    return element->getName();
}

} // namespace PointainerWithUndoDetail

// An owning container C (an UndoablePointainerVector or a PointainerSet)
// whose adding, removing and renaming of objects are undoable commands for
// the command history. The commands take the plain container, so a class
// may hold a C and still use them.
//
// Ownership: an object that a command has put into the container belongs
// to the container; an object the command has taken out (or not yet put in)
// belongs to the command, which deletes it when it is destroyed holding it.
//
// Notices: a command built with the container's own dispatcher tells it of
// each object entering or leaving, as it happens. Built with any other
// dispatcher, the command keeps that one as its refresh target, which the
// history fires with code 1 after the command ran or was undone. The
// container's owner, when given, is told first.
template <typename C>
class PointainerWithUndo : public C {
public:
    using Container = C;
    using Element = typename C::element_type;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Told of each object entering and leaving the container through the
    // commands, with its index in the container.
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual void elementAdded(Element* /*element*/, std::size_t /*index*/) {}
        virtual void elementRemoved(Element* /*element*/, std::size_t /*index*/) {}
    };

    // What the three commands share: the container, whom to tell, and the
    // object while the command holds it.
    class ElementCommand : public Command {
    public:
        Element* getElement() const { return m_element; }
        // The object while the command owns it, else null.
        Element* getHeldElement() const { return m_held.get(); }
        std::string getDescription() const override { return m_description; }

    protected:
        ElementCommand(C& container, BaseEventDispatcher* dispatcher, Element* element, Owner* owner)
            : Command(Command::kUndoable), m_container(container), m_element(checked(element)), m_owner(owner),
              m_kind(getTypeName(typeid(*element))), m_name(PointainerWithUndoDetail::nameOf(container, element))
        {
            if (dispatcher != nullptr && dispatcher == &container.getDispatcher()) {
                m_containerDispatcher = &container.getDispatcher();
            } else {
                setRefreshTarget(dispatcher);
                setRefreshArgument(1);
            }
        }

        static Element* checked(Element* element)
        {
            if (element == nullptr)
                throw std::invalid_argument("a container command needs an element");
            return element;
        }

        // Puts the held object into the container; on an error the command
        // keeps it and nothing changed.
        void putIn()
        {
            m_index = PointainerWithUndoDetail::put(m_container, m_index, std::move(m_held));
            if (m_owner)
                m_owner->elementAdded(m_element, m_index);
            if (m_containerDispatcher)
                m_containerDispatcher->notifyElementAdded(m_element, false);
        }

        // Takes the object out of the container into the command. An
        // object that is no longer there (its owner dropped it) is left
        // alone: the command never owns what it did not take.
        bool takeOut()
        {
            const std::size_t index = PointainerWithUndoDetail::take(m_container, m_element, m_held);
            if (index == npos)
                return false;
            m_index = index;
            if (m_owner)
                m_owner->elementRemoved(m_element, m_index);
            if (m_containerDispatcher)
                m_containerDispatcher->notifyElementRemoved(m_element);
            return true;
        }

        C& m_container;
        Element* m_element;
        std::unique_ptr<Element> m_held;
        Owner* m_owner;
        typename C::Dispatcher* m_containerDispatcher = nullptr;
        std::size_t m_index = 0;
        // The object's class and name for error texts, and the description,
        // are made when the command is built: the object may be gone by the
        // time they are needed.
        std::string m_kind;
        std::string m_name;
        std::string m_description;
    };

    // Puts a new object into the container at an index (past the end: at
    // the end; a set sorts it by name). Undoing takes it out again.
    class AddElementCommand : public ElementCommand {
    public:
        AddElementCommand(C& container, BaseEventDispatcher* dispatcher, std::unique_ptr<Element> element,
                          std::size_t index, Owner* owner)
            : ElementCommand(container, dispatcher, element.get(), owner)
        {
            this->m_held = std::move(element);
            this->m_index = index;
            this->m_description = "Add " + PointainerWithUndoDetail::describe(container, this->m_element);
        }

        void execute() override
        {
            if (this->m_held)
                this->putIn();
        }
        void undo() override { this->takeOut(); }
    };

    // Takes an object of the container out. Undoing puts it back at its
    // former index.
    class RemoveElementCommand : public ElementCommand {
    public:
        RemoveElementCommand(C& container, BaseEventDispatcher* dispatcher, Element* element, Owner* owner)
            : ElementCommand(container, dispatcher, element, owner)
        {
            this->m_description = "Remove " + PointainerWithUndoDetail::describe(container, element);
        }

        // NotFoundException when the object is not in the container.
        void execute() override
        {
            if (!this->takeOut())
                throw NotFoundException(this->m_kind, this->m_name);
        }
        void undo() override
        {
            if (this->m_held)
                this->putIn();
        }
    };

    // Gives an object of the container another name: it is taken out,
    // renamed and put back where the new name sorts to. Element answers
    // getName() and setName(name).
    class RenameElementCommand : public ElementCommand {
    public:
        RenameElementCommand(C& container, BaseEventDispatcher* dispatcher, Element* element, std::string newName,
                             Owner* owner = nullptr)
            : ElementCommand(container, dispatcher, element, owner), m_oldName(element->getName()),
              m_newName(std::move(newName))
        {
            this->m_description = "Rename " + m_oldName + " To " + m_newName;
        }

        // DuplicateNameException when another object has the new name,
        // NotFoundException when the object is not in the container; both
        // before anything changed.
        void execute() override { rename(m_oldName, m_newName); }
        void undo() override { rename(m_newName, m_oldName); }

        const std::string& getOldName() const { return m_oldName; }
        const std::string& getNewName() const { return m_newName; }

    private:
        void rename(const std::string& from, const std::string& to)
        {
            Element* other = this->m_container.find(to);
            if (other != nullptr && other != this->m_element)
                throw DuplicateNameException(this->m_kind, to);
            if (!this->takeOut())
                throw NotFoundException(this->m_kind, from);
            this->m_element->setName(to);
            try {
                this->putIn();
            } catch (...) {
                // Back under its former name, so the container and the
                // command stay true to each other.
                this->m_element->setName(from);
                if (this->m_held)
                    this->putIn();
                throw;
            }
        }

        std::string m_oldName;
        std::string m_newName;
    };
};
