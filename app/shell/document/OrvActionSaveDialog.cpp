/*
 * Extends a save request with a check box and a callback, then lets the ordinary file dialog run
 * it. The callback runs inside `doModal`, once a name is confirmed, so the baker has finished
 * before the caller receives the choice and can write the scene.
 */
#include "app/shell/document/OrvActionSaveDialog.h"

#include "app/dialogs/ProgressDialog.h"
#include "scene/model/document/World.h"

#include <utility>

namespace {

constexpr int kBakeBoxLeft = 7;
constexpr int kBakeBoxTop = 7;
constexpr int kBakeBoxWidth = 100;
constexpr int kBakeBoxHeight = 10;

} // namespace

OrvActionSaveDialog::OrvActionSaveDialog(platform::ui::FileRequest request, SceneBaker baker)
    : m_request(std::move(request)), m_baker(std::move(baker))
{
    m_request.save = true;
    m_request.childTemplate = childTemplate();
    m_request.checkedIds.clear();
    // The callback holds `this`, so the request must not be used after the dialog object is gone.
    m_request.onNameConfirmed = [this](const platform::ui::FileChoice& choice) { return OnFileNameOK(choice); };
}

std::optional<platform::ui::FileChoice> OrvActionSaveDialog::doModal()
{
    return platform::ui::fileDialog(m_request);
}

bool OrvActionSaveDialog::OnFileNameOK(const platform::ui::FileChoice& choice)
{
    // An empty baker is skipped, as calling an empty `std::function` would throw; the name is
    // still accepted.
    if (choice.checkedIds.count(kBakeDataId) != 0 && m_baker) {
        // Lives only in this block: the window exists until the baker returns, so the baker must
        // not keep the pointer.
        ProgressDialog progress;
        progress.create();
        progress.setCaption("Save Progress");
        progress.setText("Initialising animation export...");
        progress.show();
        m_baker(&progress);
    }
    return true;
}

platform::ui::DialogTemplate OrvActionSaveDialog::childTemplate()
{
    platform::ui::DialogTemplate child;
    child.id = kChildTemplateId;
    child.width = kChildWidth;
    child.height = kChildHeight;
    platform::ui::DialogControlTemplate bake;
    bake.kind = platform::ui::DialogControlKind::CheckBox;
    bake.id = kBakeDataId;
    bake.text = "Bake data";
    bake.bounds = {kBakeBoxLeft, kBakeBoxTop, kBakeBoxWidth, kBakeBoxHeight};
    child.controls.push_back(bake);
    return child;
}

void OrvActionSaveDialog::bakeLiveScene(ProgressClient* progress)
{
    if (World* world = World::getInstance())
        world->createKeys(progress);
}
