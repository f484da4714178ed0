#pragma once

#include "base/core/persist/DirtyOrClean.h"
#include "base/expr/values/PropertySource.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

#include <array>
#include <memory>
#include <span>
#include <utility>
#include <string>
#include <vector>

namespace AdvXMLParser {
class Element;
}
namespace Primitives {
class Primitive;
}
class CollisionHolder;
class FrameBufferIterator;
class GeometryParent;
class RuntimeBody;

// One shape: a kind out of 24, six parameters whose meaning depends on the
// kind, a render material and whether it is drawn. What differs between the
// kinds lives in a strategy object of the kind's class, owned by the shape
// (each copy owns its own). Shapes live in their owner's body frame,
// centred at the origin, with the axis of cylinders, capsules and frustums
// along z; all shape arithmetic is single precision.
class Geometry : public DirtyOrClean<PropertySource> {
public:
    enum Kind {
        Null = 0,
        Sphere,
        Cuboid,
        Plane,
        Cylinder,
        Sphyl,
        Frustum,
        Marker,
        Sensor,
        Root,
        Hinge,
        SkeletalJoint,
        RPRO,
        File,
        Arrow,
        Mesh,
        SwingLimit,
        TwistLimit,
        HingeLimit,
        RadiusLimit,
        CameraFrustum,
        Bone,
        NullRelationship,
        Animation,
    };
    static constexpr int kKindCount = 24;
    static constexpr int kParamCount = 6;
    // A bone's parameters: its end point x, y, z from the joint, then its
    // width.
    static constexpr int kBoneEndParam = 0;
    static constexpr int kBoneWidthParam = 3;

    // By kind number: the kind's name, and how many parameters it stores,
    // scales and shows.
    static const std::array<const char*, kKindCount> kGeometryKindNames;
    static const std::array<int, kKindCount> kGeometryKindParamCounts;

    // One corner list per face: indices into the vertex, texture-coordinate
    // and normal lists, as read.
    struct MeshFace {
        std::vector<int> vertexIndices;
        std::vector<int> textureIndices;
        std::vector<int> normalIndices;
        bool operator==(const MeshFace&) const = default;
    };

    // What an animation event hands its display shape: the character whose
    // pose is drawn and the cursor of the frame it is drawn at.
    struct AnimationSource {
        SymbolSource* character = nullptr;
        FrameBufferIterator* playCursor = nullptr;
    };

    class GeometryType;
    class NullType;
    class SphereType;
    class CuboidType;
    class PlaneType;
    class CylinderType;
    class SphylType;
    class FrustumType;
    class MarkerType;
    class SensorType;
    class RootType;
    class HingeType;
    class SkeletalJointType;
    class RPROType;
    class FileType;
    class ArrowType;
    class MeshType;
    class SwingLimitType;
    class TwistLimitType;
    class HingeLimitType;
    class RadiusLimitType;
    class CameraFrustumType;
    class BoneType;
    class NullRelationshipType;
    class AnimationType;

    // No strategy yet (the kind reads as Null): give it a kind through
    // reset, setTypeString, copying or loading before using the shape.
    Geometry();
    explicit Geometry(Kind kind);
    // p0..p2 from the sizes.
    Geometry(Kind kind, const QX::Vector3& sizes);
    // The first parameters from the values (at most six are taken).
    Geometry(Kind kind, std::span<const double> values);
    Geometry(const Geometry& source);
    Geometry& operator=(const Geometry& source);
    ~Geometry() override;

    // Kind, drawn flag, parameters, material and file name; the parent is
    // cleared, and mesh lists and animation sources are not copied.
    void copyFrom(const Geometry& source);
    // SymbolSource's copy: only from another shape.
    void copyFrom(SymbolSource* other) override;
    // A Sphere of radius 0.1, drawn, without material or file name.
    void reset();
    // Replaces the strategy with one of the kind and fills zero parameters
    // beyond the first from p0; the kind number is the caller's to set.
    // A number outside the kinds changes nothing.
    void setType(int kind);
    // Kind change by name, with the parameters converted to the new kind;
    // an unknown name changes nothing. A change that would leave the new
    // kind a size paramProblem refuses throws QXException and changes
    // nothing.
    void setTypeString(const std::string& name);
    std::string getTypeName() const;
    std::string getTypeNameNonConst() { return getTypeName(); }

    Kind getKind() const { return static_cast<Kind>(m_kind); }
    GeometryType& getGeometryType() const;
    // The shared shape of kind Null, made on first use: what nodes without
    // a shape of their own have.
    static const Geometry& getNullGeometry();

    // Why no shape of the kind holds the value as a parameter, in the words
    // of the reader that refuses it: "not a finite number"
    // (InvalidXMLException::kNotFiniteNumber), or for a size of a
    // solid (Sphere, Cuboid, Cylinder, Sphyl, Frustum) "below 0: the size of
    // a Sphere cannot be negative"; empty for a value a shape may hold.
    static std::string paramProblem(int kind, float value);
    // "The radius of the Sphere cannot be -5, <problem>": what an edit of the
    // parameter that paramProblem refuses says.
    static std::string paramRefusal(int kind, int index, float value, const std::string& problem);

    // Index 0..5; 0 and null outside it.
    float getParam(int index) const;
    float* getParamPtr(int index);
    float getParam0() const { return m_params[0]; }
    float getParam1() const { return m_params[1]; }
    float getParam2() const { return m_params[2]; }
    // Script and property-grid writes: under the renderer's lock, taken and
    // checked here, the parent is told first, then the value is stored and a
    // redraw asked for.
    // A value paramProblem refuses throws QXException (paramRefusal) and
    // changes nothing.
    void setParam0(float value) { setParamLocked(0, value); }
    void setParam1(float value) { setParamLocked(1, value); }
    void setParam2(float value) { setParamLocked(2, value); }
    // p0..p3; the parent is not told. Refuses as the setters do, before
    // anything changes.
    void setParams(float p0, float p1, float p2, float p3);
    // False, and the shape unchanged, when a factor would give a size
    // paramProblem refuses (a factor that is no number, or an overflow).
    bool scale(float sx, float sy, float sz);

    const std::string& getRenderMaterial() const { return m_renderMaterial; }
    void setRenderMaterial(const std::string& material);
    bool isRendered() const { return m_isRendered; }
    void setRendered(bool rendered) { m_isRendered = rendered; }
    // The material tags by which display shapes shared between owners (the
    // joints' kind shapes) are told how to draw for the owner asking.
    const std::vector<std::string>& getMaterialTags() const { return m_materialTags; }
    void setMaterialTags(std::vector<std::string> tags) { m_materialTags = std::move(tags); }
    // The file the shape came from (a File shape's picture, an imported
    // mesh's file), kept whatever the kind.
    const std::string& getFileName() const { return m_fileName; }
    void setFileName(const std::string& name);

    GeometryParent* getGeometryParent() const { return m_geometryParent; }
    void setGeometryParent(GeometryParent* parent) { m_geometryParent = parent; }

    // Shape computations, in the shape's own frame.
    float getHalfExtent(int axis) const;
    float getDistanceToPoint(QX::Vector4& nearest, const QX::Vector4& point) const;
    float getAreaToNormal(const QX::Vector4& direction) const;
    float getVolume() const;
    void getSurfacePoints(std::vector<QX::Vector3>& points, int rings, int segments) const;
    void setBodyMassProperties(RuntimeBody& body) const;
    void createCollisionModel(CollisionHolder& holder) const;
    std::unique_ptr<Primitives::Primitive> createPrimitive() const;

    // "type" here; every other name through the kind's strategy.
    ExprParser::ValuePtr getSymbol(const std::string& name) override;

    // The "Geometry" element, appended to the parent. A parameter that the
    // reader would refuse throws QXException instead of being written.
    AdvXMLParser::Element& saveToXML(AdvXMLParser::Element& parent) const;
    void loadFromXML(const AdvXMLParser::Element& element);
    static void writeMeshFaces(const std::vector<MeshFace>& faces, AdvXMLParser::Element& parent,
                               const std::string& listName, const std::string& itemName);
    static void loadMeshFaces(std::vector<MeshFace>& faces, const AdvXMLParser::Element& list,
                              const std::string& itemName);

    // The script names of the shape and of each kind; once per process.
    static void registerBindings();

private:
    void setParamLocked(int index, float value);
    void refuseImpossibleParam(int index, float value) const;
    void convertParamsTo(int kind);

    int m_kind = Null;
    std::unique_ptr<GeometryType> m_geometryType;
    std::array<float, kParamCount> m_params{};
    std::string m_renderMaterial;
    std::string m_fileName;
    std::vector<std::string> m_materialTags;
    bool m_isRendered = true;
    GeometryParent* m_geometryParent = nullptr;
};
