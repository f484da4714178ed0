/*
 * Turns the text of a Wavefront OBJ file into the C arrays of an ObjData and draws them with
 * immediate-mode OpenGL. obj_read loads the whole file, then readObjText joins continued lines,
 * counts the elements, allocates the arrays and fills them, leaving the faces to readFaces, which
 * checks each index it stores. Errors go through fail, which throws and leaves the record half
 * filled, so the caller has to run freeObjData after a failure as well as after use. Drawing does
 * no range checks and relies on those made while reading.
 */
#include "render/materials/ModelImporter.h"

#include "base/core/errors/IOException.h"
#include "base/core/util/StringUtils.h"

#include <GL/gl.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>

namespace {

// Runs snprintf twice: the first call only measures, the second writes. The size passed is one
// more than the string's length because the terminating null lands on the null the string itself
// keeps. The format must hold a single %s.
std::string formatted(const char* format, const std::string& text)
{
    const int size = std::snprintf(nullptr, 0, format, text.c_str());
    std::string out(static_cast<std::size_t>(size), '\0');
    std::snprintf(out.data(), out.size() + 1, format, text.c_str());
    return out;
}

std::string formatted(const char* format, int value)
{
    const int size = std::snprintf(nullptr, 0, format, value);
    std::string out(static_cast<std::size_t>(size), '\0');
    std::snprintf(out.data(), out.size() + 1, format, value);
    return out;
}

std::string location(const std::string& name, int lineNumber)
{
    return name + ", line " + std::to_string(lineNumber);
}

// With a start position of 0, rfind can match only at the beginning, so the rest of the line is
// not searched.
bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Reads up to count floats after the prefix the way "%f" conversions do:
// blanks skipped, the first one that does not convert ends the reading and
// leaves the rest as they were. Independent of the locale.
void scanFloats(const std::string& line, std::size_t prefix, float* out, int count)
{
    const char* p = line.data() + prefix;
    const char* end = line.data() + line.size();
    for (int i = 0; i < count; ++i) {
        while (p < end && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        // from_chars accepts a minus sign but no plus sign, so a plus is stepped over here.
        if (p < end && *p == '+')
            ++p;
        // The number goes through a local, so a failed conversion leaves the caller's float alone:
        // "v 1 x 3" stores 1 and keeps the zeros already there for y and z.
        float value = 0.0f;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc())
            return;
        out[i] = value;
        p = next;
    }
}

// The decimal conversion of the C runtime: an optional sign, then digits
// up to the first other character; none gives 0. False on overflow.
bool readInteger(const std::string& token, long long& value)
{
    const char* p = token.data();
    const char* end = p + token.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    value = 0;
    if (p == end || !std::isdigit(static_cast<unsigned char>(*p)))
        return true;
    const auto [next, error] = std::from_chars(p, end, value);
    (void)next;
    if (error != std::errc())
        return false;
    if (negative)
        value = -value;
    return true;
}

// Asks for at least one slot, so that a null result means out of memory and not a count of 0. The
// slots start as null, which lets freeObjData walk an array that was only partly filled.
template <typename T>
T** allocatePointers(int count)
{
    return static_cast<T**>(std::calloc(static_cast<std::size_t>(count > 0 ? count : 1), sizeof(T*)));
}

} // namespace

ModelImporter::ModelImporter() = default;
ModelImporter::~ModelImporter() = default;

// The text is copied into m_errorText before it is moved into the exception, so getErrorText still
// has it once the exception is gone.
void ModelImporter::fail(std::string message)
{
    m_errorText = message;
    throw IOException(std::move(message));
}

void ModelImporter::obj_read(const std::string& path, ObjData& data)
{
    // A folder or a device would read as an empty or endless mesh.
    std::error_code error;
    // The overload with an error code returns false instead of throwing, so a missing path ends in
    // the same IOException as one that cannot be opened.
    if (!std::filesystem::is_regular_file(path, error))
        fail(formatted(kCannotOpenFileText, path));
    std::ifstream file(path, std::ios::binary);
    if (!file)
        fail(formatted(kCannotOpenFileText, path));
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad())
        fail(formatted(kCannotOpenFileText, path));
    file.close();
    readObjText(bytes.str(), path, data);
}

// Walks the text with one shared position and line counter, so the lines swallowed by a
// continuation are still counted and later messages name the right file line.
std::vector<ModelImporter::JoinedLine> ModelImporter::catLines(std::string_view text, const std::string& name)
{
    std::vector<JoinedLine> lines;
    std::size_t position = 0;
    int lineNumber = 0;
    // The next file line without its end-of-line; false at the end.
    auto nextLine = [&](std::string& line) {
        // A final end-of-line adds no empty line: for "v\n" the position after the first line is
        // 2, the size of the text. An empty text gives no lines.
        if (position >= text.size())
            return false;
        std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
            end = text.size();
        line.assign(text.substr(position, end - position));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        position = end + 1;
        ++lineNumber;
        // The limit is 2048 - 2 = 2046 characters, measured after the end-of-line has been
        // removed.
        if (static_cast<int>(line.size()) > kMaxLineLength)
            fail(formatted(kLineBufferText, kLineBufferSize) + location(name, lineNumber));
        return true;
    };

    std::string line;
    while (nextLine(line)) {
        // The number is taken before any continuation is read, so a joined line reports where it
        // starts.
        JoinedLine joined{line, lineNumber};
        // Loops because an appended line may itself end in a backslash. Nothing is put in place of
        // the backslash: "f 1 2\" followed by "3" becomes "f 1 23".
        while (!joined.text.empty() && joined.text.back() == '\\') {
            joined.text.pop_back();
            if (!nextLine(line))
                fail(std::string(kEofAfterBackslashText) + location(name, lineNumber));
            // Checked before appending; the removed backslash no longer counts towards the length.
            if (static_cast<int>(joined.text.size() + line.size()) > kMaxLineLength)
                fail(formatted(kLineBufferText, kLineBufferSize) + location(name, lineNumber));
            joined.text += line;
        }
        lines.push_back(std::move(joined));
    }
    return lines;
}

void ModelImporter::readObjText(std::string_view text, const std::string& name, ObjData& data)
{
    // The old pointers are overwritten, not freed, so a record that still owns arrays must go
    // through freeObjData before it is read into again.
    data = ObjData{};
    std::vector<JoinedLine> lines;
    try {
        lines = catLines(text, name);
    } catch (const std::bad_alloc&) {
        // The joined lines are the reader's largest block; running out of
        // memory there is reported like its other allocations.
        fail(kOutOfMemoryArraysText);
    }

    // First pass: sizes for the arrays. The prefix tests must stay the same as in the filling pass
    // and in readFaces, or those would write past the end. The face count is an upper bound, since
    // readFaces drops faces with fewer than three corners.
    int vertexCount = 0, normalCount = 0, texCoordCount = 0, faceCount = 0;
    for (const JoinedLine& line : lines) {
        if (startsWith(line.text, "f"))
            ++faceCount;
        else if (startsWith(line.text, "v "))
            ++vertexCount;
        else if (startsWith(line.text, "vn"))
            ++normalCount;
        else if (startsWith(line.text, "vt"))
            ++texCoordCount;
    }

    data.vertices = allocatePointers<float>(vertexCount);
    data.faces = allocatePointers<int>(faceCount);
    if (!data.vertices || !data.faces)
        fail(kOutOfMemoryArraysText);
    // Set as soon as the pointer array exists, before its rows do, so that a failure in the loop
    // still lets freeObjData release the rows made so far; the others are null.
    data.numVertices = vertexCount;
    for (int i = 0; i < vertexCount; ++i)
        if (!(data.vertices[i] = static_cast<float*>(std::calloc(3, sizeof(float)))))
            fail(kOutOfMemoryVertexText);
    // Without normals both arrays stay null, which is how drawObjData knows to leave them out.
    if (normalCount > 0) {
        data.normals = allocatePointers<float>(normalCount);
        data.faceNormals = allocatePointers<int>(faceCount);
        if (!data.normals || !data.faceNormals)
            fail(kOutOfMemoryVertexText);
        data.numNormals = normalCount;
        for (int i = 0; i < normalCount; ++i)
            if (!(data.normals[i] = static_cast<float*>(std::calloc(3, sizeof(float)))))
                fail(kOutOfMemoryNormalText);
    }
    if (texCoordCount > 0) {
        data.texCoords = allocatePointers<float>(texCoordCount);
        data.faceTexCoords = allocatePointers<int>(faceCount);
        if (!data.texCoords || !data.faceTexCoords)
            fail(kOutOfMemoryTexArraysText);
        data.numTexCoords = texCoordCount;
        for (int i = 0; i < texCoordCount; ++i)
            if (!(data.texCoords[i] = static_cast<float*>(std::calloc(2, sizeof(float)))))
                fail(kOutOfMemoryTexCoordText);
    }

    // Second pass: each element goes into the next row in file order, which is the order face
    // indices refer to. Components a line lacks stay 0 from calloc.
    int vertex = 0, normal = 0, texCoord = 0;
    for (const JoinedLine& line : lines) {
        if (startsWith(line.text, "v "))
            scanFloats(line.text, 1, data.vertices[vertex++], 3);
        else if (startsWith(line.text, "vn"))
            scanFloats(line.text, 2, data.normals[normal++], 3);
        else if (startsWith(line.text, "vt"))
            scanFloats(line.text, 2, data.texCoords[texCoord++], 2);
    }

    // Faces are read after all counts are known, so a face may refer to a vertex that stands
    // further down the file.
    readFaces(lines, name, data);
}

// Each face is parsed and checked in local vectors first and copied into C arrays only when all
// its indices are good. Dropped faces do not advance numFaces, so the stored ones have no gaps.
void ModelImporter::readFaces(const std::vector<JoinedLine>& lines, const std::string& name, ObjData& data)
{
    const bool hasNormals = data.numNormals > 0;
    const bool hasTexCoords = data.numTexCoords > 0;
    // Per corner: the vertex, then the texture coordinate, then the normal.
    const int numbersPerCorner = hasTexCoords ? 3 : hasNormals ? 2 : 1;

    std::vector<std::string> tokens;
    std::vector<int> vertexIndices, texIndices, normalIndices;
    for (const JoinedLine& line : lines) {
        if (!startsWith(line.text, "f"))
            continue;
        // Splitting at blanks alone counts the corners; the leading "f" is the token subtracted.
        // The second split below also cuts at slashes to get the numbers: "f 1/2/3 4/5/6 7/8/9"
        // gives 4 tokens, so 3 corners, then 10 tokens, so 9 numbers, three per corner.
        const int corners = tokenize(line.text, " \t", tokens) - 1;
        // A face needs three corners; shorter ones are not drawable.
        if (corners < 3)
            continue;
        const std::string where = location(name, line.lineNumber);
        if (hasTexCoords && !hasNormals)
            fail(where + ": faces of a file with texture coordinates but no normals cannot be read\n");
        tokenize(line.text, "/ \t", tokens);
        if (static_cast<int>(tokens.size()) - 1 < corners * numbersPerCorner)
            fail(where + ": a face corner lacks an index (faces are read as "
                 + (hasTexCoords ? "v/vt/vn" : hasNormals ? "v//vn" : "v") + ")\n");

        auto index = [&](const std::string& token, int count, const char* list) {
            long long value = 0;
            const bool converted = readInteger(token, value);
            // File indices start at 1 and stored ones at 0: with 8 vertices, 1 becomes 0, 8
            // becomes 7 and 9 is refused. A token without digits reads as 0 and is refused too, as
            // are the negative, relative indices the format allows. The test is made on the long
            // long, so the cast to int cannot cut a large value down to a valid one.
            if (!converted || value < 1 || value > count)
                fail(where + ": the face index " + token + " lies outside the " + std::to_string(count) + " "
                     + list + " of the file\n");
            return static_cast<int>(value - 1);
        };
        vertexIndices.assign(static_cast<std::size_t>(corners), 0);
        texIndices.assign(hasTexCoords ? static_cast<std::size_t>(corners) : 0, 0);
        normalIndices.assign(hasNormals ? static_cast<std::size_t>(corners) : 0, 0);
        // Token 0 is the "f". The reads below must keep the order vertex, texture coordinate,
        // normal.
        std::size_t next = 1;
        for (int k = 0; k < corners; ++k) {
            vertexIndices[k] = index(tokens[next++], data.numVertices, "vertices");
            if (hasTexCoords)
                texIndices[k] = index(tokens[next++], data.numTexCoords, "texture coordinates");
            if (hasNormals)
                normalIndices[k] = index(tokens[next++], data.numNormals, "normals");
        }

        const int face = data.numFaces;
        // One int more than there are corners, because element 0 holds the corner count.
        int* corner = static_cast<int*>(std::calloc(static_cast<std::size_t>(corners) + 1, sizeof(int)));
        if (!corner)
            fail(kOutOfMemoryArraysText);
        data.faces[face] = corner;
        data.numFaces = face + 1; // counted at once, so a failure below frees it
        corner[0] = corners;
        std::copy(vertexIndices.begin(), vertexIndices.end(), corner + 1);
        if (hasNormals) {
            int* normals = static_cast<int*>(std::calloc(static_cast<std::size_t>(corners), sizeof(int)));
            if (!normals)
                fail(kOutOfMemoryVertexText);
            data.faceNormals[face] = normals;
            std::copy(normalIndices.begin(), normalIndices.end(), normals);
        }
        if (hasTexCoords) {
            int* texs = static_cast<int*>(std::calloc(static_cast<std::size_t>(corners), sizeof(int)));
            if (!texs)
                fail(kOutOfMemoryTexArraysText);
            data.faceTexCoords[face] = texs;
            std::copy(texIndices.begin(), texIndices.end(), texs);
        }
    }
}

// Takes a record in any state a failed read leaves: null arrays are skipped, and null rows are
// harmless to free. The final reset makes a second call do nothing.
void ModelImporter::freeObjData(ObjData& data)
{
    auto freeAll = [](auto** array, int count) {
        if (!array)
            return;
        for (int i = 0; i < count; ++i)
            std::free(array[i]);
        std::free(array);
    };
    freeAll(data.vertices, data.numVertices);
    freeAll(data.normals, data.numNormals);
    freeAll(data.texCoords, data.numTexCoords);
    // Face entries past numFaces were never filled (calloc left them null).
    freeAll(data.faces, data.numFaces);
    // The per-face arrays have no count of their own and share numFaces. A face that failed
    // between its allocations has null here.
    freeAll(data.faceNormals, data.numFaces);
    freeAll(data.faceTexCoords, data.numFaces);
    data = ObjData{};
}

void ModelImporter::drawObjData(const ObjData& data)
{
    const bool withNormals = data.normals && data.faceNormals;
    const bool withTexCoords = withNormals && data.texCoords && data.faceTexCoords;
    for (int f = 0; f < data.numFaces; ++f) {
        const int* face = data.faces[f];
        const int corners = face[0];
        if (corners < 3)
            continue;
        // Each face gets its own glBegin, as the primitive type depends on its corner count.
        glBegin(corners == 3 ? GL_TRIANGLES : corners == 4 ? GL_QUADS : GL_POLYGON);
        for (int k = 0; k < corners; ++k) {
            // glVertex emits the corner with the current texture coordinate and normal, so those
            // are set first. Vertex indices sit one element further along than the other two
            // because of the leading count.
            if (withTexCoords)
                glTexCoord2fv(data.texCoords[data.faceTexCoords[f][k]]);
            if (withNormals)
                glNormal3fv(data.normals[data.faceNormals[f][k]]);
            glVertex3fv(data.vertices[face[k + 1]]);
        }
        glEnd();
    }
}
