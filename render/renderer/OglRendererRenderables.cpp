/*
 * Turns scene geometry into render objects, binds them to their transforms and sorts them into the
 * lists. There are two ways in: createAndAddRenderObject puts the object in a list and may return
 * null, while createRenderObjectForNode always returns an object but puts it in no list. The
 * public create methods pick one of the two, attach a transform and then add the label, in that
 * order. Renderables in the lists are freed by deleteRenderables, so they must come from new and
 * have no other owner.
 */
#include "render/renderer/OglRenderer.h"

#include "render/renderer/OglRendererDetail.h"
#include "render/renderer/RenderObject.h"
#include "render/primitives/Null.h"
#include "render/primitives/Sensor2.h"
#include "render/utility/Label.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/PrimitiveFactory.h"

#include <memory>

namespace {

constexpr const char* kSensorsMaterial = "sensors";

} // namespace

// Lists and factories

void OglRenderer::addToOpaqueList(Renderable* renderable)
{
    // The caller must already hold the renderer lock; this checks it and does not take it.
    requireLock(kListsState);
    m_opaqueList.addRenderable(renderable);
}

void OglRenderer::addToTransparentList(Renderable* renderable)
{
    requireLock(kListsState);
    m_transparentList.addRenderable(renderable);
}

void OglRenderer::addToLabelList(Renderable* renderable)
{
    requireLock(kListsState);
    m_labelList.addRenderable(renderable);
}

void OglRenderer::addToSensorList(Renderable* renderable)
{
    requireLock(kListsState);
    m_sensorList.addRenderable(renderable);
}

// The cached list is drawn from a compiled display list, so a new member needs it compiled again
// to appear.
void OglRenderer::addToCachedList(Renderable* renderable)
{
    requireLock(kListsState);
    m_cachedList.addRenderable(renderable);
    m_cachedList.markForRecompilation();
}

// Null is ignored. Transparency plays no part here, as it does in createAndAddRenderObject: what
// is not cached goes to the opaque list.
void OglRenderer::addRenderable(Renderable* renderable)
{
    if (!renderable)
        return;
    if (m_addToCachedList)
        addToCachedList(renderable);
    else
        addToOpaqueList(renderable);
}

UtilityGraphics::Label* OglRenderer::createLabel(const std::string& text)
{
    // The scene passes an empty text for "no label".
    if (text.empty())
        return nullptr;
    // The label list takes the label over and deletes it with its other contents; the returned
    // pointer is for setting it up.
    auto* label = new UtilityGraphics::Label(text, &m_materials.getMaterial(OglRendererDetail::kLabelsMaterial));
    addToLabelList(label);
    return label;
}

// Call it after the object's transform is attached, since the label is given the binding the
// object has at this moment.
void OglRenderer::attachLabel(RenderObject* object, const std::string& text)
{
    if (!object)
        return;
    if (UtilityGraphics::Label* label = createLabel(text))
        label->setBinding(object->getBinding());
}

// The geometry must not be null; both callers check it first. Returns null when the factory's
// primitive is not a RenderObject.
RenderObject* OglRenderer::makeRenderObject(const Geometry* geometry, RenderObjectOwner* owner)
{
    std::unique_ptr<Primitives::Primitive> primitive = PrimitiveFactory::getInstance().create(geometry->getKind());
    auto* object = dynamic_cast<RenderObject*>(primitive.get());
    if (!object)
        return nullptr;
    // Let go only once the cast has worked, so that a primitive of another type is still freed on
    // the early return.
    primitive.release();
    object->setMaterial(&m_materials.getMaterial(geometry->getRenderMaterial()));
    // The scene object keeps its shape; the object only reads it. Initialising
    // clears the object's shape, so it is stored after: without it the
    // primitive draws nothing.
    Geometry* shape = const_cast<Geometry*>(geometry);
    object->initialise(shape, &m_properties, owner);
    object->setGeometry(shape);
    return object;
}

// Returns null for missing geometry, geometry not to be rendered, or a kind without a render
// object. Callers must test the result before attaching anything.
RenderObject* OglRenderer::createAndAddRenderObject(const Geometry* geometry, RenderObjectOwner* owner)
{
    if (!geometry || !geometry->isRendered())
        return nullptr;
    RenderObject* object = makeRenderObject(geometry, owner);
    if (!object)
        return nullptr;
    // Caching wins over transparency. Otherwise the material's alpha at this moment decides: 0.5
    // goes to the transparent list, 1.0 to the opaque one.
    if (m_addToCachedList)
        addToCachedList(object);
    else if (object->getMaterial()->colour.alpha < 1.0f)
        addToTransparentList(object);
    else
        addToOpaqueList(object);
    // Set, not added to: ten objects created in a row leave the same count as one.
    m_dirtyFrames = kDirtyFrameCount;
    return object;
}

// Never returns null, which lets its callers attach a transform without a test. The object joins
// no list here, so deleteRenderables does not reach it unless it is added to one.
RenderObject* OglRenderer::createRenderObjectForNode(const Geometry* geometry, RenderObjectOwner* owner)
{
    RenderObject* object = nullptr;
    if (geometry && geometry->isRendered()) {
        object = makeRenderObject(geometry, owner);
        // Display lists belong to the GL context, so the list is made through withContext,
        // whichever thread calls.
        if (object)
            withContext([object] { object->createDisplayList(); });
    }
    if (!object) {
        // A Null object takes the place of anything that cannot be drawn. It still receives the
        // owner, and its geometry may be a null pointer.
        auto null = std::make_unique<Primitives::Null>();
        null->initialise(const_cast<Geometry*>(geometry), &m_properties, owner);
        object = null.release();
    }
    m_dirtyFrames = kDirtyFrameCount;
    return object;
}

// The unnamed int is not used. Without an object there is no label either, and null is returned.
Renderable* OglRenderer::createRenderObjectRelativeToBuffer(const Geometry* geometry, int bufferIndex, int,
                                                            const QX::Matrix4* relativeMatrix,
                                                            RenderObjectOwner* owner, const std::string& label)
{
    RenderObject* object = createAndAddRenderObject(geometry, owner);
    if (object) {
        object->attachToRelativeToBufferTM(bufferIndex, relativeMatrix);
        attachLabel(object, label);
    }
    return object;
}

// Bound to the buffered transform itself, with no relative matrix on top.
Renderable* OglRenderer::createRenderObjectBuffered(const Geometry* geometry, int bufferIndex, int,
                                                    RenderObjectOwner* owner, const std::string& label)
{
    RenderObject* object = createAndAddRenderObject(geometry, owner);
    if (object) {
        object->attachToBufferedTM(bufferIndex);
        attachLabel(object, label);
    }
    return object;
}

// Both matrices are handed on as pointers, the base first.
Renderable* OglRenderer::createRenderObjectRelative(const Geometry* geometry, const QX::Matrix4* baseMatrix,
                                                    const QX::Matrix4* relativeMatrix, RenderObjectOwner* owner,
                                                    const std::string& label)
{
    RenderObject* object = createAndAddRenderObject(geometry, owner);
    if (object) {
        object->attachToRelativeTM(baseMatrix, relativeMatrix);
        attachLabel(object, label);
    }
    return object;
}

Renderable* OglRenderer::createRenderObjectConstant(const Geometry* geometry, const QX::Matrix4* matrix,
                                                    RenderObjectOwner* owner, const std::string& label)
{
    RenderObject* object = createAndAddRenderObject(geometry, owner);
    if (object) {
        object->attachToConstantTM(matrix);
        attachLabel(object, label);
    }
    return object;
}

// The transform is found through the given iterator together with the buffer index. No null test
// is needed, as createRenderObjectForNode always returns an object.
Renderable* OglRenderer::createRenderObjectForEvent(const Geometry* geometry, FrameBufferIterator* iterator,
                                                    int bufferIndex, RenderObjectOwner* owner,
                                                    const std::string& label)
{
    RenderObject* object = createRenderObjectForNode(geometry, owner);
    object->attachToCustomBufferedTM(iterator, bufferIndex);
    attachLabel(object, label);
    return object;
}

// Same binding as createRenderObjectBuffered, but the object stays out of the lists and is never
// null.
Renderable* OglRenderer::createRenderObjectForGeometry(const Geometry* geometry, int bufferIndex,
                                                       RenderObjectOwner* owner, const std::string& label)
{
    RenderObject* object = createRenderObjectForNode(geometry, owner);
    object->attachToBufferedTM(bufferIndex);
    attachLabel(object, label);
    return object;
}

// The counterpart of createRenderObjectRelative for an object kept outside the lists.
Renderable* OglRenderer::createRenderObjectRelativeForNode(const Geometry* geometry, const QX::Matrix4* baseMatrix,
                                                           const QX::Matrix4* relativeMatrix,
                                                           RenderObjectOwner* owner, const std::string& label)
{
    RenderObject* object = createRenderObjectForNode(geometry, owner);
    object->attachToRelativeTM(baseMatrix, relativeMatrix);
    attachLabel(object, label);
    return object;
}

// The counterpart of createRenderObjectConstant for an object kept outside the lists.
Renderable* OglRenderer::createRenderObject(const Geometry* geometry, const QX::Matrix4* matrix,
                                            RenderObjectOwner* owner, const std::string& label)
{
    RenderObject* object = createRenderObjectForNode(geometry, owner);
    object->attachToConstantTM(matrix);
    attachLabel(object, label);
    return object;
}

// Sensors go to their own list even while m_addToCachedList is set. The owner argument is not
// used: the sensor is initialised with none.
Renderable* OglRenderer::createSensorGraphic(int bufferIndex, int, RenderObjectOwner*, const std::string& label)
{
    auto sensor = std::make_unique<Primitives::Sensor2>();
    sensor->setMaterial(&m_materials.getMaterial(kSensorsMaterial));
    sensor->attachToBufferedTM(bufferIndex);
    // Lives only until this method returns, so it serves the initialising call and is not set as
    // the sensor's geometry as makeRenderObject does.
    Geometry geometry;
    sensor->initialise(&geometry, &m_properties, nullptr);
    Primitives::Sensor2* object = sensor.release();
    addToSensorList(object);
    attachLabel(object, label);
    m_dirtyFrames = kDirtyFrameCount;
    return object;
}

void OglRenderer::deleteListContents(RenderableList& list)
{
    // Copied first: a renderable leaving detaches itself from the list.
    const std::vector<Renderable*> children = list.getChildren();
    for (Renderable* child : children) {
        // Detached before it is deleted, so that the list never holds a pointer to a freed
        // renderable.
        list.detachRenderable(child);
        delete child;
    }
}

// Runs through withContext, which takes the renderer lock when called from another thread, so no
// frame is drawn while the lists are being emptied.
void OglRenderer::deleteRenderables()
{
    withContext([this] {
        deleteListContents(m_opaqueList);
        deleteListContents(m_cachedList);
        deleteListContents(m_transparentList);
        deleteListContents(m_labelList);
        deleteListContents(m_sensorList);
        deleteListContents(m_extraList);
        // The compiled list still holds the drawing of the deleted objects until it is built
        // again.
        m_cachedList.markForRecompilation();
        m_dirtyFrames = 0;
    });
}

// Hides or shows the list as a whole; the labels stay in it. The constructor hides it, so the
// first call shows them.
void OglRenderer::toggleLabels()
{
    requireLock(kListsState);
    m_labelList.setListVisible(!m_labelList.isVisible());
}
