/*
 * Declares one behaviour class per shape kind behind a common virtual interface. Callers work
 * through the base, whose defaults suit kinds that are only displayed; a template layer adds what
 * depends on the kind alone, its render object and script names, and the solid kinds override the
 * physics and outline methods on top. Most kinds hold no state and take the shape's parameters
 * from the geometry or array passed to each call. The mesh and animation kinds are the exceptions:
 * they store data that has to be filled in before their getters return anything useful.
 */
#pragma once

#include "scene/nodes/tree/Geometry.h"

#include <string>
#include <vector>

// The behaviour of one shape kind. The base gives what display-only kinds
// do: no volume, no mass, no collision shape, an unreachable nearest point.
// The shape passes itself to give the parameters.
class Geometry::GeometryType {
public:
    // Virtual, so that destroying a kind through a base pointer also frees what the derived kind
    // holds, such as a mesh's lists.
    virtual ~GeometryType() = default;

    // The body is an output: kinds with a volume write both its mass and its diagonal inertia, and
    // the base writes neither. The density must already be on the body, because the mass is worked
    // out from it.
    virtual void setBodyMassProperties(RuntimeBody& body, const Geometry& geometry) const;
    virtual void createCollisionModel(CollisionHolder& holder, const Geometry& geometry) const;
    virtual float getVolume(const Geometry& geometry) const;
    // The largest float, with the nearest point left as it was.
    virtual float getDistanceToPoint(QX::Vector4& nearest, const Geometry& geometry, const QX::Vector4& point) const;
    // The overrides use the direction as given and do not normalise it, so its length scales the
    // result for kinds that depend on it.
    virtual float getAreaToNormal(const Geometry& geometry, const QX::Vector4& direction) const;
    // The caller owns the result. The base returns null, while every kind derived from the
    // template asks the factory.
    virtual std::unique_ptr<Primitives::Primitive> createPrimitive() const;
    // The parameter at the axis.
    virtual float getHalfExtent(int axis, const std::array<float, 4>& params) const;
    // Ignored unless the kind is the animation one; no error tells the caller so.
    virtual void setAnimationSource(const AnimationSource& source);
    virtual const AnimationSource& getAnimationSource() const;
    // The four list getters return references, not copies. For kinds without a mesh they refer to
    // shared empty lists that live until the program ends; for a mesh they refer to its own
    // members and last only as long as it does.
    virtual const std::vector<QX::Vector3>& getVertices() const;
    virtual const std::vector<QX::Vector3>& getNormals() const;
    virtual const std::vector<QX::Vector3>& getTextureCoords() const;
    virtual const std::vector<MeshFace>& getFaces() const;
    // Leaves the list untouched.
    virtual void getSurfacePoints(const Geometry& geometry, std::vector<QX::Vector3>& points, int rings,
                                  int segments) const;
    // The kind's script name bound to the shape; the null value for names
    // the kind does not have.
    virtual ExprParser::ValuePtr& getSymbol(ExprParser::ValuePtr& out, const std::string& name,
                                            Geometry& geometry) const;

protected:
    // Protected, together with the copy constructor, so the base cannot be created or copied on
    // its own; copying through a base reference would cut off a derived kind's data.
    GeometryType() = default;
    GeometryType(const GeometryType&) = default;
};

// The render object of each kind comes from the primitive factory.
template <Geometry::Kind K>
class GeometryTypeOfKind : public Geometry::GeometryType {
public:
    // Both overrides are defined in the source file and instantiated there kind by kind, so a
    // class added below also needs an instantiation line.
    std::unique_ptr<Primitives::Primitive> createPrimitive() const override;
    // Looks the name up in the table that symbolTableName gives. That name is built by indexing
    // the kind names with the enumerator, so the order of the names has to match the order of the
    // kinds.
    ExprParser::ValuePtr& getSymbol(ExprParser::ValuePtr& out, const std::string& name,
                                    Geometry& geometry) const override;
    // Where the kind's script names are registered.
    static std::string symbolTableName() { return std::string("Geometry.") + Geometry::kGeometryKindNames[K]; }
};

class Geometry::NullType : public GeometryTypeOfKind<Geometry::Null> {};

// p0 is the radius and the only parameter read, so the half extent is the same for any axis.
class Geometry::SphereType : public GeometryTypeOfKind<Geometry::Sphere> {
public:
    void setBodyMassProperties(RuntimeBody& body, const Geometry& geometry) const override;
    void createCollisionModel(CollisionHolder& holder, const Geometry& geometry) const override;
    float getVolume(const Geometry& geometry) const override;
    float getDistanceToPoint(QX::Vector4& nearest, const Geometry& geometry, const QX::Vector4& point) const override;
    float getAreaToNormal(const Geometry& geometry, const QX::Vector4& direction) const override;
    float getHalfExtent(int axis, const std::array<float, 4>& params) const override;
    void getSurfacePoints(const Geometry& geometry, std::vector<QX::Vector3>& points, int rings,
                          int segments) const override;
};

// The parameters are full side lengths, which is why the half extent and the nearest point halve
// them. The outline is the eight corners.
class Geometry::CuboidType : public GeometryTypeOfKind<Geometry::Cuboid> {
public:
    void setBodyMassProperties(RuntimeBody& body, const Geometry& geometry) const override;
    void createCollisionModel(CollisionHolder& holder, const Geometry& geometry) const override;
    float getVolume(const Geometry& geometry) const override;
    float getDistanceToPoint(QX::Vector4& nearest, const Geometry& geometry, const QX::Vector4& point) const override;
    float getAreaToNormal(const Geometry& geometry, const QX::Vector4& direction) const override;
    float getHalfExtent(int axis, const std::array<float, 4>& params) const override;
    void getSurfacePoints(const Geometry& geometry, std::vector<QX::Vector3>& points, int rings,
                          int segments) const override;
};

// Has a collision shape but no volume or mass, and keeps the base's answer of the largest float as
// its distance to a point.
class Geometry::PlaneType : public GeometryTypeOfKind<Geometry::Plane> {
public:
    void createCollisionModel(CollisionHolder& holder, const Geometry& geometry) const override;
};

// p0 is the radius and p1 the full length along z. Its inertia is that of the enclosing box, and a
// point inside it is at distance 0.
class Geometry::CylinderType : public GeometryTypeOfKind<Geometry::Cylinder> {
public:
    void setBodyMassProperties(RuntimeBody& body, const Geometry& geometry) const override;
    void createCollisionModel(CollisionHolder& holder, const Geometry& geometry) const override;
    float getVolume(const Geometry& geometry) const override;
    float getDistanceToPoint(QX::Vector4& nearest, const Geometry& geometry, const QX::Vector4& point) const override;
    float getAreaToNormal(const Geometry& geometry, const QX::Vector4& direction) const override;
    float getHalfExtent(int axis, const std::array<float, 4>& params) const override;
    void getSurfacePoints(const Geometry& geometry, std::vector<QX::Vector3>& points, int rings,
                          int segments) const override;
};

// p1 is only the straight part, so the overall length is p1 + 2 * p0. Code that needs the full
// reach along z must add the radius to the half extent of axis 2.
class Geometry::SphylType : public GeometryTypeOfKind<Geometry::Sphyl> {
public:
    void setBodyMassProperties(RuntimeBody& body, const Geometry& geometry) const override;
    void createCollisionModel(CollisionHolder& holder, const Geometry& geometry) const override;
    float getVolume(const Geometry& geometry) const override;
    float getDistanceToPoint(QX::Vector4& nearest, const Geometry& geometry, const QX::Vector4& point) const override;
    float getAreaToNormal(const Geometry& geometry, const QX::Vector4& direction) const override;
    float getHalfExtent(int axis, const std::array<float, 4>& params) const override;
    void getSurfacePoints(const Geometry& geometry, std::vector<QX::Vector3>& points, int rings,
                          int segments) const override;
};

// A cylinder of the mean radius for its volume; a box for its inertia.
class Geometry::FrustumType : public GeometryTypeOfKind<Geometry::Frustum> {
public:
    // The other physics methods are not overridden, so this kind has a mass but adds no collision
    // shape, and its distance to a point is the largest float.
    void setBodyMassProperties(RuntimeBody& body, const Geometry& geometry) const override;
    float getVolume(const Geometry& geometry) const override;
};

// An empty body is enough for a display-only kind: the template argument alone selects its render
// object and script table, and everything else is the base's neutral answer.
class Geometry::MarkerType : public GeometryTypeOfKind<Geometry::Marker> {};
class Geometry::SensorType : public GeometryTypeOfKind<Geometry::Sensor> {};
class Geometry::RootType : public GeometryTypeOfKind<Geometry::Root> {};
class Geometry::HingeType : public GeometryTypeOfKind<Geometry::Hinge> {};
class Geometry::SkeletalJointType : public GeometryTypeOfKind<Geometry::SkeletalJoint> {};
class Geometry::RPROType : public GeometryTypeOfKind<Geometry::RPRO> {};

// A shape drawn from the file that the geometry names.
class Geometry::FileType : public GeometryTypeOfKind<Geometry::File> {};

class Geometry::ArrowType : public GeometryTypeOfKind<Geometry::Arrow> {};

// A triangle mesh as read from a file.
class Geometry::MeshType : public GeometryTypeOfKind<Geometry::Mesh> {
public:
    // Read access through the base interface. The references follow later changes to the lists,
    // but pointers or iterators into them may become invalid once a list grows.
    const std::vector<QX::Vector3>& getVertices() const override { return m_vertices; }
    const std::vector<QX::Vector3>& getNormals() const override { return m_normals; }
    const std::vector<QX::Vector3>& getTextureCoords() const override { return m_textureCoords; }
    const std::vector<MeshFace>& getFaces() const override { return m_faces; }
    // Write access for whoever fills the mesh. These four are not virtual and not in the base, so
    // the caller needs the mesh type itself. Nothing here checks that the lists agree with each
    // other.
    std::vector<QX::Vector3>& vertices() { return m_vertices; }
    std::vector<QX::Vector3>& normals() { return m_normals; }
    std::vector<QX::Vector3>& textureCoords() { return m_textureCoords; }
    std::vector<MeshFace>& faces() { return m_faces; }

private:
    // All four lists start empty, so an unfilled mesh looks the same to readers as a kind without
    // one.
    std::vector<QX::Vector3> m_vertices;
    std::vector<QX::Vector3> m_normals;
    std::vector<QX::Vector3> m_textureCoords;
    std::vector<MeshFace> m_faces;
};

// The limit kinds carry no angles or radii of their own; like the other empty classes they differ
// only by their template argument.
class Geometry::SwingLimitType : public GeometryTypeOfKind<Geometry::SwingLimit> {};
class Geometry::TwistLimitType : public GeometryTypeOfKind<Geometry::TwistLimit> {};
class Geometry::HingeLimitType : public GeometryTypeOfKind<Geometry::HingeLimit> {};
class Geometry::RadiusLimitType : public GeometryTypeOfKind<Geometry::RadiusLimit> {};
class Geometry::CameraFrustumType : public GeometryTypeOfKind<Geometry::CameraFrustum> {};
class Geometry::BoneType : public GeometryTypeOfKind<Geometry::Bone> {};
class Geometry::NullRelationshipType : public GeometryTypeOfKind<Geometry::NullRelationship> {};

// The display of an animation event, which supplies its sources.
class Geometry::AnimationType : public GeometryTypeOfKind<Geometry::Animation> {
public:
    // Replaces the earlier source as a whole; nothing is merged.
    void setAnimationSource(const AnimationSource& source) override { m_source = source; }
    const AnimationSource& getAnimationSource() const override { return m_source; }

private:
    // Holds a default source until the first set, so reading it early is allowed.
    AnimationSource m_source;
};
