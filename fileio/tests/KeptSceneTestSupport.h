#pragma once

#include "fileio/QXFileIO.h"
#include "fileio/tests/BufferedTestCharacter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The steps of a scene file's import in the orders the program and its
// callers take them, for the formats whose check keeps the scene it read
// for the scan, the character and the motion import of the file unchanged.
enum class KeptSceneCheck { kNone, kWithMotion, kWithoutMotion };

struct KeptSceneCase {
    const char* name;
    bool scanned;
    KeptSceneCheck check;
    // The file's next version is written after the check.
    bool writtenAgain;
    // The character is imported without its motion, which is imported next.
    bool characterAlone;
    // How many times the import reads the file.
    int sceneReads;
};

inline constexpr KeptSceneCase kKeptSceneCases[] = {
    {"checked", false, KeptSceneCheck::kWithMotion, false, false, 1},
    {"scanned, then checked", true, KeptSceneCheck::kWithMotion, false, false, 1},
    {"not checked", false, KeptSceneCheck::kNone, false, false, 1},
    {"scanned, not checked", true, KeptSceneCheck::kNone, false, false, 1},
    {"checked without the motion", false, KeptSceneCheck::kWithoutMotion, false, false, 1},
    {"written again after the check", true, KeptSceneCheck::kWithMotion, true, false, 2},
    {"the character alone, then the motion", false, KeptSceneCheck::kWithMotion, false, true, 2},
};

// The case's steps on the file: the scan, the check, the next version
// written, the character into the figure, which is bound, and the motion.
inline void importKeptSceneCase(QXFileIO& io, BufferedTestCharacter& figure, const std::string& file,
                                const KeptSceneCase& c, const std::function<void()>& writeNextVersion)
{
    if (c.scanned) {
        ASSERT_EQ(QXFileIO::kScanDone, io.scanFile(file));
    }
    if (c.check != KeptSceneCheck::kNone) {
        io.setImportMotion(c.check == KeptSceneCheck::kWithMotion);
        io.checkImportFile(file, false);
    }
    if (c.writtenAgain)
        writeNextVersion();
    io.setImportMotion(!c.characterAlone);
    io.setImportRequest({.target = &figure.character, .cursor = nullptr});
    io.importCharacter(file, io.getImportRequest());
    figure.bind();
    io.setImportMotion(true);
    io.setImportRequest(io.getImportRequest().withCursor(&figure.cursor()));
    io.importMotion(file, io.getImportRequest());
}
