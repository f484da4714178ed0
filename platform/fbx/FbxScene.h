#pragma once

// The folder platform/fbx holds FBX node-record documents of versions 1.x to
// 6.x: records of typed values and arrays (long runs of values, such as a
// curve's keys, made only as they are written, and read as runs of scalars
// held as the binary form lays them out), the ASCII and binary forms (zlib
// for compressed arrays), read from and written to files and bytes; one scene
// model over them, in the FBX 6.x and the FBX 5.x layout (files before 5.0
// read as 5.0): nodes with their rest transforms, pivots, pre- and
// post-rotations (6.x only), skeleton, mesh and NURBS attributes, takes with
// their curves and key times, the time mode, loaded and saved in either
// layout, with the records they do not model kept as read when saved in their
// own layout (password-protected files refused).

#include "platform/fbx/FbxDocument.h"
#include "platform/fbx/FbxError.h"
#include "platform/fbx/FbxLayout.h"
#include "platform/fbx/FbxNode.h"
#include "platform/fbx/FbxReadWarning.h"
#include "platform/fbx/FbxTimeMode.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fbx {

namespace detail {
struct FbxSceneOrigin;
class FbxSceneBuild;
class FbxSceneWriter5;
class FbxSceneWriter6;
} // namespace detail

struct FbxFileVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;

    bool operator==(const FbxFileVersion&) const = default;
};

struct FbxSaveOptions {
    FbxForm form = FbxForm::Binary;
    // Protected files are not written: a save with a password is refused.
    std::string password;
    // FBX 5.0 files hold no pre- or post-rotation.
    FbxLayout layout = FbxLayout::Fbx6;
};

// An FBX scene: a tree of nodes under a root, the names of its takes, the
// current take and the global time mode. Loaded from FBX 5.x and 6.x files
// (and the older ones laid out as 5.x), saved as FBX 5.0 or 6.0; a loaded
// file saved in its own layout keeps its version and its records: every
// record the scene does not model, and every modelled one nobody changed,
// is written exactly as read. Saved in the other layout, a loaded scene is
// written from what it models alone, since the records it does not model
// belong to the layout they were read in.
class FbxScene {
public:
    static constexpr std::uint32_t kNewFileVersion = 6000;
    static constexpr std::uint32_t kNewFileVersion5 = 5000;
    // The root's name; in 6.x files the root's children connect to
    // "Model::Scene".
    static constexpr std::string_view kRootName = "Scene";

    FbxScene();
    ~FbxScene();
    FbxScene(const FbxScene&) = delete;
    FbxScene& operator=(const FbxScene&) = delete;

    // Null on failure, with the error's number and a text naming the file.
    // Password-protected files are not read, whatever the password.
    static std::unique_ptr<FbxScene> load(const std::filesystem::path& file, std::string_view password,
                                          FbxError& error);
    // `name` stands for the file in error texts.
    static std::unique_ptr<FbxScene> loadBytes(std::string_view bytes, std::string_view name,
                                               std::string_view password, FbxError& error);
    // Writes a new file beside the target and renames it over it, so a
    // failed save leaves the old file as it was.
    bool save(const std::filesystem::path& file, const FbxSaveOptions& options, FbxError& error) const;
    bool saveBytes(const FbxSaveOptions& options, std::string& bytes, FbxError& error) const;

    FbxNode& root() { return *m_root; }
    const FbxNode& root() const { return *m_root; }
    // A new node of this scene, in no hierarchy until added as a child.
    FbxNode* createNode(std::string_view name);

    // Take names in file order, then in the order they were first added.
    const std::vector<std::string>& takeNames() const { return m_takeNames; }
    // Makes the named take current in the scene and in every node that has
    // it; false for an unknown name.
    bool setCurrentTake(std::string_view takeName);
    // Empty when no take is current.
    const std::string& currentTakeName() const { return m_currentTake; }

    // What the read of the file found without refusing it.
    const std::vector<FbxReadWarning>& readWarnings() const { return m_readWarnings; }

    FbxTimeMode timeMode() const { return m_timeMode; }
    void setTimeMode(FbxTimeMode mode) { m_timeMode = mode; }

    // Files of majors 1 to 4 answer 5.0.0: they are read as 5.0 files.
    FbxFileVersion fileVersion() const;
    // The form and layout the scene was read in; binary 6.x for a new one.
    FbxForm form() const { return m_form; }
    FbxLayout layout() const { return m_layout; }

private:
    friend class FbxNode;
    friend class detail::FbxSceneBuild;
    friend class detail::FbxSceneWriter5;
    friend class detail::FbxSceneWriter6;

    static std::unique_ptr<FbxScene> loadDocument(FbxDocument document, std::string_view name,
                                                  std::string_view password, FbxError& error);
    bool makeDocument(const FbxSaveOptions& options, FbxDocument& document, FbxError& error) const;
    void learnTake(std::string_view takeName);
    std::uint64_t nextTakeSerial() { return ++m_takeSerial; }

    std::vector<std::unique_ptr<FbxNode>> m_nodes;
    FbxNode* m_root = nullptr;
    std::vector<std::string> m_takeNames;
    std::string m_currentTake;
    FbxTimeMode m_timeMode = FbxTimeMode::Default;
    std::uint32_t m_version = kNewFileVersion;
    FbxForm m_form = FbxForm::Binary;
    FbxLayout m_layout = FbxLayout::Fbx6;
    std::uint64_t m_takeSerial = 0;
    std::unique_ptr<detail::FbxSceneOrigin> m_origin;
    std::vector<FbxReadWarning> m_readWarnings;
};

} // namespace platform::fbx
