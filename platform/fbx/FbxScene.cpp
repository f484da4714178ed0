/*
 * Loads a scene from a file or bytes and saves it back, with a document of records as the step
 * between. Loading parses the bytes, refuses protected documents, then lets the reader for the
 * document's version fill a fresh scene. Saving has the writer for the chosen layout build the
 * whole document before any output starts. The scene owns its nodes and keeps the list of take
 * names that decides which take can be made current.
 */
#include "platform/fbx/FbxScene.h"

#include "platform/fbx/FbxReader.h"
#include "platform/fbx/FbxWriter.h"
#include "platform/fbx/detail/FbxAsciiFormat.h"
#include "platform/fbx/detail/FbxSceneFailure.h"
#include "platform/fbx/detail/FbxSceneOrigin.h"
#include "platform/fbx/detail/FbxSceneReader5.h"
#include "platform/fbx/detail/FbxSceneReader6.h"
#include "platform/fbx/detail/FbxSceneRecords.h"
#include "platform/fbx/detail/FbxSceneWriter5.h"
#include "platform/fbx/detail/FbxSceneWriter6.h"

#include <algorithm>

namespace platform::fbx {

namespace {

constexpr std::uint32_t kFbxScene6First = 6000;
constexpr std::uint32_t kFbxScene5First = 5000;
// What files before 5.0, which are read as 5.0 files, answer for their version.
constexpr FbxFileVersion kFbxOlderFileVersion{5, 0, 0};
// A version number carries major, minor and revision as its thousands, hundreds and tens digits.
constexpr std::uint32_t kFbxSceneMajorUnit = 1000;
constexpr std::uint32_t kFbxSceneMinorUnit = 100;
constexpr std::uint32_t kFbxSceneRevisionUnit = 10;
constexpr std::uint32_t kFbxSceneDigit = 10;

// No open scheme exists for the format's protection, so a protected file
// is told by its header alone and never read.
bool isProtectedFbx(const FbxDocument& document)
{
    const FbxRecord* header = document.record(detail::kFbxHeaderExtensionName);
    const FbxRecord* encryption = header ? header->child(detail::kFbxEncryptionTypeName) : nullptr;
    if (!encryption)
        return false;
    // A record that yields no list of numbers counts as protected, as does one with a nonzero
    // number. All zeros, or an empty list, means unprotected.
    const std::optional<std::vector<double>> numbers = detail::fbxNumberValues(*encryption);
    return !numbers || std::any_of(numbers->begin(), numbers->end(), [](double n) { return n != 0.0; });
}

FbxError sceneError(FbxErrorCode code, std::string_view name, const std::string& problem)
{
    return FbxError{code, std::string(name) + ": " + problem};
}

} // namespace

FbxScene::FbxScene()
{
    // The root is the first entry of the node list. The plain pointer to it stays valid when the
    // list grows, because the list holds pointers and the nodes themselves do not move.
    m_nodes.push_back(std::make_unique<FbxNode>(*this, std::string(kRootName)));
    m_root = m_nodes.back().get();
}

// Defined here, where the origin type held by unique_ptr is complete; the header only declares it
// forward.
FbxScene::~FbxScene() = default;

std::unique_ptr<FbxScene> FbxScene::load(const std::filesystem::path& file, std::string_view password,
                                         FbxError& error)
{
    FbxDocument document;
    if (!FbxReader::readFile(file, document, error))
        return nullptr;
    return loadDocument(std::move(document), file.string(), password, error);
}

std::unique_ptr<FbxScene> FbxScene::loadBytes(std::string_view bytes, std::string_view name,
                                              std::string_view password, FbxError& error)
{
    FbxDocument document;
    if (!FbxReader::readBytes(bytes, name, document, error))
        return nullptr;
    return loadDocument(std::move(document), name, password, error);
}

std::unique_ptr<FbxScene> FbxScene::loadDocument(FbxDocument document, std::string_view name,
                                                 std::string_view /*password*/, FbxError& error)
{
    // Tested before a scene is built, so a protected file gets this error rather than whatever a
    // scene reader would make of its records.
    if (isProtectedFbx(document)) {
        error = sceneError(FbxErrorCode::PasswordProtected, name,
                           "the file is protected by a password; protected FBX files cannot be read");
        return nullptr;
    }
    auto scene = std::make_unique<FbxScene>();
    try {
        // Everything below 6000 takes the 5.x reader, so 3000 and 5800 both go there while 6000
        // and 6100 go to the other.
        if (document.version < kFbxScene6First)
            detail::FbxSceneReader5::read(std::move(document), *scene);
        else
            detail::FbxSceneReader6::read(std::move(document), *scene);
    } catch (const detail::FbxSceneFailure& failure) {
        // "<file>: line <n>: <problem>", or its byte, as the parsers name a
        // place.
        const std::string place = failure.line > 0   ? "line " + std::to_string(failure.line) + ": "
                                  : failure.byte > 0 ? "byte " + std::to_string(failure.byte) + ": "
                                                     : std::string();
        // A half-filled scene is still owned by the local pointer and is destroyed on return, so
        // callers see a complete scene or null. Only this failure type is turned into an error;
        // other exceptions pass through.
        error = sceneError(failure.code, name, place + failure.problem);
        return nullptr;
    }
    return scene;
}

bool FbxScene::saveBytes(const FbxSaveOptions& options, std::string& bytes, FbxError& error) const
{
    FbxDocument document;
    if (!makeDocument(options, document, error))
        return false;
    return FbxWriter::writeBytes(document, bytes, error);
}

bool FbxScene::save(const std::filesystem::path& file, const FbxSaveOptions& options, FbxError& error) const
{
    FbxDocument document;
    // The document is made in full before the writer is called, so a scene that cannot be laid out
    // never reaches the target file.
    if (!makeDocument(options, document, error)) {
        // makeDocument knows no file, so its message gets the name here.
        error.message = file.string() + ": " + error.message;
        return false;
    }
    return FbxWriter::writeFile(document, file, error);
}

bool FbxScene::makeDocument(const FbxSaveOptions& options, FbxDocument& document, FbxError& error) const
{
    // Refused rather than ignored, since a caller who set a password would otherwise get an
    // unprotected file.
    if (!options.password.empty()) {
        error = FbxError{FbxErrorCode::PasswordProtected,
                         "protected FBX files cannot be written; nothing was written"};
        return false;
    }
    try {
        if (options.layout == FbxLayout::Fbx5)
            document = detail::FbxSceneWriter5::write(*this, options.form);
        else
            document = detail::FbxSceneWriter6::write(*this, options.form);
    } catch (const detail::FbxSceneFailure& failure) {
        error = FbxError{failure.code, failure.problem};
        return false;
    }
    return true;
}

FbxNode* FbxScene::createNode(std::string_view name)
{
    // The scene keeps ownership, so the returned pointer must not be deleted by the caller.
    m_nodes.push_back(std::make_unique<FbxNode>(*this, std::string(name)));
    return m_nodes.back().get();
}

bool FbxScene::setCurrentTake(std::string_view takeName)
{
    // An unknown name returns before anything changes, leaving the old take current everywhere.
    if (std::find(m_takeNames.begin(), m_takeNames.end(), takeName) == m_takeNames.end())
        return false;
    m_currentTake = std::string(takeName);
    // Runs over the full node list rather than the tree, so nodes not yet added to a parent follow
    // the change too.
    for (const std::unique_ptr<FbxNode>& node : m_nodes)
        node->setCurrentTake(takeName);
    return true;
}

void FbxScene::learnTake(std::string_view takeName)
{
    // Adds a name only once, at the end, which keeps the order in which takes were first met.
    if (std::find(m_takeNames.begin(), m_takeNames.end(), takeName) == m_takeNames.end())
        m_takeNames.emplace_back(takeName);
}

FbxFileVersion FbxScene::fileVersion() const
{
    if (m_version < kFbxScene5First)
        return kFbxOlderFileVersion;
    // For 6100: 6100 / 1000 = 6, 6100 / 100 % 10 = 1 and 6100 / 10 % 10 = 0, giving 6.1.0. The
    // units digit is dropped.
    return FbxFileVersion{static_cast<int>(m_version / kFbxSceneMajorUnit),
                          static_cast<int>(m_version / kFbxSceneMinorUnit % kFbxSceneDigit),
                          static_cast<int>(m_version / kFbxSceneRevisionUnit % kFbxSceneDigit)};
}

} // namespace platform::fbx
