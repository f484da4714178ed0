/*
 * Keeps a shape's kind number, its parameters and its strategy object in step, and hands size,
 * volume, collision and drawing questions to the strategy. Two tables indexed by kind number give
 * the name and the parameter count; renaming, checking, saving and loading rest on them. A change
 * of kind by name converts the old sizes, checks the result, and only then stores the kind and
 * makes a new strategy. Edits, conversions, saving and loading share one test of what a parameter
 * may hold, so they refuse the same values. Changes to the parameters are followed by setDirty,
 * while the parent is told only by the single-parameter setters and by a kind change.
 */
#include "scene/nodes/tree/Geometry.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/containers/TypeName.h"
#include "base/core/errors/QXException.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "scene/nodes/tree/GeometryParent.h"
#include "scene/nodes/tree/GeometryType.h"
#include "scene/nodes/tree/Primitive.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

// The position in the table is the kind number, so the order must match the Kind enum. The strings
// are also what saveToXML writes as the type and what setTypeString compares with, so a renamed
// entry no longer matches files that hold the old name.
const std::array<const char*, Geometry::kKindCount> Geometry::kGeometryKindNames = {
    "Null",       "Sphere",    "Cuboid",     "Plane",       "Cylinder",      "Sphyl",
    "Frustum",    "Marker",    "Sensor",     "Root",        "Hinge",         "SkeletalJoint",
    "RPRO",       "File",      "Arrow",      "Mesh",        "SwingLimit",    "TwistLimit",
    "HingeLimit", "RadiusLimit", "CameraFrustum", "Bone",   "NullRelationship", "Animation",
};

// Same order as the names. No count may exceed kParamCount, because setType, saving and loading
// index m_params up to it; CameraFrustum uses all six.
const std::array<int, Geometry::kKindCount> Geometry::kGeometryKindParamCounts = {
    0, 1, 3, 3, 2, 2, 3, 1, 3, 1, 0, 0, 1, 1, 3, 3, 4, 1, 2, 1, 6, 4, 1, 3,
};

namespace {

constexpr float kDefaultSphereRadius = 0.1f;

// The kinds whose parameters are sizes of a solid (radii, lengths, sides),
// which give a body its mass and its collision shape.
bool hasVolume(int kind)
{
    // A kind left out here may hold negative parameters: the end point of a Bone, for example, can
    // have any sign.
    return kind == Geometry::Sphere || kind == Geometry::Cuboid || kind == Geometry::Cylinder ||
           kind == Geometry::Sphyl || kind == Geometry::Frustum;
}

std::unique_ptr<Geometry::GeometryType> makeStrategy(int kind)
{
    // A new kind needs a case here as well as its entry in the enum and in both tables. Without
    // one it gets a null strategy, and getGeometryType then answers with the Null behaviour.
    switch (kind) {
    case Geometry::Null: return std::make_unique<Geometry::NullType>();
    case Geometry::Sphere: return std::make_unique<Geometry::SphereType>();
    case Geometry::Cuboid: return std::make_unique<Geometry::CuboidType>();
    case Geometry::Plane: return std::make_unique<Geometry::PlaneType>();
    case Geometry::Cylinder: return std::make_unique<Geometry::CylinderType>();
    case Geometry::Sphyl: return std::make_unique<Geometry::SphylType>();
    case Geometry::Frustum: return std::make_unique<Geometry::FrustumType>();
    case Geometry::Marker: return std::make_unique<Geometry::MarkerType>();
    case Geometry::Sensor: return std::make_unique<Geometry::SensorType>();
    case Geometry::Root: return std::make_unique<Geometry::RootType>();
    case Geometry::Hinge: return std::make_unique<Geometry::HingeType>();
    case Geometry::SkeletalJoint: return std::make_unique<Geometry::SkeletalJointType>();
    case Geometry::RPRO: return std::make_unique<Geometry::RPROType>();
    case Geometry::File: return std::make_unique<Geometry::FileType>();
    case Geometry::Arrow: return std::make_unique<Geometry::ArrowType>();
    case Geometry::Mesh: return std::make_unique<Geometry::MeshType>();
    case Geometry::SwingLimit: return std::make_unique<Geometry::SwingLimitType>();
    case Geometry::TwistLimit: return std::make_unique<Geometry::TwistLimitType>();
    case Geometry::HingeLimit: return std::make_unique<Geometry::HingeLimitType>();
    case Geometry::RadiusLimit: return std::make_unique<Geometry::RadiusLimitType>();
    case Geometry::CameraFrustum: return std::make_unique<Geometry::CameraFrustumType>();
    case Geometry::Bone: return std::make_unique<Geometry::BoneType>();
    case Geometry::NullRelationship: return std::make_unique<Geometry::NullRelationshipType>();
    case Geometry::Animation: return std::make_unique<Geometry::AnimationType>();
    default: return nullptr;
    }
}

bool isKind(int kind)
{
    // Checked before a number from outside is used as an index into the kind tables.
    return kind >= 0 && kind < Geometry::kKindCount;
}

// A shape without a strategy yet behaves as a display-only kind.
const Geometry::GeometryType& noStrategy()
{
    // Made once and never deleted, so shapes that are still used while the process shuts down can
    // refer to it.
    static const Geometry::NullType* const kStrategy = new Geometry::NullType;
    return *kStrategy;
}

// Below zero becomes zero; NaN stays.
float notNegative(float value)
{
    // The comparison is false for NaN, which therefore passes through and is caught by
    // paramProblem after the conversion.
    return value < 0.0f ? 0.0f : value;
}

using TypeBinding = ExprParser::ReadWriteMethodType<Geometry, std::string, &Geometry::getTypeNameNonConst,
                                                    const std::string&, &Geometry::setTypeString>;
using Param0Binding =
    ExprParser::ReadWriteMethodType<Geometry, float, &Geometry::getParam0, float, &Geometry::setParam0>;
using Param1Binding =
    ExprParser::ReadWriteMethodType<Geometry, float, &Geometry::getParam1, float, &Geometry::setParam1>;
using Param2Binding =
    ExprParser::ReadWriteMethodType<Geometry, float, &Geometry::getParam2, float, &Geometry::setParam2>;
using FileBinding = ExprParser::ReadWriteMethodType<Geometry, const std::string&, &Geometry::getFileName,
                                                    const std::string&, &Geometry::setFileName>;

// The script names of the parameters, and of the grid rows they show as.
struct KindParamName {
    Geometry::Kind kind;
    // Must be 0 to 2, the only parameters that have a script binding.
    int index;
    const char* name;
};

// Parameters without an entry have no script name, and messages call them by number: the third
// parameter of a Plane is "param2".
constexpr KindParamName kKindParamNames[] = {
    {Geometry::Sphere, 0, "radius"},    {Geometry::Cuboid, 0, "width"},    {Geometry::Cuboid, 1, "height"},
    {Geometry::Cuboid, 2, "length"},    {Geometry::Plane, 0, "width"},     {Geometry::Plane, 1, "height"},
    {Geometry::Cylinder, 0, "radius"},  {Geometry::Cylinder, 1, "length"}, {Geometry::Sphyl, 0, "radius"},
    {Geometry::Sphyl, 1, "length"},     {Geometry::Frustum, 0, "radius0"}, {Geometry::Frustum, 1, "radius1"},
    {Geometry::Frustum, 2, "length"},   {Geometry::Marker, 0, "scale"},    {Geometry::File, 0, "scale"},
    {Geometry::Arrow, 0, "length"},     {Geometry::Mesh, 0, "scale0"},     {Geometry::Mesh, 1, "scale1"},
    {Geometry::Mesh, 2, "scale2"},
};

ExprParser::ValuePtrType* paramBinding(int index)
{
    // Every index other than 0 and 1 ends at the third parameter, so a table entry with index 3
    // would read and write the wrong value.
    switch (index) {
    case 0:
        return Param0Binding::instance();
    case 1:
        return Param1Binding::instance();
    default:
        return Param2Binding::instance();
    }
}

// The parameter's script name for the kind, else "param" and its index.
std::string paramNameOf(int kind, int index)
{
    // A linear search through the short table: Sphere with index 0 gives "radius", while Bone with
    // index 3 finds nothing and gives "param3".
    for (const KindParamName& entry : kKindParamNames)
        if (entry.kind == kind && entry.index == index)
            return entry.name;
    return "param" + std::to_string(index);
}

std::string symbolTableOf(Geometry::Kind kind)
{
    // Gives each kind a symbol table of its own, such as "Geometry.Sphere", apart from the table
    // of the class itself.
    return std::string("Geometry.") + Geometry::kGeometryKindNames[kind];
}

// Integers separated by white space, up to the first token that is not one.
std::vector<int> readIndexList(const std::string& text)
{
    std::vector<int> values;
    std::istringstream stream(text);
    int value = 0;
    // The failed read ends the loop before its value is stored, so "4 7 x 9" gives 4 and 7, and an
    // empty text gives an empty list.
    while (stream >> value)
        values.push_back(value);
    return values;
}

std::string writeIndexList(const std::vector<int>& values)
{
    std::string text;
    for (int value : values) {
        // Each number is followed by a space, the last one too: 4 and 7 become "4 7 ", which
        // readIndexList takes back unchanged. An empty list gives an empty text, so its attribute
        // is left out.
        text += std::to_string(value);
        text += ' ';
    }
    return text;
}

} // namespace

Geometry::Geometry()
{
    setDirty();
}

Geometry::Geometry(Kind kind) : Geometry()
{
    m_kind = kind;
    // The parameters are all zero here, so the filling in setType has no effect. The constructors
    // that take sizes store them after this call, and a zero among those sizes therefore stays
    // zero.
    setType(kind);
}

Geometry::Geometry(Kind kind, const QX::Vector3& sizes) : Geometry(kind)
{
    m_params[0] = sizes[0];
    m_params[1] = sizes[1];
    m_params[2] = sizes[2];
}

Geometry::Geometry(Kind kind, std::span<const double> values) : Geometry(kind)
{
    // Surplus values are dropped, and parameters without a value stay zero.
    const std::size_t count = std::min(values.size(), m_params.size());
    for (std::size_t i = 0; i < count; ++i)
        m_params[i] = static_cast<float>(values[i]);
}

Geometry::Geometry(const Geometry& source) : DirtyOrClean<PropertySource>(source)
{
    // The members start from their defaults, and copyFrom then makes a strategy for this copy
    // instead of sharing the source's.
    copyFrom(source);
}

Geometry& Geometry::operator=(const Geometry& source)
{
    // Assigning a shape to itself returns early in copyFrom, so in that case the parent pointer is
    // kept.
    copyFrom(source);
    return *this;
}

// Defined here because the header only declares GeometryType, and the unique_ptr needs the
// complete type to delete it.
Geometry::~Geometry() = default;

void Geometry::copyFrom(const Geometry& source)
{
    if (&source == this)
        return;
    m_kind = source.m_kind;
    // Must come before the parameters are copied. setType fills zeros from the first parameter,
    // and in this order it touches only the old values, so zeros in the source arrive as zeros.
    // The strategy is new, which is why mesh lists do not come along.
    setType(m_kind);
    m_isRendered = source.m_isRendered;
    m_params = source.m_params;
    m_renderMaterial = source.m_renderMaterial;
    m_materialTags = source.m_materialTags;
    m_fileName = source.m_fileName;
    setDirty();
    // The parent belongs to the place a shape sits in, not to its contents; the new owner has to
    // set it again.
    m_geometryParent = nullptr;
}

void Geometry::copyFrom(SymbolSource* other)
{
    // A null pointer or a source of another class fails the cast, and the shape stays as it is.
    if (auto* source = dynamic_cast<Geometry*>(other))
        copyFrom(*source);
}

void Geometry::reset()
{
    m_geometryType.reset();
    m_kind = Sphere;
    m_geometryType = makeStrategy(Sphere);
    m_isRendered = true;
    // All six are cleared first, so nothing from the former kind remains behind the radius. The
    // material tags and the parent are left as they were.
    m_params = {};
    m_params[0] = kDefaultSphereRadius;
    m_renderMaterial.clear();
    m_fileName.clear();
    setDirty();
}

void Geometry::setType(int kind)
{
    // A number outside the kinds has no parameter count to look up either.
    if (!isKind(kind))
        return;
    // Only parameters the kind uses are filled: a Cuboid with 2, 0, 3 becomes 2, 2, 3, and a
    // Sphere of radius 0.1 turned into an Arrow gets 0.1 three times.
    const int count = kGeometryKindParamCounts[static_cast<std::size_t>(kind)];
    for (int i = 1; i < count; ++i)
        if (m_params[static_cast<std::size_t>(i)] == 0.0f)
            m_params[static_cast<std::size_t>(i)] = m_params[0];
    // The old strategy is destroyed even when the kind is the same, and the lists of a Mesh go
    // with it. References obtained from getGeometryType before this call are no longer valid.
    m_geometryType = makeStrategy(kind);
}

void Geometry::convertParamsTo(int kind)
{
    // Copied first because the cases overwrite m_params while still needing the old sizes. m_kind
    // must still be the old kind here, as it says what these numbers mean.
    const float p0 = m_params[0];
    const float p1 = m_params[1];
    const float p2 = m_params[2];
    switch (kind) {
    case Sphere: {
        // A box gives a quarter of width plus height, the mean of its two half sides: 2 by 4 gives
        // 1.5. Kinds not listed give radius 0.
        float r = 0.0f;
        if (m_kind == Sphere || m_kind == Cylinder || m_kind == Sphyl)
            r = p0;
        else if (m_kind == Cuboid)
            r = (p0 + p1) * 0.25f;
        m_params[0] = notNegative(r);
        m_params[1] = 0.0f;
        m_params[2] = 0.0f;
        break;
    }
    case Cuboid: {
        // Gives the box around the solid. A Sphyl of radius 1 and length 3 becomes 2, 2, 5,
        // because its caps add one radius at each end of the straight part.
        std::array<float, 3> sides{};
        if (m_kind == Sphere)
            sides = {2 * p0, 2 * p0, 2 * p0};
        else if (m_kind == Cuboid)
            sides = {p0, p1, p2};
        else if (m_kind == Cylinder)
            sides = {2 * p0, 2 * p0, p1};
        else if (m_kind == Sphyl)
            sides = {2 * p0, 2 * p0, 2 * p0 + p1};
        for (std::size_t i = 0; i < 3; ++i)
            m_params[i] = notNegative(sides[i]);
        break;
    }
    case Cylinder: {
        // The length is the full extent along z, so a Sphyl of radius 1 and length 3 gives a
        // Cylinder of length 5.
        std::array<float, 2> radiusAndLength{};
        if (m_kind == Sphere)
            radiusAndLength = {p0, 2 * p0};
        else if (m_kind == Cuboid)
            radiusAndLength = {(p0 + p1) * 0.25f, p2};
        else if (m_kind == Cylinder)
            radiusAndLength = {p0, p1};
        else if (m_kind == Sphyl)
            radiusAndLength = {p0, p1 + 2 * p0};
        m_params[0] = notNegative(radiusAndLength[0]);
        m_params[1] = notNegative(radiusAndLength[1]);
        break;
    }
    case Sphyl: {
        // The stored length leaves out the two caps, so a Cylinder of radius 1 and length 5 gives
        // a straight part of 3. A Sphere gets a straight part as long as its radius.
        std::array<float, 2> radiusAndLength{};
        if (m_kind == Sphere) {
            radiusAndLength = {p0, p0};
        } else if (m_kind == Cuboid) {
            const float a = (p0 + p1) * 0.25f;
            radiusAndLength = {a, p2 - 2 * a};
        } else if (m_kind == Cylinder) {
            radiusAndLength = {p0, p1 - 2 * p0};
        } else if (m_kind == Sphyl) {
            radiusAndLength = {p0, p1};
        }
        m_params[0] = notNegative(radiusAndLength[0]);
        // A body shorter than its two caps comes out negative and is cut to 0: radius 1 and length
        // 1 give -1. When setTypeString goes on to setType, that 0 is replaced by the radius.
        m_params[1] = notNegative(radiusAndLength[1]);
        break;
    }
    // Other target kinds take the numbers unchanged, whatever they meant before; setTypeString
    // checks them afterwards.
    default:
        break;
    }
}

void Geometry::setTypeString(const std::string& name)
{
    // The match is exact, including upper and lower case. Reaching kKindCount means that no name
    // matched.
    int kind = 0;
    while (kind < kKindCount && name != kGeometryKindNames[static_cast<std::size_t>(kind)])
        ++kind;
    if (kind == kKindCount)
        return;
    // A shape that had no strategy is only now getting its first kind, which is not reported to
    // the parent as a change.
    const bool hadStrategy = m_geometryType != nullptr;
    // Kept so that a refusal below can undo the conversion, which works directly on m_params.
    const std::array<float, kParamCount> before = m_params;
    convertParamsTo(kind);
    // A kind that would take its sizes as they are (a Frustum from an
    // Arrow of negative length) or overflow them is refused like an edit
    // of those sizes, and the shape stays as it was.
    const int count = kGeometryKindParamCounts[static_cast<std::size_t>(kind)];
    // Only the parameters that the new kind uses are checked; leftovers beyond its count do not
    // block the change.
    for (int i = 0; i < count; ++i) {
        const float value = m_params[static_cast<std::size_t>(i)];
        const std::string problem = paramProblem(kind, value);
        if (!problem.empty()) {
            m_params = before;
            throw QXException(paramRefusal(kind, i, value, problem));
        }
    }
    // Stored only after the conversion, which reads the old kind, and after the check, so a
    // refusal leaves both kind and strategy alone.
    m_kind = kind;
    setType(kind);
    setDirty();
    // Told after the change, so the parent can already read the new kind and sizes. The parameter
    // setters do the opposite and tell it first.
    if (m_geometryParent && hadStrategy)
        m_geometryParent->geometryChanged();
}

std::string Geometry::getTypeName() const
{
    return kGeometryKindNames[static_cast<std::size_t>(m_kind)];
}

Geometry::GeometryType& Geometry::getGeometryType() const
{
    if (m_geometryType)
        return *m_geometryType;
    return const_cast<GeometryType&>(noStrategy());
}

const Geometry& Geometry::getNullGeometry()
{
    // Made once and never deleted. Every caller gets the same object, hence the const reference.
    static const Geometry* const kShared = new Geometry(Null);
    return *kShared;
}

float Geometry::getParam(int index) const
{
    if (index < 0 || index >= kParamCount)
        return 0.0f;
    return m_params[static_cast<std::size_t>(index)];
}

std::string Geometry::paramProblem(int kind, float value)
{
    // Comes first and holds for every kind, since NaN would pass the comparison with zero below.
    if (!std::isfinite(value))
        return InvalidXMLException::kNotFiniteNumber;
    // Zero is allowed, and so is negative zero, which does not compare as below it.
    if (value < 0.0f && hasVolume(kind))
        return "below 0: the size of a " + std::string(kGeometryKindNames[static_cast<std::size_t>(kind)]) +
               " cannot be negative";
    return {};
}

std::string Geometry::paramRefusal(int kind, int index, float value, const std::string& problem)
{
    return "The " + paramNameOf(kind, index) + " of the " + kGeometryKindNames[static_cast<std::size_t>(kind)] +
           " cannot be " + readableNumber(value) + ", " + problem;
}

void Geometry::refuseImpossibleParam(int index, float value) const
{
    const std::string problem = paramProblem(m_kind, value);
    if (!problem.empty())
        throw QXException(paramRefusal(m_kind, index, value, problem));
}

float* Geometry::getParamPtr(int index)
{
    if (index < 0 || index >= kParamCount)
        return nullptr;
    // A write through this pointer goes past the check, the lock and the dirty mark, so those are
    // left to the caller.
    return &m_params[static_cast<std::size_t>(index)];
}

void Geometry::setParamLocked(int index, float value)
{
    // Before anything is told or locked: a refused value changes nothing.
    refuseImpossibleParam(index, value);
    // There may be no renderer, in which case the value is still stored and only the redraw
    // request is left out.
    Renderer* renderer = RendererLock::liveRenderer();
    const RendererLock lock(renderer);
    RendererLock::requireHeld(renderer, "a shape's size");
    if (m_geometryParent) {
        // The parent gets the complete new sizes while the shape still holds the old ones, so it
        // can compare the two. For a Cuboid of 1, 2, 3, setting the second to 5 passes 1, 5, 3, 0.
        // The index must be below 4 here; the public setters pass 0 to 2.
        std::array<float, 4> sizes = {m_params[0], m_params[1], m_params[2], m_params[3]};
        sizes[static_cast<std::size_t>(index)] = value;
        m_geometryParent->geometryResizing(sizes[0], sizes[1], sizes[2], sizes[3]);
    }
    m_params[static_cast<std::size_t>(index)] = value;
    setDirty();
    if (renderer)
        renderer->requestRedraw();
}

void Geometry::setParams(float p0, float p1, float p2, float p3)
{
    const float values[] = {p0, p1, p2, p3};
    // All four are checked before the first is stored, including those the kind does not use: a
    // Sphere refuses a negative p1 too.
    for (int i = 0; i < 4; ++i)
        refuseImpossibleParam(i, values[i]);
    m_params[0] = p0;
    m_params[1] = p1;
    m_params[2] = p2;
    m_params[3] = p3;
    setDirty();
}

bool Geometry::scale(float sx, float sy, float sz)
{
    sx = std::fabs(sx);
    sy = std::fabs(sy);
    sz = std::fabs(sz);
    // Worked out on a copy, so that a refusal halfway leaves no partly scaled shape.
    std::array<float, kParamCount> scaled = m_params;
    if (m_kind == Cylinder || m_kind == Sphyl) {
        // The length runs along z.
        scaled[0] *= sx;
        // The length is the second parameter but follows the third factor: radius 1 and length 4
        // scaled by 2, 3, 5 become 2 and 20. The second factor reaches only the third parameter,
        // which these kinds do not use.
        scaled[1] *= sz;
        scaled[2] *= sy;
    } else {
        // Parameters follow the axes in order, so a Sphere takes only the first factor: radius 0.5
        // scaled by 2, 3, 4 becomes 1. The fourth parameter, a Bone's width, goes with x, and the
        // last two are not scaled.
        scaled[0] *= sx;
        scaled[1] *= sy;
        scaled[2] *= sz;
        scaled[3] *= sx;
    }
    // A factor that is no number, or one that overflows a size, would
    // make a shape no file can hold: the shape keeps its size. (The factors
    // are taken without their signs, so no size turns negative.)
    for (float value : scaled)
        if (!std::isfinite(value))
            return false;
    m_params = scaled;
    setDirty();
    return true;
}

void Geometry::setRenderMaterial(const std::string& material)
{
    m_renderMaterial = material;
    setDirty();
}

void Geometry::setFileName(const std::string& name)
{
    m_fileName = name;
    setDirty();
}

float Geometry::getHalfExtent(int axis) const
{
    if (axis < 0 || axis >= 3)
        return 0.0f;
    // The strategy receives only the first four parameters here, not the shape itself.
    return getGeometryType().getHalfExtent(axis, {m_params[0], m_params[1], m_params[2], m_params[3]});
}

float Geometry::getDistanceToPoint(QX::Vector4& nearest, const QX::Vector4& point) const
{
    // This and the following computations hold no formula of their own. The strategy gets the
    // shape so it can read its parameters, and a shape without a strategy gets the answers of the
    // Null kind.
    return getGeometryType().getDistanceToPoint(nearest, *this, point);
}

float Geometry::getAreaToNormal(const QX::Vector4& direction) const
{
    return getGeometryType().getAreaToNormal(*this, direction);
}

float Geometry::getVolume() const
{
    return getGeometryType().getVolume(*this);
}

void Geometry::getSurfacePoints(std::vector<QX::Vector3>& points, int rings, int segments) const
{
    getGeometryType().getSurfacePoints(*this, points, rings, segments);
}

void Geometry::setBodyMassProperties(RuntimeBody& body) const
{
    getGeometryType().setBodyMassProperties(body, *this);
}

void Geometry::createCollisionModel(CollisionHolder& holder) const
{
    getGeometryType().createCollisionModel(holder, *this);
}

std::unique_ptr<Primitives::Primitive> Geometry::createPrimitive() const
{
    return getGeometryType().createPrimitive();
}

ExprParser::ValuePtr Geometry::getSymbol(const std::string& name)
{
    // The type belongs to every shape, so it is looked up in the class's own table; the names of
    // parameters depend on the kind.
    if (name == "type")
        return PropertySource::getSymbol(name);
    ExprParser::ValuePtr out;
    return getGeometryType().getSymbol(out, name, *this);
}

void Geometry::registerBindings()
{
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    addBinding(registry.getClassSymbols(getStaticTypeName<Geometry>()), "type", TypeBinding::instance());
    // One binding serves several names: "length" is the first parameter of an Arrow, the second of
    // a Cylinder and the third of a Cuboid. The kind's table decides which is meant.
    for (const KindParamName& entry : kKindParamNames)
        addBinding(registry.getClassSymbols(symbolTableOf(entry.kind)), entry.name, paramBinding(entry.index));
    addBinding(registry.getClassSymbols(symbolTableOf(File)), "file", FileBinding::instance());
}

AdvXMLParser::Element& Geometry::saveToXML(AdvXMLParser::Element& parent) const
{
    AdvXMLParser::Element& element = parent.addElement("Geometry");
    element.addAttribute("type").setValue(getTypeName());
    // Written only when it differs from the default, so an absent attribute stands for a drawn
    // shape.
    if (!m_isRendered)
        element.addAttribute("isRendered").setValue("false");
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "renderMaterial", m_renderMaterial);
    // Only the parameters of the kind are saved; values left over from an earlier kind are not.
    const int count = kGeometryKindParamCounts[static_cast<std::size_t>(m_kind)];
    for (int i = 0; i < count; ++i) {
        const std::string name = "param" + std::to_string(i);
        const float value = m_params[static_cast<std::size_t>(i)];
        // What the reader would refuse is not written: the save fails
        // instead, naming the value, and the file keeps what it held.
        const std::string problem = paramProblem(m_kind, value);
        // The element already hangs in the parent's tree when this throws, so the caller has to
        // drop that tree and not write it.
        if (!problem.empty())
            throw InvalidXMLException::unwritableNumber(name, "Geometry type=\"" + getTypeName() + "\"", value,
                                                        problem);
        // Each value goes out under a pair of names, such as "bparam0" and "param0". loadFromXML
        // asks for the same pair, so the two must change together.
        writeFloatAttribute(element, value, "b" + name, name);
    }
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "file", getFileName());
    // The lists live in the strategy, not in the shape. The element and attribute names must match
    // those in loadFromXML.
    if (m_kind == Mesh) {
        const GeometryType& mesh = getGeometryType();
        writeVectorListAsHex(mesh.getVertices(), element, "Vertices", "vertices");
        writeVectorListAsHex(mesh.getTextureCoords(), element, "TextureCoords", "textures");
        writeVectorListAsHex(mesh.getNormals(), element, "Normals", "normals");
        writeMeshFaces(mesh.getFaces(), element, "Faces", "F");
    }
    return element;
}

void Geometry::loadFromXML(const AdvXMLParser::Element& element)
{
    // Has to come first, since the kind decides how many parameters are read and which values are
    // refused. An unknown name keeps the present kind. On a shape already in use, the parent is
    // told here, before the sizes from the file are in place.
    setTypeString(element.getAttribute("type").getValue());
    m_fileName = element.getAttribute("file").getValue();
    setDirty();
    // Going through the attributes that exist leaves the material and the drawn flag as they were
    // when the file does not name them. Any text other than "true" means not drawn.
    for (const auto& attribute : element.getAttributes()) {
        if (attribute->getName() == "renderMaterial")
            m_renderMaterial = attribute->getValue();
        else if (attribute->getName() == "isRendered")
            m_isRendered = attribute->getValue() == "true";
    }
    const int count = kGeometryKindParamCounts[static_cast<std::size_t>(m_kind)];
    for (int i = 0; i < count; ++i) {
        const std::string name = "param" + std::to_string(i);
        const float value = readFloatAttribute(element, "b" + name, name.c_str());
        // No edit makes such a shape, and a body of it would be simulated
        // unseen (or poison the physics world): the file is refused.
        const std::string problem = paramProblem(m_kind, value);
        if (!problem.empty())
            throw InvalidXMLException::impossibleNumber(element, name, value, problem);
        // Stored one at a time, so a refusal at a later parameter leaves the new kind and the
        // earlier values in place. The zero filling of setType ran before this, and a zero from
        // the file stays zero.
        m_params[static_cast<std::size_t>(i)] = value;
    }
    if (m_kind == Mesh) {
        // The concrete class is needed because the lists are filled in place through its own
        // accessors.
        if (auto* mesh = dynamic_cast<MeshType*>(m_geometryType.get())) {
            const AdvXMLParser::Element& vertices = element.getElement("Vertices");
            const AdvXMLParser::Element& textures = element.getElement("TextureCoords");
            const AdvXMLParser::Element& normals = element.getElement("Normals");
            // This one attribute decides the form of all three lists: either hex text in
            // attributes, as saveToXML writes them, or one child element per entry.
            if (!AdvXMLParser::XMLNode::isNull(vertices.getAttribute("vertices"))) {
                readVectorListFromHex(vertices, mesh->vertices(), "vertices");
                readVectorListFromHex(textures, mesh->textureCoords(), "textures");
                readVectorListFromHex(normals, mesh->normals(), "normals");
            } else {
                readVectorListFromChildren(vertices, mesh->vertices(), "V");
                readVectorListFromChildren(textures, mesh->textureCoords(), "T");
                readVectorListFromChildren(normals, mesh->normals(), "N");
            }
            // Faces have a single form, child elements, whichever way the other lists were stored.
            loadMeshFaces(mesh->faces(), element.getElement("Faces"), "F");
        }
    }
    // Marked again because the parameters and mesh lists were stored directly after the first
    // mark.
    setDirty();
}

void Geometry::writeMeshFaces(const std::vector<MeshFace>& faces, AdvXMLParser::Element& parent,
                              const std::string& listName, const std::string& itemName)
{
    // No faces means no list element at all, rather than an empty one.
    if (faces.empty())
        return;
    AdvXMLParser::Element& list = parent.addElement(listName);
    for (const MeshFace& face : faces) {
        AdvXMLParser::Element& item = list.addElement(itemName);
        // A face without texture or normal indices simply lacks that attribute, and reads back as
        // an empty list.
        AdvXMLParser::writeStringAttributeIfNotEmpty(item, "vertices", writeIndexList(face.vertexIndices));
        AdvXMLParser::writeStringAttributeIfNotEmpty(item, "textures", writeIndexList(face.textureIndices));
        AdvXMLParser::writeStringAttributeIfNotEmpty(item, "normals", writeIndexList(face.normalIndices));
    }
}

void Geometry::loadMeshFaces(std::vector<MeshFace>& faces, const AdvXMLParser::Element& list,
                             const std::string& itemName)
{
    // Loading replaces the faces and does not add to them, so an empty list element leaves none.
    faces.clear();
    for (const auto& child : list.getChildren()) {
        // Skips text between the elements and elements of other names. The kind check also makes
        // the static_cast below valid.
        if (!child->isKindOf(AdvXMLParser::XMLNode::ELEMENT_NODE) || child->getName() != itemName)
            continue;
        const auto& item = static_cast<const AdvXMLParser::Element&>(*child);
        MeshFace face;
        face.vertexIndices = readIndexList(item.getAttribute("vertices").getValue());
        face.textureIndices = readIndexList(item.getAttribute("textures").getValue());
        face.normalIndices = readIndexList(item.getAttribute("normals").getValue());
        faces.push_back(std::move(face));
    }
}
