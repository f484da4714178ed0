/*
 * Lets a member binding, which expects a payload that is its object, work on a value that has no
 * owner of its own. Each handle points to a Cell holding the copied value and a share count. An
 * operation on a handle builds a short-lived Member, whose inner handle pairs the binding with the
 * copy's block, and runs the binding on that. Operations that can change the handle end with
 * writeBack, and those that produce a value pass it through deliver. Questions about the binding
 * alone go straight to it.
 */
#include "base/expr/values/ValueMemberType.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace ExprParser {

// The kept copy and the number of handles sharing it.
struct ValueMemberType::Cell {
    // Starts at 1 for the handle that bindMember returns. It is atomic so that handles sharing the
    // cell can be copied and released on different threads.
    std::atomic<int> shares{1};
    ValuePtr value;
};

// The binding's own handle over the kept copy, made for one operation.
// Whatever the operation makes of that handle is carried back: a handle
// still over the copy must not outlive the share that keeps the copy.
class ValueMemberType::Member {
public:
    // The initialisers rely on the order in which the fields are declared: m_cell comes first,
    // because m_block is read through it. A handle without a cell throws in cellOf, before any
    // words are set.
    Member(const ValueMemberType& type, const ValuePtr& h)
        : m_cell(cellOf(h)), m_block(m_cell->value.getPayloadWord()), m_binding(type.m_binding)
    {
        handle.setTypeWord(m_binding);
        handle.setPayloadWord(m_block);
    }
    // A second Member made by copying would hold another inner handle over a block that neither of
    // them owns.
    Member(const Member&) = delete;
    Member& operator=(const Member&) = delete;
    // The binding's handle owns nothing of the copy; it is dropped without
    // being released.
    ~Member()
    {
        // This also covers a binding that throws: the inner handle still points to the block, and
        // releasing it would destroy data the cell owns. If the payload word differs, the handle
        // holds something of its own and its normal destruction takes care of that.
        if (handle.getPayloadWord() == m_block)
            forget(handle);
    }

    // h follows an operation that may have changed the binding's handle:
    // another binding over the copy (a read-only twin) keeps h's share,
    // anything else (a plain value it turned into) replaces h.
    void writeBack(ValuePtr& h)
    {
        // The usual case: the binding wrote into the block in place, so h already has the right
        // type and cell.
        if (handle.getType() == m_binding && handle.getPayloadWord() == m_block)
            return;
        if (handle.getPayloadWord() == m_block) {
            // Only h's type word is exchanged. Its payload remains the cell, so the share count
            // must not change. An inner handle left without a type leaves h's type as it was.
            if (handle.getType())
                h.setTypeWord(forBinding(handle.getType()));
            forget(handle);
            return;
        }
        // Replacing h can give up the last share and with it the cell. After this point m_cell
        // must not be used; the destructor compares only the m_block word.
        h = std::move(handle);
    }

    // An operation's result that still points into the copy becomes a
    // member handle with a share of its own, then replaces out.
    void deliver(ValuePtr& result, ValuePtr& out)
    {
        if (result.getType() && result.getPayloadWord() == m_block &&
            !dynamic_cast<ValueMemberType*>(result.getType())) {
            result.setTypeWord(forBinding(result.getType()));
            ++m_cell->shares;
        }
        out = std::move(result);
    }

    ValuePtr handle;

private:
    static Cell* cellOf(const ValuePtr& h)
    {
        auto* cell = h.payloadAs<Cell>();
        // A default-constructed or already released handle has no cell, and there is no copy to
        // act on.
        if (!cell)
            throw ValuePtrType::Exception();
        return cell;
    }

    static void forget(ValuePtr& h)
    {
        // Writes both words directly, so that no type is asked to release the payload.
        h.setTypeWord(nullptr);
        h.setPayloadWord(0);
    }

    Cell* m_cell;
    Payload m_block;
    ValuePtrType* m_binding;
};

// The binding is not owned. As instances are kept to the end of the process, the binding type has
// to last as long.
ValueMemberType::ValueMemberType(ValuePtrType* binding) : m_binding(binding) {}

ValueMemberType* ValueMemberType::forBinding(ValuePtrType* binding)
{
    // A type that is already a member type is returned as it is, so wrappers never nest.
    if (auto* member = dynamic_cast<ValueMemberType*>(binding))
        return member;
    static std::mutex lock;
    // Kept, like the types in it, to the end of the process.
    static auto* const kTypes = new std::map<ValuePtrType*, ValueMemberType*>;
    // Lookup and creation happen under one lock. Otherwise two threads could each create an
    // instance for the same binding.
    std::lock_guard guard(lock);
    ValueMemberType*& type = (*kTypes)[binding];
    // If the creation throws, the map keeps a null entry, and the next call for this binding tries
    // again.
    if (!type)
        type = new ValueMemberType(binding);
    return type;
}

// Returns the null value when there is no binding, the value has no type, or the copy has no
// payload. Otherwise the returned handle holds the first share of a new cell.
ValuePtr ValueMemberType::bindMember(ValuePtrType* binding, const ValuePtr& value)
{
    ValuePtr h;
    if (!binding || !value.getType())
        return h;
    // The unique_ptr frees the cell if copying the value or a later step throws, and on the early
    // return below.
    auto cell = std::make_unique<Cell>();
    cell->value = value;
    // A vector without a block of its own reads as zeros; the member needs
    // a block to act on.
    if (!cell->value.getPayloadWord() && cell->value.getType()->isVector(cell->value))
        cell->value.getType()->setVector3(cell->value, cell->value.getType()->getVector3(cell->value));
    // With no object at all the member has nothing to act on.
    if (!cell->value.getPayloadWord())
        return h;
    // The type is looked up while the unique_ptr still owns the cell, since creating a type can
    // throw. Ownership passes to the handle only in the next statement.
    h.setTypeWord(forBinding(binding));
    h.setPayloadPointer(cell.release());
    return h;
}

ValuePtr& ValueMemberType::getValue(ValuePtr& out, const ValuePtr& h)
{
    Member member(*this, h);
    // The binding fills a local handle, so out is not touched if the binding throws.
    ValuePtr result;
    m_binding->getValue(result, member.handle);
    member.deliver(result, out);
    return out;
}

float ValueMemberType::getReal(const ValuePtr& h)
{
    // Pure reads skip writeBack: nothing the binding does to the inner handle reaches h.
    Member member(*this, h);
    return m_binding->getReal(member.handle);
}

int ValueMemberType::getInt(const ValuePtr& h)
{
    Member member(*this, h);
    return m_binding->getInt(member.handle);
}

bool ValueMemberType::getBool(const ValuePtr& h)
{
    Member member(*this, h);
    return m_binding->getBool(member.handle);
}

std::string& ValueMemberType::getString(std::string& out, const ValuePtr& h)
{
    Member member(*this, h);
    return m_binding->getString(out, member.handle);
}

const float* ValueMemberType::getVector3(const ValuePtr& h)
{
    // If the binding answers with a pointer into the kept copy, that pointer lasts only as long as
    // some handle holds a share.
    Member member(*this, h);
    return m_binding->getVector3(member.handle);
}

const float* ValueMemberType::getVector4(const ValuePtr& h)
{
    Member member(*this, h);
    return m_binding->getVector4(member.handle);
}

void ValueMemberType::setReal(ValuePtr& h, float value)
{
    Member member(*this, h);
    // What the binding writes into the block is seen by every handle that shares the cell, because
    // copying a handle does not copy the value. If the binding throws, writeBack is skipped and h
    // keeps its type and share.
    m_binding->setReal(member.handle, value);
    member.writeBack(h);
}

void ValueMemberType::setInt(ValuePtr& h, int value)
{
    Member member(*this, h);
    m_binding->setInt(member.handle, value);
    member.writeBack(h);
}

void ValueMemberType::setBool(ValuePtr& h, bool value)
{
    Member member(*this, h);
    m_binding->setBool(member.handle, value);
    member.writeBack(h);
}

void ValueMemberType::setString(ValuePtr& h, const std::string& text)
{
    Member member(*this, h);
    m_binding->setString(member.handle, text);
    member.writeBack(h);
}

void ValueMemberType::setVector3(ValuePtr& h, const float* xyz)
{
    Member member(*this, h);
    m_binding->setVector3(member.handle, xyz);
    member.writeBack(h);
}

int ValueMemberType::getKind() const
{
    // Answers the binding's kind, so the kind does not tell a member handle from a plain handle of
    // the binding; a dynamic_cast to this class does.
    return m_binding->getKind();
}

ValuePtrType* ValueMemberType::getValueType(const ValuePtr& h)
{
    Member member(*this, h);
    return m_binding->getValueType(member.handle);
}

Payload ValueMemberType::getPayload(const ValuePtr& h)
{
    Member member(*this, h);
    return m_binding->getPayload(member.handle);
}

bool ValueMemberType::isVector(const ValuePtr& h)
{
    Member member(*this, h);
    return m_binding->isVector(member.handle);
}

Payload ValueMemberType::castObject(SymbolSource* object)
{
    // The caller supplies the object, so no kept copy is involved and no Member is needed.
    return m_binding->castObject(object);
}

ValuePtr& ValueMemberType::bind(ValuePtr& out, SymbolSource* object)
{
    return m_binding->bind(out, object);
}

const ValuePtr& ValueMemberType::getDefaultValue(const QXData::ValuePtrData* declaration)
{
    return m_binding->getDefaultValue(declaration);
}

bool ValueMemberType::isFunction() const
{
    return m_binding->isFunction();
}

bool ValueMemberType::isWritable() const
{
    return m_binding->isWritable();
}

int ValueMemberType::getArgumentCount(const ValuePtr& h)
{
    Member member(*this, h);
    return m_binding->getArgumentCount(member.handle);
}

bool ValueMemberType::isReadable() const
{
    return m_binding->isReadable();
}

ValuePtr& ValueMemberType::makeInitialValue(ValuePtr& out, const QXData::ValuePtrData& declaration,
                                            SymbolSource* scope, bool resolveNames, std::string* textToClear)
{
    return m_binding->makeInitialValue(out, declaration, scope, resolveNames, textToClear);
}

SymbolSource* ValueMemberType::getSymbolSource(const ValuePtr& h)
{
    Member member(*this, h);
    return m_binding->getSymbolSource(member.handle);
}

std::string& ValueMemberType::getExpressionText(std::string& out, const ValuePtr& h)
{
    Member member(*this, h);
    return m_binding->getExpressionText(out, member.handle);
}

int ValueMemberType::getChoiceCount(const ValuePtr& h)
{
    Member member(*this, h);
    return m_binding->getChoiceCount(member.handle);
}

std::string& ValueMemberType::getChoiceName(std::string& out, const ValuePtr& h, int index)
{
    Member member(*this, h);
    return m_binding->getChoiceName(out, member.handle, index);
}

Payload ValueMemberType::clonePayload(const ValuePtr& source)
{
    // The copied handle gets the same cell pointer. With one handle the count goes from 1 to 2,
    // and the cell survives until both are released. A handle without a cell passes its zero word
    // on.
    if (auto* cell = source.payloadAs<Cell>())
        ++cell->shares;
    return source.getPayloadWord();
}

void ValueMemberType::releasePayload(ValuePtr& h)
{
    auto* cell = h.payloadAs<Cell>();
    // The word is cleared before the share is given up, so releasing the same handle again finds
    // no cell and does not count down twice.
    h.setPayloadWord(0);
    // The decrement and the test are one atomic step, so just one of several threads releasing at
    // once sees zero and deletes the cell. That also destroys the kept value.
    if (cell && --cell->shares == 0)
        delete cell;
}

void ValueMemberType::loadFromElement(ValuePtr& h, const AdvXMLParser::Element& element)
{
    Member member(*this, h);
    m_binding->loadFromElement(member.handle, element);
    member.writeBack(h);
}

void ValueMemberType::saveToElement(const ValuePtr& h, AdvXMLParser::Element& element)
{
    Member member(*this, h);
    m_binding->saveToElement(member.handle, element);
}

bool ValueMemberType::isReference() const
{
    return m_binding->isReference();
}

void ValueMemberType::makeReadOnlyReference(ValuePtr& h)
{
    Member member(*this, h);
    // A binding that switches to a read-only twin over the same block makes writeBack move h to
    // the twin's member type, with the cell and its share kept.
    m_binding->makeReadOnlyReference(member.handle);
    member.writeBack(h);
}

void ValueMemberType::makeWritableReference(ValuePtr& h)
{
    Member member(*this, h);
    m_binding->makeWritableReference(member.handle);
    member.writeBack(h);
}

void ValueMemberType::assignReferenced(ValuePtr& h, const ValuePtr& source)
{
    Member member(*this, h);
    m_binding->assignReferenced(member.handle, source);
    member.writeBack(h);
}

void ValueMemberType::makeReadOnly(ValuePtr& h)
{
    Member member(*this, h);
    m_binding->makeReadOnly(member.handle);
    member.writeBack(h);
}

void ValueMemberType::assign(ValuePtr& h, const ValuePtr& source)
{
    Member member(*this, h);
    m_binding->assign(member.handle, source);
    member.writeBack(h);
}

bool ValueMemberType::equals(const ValuePtr& a, const ValuePtr& b)
{
    Member member(*this, a);
    // Only a is unwrapped. b reaches the binding unchanged, so when it is a member handle too, it
    // answers through its own type.
    return m_binding->equals(member.handle, b);
}

void ValueMemberType::addAssign(ValuePtr& a, const ValuePtr& b)
{
    Member member(*this, a);
    m_binding->addAssign(member.handle, b);
    member.writeBack(a);
}

void ValueMemberType::subtractAssign(ValuePtr& a, const ValuePtr& b)
{
    Member member(*this, a);
    m_binding->subtractAssign(member.handle, b);
    member.writeBack(a);
}

void ValueMemberType::multiplyAssign(ValuePtr& a, const ValuePtr& b)
{
    Member member(*this, a);
    m_binding->multiplyAssign(member.handle, b);
    member.writeBack(a);
}

void ValueMemberType::powerAssign(ValuePtr& a, const ValuePtr& b)
{
    Member member(*this, a);
    m_binding->powerAssign(member.handle, b);
    member.writeBack(a);
}

void ValueMemberType::absolute(ValuePtr& a)
{
    Member member(*this, a);
    m_binding->absolute(member.handle);
    member.writeBack(a);
}

ValuePtr& ValueMemberType::call1(ValuePtr& out, const ValuePtr& h, const ValuePtr& argument)
{
    Member member(*this, h);
    ValuePtr result;
    // The arguments are passed on as they are; only the handle being called is replaced by the
    // inner one.
    m_binding->call1(result, member.handle, argument);
    member.deliver(result, out);
    return out;
}

ValuePtr& ValueMemberType::call2(ValuePtr& out, const ValuePtr& h, const ValuePtr& argument1,
                                 const ValuePtr& argument2)
{
    Member member(*this, h);
    ValuePtr result;
    m_binding->call2(result, member.handle, argument1, argument2);
    member.deliver(result, out);
    return out;
}

void ValueMemberType::assertEqual(const ValuePtr& a, const ValuePtr& b, double tolerance)
{
    Member member(*this, a);
    m_binding->assertEqual(member.handle, b, tolerance);
}

const std::type_info& ValueMemberType::getTypeId() const
{
    // Like getKind, this reports the binding's identity and not that of the wrapper.
    return m_binding->getTypeId();
}

} // namespace ExprParser
