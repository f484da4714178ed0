/*
 * Owns the document behind all handles and moves it between file and memory. Reading takes open(),
 * read() and close() in that order: open() loads the bytes, read() parses them into a new
 * document, and close() frees them and repeats the read's status. create() builds a document
 * without a file, and write() turns the current one into bytes. Handles point into the document,
 * so a successful read() or create() ends those taken earlier. Failures are recorded in m_error,
 * which later successes do not clear.
 */
#include "platform/xsi/Scene.h"

#include "platform/os/FileReplace.h"
#include "platform/os/RegularFile.h"
#include "platform/xsi/Template.h"
#include "platform/xsi/detail/Document.h"
#include "platform/xsi/detail/Layouts.h"
#include "platform/xsi/detail/TemplateReader.h"
#include "platform/xsi/detail/TemplateWriter.h"

#include <cstdio>

namespace platform::xsi {

using namespace detail;

namespace {

// Minor versions count in hundredths here, so 60 is the 3.6 of the message below.
constexpr int kHighestMinorVersion = 60;
constexpr int kNewFloatSize = 32;
constexpr std::string_view kRootModelName = "Scene_Root";
constexpr std::string_view kSceneInfoName = "Scene";
constexpr std::string_view kCoordinateSystemName = "coord";
constexpr double kNewFrameRate = 30.0;

// Searches depth first and tests a template before its children, so with duplicate names the first
// in file order is returned. It also goes down into templates that are not models.
Template* findModelIn(const Template& node, std::string_view fullName)
{
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        Template& child = node.child(i);
        if (child.type() == kModelType && Model(&child).name() == fullName)
            return &child;
        if (Template* found = findModelIn(child, fullName))
            return found;
    }
    return nullptr;
}

} // namespace

Scene::Scene() = default;
// Defined here because unique_ptr needs the complete Document to delete it, and the header only
// declares that type.
Scene::~Scene() = default;

Status Scene::open(const std::filesystem::path& file)
{
    // An earlier file is dropped first, so a failed open() leaves nothing to read. The document is
    // not touched.
    m_isOpen = false;
    m_openBytes.clear();
    m_readStatus = Status::Ok;
    std::string problem;
    if (!platform::os::readRegularFile(file, m_openBytes, problem))
        return fail(Status::CannotOpen, file.string(), "cannot be opened: " + problem);
    m_openFile = file;
    m_isOpen = true;
    return Status::Ok;
}

Status Scene::read()
{
    if (!m_isOpen)
        return fail(Status::NotOpen, m_openFile.string(), "no file is open to read");
    Error error;
    // Parses into a separate document; m_document is replaced only after success, which is what
    // keeps the old scene on failure.
    auto document = TemplateReader::read(m_openBytes, m_openFile.string(), error);
    if (!document) {
        m_error = error;
        // Kept for close(), which would otherwise report a success for a file that did not parse.
        m_readStatus = error.status;
        return error.status;
    }
    m_document = std::make_unique<Document>(std::move(*document));
    m_readStatus = Status::Ok;
    return Status::Ok;
}

Status Scene::close()
{
    if (!m_isOpen)
        return fail(Status::NotOpen, m_openFile.string(), "no file is open to close");
    m_isOpen = false;
    m_openBytes.clear();
    // clear() alone may keep the capacity, and a scene file's bytes can be large.
    m_openBytes.shrink_to_fit();
    return m_readStatus;
}

Status Scene::create(int majorVersion, int minorVersion)
{
    if (majorVersion != kNewMajorVersion || minorVersion < 0 || minorVersion > kHighestMinorVersion)
        return fail(Status::UnsupportedVersion, "new scene",
                    "dotXSI version " + std::to_string(majorVersion) + "." + std::to_string(minorVersion) +
                        " cannot be made (3.0 to 3.6 can)");
    auto document = std::make_unique<Document>();
    char header[32];
    // Version 3.60 gives "xsi 0360txt 0032": two digits each for major and minor, four for the
    // float size.
    std::snprintf(header, sizeof header, "xsi %02d%02dtxt %04d", majorVersion, minorVersion, kNewFloatSize);
    document->header = header;
    document->major = majorVersion;
    document->minor = minorVersion;
    document->floatSize = kNewFloatSize;
    document->top = std::make_unique<Template>(std::string(), nullptr);
    Template& top = *document->top;

    Template& fileInfo = top.appendChild(kFileInfoType);
    // The parameters exist from the start, though empty, because FileInfo addresses them by index.
    for (std::size_t i = 0; i < kFileInfoParameters; ++i)
        fileInfo.appendText({});

    Template& sceneInfo = top.appendChild(kSceneInfoType);
    sceneInfo.setName(kSceneInfoName);
    // Timing, start, end and frame rate, in the order SceneInfo's indexes expect: a new scene runs
    // from 0 to 0 at 30 frames per second.
    sceneInfo.appendText(kFramesText);
    sceneInfo.appendDouble(0.0);
    sceneInfo.appendDouble(0.0);
    sceneInfo.appendDouble(kNewFrameRate);

    // Right-handed, Y up, Z out of the screen.
    Template& coordinates = top.appendChild(kCoordinateSystemType);
    coordinates.setName(kCoordinateSystemName);
    coordinates.appendInteger(kRightHanded);
    coordinates.appendInteger(kDirectionRight);
    coordinates.appendInteger(kUpwardV);
    // The last three numbers are the directions of x, y and z. upAxis() looks for kDirectionUp
    // among them and finds it at y.
    coordinates.appendInteger(kDirectionRight);
    coordinates.appendInteger(kDirectionUp);
    coordinates.appendInteger(kDirectionOut);

    top.appendChild(kAngleType).appendInteger(static_cast<int>(AngleType::Degrees));

    Template& root = top.appendChild(kModelType);
    // Model::name() strips this prefix again, so findModel("Scene_Root") finds the model.
    root.setName(std::string(kModelPrefix) + std::string(kRootModelName));
    Template& transform = root.appendChild(kTransformType);
    transform.setName(std::string(kTransformPrefix) + std::string(kRootModelName));
    appendIdentityTransform(transform);
    root.appendChild(kVisibilityType).appendInteger(1);
    root.appendChild(kNullType).setName(kRootModelName);

    document->tail = top.lineEnd();
    // The document is installed only when complete; a refused version returns earlier and leaves
    // the old scene in place.
    m_document = std::move(document);
    return Status::Ok;
}

Status Scene::write(const std::filesystem::path& file)
{
    if (!m_document)
        return fail(Status::NotOpen, file.string(), "the scene holds nothing to write");
    std::string bytes;
    Error error;
    // All bytes are made in memory first, so a document that cannot be written never reaches the
    // target file.
    if (!TemplateWriter::write(*m_document, bytes, error)) {
        // The writer is not given the path, so the file name is filled in here.
        error.file = file.string();
        m_error = error;
        return error.status;
    }
    std::string problem;
    if (!platform::os::replaceFileContents(file, bytes, problem))
        return fail(Status::CannotWrite, file.string(), problem);
    return Status::Ok;
}

Model Scene::root() const
{
    return Model(topTemplate(kModelType));
}

Model Scene::findModel(std::string_view fullName) const
{
    if (!m_document)
        return Model();
    return Model(findModelIn(*m_document->top, fullName));
}

SceneInfo Scene::sceneInfo() const
{
    return SceneInfo(topTemplate(kSceneInfoType));
}

FileInfo Scene::fileInfo() const
{
    return FileInfo(topTemplate(kFileInfoType));
}

Angle Scene::angle() const
{
    return Angle(topTemplate(kAngleType));
}

CoordinateSystem Scene::coordinateSystem() const
{
    return CoordinateSystem(topTemplate(kCoordinateSystemType));
}

int Scene::majorVersion() const
{
    return m_document ? m_document->major : 0;
}

int Scene::minorVersion() const
{
    return m_document ? m_document->minor : 0;
}

int Scene::floatSize() const
{
    return m_document ? m_document->floatSize : 0;
}

// Null without a document or without such a template, which makes the handle built from it test
// false. Callers must make that test, since the handles' accessors go straight through the node.
Template* Scene::topTemplate(std::string_view type) const
{
    return m_document ? m_document->top->findChild(type) : nullptr;
}

Status Scene::fail(Status status, const std::string& file, std::string problem)
{
    m_error.status = status;
    m_error.file = file;
    // Failures recorded here concern a whole file or call, so a line number from an earlier parse
    // error must not remain.
    m_error.line = 0;
    m_error.problem = std::move(problem);
    return status;
}

} // namespace platform::xsi
