#pragma once

#include "base/math/Matrix4.h"

#include <map>
#include <memory>
#include <string>

// One node of a stored pose of imported motion: a named local transform with
// owned children, shaped like one joint of the target character. The node's
// name is the key under which its parent (or its frame) holds it.
class HierachicalTMObject {
public:
    // Owned children by name, in name order.
    using Children = std::map<std::string, std::unique_ptr<HierachicalTMObject>>;

    // The store that a name taken twice among one node's children (or among
    // the roots of a frame) names in its DuplicateNameException.
    static constexpr const char* kChildStoreName = "HierachicalTMObjectToString";

    HierachicalTMObject() = default;
    // Parent links make a member-wise copy wrong; copy() copies the shape.
    HierachicalTMObject(const HierachicalTMObject&) = delete;
    HierachicalTMObject& operator=(const HierachicalTMObject&) = delete;

    // A new child with the identity transform and this node as its parent. A
    // name already among the children raises DuplicateNameException and
    // changes nothing.
    HierachicalTMObject& addChild(const std::string& name);
    // The child of that name, or null.
    HierachicalTMObject* findChild(const std::string& name) const;
    // The node of that name below this one (never this node itself), depth
    // first with children in name order: the first match wins; null when
    // there is none.
    HierachicalTMObject* findDescendant(const std::string& name) const;
    // A parentless node whose children copy the source's recursively, names
    // and hierarchy only: every transform of the copy is the identity.
    static std::unique_ptr<HierachicalTMObject> copy(const HierachicalTMObject& source);

    // The local transform times its parent's, and so on up to the root (row
    // vectors: the local transform applies first).
    QX::Matrix4 getGlobalTM() const;

    QX::Matrix4& getLocalTM() { return m_transform; }
    const QX::Matrix4& getLocalTM() const { return m_transform; }
    void setLocalTM(const QX::Matrix4& transform) { m_transform = transform; }
    // Null for the root of a tree.
    HierachicalTMObject* getParent() const { return m_parent; }
    // Makes the node the root of its tree.
    void clearParent() { m_parent = nullptr; }
    const Children& getChildren() const { return m_children; }

private:
    Children m_children;
    HierachicalTMObject* m_parent = nullptr;
    QX::Matrix4 m_transform;
};
