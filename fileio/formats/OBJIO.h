#pragma once

#include "fileio/QXFileIO.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace QXData {
class GraphicData;
}

// Wavefront OBJ meshes imported as display-only graphics: the vertices,
// texture coordinates, normals and faces of the file in a Mesh shape, under
// the node the caller chose for imported geometry. There is no export.
class OBJIO : public QXFileIO {
public:
    static constexpr const char* kKey = "OBJ";
    static constexpr const char* kOpenedLine = "open OBJ file successful..";
    static constexpr const char* kCannotOpen =
        "void OBJIO::loadGeometryFromFile(const String& file) \": Cannot open file ";
    static constexpr const char* kCannotParse =
        "void OBJIO::loadGeometryFromFile(const String& file) \": Cannot parse file ";
    // What the Mesh shape is told its file is.
    static constexpr const char* kMeshFileName = "meshImport";
    // An index group has at most vertex, texture and normal parts.
    static constexpr int kMaxIndexParts = 3;

    OBJIO();
    OBJIO(const OBJIO& other) = default;

    int getContentKind() const override { return kOtherContent; }
    void saveToXML(AdvXMLParser::Element& parent) const override;
    void loadFromXML(AdvXMLParser::Element& element) override;

    void loadCharacterFile(const std::string& path) override;
    void loadMotionFile(const std::string& path) override;
    void exportFile(const std::string& path) override;
    void importOther(const std::string& path) override { loadGeometryFromFile(path); }

    // Reads the mesh into a new graphic node under the target node. A file
    // that cannot be opened or read raises QXException, and then nothing is
    // added.
    void loadGeometryFromFile(const std::string& path);

    // Fills the Mesh shape's lists from the text; false for a malformed
    // "v", "vt" or "f" statement or a face index outside its list, leaving
    // the lists as far as they were read.
    static bool parseMesh(Geometry& geometry, std::istream& in);
    // The group split at "/"; empty parts stay. Answers the number of parts.
    static int splitIndexGroup(const std::string& word, std::vector<std::string>& parts);
    // The node's name from the file's name (either separator), made unique
    // among the names in the World.
    static void nameFromPath(QXData::GraphicData& node, const std::string& path);
};
