#pragma once

#include "render/materials/ModelImporter.h"
#include "render/materials/ObjData.h"
#include "render/renderer/RenderObject.h"
#include "scene/nodes/tree/Primitive.h"

#include <string>

namespace Primitives {

// The OBJ mesh named by the shape's file name, scaled uniformly by p0.
class File : public RenderObject, public Primitive {
public:
    // The import type under which a file name that is no path is looked up
    // in the current file project.
    static constexpr const char* kImportType = "ImageImport";

    ~File() override;

    // Strobed; imports the shape's file when it names one. An unreadable
    // file throws the reader's IOException and leaves the model empty.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;
    // Also empties the model.
    void reset() override;

    const ObjData& getModel() const { return m_model; }

private:
    ModelImporter m_importer;
    ObjData m_model;
};

} // namespace Primitives
