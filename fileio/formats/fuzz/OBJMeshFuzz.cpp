// Any bytes through the OBJ mesh reader: no crash, no hang, no leak, and a
// mesh it accepts names only corners its lists hold.
#include "fileio/formats/OBJIO.h"
#include "scene/nodes/tree/GeometryType.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Geometry shape(Geometry::Mesh);
    if (!OBJIO::parseMesh(shape, in))
        return 0;
    const auto& mesh = dynamic_cast<const Geometry::MeshType&>(shape.getGeometryType());
    for (const Geometry::MeshFace& face : mesh.getFaces())
        for (int index : face.vertexIndices)
            if (index < 0 || static_cast<std::size_t>(index) >= mesh.getVertices().size())
                std::abort();
    return 0;
}
