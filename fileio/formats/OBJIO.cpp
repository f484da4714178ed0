/*
 * Reads a Wavefront OBJ text file into a mesh and hangs it as a new body below the target node.
 * loadGeometryFromFile drives the import: it names the node after the file, makes its shape a
 * mesh, and has parseMesh fill the vertex, texture, normal and face lists from the stream. Unit
 * and up axis come from the import options and end up in the shape's parameters and the node's
 * transform, while the vertices stay as the file has them. The node joins the tree last, so a file
 * that cannot be opened or parsed adds no child. Character, motion and export calls go straight to
 * the base class.
 */
#include "fileio/formats/OBJIO.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/Element.h"
#include "fileio/NumberTextReader.h"
#include "scene/nodes/bodies/GraphicData.h"
#include "scene/nodes/tree/GeometryType.h"

#include <cstdlib>
#include <fstream>
#include <istream>
#include <limits>
#include <memory>
#include <string_view>

namespace {

constexpr const char* kVertexWord = "v";
constexpr const char* kTextureWord = "vt";
constexpr const char* kNormalWord = "vn";
constexpr const char* kFaceWord = "f";
constexpr const char* kCommentWord = "#";
constexpr char kContinuation = '\\';

// The rest of the current line; a carriage return ends it early.
std::string restOfLine(std::istream& in)
{
    // Takes the newline too, so the caller's next word comes from the following line. The stream
    // is opened in binary, which is why a carriage return can still be here.
    std::string line;
    std::getline(in, line);
    if (const std::size_t cr = line.find('\r'); cr != std::string::npos)
        line.resize(cr);
    return line;
}

// Reads up to three numbers; answers how many were read.
int readNumbers(const std::string& line, QX::Vector3& out)
{
    NumberTextReader numbers(line);
    // Numbers the line lacks stay 0: "0.5 0.25" gives (0.5, 0.25, 0) and the answer 2.
    float values[3] = {0.0f, 0.0f, 0.0f};
    int count = 0;
    while (count < 3 && numbers.readFloat(values[count]))
        ++count;
    out = QX::Vector3(values[0], values[1], values[2]);
    return count;
}

// The file's one-based index as a list index; false for a number no list
// can hold. A negative index counts back from the end of what the list
// holds so far (-1 is the last one read).
bool toListIndex(const std::string& part, std::size_t listSize, int& index)
{
    // With 8 entries read, "3" becomes 2 and "-1" becomes 7. "0" and "-9" both become -1, which
    // passes here and is refused by parseMesh's closing check.
    long long value = std::strtoll(part.c_str(), nullptr, 10);
    // Past the range of long long the text saturates, and then no list
    // holds the index anyway.
    value = value < 0 ? static_cast<long long>(listSize) + value : value - 1;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    index = static_cast<int>(value);
    return true;
}

// An empty list passes, so faces without texture or normal indices are accepted.
bool indicesWithin(const std::vector<int>& indices, std::size_t size)
{
    for (int index : indices)
        if (index < 0 || static_cast<std::size_t>(index) >= size)
            return false;
    return true;
}

} // namespace

// OBJ data fixes neither unit nor up axis, so these options decide both when loadGeometryFromFile
// reads them.
OBJIO::OBJIO()
{
    IOOptions& options = getImportOptions();
    options.scale = 1.0f;
    options.distanceUnit = IOOptions::kDistanceCentimetres;
    options.isYUp = true;
}

void OBJIO::saveToXML(AdvXMLParser::Element& parent) const
{
    saveOptions(parent.addElement(kKey));
}

void OBJIO::loadFromXML(AdvXMLParser::Element& element)
{
    loadFromElement(element);
}

void OBJIO::loadCharacterFile(const std::string& path)
{
    FileIOInterface::loadCharacterFile(path);
}

void OBJIO::loadMotionFile(const std::string& path)
{
    FileIOInterface::loadMotionFile(path);
}

void OBJIO::exportFile(const std::string& path)
{
    FileIOInterface::exportFile(path);
}

int OBJIO::splitIndexGroup(const std::string& word, std::vector<std::string>& parts)
{
    // Empty parts are kept because a part's position tells which list it indexes: "7//3" gives
    // "7", "" and "3". A word without a slash gives one part.
    parts.clear();
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = word.find('/', from);
        parts.push_back(word.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    return static_cast<int>(parts.size());
}

// Answers false at the first line it cannot accept, leaving what was read so far in the mesh; the
// caller then drops the whole node.
bool OBJIO::parseMesh(Geometry& geometry, std::istream& in)
{
    // Succeeds only once the geometry has been given the mesh type, so the caller sets the type
    // first.
    auto* mesh = dynamic_cast<Geometry::MeshType*>(&geometry.getGeometryType());
    if (mesh == nullptr)
        return false;
    std::string word;
    std::string group;
    std::vector<std::string> parts;
    while (in >> word) {
        if (word == kVertexWord) {
            QX::Vector3 vertex;
            // A fourth number on the line is ignored, as readNumbers stops at three.
            if (readNumbers(restOfLine(in), vertex) < 3)
                return false;
            mesh->vertices().push_back(vertex);
        } else if (word == kTextureWord) {
            QX::Vector3 coordinates;
            if (readNumbers(restOfLine(in), coordinates) < 2)
                return false;
            mesh->textureCoords().push_back(coordinates);
        } else if (word == kNormalWord) {
            QX::Vector3 normal;
            // The count is not checked: every normal line adds an entry, so the numbering of later
            // normals holds.
            readNumbers(restOfLine(in), normal);
            mesh->normals().push_back(normal);
        } else if (word == kFaceWord) {
            std::string line = restOfLine(in);
            // Joins continued lines: "1 2 \" followed by "3 4" becomes one list of four corners.
            // The added space keeps the numbers on either side of the break apart.
            for (std::size_t cut = line.find(kContinuation); cut != std::string::npos && in;
                 cut = line.find(kContinuation)) {
                line.resize(cut);
                line += ' ' + restOfLine(in);
            }
            Geometry::MeshFace face;
            NumberTextReader groups(line);
            for (std::string_view word = groups.readWord(); !word.empty(); word = groups.readWord()) {
                group.assign(word);
                // This limit also keeps the index i below within the two arrays that follow.
                if (splitIndexGroup(group, parts) > kMaxIndexParts)
                    return false;
                std::vector<int>* lists[kMaxIndexParts] = {&face.vertexIndices, &face.textureIndices,
                                                           &face.normalIndices};
                // Taken anew for each corner group, since negative indices count from what has
                // been read up to this face.
                const std::size_t sizes[kMaxIndexParts] = {mesh->vertices().size(), mesh->textureCoords().size(),
                                                           mesh->normals().size()};
                for (std::size_t i = 0; i < parts.size(); ++i) {
                    // A corner such as "1//2" adds no texture index, so a face's three lists can
                    // differ in length.
                    if (parts[i].empty())
                        continue;
                    int index = 0;
                    if (!toListIndex(parts[i], sizes[i], index))
                        return false;
                    lists[i]->push_back(index);
                }
            }
            // A face line without any index adds no face.
            if (!face.vertexIndices.empty() || !face.textureIndices.empty() || !face.normalIndices.empty())
                mesh->faces().push_back(std::move(face));
        } else if (word == kCommentWord) {
            restOfLine(in);
        }
        // Any other word is skipped on its own.
    }
    // Every face must name corners the lists hold: the mesh's users index
    // them unchecked.
    for (const Geometry::MeshFace& face : mesh->faces())
        if (!indicesWithin(face.vertexIndices, mesh->vertices().size()) ||
            !indicesWithin(face.textureIndices, mesh->textureCoords().size()) ||
            !indicesWithin(face.normalIndices, mesh->normals().size()))
            return false;
    return true;
}

void OBJIO::nameFromPath(QXData::GraphicData& node, const std::string& path)
{
    // Accepts both separators, whichever platform wrote the path; without one the whole path is
    // the name.
    const std::size_t separator = path.find_last_of("/\\");
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    trimWhitespace(name);
    std::string head;
    std::string tail;
    splitAtFirstDelimiter(name, ".", head, tail);
    capitalize(head);
    node.setUniqueName(head);
}

void OBJIO::loadGeometryFromFile(const std::string& path)
{
    ObjectNode* parent = getTargetNode();
    if (parent == nullptr)
        throw QXException("No node to import " + path + " onto.");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw QXException(kCannotOpen + path + "\n");
    printConsoleLine(kOpenedLine);
    // The length of one file unit under the import options. It goes into the shape's first three
    // parameters, and the fourth keeps its value.
    const float unit = getImportOptions().importLength(1.0f);

    auto node = std::make_unique<QXData::GraphicData>();
    nameFromPath(*node, path);
    Geometry& shape = node->editGeometry();
    shape.setTypeString(Geometry::kGeometryKindNames[Geometry::Mesh]);
    shape.setParams(unit, unit, unit, shape.getParam(3));
    shape.setFileName(kMeshFileName);
    if (!parseMesh(shape, in))
        throw QXException(kCannotParse + path + "\n");
    in.close();

    if (!getImportOptions().isYUp) {
        // Turns the file's Z up into Y up.
        QX::Matrix4 turn;
        // A quarter turn about X. Taking points as rows, (0, 0, 1) becomes (0, 1, 0) and (0, 1, 0)
        // becomes (0, 0, -1).
        turn(1, 1) = 0.0f;
        turn(1, 2) = -1.0f;
        turn(2, 1) = 1.0f;
        turn(2, 2) = 0.0f;
        node->setTM(node->getRefFrame(), turn, getImportRequest().cursor);
    }
    // Ownership passes to the parent here; until then an exception frees the node.
    parent->addChild(std::move(node));
}
