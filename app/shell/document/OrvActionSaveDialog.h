#pragma once

#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <functional>
#include <optional>

class ProgressClient;

// The scene's save dialog: the file dialog with the "Bake data" check box
// below it. When a name is confirmed with the box ticked, the simulated
// motion is baked into animation keys, under a progress window, before the
// scene is written.
class OrvActionSaveDialog {
public:
    static constexpr int kChildTemplateId = 355;
    static constexpr int kChildWidth = 264;
    static constexpr int kChildHeight = 26;
    static constexpr int kBakeDataId = 1073;

    // Bakes the live scene's buffered motion, reporting to the client.
    using SceneBaker = std::function<void(ProgressClient* progress)>;

    // `request` is the file request the prompt built; the dialog adds its
    // child template and its check.
    OrvActionSaveDialog(platform::ui::FileRequest request, SceneBaker baker);
    // The request's check refers back to this dialog.
    OrvActionSaveDialog(const OrvActionSaveDialog&) = delete;
    OrvActionSaveDialog& operator=(const OrvActionSaveDialog&) = delete;

    // Runs the dialog; nothing when it was cancelled.
    std::optional<platform::ui::FileChoice> doModal();
    // The check of a confirmed name: bakes when "Bake data" is ticked, then
    // accepts the name.
    bool OnFileNameOK(const platform::ui::FileChoice& choice);

    // The child template 355 with its check box.
    static platform::ui::DialogTemplate childTemplate();
    // The live scene's baking (World::createKeys); nothing without a scene.
    static void bakeLiveScene(ProgressClient* progress);

private:
    platform::ui::FileRequest m_request;
    SceneBaker m_baker;
};
