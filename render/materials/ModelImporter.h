#pragma once

#include "render/materials/ObjData.h"

#include <string>
#include <string_view>
#include <vector>

// Reads Wavefront OBJ meshes ("v", "vn", "vt" and "f" lines; everything else
// is ignored) into an ObjData record and draws such a record. Continuation
// lines (ending in a backslash) are joined in memory. Every error is an
// IOException whose message names the file, and the line where there is one.
class ModelImporter {
public:
    // Longest line, joined or not, including its end-of-line and the
    // terminating null of the line buffer it was once read into.
    static constexpr int kLineBufferSize = 2048;
    static constexpr int kMaxLineLength = kLineBufferSize - 2;

    static constexpr const char* kCannotOpenFileText =
        "Error in char *createTempFile(char *filename):             Cannot open file %s\n";
    static constexpr const char* kEofAfterBackslashText =
        "Error in void catLines(FILE*, FILE*):                   EOF after \\ \n";
    static constexpr const char* kLineBufferText =
        "Error in void catLines(FILE*, FILE*):                   Line-buffer greater than %d\n";
    static constexpr const char* kOutOfMemoryArraysText =
        "Error in void obj_read_01(char*, ObjDataPt) :            Out of memory\n";
    static constexpr const char* kOutOfMemoryVertexText =
        "Error in void obj_read_01(char*, ObjDataPt) :               Out of memory\n";
    static constexpr const char* kOutOfMemoryNormalText =
        "Error in void obj_read_01(char*, ObjDataPt) :                  Out of memory\n";
    static constexpr const char* kOutOfMemoryTexArraysText =
        "Error in void obj_read(char*, ObjDataPt) :               Out of memory\n";
    static constexpr const char* kOutOfMemoryTexCoordText =
        "Error in void obj_read(char*, ObjDataPt) :                  Out of memory\n";

    // One line after joining, with the number (from 1) of the file line it
    // starts on.
    struct JoinedLine {
        std::string text;
        int lineNumber = 0;
    };

    ModelImporter();
    ~ModelImporter();
    ModelImporter(const ModelImporter&) = delete;
    ModelImporter& operator=(const ModelImporter&) = delete;

    // Fills data (zeroed first) from the file at path. On an error what was
    // allocated stays in data for freeObjData.
    void obj_read(const std::string& path, ObjData& data);
    // The same from the file's bytes; name is what messages call the file.
    void readObjText(std::string_view text, const std::string& name, ObjData& data);
    // The file's lines with continuations joined, ends of line removed.
    std::vector<JoinedLine> catLines(std::string_view text, const std::string& name);

    // Frees every array of the record and zeroes it.
    static void freeObjData(ObjData& data);
    // One triangle, quadrilateral or polygon per face of 3, 4 or more
    // corners, with texture coordinates and normals where the file has them.
    static void drawObjData(const ObjData& data);

    // The message of the last error; empty before any.
    const std::string& getErrorText() const { return m_errorText; }

private:
    [[noreturn]] void fail(std::string message);
    void readFaces(const std::vector<JoinedLine>& lines, const std::string& name, ObjData& data);

    std::string m_errorText;
};
