/*
 * Implements one node of a hierarchical state machine as the editor, the loader, scripts and the
 * frame buffer see it. Sub-states, transitions and variables form a tree that the node owns, while
 * transitions find their targets by name and are linked afterwards by setParentRecursively.
 * Reading fills a separate state first, and takeContentOf moves the result over once the read has
 * succeeded, so a failed read leaves the node as it was. While a runtime state is attached,
 * symbols, drawing and buffering use its live values; otherwise they fall back to the stored data
 * or do nothing.
 */
#include "behaviours/State.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/persist/FileProject.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/containers/TypeName.h"
#include "base/core/persist/ValuePtrAttribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/properties/PointainerVectorType.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/bindings/PrimitiveProxyType.h"
#include "base/expr/bindings/PrimitiveROProxyType.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/StandardTypes.h"
#include "behaviours/BehaviourBox.h"
#include "behaviours/BehaviourFileFormat.h"
#include "behaviours/BehaviourLoadHelpers.h"
#include "behaviours/BehaviourReadScope.h"
#include "behaviours/DiagramColours.h"
#include "behaviours/DiagramGeometry.h"
#include "behaviours/DrawingContext.h"
#include "behaviours/FSMEditView.h"
#include "behaviours/StateMachineEditorClient.h"
#include "behaviours/NameTableLoader.h"
#include "behaviours/StateMachineState.h"
#include "scene/model/document/World.h"

#include <algorithm>
#include <memory>

namespace QXData {

namespace {

using VariablesType = Properties::PointainerVectorType<VariableDataOwner::Variables, Properties::GetPropertySource>;

// File lookups pass both types to findImportPathWithFallback; a lookup that fails is reported
// under the second one.
const char* const kStateImportType = "StateImport";
const char* const kBehaviourImportType = "BehaviourImport";

} // namespace

// The runtime state and the buffer slot are not taken over from the source. Parent pointers are
// copied as they stand, so a copied sub-state still points to the parent of its original until
// setParentRecursively runs on the copy.
State::State(const State& other)
    : LoadableFromXMLStrict(other),
      GuiBaseElement(other),
      PropertySource(other),
      HasBufferedBool(other),
      VariableDataOwner(),
      m_name(other.m_name),
      m_refNames(other.m_refNames),
      m_fileName(other.m_fileName),
      m_isFileReference(other.m_isFileReference),
      m_isDeactivated(other.m_isDeactivated),
      m_decomposition(other.m_decomposition),
      m_history(other.m_history),
      m_entryCode(other.m_entryCode),
      m_duringCode(other.m_duringCode),
      m_exitCode(other.m_exitCode),
      m_transitions(other.m_transitions),
      m_initialTransitions(other.m_initialTransitions),
      m_subStates(other.m_subStates),
      m_bounds(other.m_bounds),
      m_sp(other.m_sp),
      m_parent(other.m_parent),
      m_inheritedTag(other.m_inheritedTag)
{
    // The variable owner base starts empty, and the copy gets a new ValuePtrData per variable, so
    // that both states own their variables separately.
    for (const auto& variable : other.getVariables())
        getVariables().add(std::make_unique<ValuePtrData>(*variable));
}

State::~State()
{
    // The runtime state is told while this object's members still exist.
    if (m_runtimeState)
        m_runtimeState->forgetData();
    releaseBufferSlot();
}

// Can be called repeatedly: once the slot is kNoSlot, a further call returns at once.
void State::releaseBufferSlot()
{
    if (m_bufferSlot == kNoSlot)
        return;
    // Without a world there is no frame buffer to unregister from; the slot number is forgotten
    // all the same.
    if (World* world = World::getInstance())
        world->getFrameBuffer().unregisterBool(m_bufferSlot);
    m_bufferSlot = kNoSlot;
}

void State::setName(const std::string& name)
{
    // This test has to come before the duplicate check: with an unchanged name, the search among
    // the siblings would find this very state and throw.
    if (name == m_name)
        return;
    // Transitions find their target among the siblings by name, so a
    // sibling's name would send them to the wrong state.
    if (m_parent && m_parent->findSubState(name))
        throw DuplicateNameException(kKindName, name);
    m_name = name;
    // Siblings and the parent's initial transitions refer to this state by name, so they are
    // updated after m_name has changed. A root has no siblings and skips both the check and this
    // step.
    if (m_parent)
        m_parent->refreshTargetNames();
}

// For a state that is no file reference this only stores the name. For a reference it also reads
// the file and replaces the content.
void State::setFileName(const std::string& name)
{
    const std::string oldName = m_fileName;
    // The new name must be in place before the load: readFromElement copies m_fileName into the
    // state it fills and takes it back from there, so a name set later would be missing during the
    // read.
    m_fileName = name;
    if (!m_isFileReference)
        return;
    try {
        std::string path;
        if (!FileProject::getInstance().findImportPathWithFallback(kStateImportType, kBehaviourImportType, name, path))
            throw NotFoundException(kBehaviourImportType, name);
        load(path);
    } catch (const QXException& error) {
        // A reference to a file that cannot be read keeps its old file; the
        // user reads why on the console.
        printConsoleLine(error.what());
        m_fileName = oldName;
    }
}

// Passes the tag down the tree but stops at file references, whose subtrees keep the tag they were
// read with.
void State::setInheritedTag(int tag)
{
    m_inheritedTag = tag;
    for (State& subState : m_subStates)
        if (!subState.m_isFileReference)
            subState.setInheritedTag(tag);
}

// Compares names exactly and returns the first match in list order, or null. Deactivated
// sub-states are found too.
State* State::findSubState(const std::string& name)
{
    for (State& subState : m_subStates)
        if (subState.m_name == name)
            return &subState;
    return nullptr;
}

// Rebuilds the links of the whole subtree from the target names that the transitions hold. The
// sub-state lists must be complete before the call, since a name that is not found yields a null
// target.
void State::setParentRecursively(State* parent)
{
    m_parent = parent;
    // Outgoing transitions lead to siblings, so their targets are looked up in the parent. A root
    // has none to look in, and its outgoing transitions keep the endpoints they have.
    if (m_parent)
        for (Transition& transition : m_transitions)
            transition.setEndpoints(this, m_parent->findSubState(transition.getResultantStateID()), false);
    // Initial transitions lead from this state to one of its own sub-states, hence the lookup in
    // this state and the flag true.
    for (Transition& transition : m_initialTransitions)
        transition.setEndpoints(this, findSubState(transition.getResultantStateID()), true);
    for (State& subState : m_subStates)
        subState.setParentRecursively(this);
}

// Identifies the sub-state by address, not by name; a pointer that is not in the list changes
// nothing.
void State::removeSubState(State* state)
{
    auto found = m_subStates.begin();
    while (found != m_subStates.end() && &*found != state)
        ++found;
    if (found == m_subStates.end())
        return;
    // The erase destroys the sub-state together with its outgoing transitions. From here on the
    // pointer serves only as an address to compare with.
    m_subStates.erase(found);
    // Transitions that lead to the removed state can sit in two places, the initial transitions
    // here and the outgoing ones of the remaining siblings. Left in place, they would keep a
    // pointer to a destroyed state.
    m_initialTransitions.remove_if([state](const Transition& t) { return t.getTarget() == state; });
    for (State& subState : m_subStates)
        subState.m_transitions.remove_if([state](const Transition& t) { return t.getTarget() == state; });
}

// Looks in the two lists this state holds itself. A transition that leaves a sub-state is in that
// sub-state's list and has to be removed there.
void State::removeTransition(Transition* transition)
{
    m_initialTransitions.remove_if([transition](const Transition& t) { return &t == transition; });
    m_transitions.remove_if([transition](const Transition& t) { return &t == transition; });
}

// Hands each linked transition its present endpoints again, so that setEndpoints sees the target
// under its current name. Covers the transitions that can lead to a direct sub-state.
void State::refreshTargetNames()
{
    auto refresh = [](Transition& transition) {
        // A transition without a target has no state to take a name from and keeps the name it
        // holds.
        if (State* target = transition.getTarget())
            transition.setEndpoints(transition.getSource(), target, transition.isInitial());
    };
    for (Transition& transition : m_initialTransitions)
        refresh(transition);
    for (State& subState : m_subStates)
        for (Transition& transition : subState.m_transitions)
            refresh(transition);
}

// The parent holds its sub-states by value, so this call destroys the object it is made on; the
// caller must not use the state afterwards. A root stays as it is.
void State::remove()
{
    if (m_parent)
        m_parent->removeSubState(this);
}

// The editor's diagram.

namespace {

// Sizes typed as decimals (0.007) do not come out exact in floats.
constexpr float kSizeSlack = 1e-6f;

// NaN fails both comparisons and so counts as outside.
bool inUnitRange(float value)
{
    return value >= 0.0f && value <= 1.0f;
}

// The text size of a state's name at a depth of the diagram.
int textSizeAt(int depth, const StateMachineEditor::FSMEditView* view)
{
    // Works without a view by using the default font size. The size shrinks by a fixed amount per
    // level until it reaches the minimum.
    const int fontSize = view ? view->getFontSize() : StateMachineEditor::FSMEditView::kDefaultFontSize;
    return std::max(DiagramColours::kMinimumTextSize, DiagramColours::kTextSizePerFontSize * fontSize -
                                                         DiagramColours::kTextSizePerDepth * depth);
}

// The area narrowed to a box of it, as the box's contents see it.
GuiBaseElement::Rect areaWithin(const GuiBaseElement::Rect& area, const GuiBaseElement::Rect& box)
{
    // Rectangles are left, top, right, bottom, and the box is given in fractions of the area. For
    // the area {0, 0, 0.5, 0.5} and the box {0.5, 0, 1, 1} the width is 0.5, and the result is
    // {0.25, 0, 0.5, 0.5}.
    const float width = area[2] - area[0];
    const float height = area[3] - area[1];
    return {area[0] + box[0] * width, area[1] + box[1] * height, area[0] + box[2] * width,
            area[1] + box[3] * height};
}

// Narrows the context to a state's box, one level down, for as long as it
// lives.
class ChildArea {
public:
    // Remembers the area and depth found on entry, so that nested objects undo their changes in
    // reverse order.
    ChildArea(StateMachineEditor::DrawingContext& context, const GuiBaseElement::Rect& box)
        : m_context(context), m_area(context.getArea()), m_depth(context.getDepth())
    {
        m_context.setArea(areaWithin(m_area, box));
        m_context.setDepth(m_depth + 1);
    }
    // Restoring in the destructor covers the early return in State::draw as well as the normal
    // end.
    ~ChildArea()
    {
        m_context.setArea(m_area);
        m_context.setDepth(m_depth);
    }
    // A copy would restore the context a second time, so copying is ruled out.
    ChildArea(const ChildArea&) = delete;
    ChildArea& operator=(const ChildArea&) = delete;

private:
    // Held by reference: the context has to outlive this object.
    StateMachineEditor::DrawingContext& m_context;
    GuiBaseElement::Rect m_area;
    int m_depth;
};

// A missing type and the standard null type are treated alike; draw leaves out variables of either
// kind.
bool isNullType(const ExprParser::ValuePtrType* type)
{
    return !type || type == ExprParser::getStandardType(ExprParser::ValueKinds::Null);
}

} // namespace

// The handles are tested before the inside, because a point near a handle can also lie in the box.
// For the box {0.2, 0.2, 0.6, 0.5} the resize handle is at (0.6, 0.5) and the top handle at (0.4,
// 0.2). Where both are in reach, the resize handle wins.
int State::hitTest(const Point& point) const
{
    if (DiagramGeometry::inSquare({m_bounds[2], m_bounds[3]}, DiagramGeometry::kResizeHandleTolerance, point))
        return kHitResizeHandle;
    if (DiagramGeometry::inSquare({(m_bounds[0] + m_bounds[2]) / 2.0f, m_bounds[1]},
                                  DiagramGeometry::kTopHandleTolerance, point))
        return kHitTopHandle;
    return contains(point) ? kHitInside : kHitNothing;
}

// The edges belong to the box, so a point on an edge shared by two states is in both, and findAt
// returns the one that comes first in the list.
bool State::contains(const Point& point) const
{
    return m_bounds[0] <= point[0] && point[0] <= m_bounds[2] && m_bounds[1] <= point[1] && point[1] <= m_bounds[3];
}

// The bottom right corner, whatever index is asked for. It is the corner that moveControlPoint
// drags.
GuiBaseElement::Point State::getControlPoint(int) const
{
    return {m_bounds[2], m_bounds[3]};
}

// Searches one level and does not descend into sub-states. Sub-states win over transitions that
// cross them, and this state's own outgoing transitions come last.
GuiBaseElement* State::findAt(const Point& point)
{
    for (State& subState : m_subStates)
        if (subState.contains(point))
            return &subState;
    for (Transition& transition : m_initialTransitions)
        if (transition.contains(point))
            return &transition;
    for (State& subState : m_subStates)
        for (Transition& transition : subState.m_transitions)
            if (transition.contains(point))
                return &transition;
    for (Transition& transition : m_transitions)
        if (transition.contains(point))
            return &transition;
    return nullptr;
}

// Replaces the content of the list passed in. Unlike findAt, it leaves out this state's own
// outgoing transitions.
bool State::collectInRect(const Rect& rect, std::vector<GuiBaseElement*>& found)
{
    found.clear();
    for (State& subState : m_subStates) {
        if (subState.intersectsRect(rect))
            found.push_back(&subState);
        for (Transition& transition : subState.m_transitions)
            if (transition.intersectsRect(rect))
                found.push_back(&transition);
    }
    for (Transition& transition : m_initialTransitions)
        if (transition.intersectsRect(rect))
            found.push_back(&transition);
    return !found.empty();
}

// Drags the bottom right corner while the top left one stays. A box that would be too small or
// leave the unit square is refused as a whole, not cut back: with {0.2, 0.2, 0.6, 0.6}, dragging
// to (0.9, 1.1) leaves the right edge at 0.6.
void State::moveControlPoint(const Point& point, int)
{
    const Rect moved{m_bounds[0], m_bounds[1], point[0], point[1]};
    if (moved[2] - moved[0] < kMinimumSize - kSizeSlack || moved[3] - moved[1] < kMinimumSize - kSizeSlack)
        return;
    if (!std::all_of(moved.begin(), moved.end(), inUnitRange))
        return;
    m_bounds = moved;
}

// Gives the top left corner, the counterpart of setControlPoints, and not the corner that
// getControlPoint returns. Passing the list back restores the position, but not a changed size.
void State::getControlPoints(std::vector<Point>& points) const
{
    points.clear();
    points.push_back({m_bounds[0], m_bounds[1]});
}

// Moves the box to the first point and keeps its width and height; further points are ignored.
// Unlike moveBy it does not hold the box inside the unit square.
void State::setControlPoints(const std::vector<Point>& points)
{
    if (points.empty())
        return;
    const float width = m_bounds[2] - m_bounds[0];
    const float height = m_bounds[3] - m_bounds[1];
    m_bounds = {points.front()[0], points.front()[1], points.front()[0] + width, points.front()[1] + height};
}

void State::moveBy(const Point& delta)
{
    // The axes are handled independently, so a box stopped at one edge can still slide along it.
    for (std::size_t axis = 0; axis < 2; ++axis) {
        float& low = m_bounds[axis];
        float& high = m_bounds[axis + 2];
        float step = delta[axis];
        // The step is shortened so that the box stops at the edge with its size unchanged. From
        // 0.7 to 0.9 with a step of 0.3, the high side would reach 1.2, so the step becomes 0.1
        // and the box ends at 0.8 to 1.0.
        if (low + step < 0.0f)
            step = -low;
        if (high + step > 1.0f)
            step = 1.0f - high;
        // A box larger than the square, or already outside it, is cut back.
        low = std::clamp(low + step, 0.0f, 1.0f);
        high = std::clamp(high + step, 0.0f, 1.0f);
    }
}

// Only a state machine editor client is visited; for other clients the call has no effect.
void State::accept(GuiControllerClient& client, int argument)
{
    if (auto* editor = dynamic_cast<StateMachineEditor::StateMachineEditorClient*>(&client))
        editor->visitState(argument, *this);
}

// Draws the box, the name and the text, then the contents recursively. Outgoing transitions of
// this state are left to its parent, because they lie in the parent's area.
void State::draw(StateMachineEditor::DrawingContext& context)
{
    using StateMachineEditor::FSMEditView;
    // Can be null; then default sizes and depth apply, and the text with variables and actions is
    // left out.
    const FSMEditView* view = FSMEditView::getCurrentView();

    // Later rules win over earlier ones.
    QX::Color colour = DiagramColours::kState;
    int width = DiagramColours::kNormalWidth;
    if (isSelected()) {
        colour = DiagramColours::kSelectedState;
        width = DiagramColours::kSelectedStateWidth;
    }
    // The width is increased, not set, so a state that is both selected and active has the active
    // colour and the selected width plus one.
    if (m_runtimeState && m_runtimeState->isActive()) {
        colour = DiagramColours::kActiveState;
        ++width;
    }
    // Comes last and resets the width too, so a deactivated state looks the same whether or not it
    // is selected or active.
    if (m_isDeactivated) {
        colour = DiagramColours::kDeactivatedState;
        width = DiagramColours::kNormalWidth;
    }
    const bool style = m_parent && m_parent->getDecomposition() == kExclusive;
    const int depth = context.getDepth();
    // At depth 0 the state fills the view as the opened diagram, so the base's bounds are used;
    // m_bounds is its place within its parent and counts from depth 1 on.
    const Rect box = depth == 0 ? GuiBaseElement::getBounds() : m_bounds;
    context.drawRectangle(box, colour, width, style);

    // Text positions are where a text's first line starts, on its baseline.
    const int textSize = textSizeAt(depth, view);
    const float lineHeight = context.measureText("m", textSize)[1];
    const float nameWidth = context.measureText(m_name, textSize)[0];
    // The name is centred by its measured width: in a box from 0.2 to 0.6, a name 0.1 wide starts
    // at 0.35. The other texts start at the left edge on the same line and move down by leading
    // line breaks.
    const Point textAt{box[0], box[1] + lineHeight};
    context.drawText(m_name, {(box[0] + box[2]) / 2.0f - nameWidth / 2.0f, textAt[1]}, DiagramColours::kText,
                     textSize);
    // A reference shows its file name in place of its contents, so the drawing ends here for it.
    if (m_isFileReference) {
        context.drawText("\r\nFile:" + m_fileName, textAt, DiagramColours::kText, textSize);
        return;
    }

    if (view) {
        std::string body = "\r\n\r\n";
        if (view->drawVariables() && getVariables().size() > 0) {
            body += "Variables:\n";
            // Without a runtime state the declared initial values are shown, otherwise the live
            // ones.
            if (!m_runtimeState) {
                for (std::size_t i = 0; i < getVariables().size(); ++i) {
                    const ValuePtrData& variable = *getVariables().at(i);
                    if (!isNullType(variable.getValueType()))
                        body += variable.getName() + ": " + variable.getInitialValue() + "\n";
                }
            } else {
                for (const auto& [name, value] : m_runtimeState->getVariables()) {
                    if (isNullType(value.getType()))
                        continue;
                    body += name;
                    // A typed variable can still hold a null value at run time; then its name
                    // stands alone.
                    if (!ExprParser::isNullValue(value)) {
                        std::string text;
                        body += ": " + value.getString(text);
                    }
                    body += "\n";
                }
            }
        }
        if (view->drawActions()) {
            const std::pair<const char*, const std::string*> blocks[] = {
                {"Entry:", &m_entryCode}, {"During:", &m_duringCode}, {"Exit:", &m_exitCode}};
            for (const auto& [label, code] : blocks)
                if (!code->empty())
                    body += std::string(label) + "\r\n" + *code + "\r\n";
        }
        context.drawText(body, textAt, DiagramColours::kText,
                         std::max(DiagramColours::kMinimumTextSize, textSize - DiagramColours::kBodyTextReduction));
    }

    const int drawDepth = view ? view->getDrawDepth() : FSMEditView::kDefaultDrawDepth;
    // Sub-states and their transitions have coordinates relative to this box, so the context is
    // narrowed before any of them is drawn.
    ChildArea children(context, box);
    // With a draw depth of 1, the state at depth 0 still draws its sub-states, and those, at depth
    // 1, stop here and show no contents of their own.
    if (depth >= drawDepth || m_isDeactivated)
        return;
    const int childTextSize = textSizeAt(depth + 1, view);
    // Numbers follow list order and start again at 1 for each source: the initial transitions
    // share one sequence, and the outgoing ones of each sub-state have their own.
    int number = 1;
    for (Transition& transition : m_initialTransitions)
        transition.drawNumbered(context, number++, childTextSize, view);
    for (State& subState : m_subStates) {
        number = 1;
        for (Transition& transition : subState.m_transitions)
            transition.drawNumbered(context, number++, childTextSize, view);
        subState.draw(context);
    }
}

SymbolSource* State::getChildSymbol(const std::string& name)
{
    return findSubState(name);
}

ExprParser::ValuePtr State::getSymbol(const std::string& name)
{
    // While a machine runs, scripts see and change the live values.
    if (m_runtimeState)
        return m_runtimeState->getSymbol(name);
    return VariableDataOwner::getSymbol(name);
}

// Within scope, a file reference ends the way upwards, so names used in a referenced file do not
// resolve through the states that refer to it. Without that restriction the actual parent is
// returned.
SymbolSource* State::getParent(bool withinScope)
{
    if (withinScope && m_isFileReference)
        return nullptr;
    return m_parent;
}

// Deactivated sub-states are left out of the list, although findSubState still returns them by
// name.
void State::getChildNames(std::vector<std::string>& names)
{
    for (const State& subState : m_subStates)
        if (!subState.m_isDeactivated)
            names.push_back(subState.m_name);
}

// The names come from the variable data even while a machine runs, whereas getSymbol then answers
// from the runtime state.
void State::getSymbolNames(std::vector<std::string>& names)
{
    getVariableNames(names);
}

// The token is looked up once, on the first call. References and inline states share the same one.
int State::getTypeToken(int)
{
    static const int kToken = XMLNames::getToken("State");
    return kToken;
}

// Answers with proxies bound to this state, so the state must outlive them. Which tokens are
// answered depends on the kind: a file reference offers its name, the file flag and the file name,
// and an inline state offers its content instead of the file name. Other tokens give an empty
// value.
ExprParser::ValuePtr State::getPropertyValue(int token)
{
    static const int kNameToken = XMLNames::getToken("name");
    static const int kFileNameToken = XMLNames::getToken("fileName");
    static const int kFileToken = XMLNames::getToken("file");
    static const int kHistoryToken = XMLNames::getToken("history");
    static const int kDecompositionToken = XMLNames::getToken("decomposition");
    static const int kEntryToken = XMLNames::getToken("Entry");
    static const int kDuringToken = XMLNames::getToken("During");
    static const int kExitToken = XMLNames::getToken("Exit");
    static const int kSymbolSourceToken = XMLNames::getToken("SymbolSource");
    using ExprParser::proxyOf;
    using NameBinding = ExprParser::ReadWriteMethodType<State, const std::string&,
                                                        static_cast<const std::string& (State::*)() const>(&State::getName),
                                                        std::string, &State::setName>;
    // Bound through setName, not to the member, so that an edit passes the duplicate check and the
    // transitions follow the new name.
    if (token == kNameToken)
        return proxyOf(NameBinding::instance(), this);
    // Bound to the member itself: switching the flag reads no file. That happens when the file
    // name is set while the flag is on.
    if (token == kFileToken)
        return proxyOf(ExprParser::PrimitiveProxyType<bool>::instance(), &m_isFileReference);
    if (m_isFileReference) {
        // Goes through setFileName, so assigning the property loads the file at once.
        if (token == kFileNameToken)
            return proxyOf(ExprParser::ReadWriteMethodType<State, const std::string&, &State::getFileName, std::string,
                                                           &State::setFileName>::instance(),
                           this);
        return ExprParser::ValuePtr();
    }
    if (token == kHistoryToken)
        return proxyOf(ExprParser::PrimitiveProxyType<bool>::instance(), &m_history);
    if (token == kDecompositionToken)
        return proxyOf(ExprParser::PrimitiveProxyType<int>::instance(), &m_decomposition);
    if (token == kEntryToken)
        return proxyOf(ExprParser::PrimitiveProxyType<std::string>::instance(), &m_entryCode);
    if (token == kDuringToken)
        return proxyOf(ExprParser::PrimitiveProxyType<std::string>::instance(), &m_duringCode);
    if (token == kExitToken)
        return proxyOf(ExprParser::PrimitiveProxyType<std::string>::instance(), &m_exitCode);
    if (token == kSymbolSourceToken)
        return proxyOf(
            ExprParser::ReadMethodType<State, const std::string&, &State::getPropertySourceDescription>::instance(),
            this);
    return ExprParser::ValuePtr();
}

// A file reference offers no variables here, since its content belongs to the file.
PropertyIterator State::getChildIteratorByName(const std::string& name)
{
    if (name == "Variables" && !m_isFileReference)
        return VariablesType::iterate(getVariables());
    return PropertyIterator();
}

// Delegates to the lookup by name, so the rule for file references applies here too.
PropertyIterator State::getChildIterator(int token)
{
    static const int kVariablesToken = XMLNames::getToken("Variables");
    if (token == kVariablesToken)
        return getChildIteratorByName("Variables");
    return PropertyIterator();
}

// The variables of a root get flags of their own; in other cases the caller's flags pass through
// unchanged.
int State::getPropertyFlags(int token, int flags)
{
    static const int kVariablesToken = XMLNames::getToken("Variables");
    if (token == kVariablesToken && !m_parent)
        return kRootVariablesFlags;
    return flags;
}

int State::mapTypeToken(int token, XMLSchema*, MetaXMLElement*&)
{
    // The token is passed as its own default, so it maps to itself except for the variables of a
    // root.
    return getPropertyFlags(token, token);
}

// A state without a runtime state is recorded as inactive.
void State::fillBufferedValue(bool& out)
{
    out = m_runtimeState && m_runtimeState->isActive();
}

void State::applyBufferedValue(const bool& value)
{
    if (m_runtimeState)
        m_runtimeState->setActive(value);
}

// Puts the subtree back to the visible frame. Without a runtime state there is nothing to write
// to, and the sub-states are not visited either.
void State::restoreBufferedValues(FrameBuffer& buffer)
{
    if (!m_runtimeState)
        return;
    const FrameBufferIterator& frame = buffer.getVisibleIterator();
    // A state that was not registered has no slot to read; the transitions below are guarded in
    // the same way.
    if (m_bufferSlot != kNoSlot)
        applyBufferedValue(frame.getBufferedBool(m_bufferSlot));
    for (State& subState : m_subStates)
        subState.restoreBufferedValues(buffer);
    for (std::list<Transition>* list : {&m_transitions, &m_initialTransitions})
        for (Transition& transition : *list)
            if (transition.getBufferSlot() != Transition::kNoSlot)
                transition.applyBufferedValue(frame.getBufferedBool(transition.getBufferSlot()));
    for (const auto& variable : getVariables())
        variable->restoreFromBuffer(buffer);
}

// Gives the whole subtree its places in the buffer. With onlyIfNew, a state that already has a
// slot keeps it, and the call still goes on to its contents, so that parts added later are
// registered.
void State::registerBufferedValues(FrameBuffer& buffer, bool onlyIfNew)
{
    if (!onlyIfNew || m_bufferSlot == kNoSlot)
        m_bufferSlot = buffer.registerBool(this);
    for (State& subState : m_subStates)
        subState.registerBufferedValues(buffer, onlyIfNew);
    for (Transition& transition : m_transitions)
        transition.registerBufferedValues(buffer, onlyIfNew);
    for (Transition& transition : m_initialTransitions)
        transition.registerBufferedValues(buffer, onlyIfNew);
    for (const auto& variable : getVariables())
        variable->registerBuffer(buffer, onlyIfNew);
}

namespace {

namespace Format = BehaviourFileFormat;
using AdvXMLParser::Element;
using AdvXMLParser::ElementIterator;
using AdvXMLParser::XMLNode;

// Tells a missing attribute from one that is present with an empty or zero value.
bool hasAttribute(const Element& element, const char* name)
{
    return !XMLNode::isNull(element.getAttribute(name));
}

// Code given as line elements wins over the attribute.
std::string readCode(const Element& element, const char* linesName, const char* attributeName)
{
    // Line elements that join to an empty text count as absent. They are a form that is only read:
    // writeCode stores code as an attribute.
    std::string code = BehaviourLoadHelpers::joinCodeLines(element.getElement(linesName));
    if (code.empty())
        code = element.getAttribute(attributeName).getValue();
    return code;
}

void writeCode(Element& element, const char* name, const std::string& code)
{
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, name, code);
}

} // namespace

// Writes the form that readElement accepts. The caller creates the element and has to name it
// after the kind of state, since reading chooses its path by that name.
AdvXMLParser::Element& State::saveToElement(AdvXMLParser::Element& element)
{
    writeValuePtrAttribute(element, m_name, Format::kName);
    // A reference stores what belongs to its place in the parent, namely name, file, transitions
    // and box. The content stays in the referenced file and is not written here.
    if (m_isFileReference) {
        element.addAttribute(Format::kFileName).setValue(m_fileName);
        if (!m_transitions.empty()) {
            Element& container = element.addElement(Format::kTransitions);
            for (Transition& transition : m_transitions)
                transition.saveToElement(container.addElement(Format::kTransition));
        }
        BehaviourBox::write(element, m_bounds);
        return element;
    }
    element.addAttribute(Format::kDecomposition).setValue(m_decomposition == kParallel ? Format::kParallelMark
                                                                                      : Format::kExclusiveMark);
    element.addAttribute(Format::kHistory).setBoolValue(m_history);
    element.addAttribute(Format::kDeactivated).setBoolValue(m_isDeactivated);
    // Written for a root only; on reading, setInheritedTag hands the root's tag down to the inline
    // sub-states.
    if (!m_parent)
        element.addAttribute(Format::kInheritedTag).setIntValue(m_inheritedTag);
    writeCode(element, Format::kEntryCode, m_entryCode);
    writeCode(element, Format::kDuringCode, m_duringCode);
    writeCode(element, Format::kExitCode, m_exitCode);
    element.addAttribute(Format::kSp).setIntValue(m_sp);
    if (!m_parent && !m_refNames.empty()) {
        Element& names = element.addElement(Format::kRefNames);
        for (const std::string& name : m_refNames)
            names.addElement(Format::kRefName).setValue(name);
    }
    // An empty list leaves no container element behind.
    const auto writeTransitions = [&element](const char* name, std::list<Transition>& list) {
        if (list.empty())
            return;
        Element& container = element.addElement(name);
        for (Transition& transition : list)
            transition.saveToElement(container.addElement(Format::kTransition));
    };
    writeTransitions(Format::kTransitions, m_transitions);
    writeTransitions(Format::kInitialTransitions, m_initialTransitions);
    if (!m_subStates.empty()) {
        Element& container = element.addElement(Format::kSubStates);
        // Both kinds go into one container in list order, told apart by their element names.
        for (State& subState : m_subStates)
            subState.saveToElement(
                container.addElement(subState.m_isFileReference ? Format::kFileReference : Format::kInlineState));
    }
    BehaviourBox::write(element, m_bounds);
    saveVariables(element, Format::kVariables, Format::kVariable);
    return element;
}

void State::loadFromElement(AdvXMLParser::Element& element)
{
    readFromElement(element);
}

// Reads into a separate state and takes the result over at the end. If the read throws,
// takeContentOf is not reached and this state keeps its content.
void State::readFromElement(AdvXMLParser::Element& element)
{
    // What a file reference keeps of its own while its file fills it.
    State fresh;
    fresh.m_isFileReference = m_isFileReference;
    fresh.m_fileName = m_fileName;
    // Copied, not moved, because this state needs its transitions again if the read fails.
    fresh.m_transitions = std::list<Transition>(m_transitions);
    fresh.m_bounds = m_bounds;
    // With the parent known, readInline can already link a reference's outgoing transitions to its
    // siblings.
    fresh.m_parent = m_parent;
    fresh.readElement(element);
    takeContentOf(fresh);
}

bool State::load(const std::string& path, const char* childName)
{
    // The scope object has a name so that it lives until the base's load has returned; an unnamed
    // one would end before the load began.
    BehaviourReadScope reading(path);
    return LoadableFromXMLStrict::load(path, childName);
}

// Takes the stored data but leaves this state's runtime state and buffer slot alone. The swapped
// members leave the old content in the other state, which goes away with it.
void State::takeContentOf(State& fresh)
{
    std::swap(m_name, fresh.m_name);
    std::swap(m_refNames, fresh.m_refNames);
    std::swap(m_fileName, fresh.m_fileName);
    m_isFileReference = fresh.m_isFileReference;
    m_isDeactivated = fresh.m_isDeactivated;
    m_decomposition = fresh.m_decomposition;
    m_history = fresh.m_history;
    std::swap(m_entryCode, fresh.m_entryCode);
    std::swap(m_duringCode, fresh.m_duringCode);
    std::swap(m_exitCode, fresh.m_exitCode);
    // Swapping lists keeps their elements where they are, so the links
    // inside the taken subtree stay valid; only the links to the fresh
    // state itself are made again below.
    m_transitions.swap(fresh.m_transitions);
    m_initialTransitions.swap(fresh.m_initialTransitions);
    m_subStates.swap(fresh.m_subStates);
    m_bounds = fresh.m_bounds;
    m_sp = fresh.m_sp;
    m_parent = fresh.m_parent;
    m_inheritedTag = fresh.m_inheritedTag;

    Variables& mine = getVariables();
    // Announces each variable while it still exists; the loop below then empties the list from its
    // end.
    for (const auto& variable : mine)
        elementRemoved(variable.get(), 0);
    while (!mine.empty())
        mine.remove(mine.at(mine.size() - 1));
    Variables& read = fresh.getVariables();
    while (!read.empty()) {
        std::unique_ptr<ValuePtrData> variable;
        // Releasing hands over ownership without destroying the variable. Taking the first one
        // each time keeps the order.
        read.release(read.at(0), variable);
        mine.add(std::move(variable));
    }

    // Linking again finds the same targets: every name left after the
    // first linking names a state that is still there.
    setParentRecursively(m_parent);
}

// An unknown element name throws, also from deep inside a tree, and so ends the whole read.
void State::readElement(AdvXMLParser::Element& element)
{
    if (element.getName() == Format::kInlineState)
        readInline(element);
    else if (element.getName() == Format::kFileReference)
        readFileReference(element);
    else
        throw QXException(Format::kIncompatibleMessage);
}

// Replaces the list and skips elements of other names. The transitions hold just target names at
// this point; the links follow in setParentRecursively.
void State::readTransitions(const AdvXMLParser::Element& container, std::list<Transition>& list)
{
    list.clear();
    for (ElementIterator it(container); !it.atEnd(); ++it) {
        if (it->getName() != Format::kTransition)
            continue;
        list.emplace_back();
        list.back().loadFromElement(*it);
    }
}

void State::readInline(AdvXMLParser::Element& element)
{
    // A file reference filled from its file keeps its own transitions,
    // parent and box.
    const bool fillingFromFile = m_isFileReference;
    readValuePtrAttribute(element, m_name, Format::kName, NameRecording::on);
    // Three spellings mean parallel; any other text is read as exclusive. Saving writes the mark
    // from the format.
    const std::string decomposition = element.getAttribute(Format::kDecomposition).getValue();
    m_decomposition = decomposition == "AND" || decomposition == "parallel" || decomposition == Format::kParallelMark
                          ? kParallel
                          : kExclusive;
    // Only the exact text "true" switches this flag and the next one on.
    m_history = element.getAttribute(Format::kHistory).getValue() == "true";
    m_isDeactivated = element.getAttribute(Format::kDeactivated).getValue() == "true";
    // Inline sub-states are saved without this attribute, so they first get 1. If the root has 3,
    // its setInheritedTag call further down replaces those 1s with 3.
    const int inheritedTag = hasAttribute(element, Format::kInheritedTag)
                                 ? element.getAttribute(Format::kInheritedTag).getIntValue()
                                 : 1;
    m_entryCode = readCode(element, Format::kEntryLines, Format::kEntryCode);
    m_duringCode = readCode(element, Format::kDuringLines, Format::kDuringCode);
    m_exitCode = readCode(element, Format::kExitLines, Format::kExitCode);
    if (!fillingFromFile)
        readTransitions(element.getElement(Format::kTransitions), m_transitions);
    readTransitions(element.getElement(Format::kInitialTransitions), m_initialTransitions);

    // Inline sub-states first, then file references, each in document order.
    m_subStates.clear();
    const Element& subStates = element.getElement(Format::kSubStates);
    // The two passes can change the order: inline A, reference B and inline C are read as A, C, B.
    for (const char* kind : {Format::kInlineState, Format::kFileReference}) {
        for (ElementIterator it(subStates); !it.atEnd(); ++it) {
            if (it->getName() != kind)
                continue;
            // The sub-state is put into the list before it is read, because reading stores its
            // address in the parent pointers and links of its own subtree.
            m_subStates.emplace_back();
            m_subStates.back().readElement(*it);
        }
    }

    // An inline state is read as a root. If it is a sub-state, the state around it sets the parent
    // through its own setParentRecursively call.
    if (!fillingFromFile)
        m_parent = nullptr;
    // Must follow the reading of both the transitions and the sub-states, as the target names are
    // looked up among the latter. The tag is handed down after that for the same reason.
    setParentRecursively(m_parent);
    setInheritedTag(inheritedTag);
    if (!fillingFromFile)
        m_bounds = BehaviourBox::read(element);
    // Negating the comparison also catches NaN. An empty box, say from 0.5 to 0.5, or one with its
    // sides exchanged gets the default box.
    if (!(m_bounds[2] - m_bounds[0] > 0.0f) || !(m_bounds[3] - m_bounds[1] > 0.0f))
        m_bounds = {Format::kDefaultBoxLeft, Format::kDefaultBoxTop, Format::kDefaultBoxRight, Format::kDefaultBoxBottom};
    m_sp = element.getAttribute(Format::kSp).getIntValue();
    loadVariables(element.getElement(Format::kVariables), Format::kVariable);

    m_refNames.clear();
    const Element& refNames = element.getElement(Format::kRefNames);
    for (ElementIterator it(refNames); !it.atEnd(); ++it)
        if (it->getName() == Format::kRefName)
            m_refNames.push_back(it->getValue());
}

// Reads what belongs to the reference itself before its file: flag, file name, box and transitions
// have to be in place when the content is loaded, because readFromElement carries them over.
void State::readFileReference(AdvXMLParser::Element& element)
{
    // This flag makes readInline keep the transitions, parent and box when it reads the file's
    // content.
    m_isFileReference = true;
    m_fileName = element.getAttribute(Format::kFileName).getValue();
    m_bounds = BehaviourBox::read(element);
    readTransitions(element.getElement(Format::kTransitions), m_transitions);
    std::string path;
    // A file that cannot be found ends the read of the surrounding document too, whereas
    // setFileName catches the error and restores the old name.
    if (!FileProject::getInstance().findImportPathWithFallback(kStateImportType, kBehaviourImportType, m_fileName, path))
        throw NotFoundException(kBehaviourImportType, m_fileName);
    // The referenced file's own table; nothing reads its text.
    std::string nameTableText;
    NameTableLoader(*this, nameTableText).load(path);
    // The name is read after the load because the file's content brings its own name; the one
    // given in the reference wins.
    readValuePtrAttribute(element, m_name, Format::kName, NameRecording::on);
}

// The binding goes into the table of the class, so one registration serves all states and needs no
// instance.
void State::registerProperties()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<State>());
    addBinding(table, "disabled",
               ExprParser::ReadWriteMethodType<State, bool, &State::isDeactivated, bool,
                                               &State::setIsDeactivated>::instance());
}

} // namespace QXData
