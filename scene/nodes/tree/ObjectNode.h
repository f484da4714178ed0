#pragma once

#include "base/math/Matrix4.h"
#include "base/expr/values/PropertySource.h"
#include "scene/nodes/tree/AnimationInterface.h"
#include "scene/nodes/renderer/RenderObjectOwner.h"
#include "scene/nodes/tree/TransformInterface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace AdvXMLParser {
class Element;
}

class FadeSource;
class Geometry;
class NodeRename;
struct RendererHandle;
struct StretchRecord;

// The base of every object of the scene tree: a name, a place among parents
// and children, a visibility, a reference-frame-aware transform, the hooks
// of animation channels and render objects. It is a property source, so the
// tree of nodes is the tree of names that expressions address.
//
// The node keeps no transform of its own; it caches its world transform and
// asks the transform operations, which the transform classes implement, for
// the rest. Reference frames: 0 world, 1 character, 2 parent; 3 is read as
// the parent frame.
//
// Parent links never dangle: a node that is destroyed leaves its parent's
// lists, and a node that resets, is assigned or is destroyed clears the
// parent links of its children. Each child is owned at most once.
class ObjectNode : public PropertySource,
                   public TransformInterface,
                   public AnimationInterface,
                   public RenderObjectOwner {
public:
    enum RefFrame { WorldFrame = 0, CharacterFrame = 1, ParentFrame = 2, ParentFrameAlias = 3 };

    ObjectNode();
    // Copies the name and clones the owned children; everything else starts
    // afresh (no parent, no display or import name, visible, expanded).
    ObjectNode(const ObjectNode& other);
    // Copies the names, flags and owned children (cloned) and the world
    // placement; the node keeps its own place in the tree.
    ObjectNode& operator=(const ObjectNode& other);
    ~ObjectNode() override;

    // SymbolSource
    SymbolSource* getChildSymbol(const std::string& name) override;
    SymbolSource* getParent(bool withinScope) override;
    const std::string& getName() override;
    // The node's name and visibility, for every kind: also for one whose
    // class records no base and so finds neither under its class name.
    ExprParser::ValuePtr getPropertyValue(int token) override;

    // TransformInterface: the frame algorithms every node shares.
    void setTM(int frame, const QX::Matrix4& matrix, FrameBufferIterator* frameBuffer) override;
    QX::Matrix4& getTM(QX::Matrix4& out, int frame, FrameBufferIterator* frameBuffer) override;
    const QX::Matrix4& getWorldTM(FrameBufferIterator* frameBuffer) override;
    // getWorldTM worked out afresh, writing nothing (no cache, no change
    // mark): for a reader on another thread than the scene's writers, such
    // as the renderer's camera focus, where filling the caches would race
    // with a getWorldTM of the thread that changes the scene.
    QX::Matrix4 computeWorldTM(FrameBufferIterator* frameBuffer);
    bool isBuffered() override;
    bool keepsBufferedTM() override;
    const QX::Matrix4& getCurrentTM() override;
    QX::Matrix4& getCurrentTMRef() override;
    void changeRefFrame(int frame) override;
    void bindToFrameBuffer(FrameBufferIterator* frameBuffer) override;
    // Gives up the slots bindToFrameBuffer took; a node that took none does
    // nothing.
    virtual void leaveBufferedTransform() {}

    // AnimationInterface: baking walks the frames and keys the subtree.
    void bake(QXData::AnimationData* data, bool force, FrameBufferIterator* frameBuffer,
              ProgressClient* progress) override;
    void bakeFrom(QXData::AnimationData* data, int startFrame, bool force, FrameBufferIterator* frameBuffer,
                  ProgressClient* progress) override;

    // Updateable and RenderObjectOwner
    int getCategory() override;
    void translate(const QX::Vector3& delta) override;
    void rotateAbout(const QX::Vector3& axis, const QX::Vector3& centre, float angle) override;
    void setDimensions(const QX::Vector4& dimensions) override;
    void getDimensions(QX::Vector4& out) override;
    void setVisibility(bool visible) override;
    int getRenderableType() override;
    // Every child removes itself, then the node leaves its parent.
    bool removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references) override;
    bool isShownFor(int view, unsigned mask) override;
    std::unique_ptr<ObjectNode> clone() override;

    // Reads the node from its element: attributes and child nodes, whose
    // element names are kinds of the node factory.
    virtual void loadFromXMLElement(AdvXMLParser::Element& element);
    // Writes the node into the element and returns the element it wrote.
    virtual AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element);
    virtual void setName(const std::string& name);
    // The name a person or a script gives the node (its "name" property).
    // A name that another node of its family (any joint for a joint, else
    // its own class) has in its character (in its tree outside a character)
    // is refused with DuplicateNameException and nothing changes; otherwise
    // setName. Kinds whose records are kept by the name
    // make those follow; then the node's owner of named parts hears of it
    // (ownedPartRenamed), so that the records naming the node follow too. A node
    // whose name is made from another's (see
    // getNameFollows) refuses every new name with QXException, telling why.
    virtual void changeName(const std::string& name);
    // Why the node keeps no name of its own, when this system makes its name
    // from another object's and no file keeps a name given to it (a joint's
    // frames are named after the joint): the rest of the sentence that
    // begins with the node's name. Empty for a node whose name is its own.
    virtual std::string getNameFollows() const { return {}; }
    // Throws that QXException when the name differs from the node's and the
    // node's name is made from another's.
    void refuseNameOfAnother(const std::string& name) const;
    // Whether another node of its family in its character (in its tree
    // outside a character) has the name, as changeName asks.
    bool isNameTakenInFamily(const std::string& name);
    // True for a node that keeps the nodes below it by name (a character).
    virtual bool ownsNamedParts() { return false; }
    // The nearest ancestor that owns named parts; null when none does.
    ObjectNode* findPartOwner();
    // On an owner of named parts: a node below it took a new name through
    // changeName; the records of the scene kept under the old name follow.
    // Nothing here.
    virtual void ownedPartRenamed(const NodeRename&) {}
    // A node of some character took a new name: what this node keeps of it
    // by name follows. Nothing here.
    virtual void followRename(const NodeRename&) {}
    virtual void setDisplayName(const std::string& name);
    virtual void setUseParentScale(bool use);
    virtual bool usesParentScale();
    virtual bool isCharacterRoot();
    // Appends the names shown for the ancestors and the node, joined by ".".
    virtual void appendDisplayPath(std::string& text);
    // True for a node that is itself a scene object; markers and
    // transform-reference nodes, which stand for other nodes, answer false.
    virtual bool isRealNode() { return true; }
    virtual float getScale();
    // Forgets the tree links, the owned children and the names.
    virtual void reset();
    // Asks the renderer for a render object drawing the node.
    virtual Renderable* createRenderObject(RendererHandle* handle);
    virtual void refresh();
    virtual void scaleDimensions(float factor);
    virtual void scaleJoint(float factor);
    virtual void scaleLength(float factor);
    virtual void moveBy(const QX::Vector3& delta);
    // The stretch query: whether the node changes with the bone of the
    // joint above it when that joint is stretched or resized (body parts
    // and collision surfaces do).
    virtual bool isStretchable() { return false; }
    // What a stretchable node does with a stretch: its length follows the
    // bone's factor.
    virtual void stretch(const StretchRecord& record);
    // What a stretchable node does with a resize; the first value of the
    // record is the factor.
    virtual void resize(const QX::Vector4& record);
    // Places the node as the mirror image of the source across the plane
    // (a, b, c, d): a*x + b*y + c*z + d = 0 with (a, b, c) of unit length.
    virtual void mirrorFrom(ObjectNode* source, const QX::Vector4& plane);
    virtual void resolveLinks();
    virtual void onWorldSetUp();
    virtual void copyLocalTranslationToCurrent();
    virtual bool isJoint();
    virtual bool isBodyElement();
    virtual bool isCamera();
    virtual bool isRelationship();
    virtual bool isBodyPart();
    virtual bool isCollisionModel();
    virtual bool isFluidObject();
    virtual bool isGraphic();
    virtual const Geometry& getGeometry();
    // The names of the node's parts offered for completion; empty for
    // ordinary nodes.
    virtual void getPartNames(std::vector<std::string>&) {}

    // Tree
    // Appends the child (ownership taken when asked) and gives it this node
    // as parent. A child still listed by another parent leaves that parent
    // first, with its ownership; a node cannot become its own descendant.
    void addChild(ObjectNode* child, bool takeOwnership);
    void addChild(std::unique_ptr<ObjectNode> child);
    // Takes the child out of the lists; an owned child is destroyed.
    void removeChild(ObjectNode* child);
    void setParent(ObjectNode* parent);
    ObjectNode* getChild(const std::string& name) const;
    ObjectNode* getParent() const { return m_parent; }
    int getDepth() const { return m_depth; }
    int getIndex() const { return m_index; }
    bool getVisibility() const { return m_visible; }
    // Whether a pick in the viewports may select the node; the scene tree
    // toggles it.
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    // Whether exporters write the node and kinematic transfer enters it.
    bool isPublished() const { return m_published; }
    void setPublished(bool published) { m_published = published; }
    // Marks the ground plane and the body holding it, which the
    // render-object option may leave without render objects; the mark
    // alone draws nothing differently and a copy starts without it.
    bool isRenderExcluded() const { return m_renderExcluded; }
    void setRenderExcluded(bool excluded) { m_renderExcluded = excluded; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded) { m_expanded = expanded; }
    const std::string& getDisplayName() const;
    const std::string& getIONameOrName() const;
    void setIOName(const std::string& name) { m_ioName = name; }
    const std::vector<ObjectNode*>& getChildren() const { return m_children; }
    bool ownsChild(const ObjectNode* child) const;
    bool hasMirrorPartner() const { return m_hasMirrorPartner; }
    ObjectNode* getMirrorPartner() const { return m_mirrorPartner; }
    void setMirrorPartner(ObjectNode* partner)
    {
        m_mirrorPartner = partner;
        m_hasMirrorPartner = partner != nullptr;
    }

    // Sets the name, made unique among the names of the live scene's tree.
    void setUniqueName(const std::string& name);
    ObjectNode* findCharacterRoot();
    int countNodes() const;
    int countRelationshipChildren() const;

    // Walkers: the node first, then each child in order.
    void setDirtyRecursive();
    void setDepthRecursive(int depth);
    void setRefFrameRecursive(int frame, const QX::Matrix4& parentBasis, const QX::Matrix4& characterBasis);
    // The walks below change what the renderer draws: each takes the live
    // scene's renderer lock for the whole walk.
    void setVisibilityRecursive(bool visible);
    void setVisibilityOfKind(bool visible, int renderableType);
    void setRenderFlagRecursive(unsigned mask, bool on);
    // The same in the flags recorded for the position's frame; a null
    // position changes nothing.
    void setRenderFlagsRecursive(unsigned mask, bool on, FrameBufferIterator* position);
    // Points every render object of the subtree at the colour and the
    // source of its fade fraction (neither owned); nulls clear them.
    void setFadeColourRecursive(const QX::Color* colour, FadeSource* source);
    void resolveLinksRecursive();
    void onWorldSetUpRecursive();
    void createChannelsRecursive(QXData::AnimationData* data, bool force);
    void deleteChannelsRecursive(QXData::AnimationData* data);
    void keyAllChannelsRecursive(FrameBufferIterator* frameBuffer);
    void resetAllChannelSourcesRecursive();
    void removeChannelKeysRecursive(QXData::AnimationData* data, double from, double to);
    void removeChannelKeysFromRecursive(QXData::AnimationData* data, double from);
    void registerBufferedTransforms(RendererHandle* handle, FrameBufferIterator* frameBuffer);
    // The subtree leaves the buffer it registered in: nothing of it is
    // recorded or handed frames any more.
    void unregisterBufferedTransforms();
    // Hands the channel set to every node of the subtree that keeps
    // buffered transforms (AnimationInterface::handOverChannels).
    void collectChannelNames(QXData::AnimationData* target);
    void createRenderObjectsRecursive(RendererHandle* handle, Renderable* parent);
    // Gives the node (a new child, say) its render objects inside this
    // node's compound. Takes the renderer lock.
    void createRenderObjects(ObjectNode* node);
    void refreshSelfAndChildren();
    // For each stretchable child in order: its stretch (resize), then its
    // offset from its parent scaled by the factor, then the same below it;
    // children that are not stretchable are passed over with their
    // subtrees.
    void stretchDescendants(const StretchRecord& record);
    void resizeDescendants(const QX::Vector4& record);
    void scaleBodyElementsRecursive(float factor);
    void scaleBodyElementsRecursive2(float factor);
    // Multiplies the translation of the transform in the frame.
    void scaleTranslation(float factor, int frame);

    // Editing the world placement.
    void scaleRows(const QX::Vector3& scale);
    void setScaleRows(const QX::Vector3& scale);
    void rotateInPlace(const QX::Vector3& axis, float angle);

    // Publishes the node's script names; part of the scene's registration.
    static void registerBindings();

protected:
    // The rest of an edit of the world placement: cache invalidation and,
    // for a buffered node, the edited frame's transform kept as its own.
    void finishPlacementEdit(bool copyToLocal);
    // The row of the reflected world transform that a mirror negates to
    // make it a rotation again: the Z axis unless a kind must keep it.
    virtual int getMirrorNegatedRow() const { return 2; }

private:
    // Clears the links of every child and destroys the owned ones.
    void releaseChildren();
    // Takes a child that is being destroyed out of the lists without
    // destroying it again.
    void forgetChild(ObjectNode* child);
    // Takes every entry of child out of this node's child list.
    void unlistChild(ObjectNode* child);
    void cloneOwnedChildrenOf(const ObjectNode& other);
    ObjectNode* topAncestor();
    // getWorldTM within the tree under top, which the walk up to the
    // parents keeps.
    const QX::Matrix4& worldTMInTree(FrameBufferIterator* frameBuffer, ObjectNode& top);
    bool isAncestorOf(const ObjectNode* node) const;
    void collectNames(std::vector<std::string>& names) const;
    void mirrorOnce(ObjectNode* source, const QX::Vector4& plane);

    // The generation of a cache that must be worked out again; no tree ever
    // reaches it.
    static constexpr std::uint64_t kStaleGeneration = ~std::uint64_t{0};

    // What the world transform's walk reads of every node at every frame
    // comes first, beside the table pointers it reads too, and the cached
    // transform right after, so the walk reads few lines of a node.
    ObjectNode* m_parent = nullptr;
    // A moved frame-buffer position invalidates every cache of the tree: the
    // top node takes a new generation instead of every node being flagged,
    // and a cache holds while it carries its top node's generation. Every
    // change of parent marks the moved subtree stale, so a cache never
    // outlives a move into another tree.
    std::uint64_t m_worldTMGeneration = kStaleGeneration;
    std::uint64_t m_treeGeneration = 0;
    QX::Matrix4 m_worldTMCache;
    std::string m_name;
    std::string m_displayName;
    std::string m_ioName;
    bool m_visible = true;
    bool m_selectable = true;
    bool m_published = true;
    bool m_renderExcluded = false;
    bool m_expanded = true;
    std::vector<std::unique_ptr<ObjectNode>> m_ownedChildren;
    std::vector<ObjectNode*> m_children;
    bool m_hasMirrorPartner = false;
    ObjectNode* m_mirrorPartner = nullptr;
    int m_depth = 0;
    int m_index = 0;
    // How many child lists hold this node and how many nodes own it, so that
    // adding a child to a node of many children needs no search when the
    // child is in no list (a node read from a file).
    int m_listingCount = 0;
    int m_ownerCount = 0;
};
