/*
 * Keeps a primary frame's soft and hard limit sets and its three enable flags in step with their
 * graphics, script names and XML. A limit is addressed by two numbers, the degree within a set and
 * the kind that picks the set. Flag changes go through setDegreeEnabled, which updates the
 * graphics and fires an event; loading and reset write the flags directly. The graphics pointers
 * come from createRenderObject and setLimitGraphic, and may be null until then.
 */
#include "physics/joints/PrimaryTwistAndSwingConstraint.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/core/xml/XMLNames.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "physics/joints/EngineEvents.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RendererHandle.h"

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace QXData {

namespace {

using P = PrimaryTwistAndSwingConstraint;
template <auto Getter, auto Setter>
using BoolBinding = ExprParser::ReadWriteMethodType<P, bool, Getter, bool, Setter>;

// Indexed by EnableFlag, so the order must stay twist, swing, linear. The same strings are XML
// attributes and script names, so a rename affects both files and scripts.
const char* const kFlagNames[] = {"twistEnabled", "swingEnabled", "linearEnabled"};

void showGraphic(Renderable* graphic, bool shown)
{
    if (!graphic)
        return;
    // The viewed frame has a buffered flag of its own; setting just the graphic's flag would leave
    // that one unchanged.
    if (FrameBufferIterator* viewed = FrameBufferPositions::getViewed())
        graphic->setBufferedDrawModeFlag(Constraint::kShownFlag, shown, *viewed);
    graphic->setDrawModeFlag(Constraint::kShownFlag, shown);
}

} // namespace

PrimaryTwistAndSwingConstraint::PrimaryTwistAndSwingConstraint()
{
    m_softLimits.setShapeName("softLimits");
    m_hardLimits.setShapeName("hardLimits");
}

// The owner and the graphics arrays are not listed, so they start null. The limit sets are first
// constructed on this frame's own m_owner field and then receive the other's values.
PrimaryTwistAndSwingConstraint::PrimaryTwistAndSwingConstraint(const PrimaryTwistAndSwingConstraint& other)
    : SecondaryTwistAndSwingConstraint(other), m_enabled(other.m_enabled)
{
    m_softLimits.setShapeName("softLimits");
    m_hardLimits.setShapeName("hardLimits");
    m_softLimits = other.m_softLimits;
    m_hardLimits = other.m_hardLimits;
    m_twistDisplayTransform = other.m_twistDisplayTransform;
}

// Any kind other than SoftKind selects the hard set, here and in getJointLimit, while getLimitName
// returns an empty string for an unknown kind.
void PrimaryTwistAndSwingConstraint::setJointLimit(const JointLimit& limit, int degree, int which)
{
    (which == SoftKind ? m_softLimits : m_hardLimits).setFromJointLimit(limit, degree);
}

void PrimaryTwistAndSwingConstraint::markLimitsSet()
{
    m_softLimits.markSet();
    m_hardLimits.markSet();
}

void PrimaryTwistAndSwingConstraint::setDegreeEnabled(int degree, bool enabled)
{
    if (degree < TwistFlag || degree > LinearFlag)
        return;
    // Stored first because updateLimitGraphics reads m_enabled; the event comes last, when the
    // graphics already agree. It fires even if the flag did not change.
    m_enabled[degree] = enabled;
    updateLimitGraphics();
    EngineEvents::fire(EngineEvents::kFrameBufferEvent, 0);
}

// These names are compared with the child elements of "JointLimits" in readSetKinds, so they are
// part of the file format.
std::string PrimaryTwistAndSwingConstraint::getLimitName(int which)
{
    if (which == SoftKind)
        return "Soft";
    if (which == HardKind)
        return "Hard";
    return std::string();
}

JointLimit PrimaryTwistAndSwingConstraint::getJointLimit(int degree, int which)
{
    return (which == SoftKind ? m_softLimits : m_hardLimits).toJointLimit(degree);
}

bool PrimaryTwistAndSwingConstraint::isDegreeEnabled(int degree)
{
    // The range is tested before the array is read, so degree 3 gives false and never indexes past
    // the three flags.
    return degree >= TwistFlag && degree <= LinearFlag && m_enabled[degree];
}

// The linear flag has no graphics here. Empty slots are passed on as null and skipped by
// showGraphic.
void PrimaryTwistAndSwingConstraint::updateLimitGraphics()
{
    for (Renderable* graphic : m_swingGraphics)
        showGraphic(graphic, m_enabled[SwingFlag]);
    for (Renderable* graphic : m_twistGraphics)
        showGraphic(graphic, m_enabled[TwistFlag]);
}

SymbolSource* PrimaryTwistAndSwingConstraint::getChildSymbol(const std::string& name)
{
    if (name == "PrimaryFrameOffset")
        return this;
    // One enabled flag exposes both sets: with twist and swing off but linear on, "SoftLimits" and
    // "HardLimits" are still found.
    const bool anyEnabled = m_enabled[TwistFlag] || m_enabled[SwingFlag] || m_enabled[LinearFlag];
    if (anyEnabled && name == "SoftLimits")
        return &m_softLimits;
    if (anyEnabled && name == "HardLimits")
        return &m_hardLimits;
    return nullptr;
}

PropertyIterator PrimaryTwistAndSwingConstraint::getChildIterator(int token)
{
    const std::string_view name = XMLNames::getName(token);
    // An undefined token skips the lookup and leads to an empty iterator, as does a name that
    // getChildSymbol does not know.
    SymbolSource* child = token == XMLNames::kUndefinedToken ? nullptr : getChildSymbol(std::string(name));
    return child ? PropertyIterator(dynamic_cast<PropertySource*>(child)) : PropertyIterator();
}

std::unique_ptr<ObjectNode> PrimaryTwistAndSwingConstraint::clone()
{
    auto copy = std::make_unique<PrimaryTwistAndSwingConstraint>(*this);
    copy->setDirtyRecursive();
    return copy;
}

void PrimaryTwistAndSwingConstraint::reset()
{
    // The owner is not touched, so the frame stays with its joint.
    SecondaryTwistAndSwingConstraint::reset();
    m_softLimits.reset();
    m_hardLimits.reset();
    m_twistGraphics.fill(nullptr);
    m_swingGraphics.fill(nullptr);
    m_enabled.fill(true);
}

Element& PrimaryTwistAndSwingConstraint::saveToXMLElement(Element& element)
{
    // Calls Constraint directly, passing over the secondary frame's version, because the offset is
    // written here under this frame's own element name. Loading does the same.
    Constraint::saveToXMLElement(element);
    writeOffsetElement(element, "PrimaryFrameOffset");
    m_softLimits.writeAttributes(element.getOrAddElement("SoftLimits"));
    m_hardLimits.writeAttributes(element.getOrAddElement("HardLimits"));
    // Reading the two sets marks every kind set; which kinds really are
    // follows in "JointLimits", empty when none is.
    if (!m_softLimits.areAllKindsSet() || !m_hardLimits.areAllKindsSet()) {
        // Created before writeJointLimits so that it exists even if no limit is set. readSetKinds
        // takes a missing element to mean that all kinds are set.
        element.getOrAddElement("JointLimits");
        writeJointLimits(element);
    }
    for (int flag = TwistFlag; flag <= LinearFlag; ++flag)
        element.addAttribute(kFlagNames[flag]).setBoolValue(m_enabled[flag]);
    return element;
}

void PrimaryTwistAndSwingConstraint::loadFromXMLElement(Element& element)
{
    Constraint::loadFromXMLElement(element);
    if (!readOffsetElement(element, "PrimaryFrameOffset")) {
        // Older files: the values alone, no transform.
        const std::array<float, 3> values = readVector3Attributes(element.getElement("InitialValues"));
        setInitialValues(QX::Vector3(values[0], values[1], values[2]));
    }
    // The presence of "SoftLimits" decides the format for both sets; without it, the limits
    // themselves are read from "JointLimits".
    const Element& soft = element.getElement("SoftLimits");
    if (!XMLNode::isNull(soft)) {
        m_softLimits.readAttributes(soft);
        m_hardLimits.readAttributes(element.getElement("HardLimits"));
        // Must follow both readAttributes calls, which mark every kind set and would undo the
        // flags restored here.
        readSetKinds(element.getElement("JointLimits"));
    } else {
        readJointLimits(element.getElement("JointLimits"));
    }
    for (int flag = TwistFlag; flag <= LinearFlag; ++flag) {
        const auto& attribute = element.getAttribute(kFlagNames[flag]);
        // A missing attribute means enabled. When present, just the exact text "true" enables, so
        // "1" would read as disabled.
        m_enabled[flag] = XMLNode::isNull(attribute) || attribute.getValue() == "true";
    }
}

void PrimaryTwistAndSwingConstraint::readSetKinds(const Element& jointLimits)
{
    // Files without the element had every kind of both sets set.
    if (XMLNode::isNull(jointLimits))
        return;
    // In LimitKind order, since the loop below indexes it with SoftKind and HardKind.
    TwistAndSwingLimit* sets[] = {&m_softLimits, &m_hardLimits};
    for (TwistAndSwingLimit* set : sets) {
        // Everything is cleared first, so a kind ends up set just when a child names it; an empty
        // element leaves both sets with none.
        for (int kind = 0; kind < TwistAndSwingLimit::kNumKinds; ++kind)
            set->setKindSet(kind, false);
    }
    for (const auto& node : jointLimits.getChildren()) {
        if (!node->isKindOf(XMLNode::ELEMENT_NODE))
            continue;
        const auto& child = static_cast<const Element&>(*node);
        const int degree = child.getAttribute("dof").getIntValue();
        // Guards kindOfDegree against a degree out of range; such a child is ignored and the rest
        // are still read.
        if (degree < 0 || degree >= TwistAndSwingLimit::kNumDegrees)
            continue;
        for (int which = SoftKind; which <= HardKind; ++which) {
            // A "Soft" child with dof 0 sets the kind of degree 0 in the soft set alone. One
            // listed degree is enough for its whole kind.
            if (getLimitName(which) == child.getName())
                sets[which]->setKindSet(TwistAndSwingLimit::kindOfDegree(degree), true);
        }
    }
}

Renderable* PrimaryTwistAndSwingConstraint::createRenderObject(RendererHandle* handle)
{
    if (!handle || !handle->renderer)
        return nullptr;
    // The graphics get the address of the current buffer's transform, not a copy of the matrix.
    const QX::Matrix4* binding = &getTMForBuffer(FrameBufferPositions::getCurrent());
    Renderable* hard = handle->createRenderObject(&m_hardLimits.getShape(), binding, this, std::string());
    Renderable* soft = handle->createRenderObject(&m_softLimits.getShape(), binding, this, std::string());
    // The soft swing graphic is drawn in the hard one's compound, which
    // owns both.
    Renderable* swing = hard;
    if (hard && soft) {
        swing = handle->createCompoundRenderable(hard);
        swing->addRenderable(soft);
    }
    // Stored before the update, which walks this array; otherwise the new graphics would not take
    // on the swing flag.
    m_swingGraphics = {hard, soft};
    updateLimitGraphics();
    return swing;
}

void PrimaryTwistAndSwingConstraint::registerBindings()
{
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(
        getStaticTypeName<PrimaryTwistAndSwingConstraint>(), getStaticTypeName<SecondaryTwistAndSwingConstraint>());
    // Script writes use the same setters as code, so they also refresh the graphics and fire the
    // event.
    addBinding(table, kFlagNames[TwistFlag], BoolBinding<&P::isTwistEnabled, &P::setIsTwistEnabled>::instance());
    addBinding(table, kFlagNames[SwingFlag], BoolBinding<&P::isSwingEnabled, &P::setIsSwingEnabled>::instance());
    addBinding(table, kFlagNames[LinearFlag], BoolBinding<&P::isLinearEnabled, &P::setIsLinearEnabled>::instance());
}

} // namespace QXData
