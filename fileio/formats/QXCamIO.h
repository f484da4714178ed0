#pragma once

#include "fileio/QXFileIO.h"

#include <memory>
#include <string>

namespace QXData {
class CameraData;
}

// Camera files: one scene camera's element as a document of its own.
// Importing one adds a new camera to the live scene; the format reads
// nothing else and writes nothing, and the import dialog offers it no axis,
// units, frame offset or events, only the scale.
class QXCamIO : public QXFileIO {
public:
    static constexpr const char* kKey = "QXCAM";
    // The node that stands a Z-up file's camera up the Y axis.
    static constexpr const char* kZUpDummyName = "ZUp_Dummy";
    // Starts the message of an error met inside the camera's element; the
    // path, ": " and the error follow.
    static constexpr const char* kReadError = "Cannot import the camera file ";

    QXCamIO();
    // The base's options and lent pointers; never a camera.
    QXCamIO(const QXCamIO& other);
    ~QXCamIO() override;

    int getContentKind() const override { return kOtherContent; }
    // Nothing is read ahead of the dialog.
    int scanFile(const std::string&) override { return kScanDone; }

    // The options go into the "QXCAM" child of the parent, found or added.
    void saveToXML(AdvXMLParser::Element& parent) const override;
    void loadFromXML(AdvXMLParser::Element& element) override;

    // Camera files hold neither characters nor motion, and are not written.
    void loadCharacterFile(const std::string&) override {}
    void loadMotionFile(const std::string&) override {}
    void exportFile(const std::string&) override {}
    // A new camera reads the file and joins the World: under "ZUp_Dummy",
    // turned a quarter about X, when the options say the file is not Y-up;
    // its translation keys are divided by a scale other than 0. The input of
    // the renderer's viewports names it uniquely among the scene's cameras.
    // A file that is not a camera document, or cannot be read, throws and
    // adds nothing: neither a node nor a channel. The camera of such a file
    // stays here until the next import unless it hung under the dummy.
    void importOther(const std::string& path) override;

    // The camera of an import that failed, or null.
    QXData::CameraData* getCamera() const { return m_camera.get(); }

private:
    std::unique_ptr<QXData::CameraData> m_camera;
};
