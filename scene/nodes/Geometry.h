#pragma once

// A shape description that the renderer draws a node with. Only the kind is
// held so far; the shape kinds add their sizes.
class Geometry {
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

    explicit Geometry(Kind kind = Null) : m_kind(kind) {}
    virtual ~Geometry() = default;
    Geometry(const Geometry&) = default;
    Geometry& operator=(const Geometry&) = default;

    Kind getKind() const { return m_kind; }
    virtual void reset() { m_kind = Null; }

    // The shared geometry of kind Null, made on first use: what nodes
    // without a shape are drawn with.
    static const Geometry& getNullGeometry();

private:
    Kind m_kind;
};
