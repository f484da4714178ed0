// Fuzz entry point of the OBJ reader: any bytes give a record whose face
// indices lie inside its lists, or an IOException; the record is freed
// either way.
#include "base/core/errors/IOException.h"
#include "render/materials/ModelImporter.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ModelImporter importer;
    ObjData mesh;
    try {
        importer.readObjText(bytes, "fuzz.obj", mesh);
        volatile float sink = 0.0f;
        for (int f = 0; f < mesh.numFaces; ++f) {
            for (int k = 0; k < mesh.faces[f][0]; ++k) {
                // The sanitizers see every element the indices reach.
                sink = sink + mesh.vertices[mesh.faces[f][k + 1]][2];
                if (mesh.faceNormals)
                    sink = sink + mesh.normals[mesh.faceNormals[f][k]][2];
                if (mesh.faceTexCoords)
                    sink = sink + mesh.texCoords[mesh.faceTexCoords[f][k]][1];
            }
        }
    } catch (const IOException&) {
    }
    ModelImporter::freeObjData(mesh);
    return 0;
}
