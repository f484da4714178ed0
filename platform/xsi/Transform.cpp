/*
 * Reads and edits a transform's nine channels in place, and manages the function curves that
 * animate them. The values are parameters of the transform's own template, while the curves are
 * sibling templates found through its parent. Everything to do with curves therefore needs a
 * transform whose node sits inside a model.
 */
#include "platform/xsi/Transform.h"

#include "platform/xsi/Template.h"
#include "platform/xsi/detail/CurveKinds.h"
#include "platform/xsi/detail/Layouts.h"

#include <string>

namespace platform::xsi {

using namespace detail;

namespace {

// The curves of a transform live beside it, in its model.
bool isTransformCurve(const Template& node)
{
    // The type is tested first so that the kind is not read from a template that may have too few
    // parameters.
    return node.type() == kFCurveType && isTransformKind(node.parameter(kCurveKindAt).text);
}

} // namespace

Float3 Transform::translation() const
{
    return triple(kTranslationAt);
}

Float3 Transform::eulerRotation() const
{
    return triple(kRotationAt);
}

Float3 Transform::scale() const
{
    return triple(kScaleAt);
}

void Transform::setTranslation(Float3 value)
{
    setTriple(kTranslationAt, value);
}

void Transform::setEulerRotation(Float3 value)
{
    setTriple(kRotationAt, value);
}

void Transform::setScale(Float3 value)
{
    setTriple(kScaleAt, value);
}

std::vector<FCurve> Transform::curves() const
{
    std::vector<FCurve> result;
    const Template* model = m_node->parent();
    for (std::size_t i = 0; i < model->childCount(); ++i)
        if (isTransformCurve(model->child(i)))
            result.emplace_back(&model->child(i));
    return result;
}

int Transform::curveCount() const
{
    return static_cast<int>(curves().size());
}

void Transform::clearCurves()
{
    Template* model = m_node->parent();
    // Going backwards keeps the indexes still to be visited valid after a removal. The test
    // precedes the decrement, so the unsigned index stops at 0 without wrapping in the body. Curve
    // handles obtained earlier dangle once their templates are removed.
    for (std::size_t i = model->childCount(); i-- > 0;)
        if (isTransformCurve(model->child(i)))
            model->removeChild(i);
}

FCurve Transform::createCurve(CurveType type, Interpolation interpolation)
{
    // Types missing from the table of kinds, scaling among them, give an empty text and are
    // refused before the model is touched.
    const std::string_view kind = kindOf(type);
    if (kind.empty() || interpolation != Interpolation::Linear)
        return FCurve();
    Template* model = m_node->parent();
    // New curves follow the transform, the base pose and the curves before.
    std::size_t position = 0;
    // The last match wins: two transforms, a curve and another template give 3, and no match gives
    // 0.
    for (std::size_t i = 0; i < model->childCount(); ++i)
        if (model->child(i).type() == kTransformType || model->child(i).type() == kFCurveType)
            position = i + 1;
    std::string modelName = model->name();
    if (modelName.starts_with(kModelPrefix))
        modelName.erase(0, kModelPrefix.size());
    Template& curve = model->insertChild(position, kFCurveType);
    // This is the model-and-kind name that checkCurve demands of a named curve. A curve of an
    // unnamed model stays unnamed, which that check accepts.
    if (!modelName.empty())
        curve.setName(modelName + "-" + std::string(kind));
    // The order of these appends is the parameter order that the layout positions rely on.
    curve.appendText(modelName);
    curve.appendText(kind);
    curve.appendText(kLinearText);
    curve.appendInteger(1); // one curve
    curve.appendInteger(1); // one value a key
    curve.appendInteger(0); // no keys yet
    return FCurve(&curve);
}

Float3 Transform::triple(std::size_t at) const
{
    // The three parameters must exist and be numbers, as checkLayout requires of a transform,
    // because the optionals are dereferenced untested.
    return {*m_node->parameter(at).singleValue, *m_node->parameter(at + 1).singleValue,
            *m_node->parameter(at + 2).singleValue};
}

void Transform::setTriple(std::size_t at, Float3 value)
{
    m_node->setFloat(at, value.x);
    m_node->setFloat(at + 1, value.y);
    m_node->setFloat(at + 2, value.z);
}

} // namespace platform::xsi
