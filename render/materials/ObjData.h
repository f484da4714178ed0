#pragma once

// A mesh as read from an OBJ file. The arrays come from the C allocator and
// belong to the record; ModelImporter::freeObjData releases them, including
// those of a record left half filled by a failed read. Indices are 0-based.
struct ObjData {
    int numVertices = 0;
    int numNormals = 0;
    int numTexCoords = 0;
    int numFaces = 0;
    // numVertices pointers to x, y, z.
    float** vertices = nullptr;
    // numFaces pointers; element 0 of each is the corner count n, elements
    // 1 to n the vertex indices.
    int** faces = nullptr;
    // Null when the file has no normals; otherwise numNormals pointers to
    // x, y, z, and per face n normal indices.
    float** normals = nullptr;
    int** faceNormals = nullptr;
    // Null when the file has no texture coordinates; otherwise pointers to
    // u, v, and per face n texture-coordinate indices.
    float** texCoords = nullptr;
    int** faceTexCoords = nullptr;
};
