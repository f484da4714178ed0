#pragma once

#include "platform/xsi/Angle.h"
#include "platform/xsi/CoordinateSystem.h"
#include "platform/xsi/Error.h"
#include "platform/xsi/FileInfo.h"
#include "platform/xsi/Model.h"
#include "platform/xsi/SceneInfo.h"
#include "platform/xsi/Status.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform::xsi {

namespace detail {
struct Document;
}

// A dotXSI scene in the text form, versions 3.0 to 3.6: read from a file
// (open, read, close), or made new, changed through the model, transform,
// curve and setting handles, and written. Templates that are not modelled
// stay where they were and are written back as read; a file read and
// written again without changes is byte-identical.
class Scene {
public:
    // The version of new scenes.
    static constexpr int kNewMajorVersion = 3;
    static constexpr int kNewMinorVersion = 60;

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Takes in the file's bytes; CannotOpen when it cannot be read.
    Status open(const std::filesystem::path& file);
    // Fills the scene from the opened file. On failure the scene keeps what
    // it held before.
    Status read();
    // Ends the file; gives the read's status, so a file that could not be
    // read is not reported as a success.
    Status close();
    // Replaces the content with a new empty scene of that version (file and
    // scene information, coordinate system, angle and a root model).
    Status create(int majorVersion, int minorVersion);
    // Writes the whole scene; the old file stays whole when writing fails.
    Status write(const std::filesystem::path& file);

    // The first model at the top of the file; invalid when there is none.
    Model root() const;
    // The model of that full name anywhere in the scene, or invalid.
    Model findModel(std::string_view fullName) const;
    SceneInfo sceneInfo() const;
    FileInfo fileInfo() const;
    Angle angle() const;
    CoordinateSystem coordinateSystem() const;

    int majorVersion() const;
    int minorVersion() const;
    // 32 or 64, from the header.
    int floatSize() const;

    // What went wrong in the last operation that failed.
    const Error& lastError() const { return m_error; }

private:
    Template* topTemplate(std::string_view type) const;
    Status fail(Status status, const std::string& file, std::string problem);

    std::unique_ptr<detail::Document> m_document;
    std::filesystem::path m_openFile;
    std::string m_openBytes;
    bool m_isOpen = false;
    Status m_readStatus = Status::Ok;
    Error m_error;
};

} // namespace platform::xsi
