#include "app/shell/tests/OrvActionAppTestSupport.h"
#include "app/shell/tests/ShippedSample.h"

#include "app/shell/KestrovaRegistration.h"
#include "app/shell/frame/MainCommandMap.h"
#include "app/shell/frame/MainFrame.h"
#include "base/core/persist/FileProject.h"
#include "platform/os/SuiteFolders.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "tests/support/FilesBelow.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace appshelltest;

constexpr const char* kWalkSampleBody = "LeftForearm";
constexpr int kRecordedTicks = 30;

// The text without the exact bits beside each number (bx="3f800000"): the
// numbers as written in decimals remain.
std::string withoutExactBits(const std::string& text)
{
    static const std::regex exactBits(" b[A-Za-z0-9]+=\"[0-9a-f]{8}\"");
    return std::regex_replace(text, exactBits, "");
}

// The data folder as it was: the walk confirms dialogs that save there (the
// keyboard profiles, the version-control settings), and the folder is the
// build's, which the other tests read. Put back whatever way the case ends.
class KeptDataFolder {
public:
    explicit KeptDataFolder(fs::path folder) : m_folder(std::move(folder)), m_files(testsupport::filesBelow(m_folder)) {}
    KeptDataFolder(const KeptDataFolder&) = delete;
    KeptDataFolder& operator=(const KeptDataFolder&) = delete;
    ~KeptDataFolder()
    {
        for (const auto& [name, bytes] : testsupport::filesBelow(m_folder)) {
            const auto kept = m_files.find(name);
            std::error_code error;
            if (kept == m_files.end())
                fs::remove(m_folder / name, error);
            else if (kept->second != bytes)
                TempDir::writeFile(m_folder / name, kept->second);
        }
    }

private:
    fs::path m_folder;
    std::map<std::string, std::string> m_files;
};

// The program's whole registration runs once per process: the case runs in
// a process of its own.
class CommandTableChangeTest : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    // Every command of the main window's table, run as a person would on
    // the sample scene with a recording, once with a body part selected and
    // once with its character: each dialog it opens confirmed as it comes
    // and each question answered Yes, then each dialog cancelled and each
    // question answered No. An open-file dialog is cancelled (the import
    // walk gives files of its own); a save-file dialog gets a new file of
    // the test's. A command that changes what Save writes marks the scene
    // changed, so New asks before the change is lost.
    void checkEveryCommandThatChangesTheSceneMarksIt()
    {
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        const KeptDataFolder keptData(platform::os::SuiteFolders::find().data);
        const fs::path sample = ShippedSample::path();
        startApp({sample.string()});
        ASSERT_NE(nullptr, app->getMainFrame());
        OrvSEngine& engine = *OrvActionDoc::getEngine();
        RuntimeEngine& runtime = *engine.getRuntimeEngine();
        QXData::SceneData& scene = runtime.getWorld()->getScene();

        bool confirming = true;
        platform::ui::setDialogHook([&confirming](platform::ui::TemplateDialog& shown) {
            // One that refuses what it holds is cancelled.
            if (confirming && shown.hasControl(platform::ui::kDialogIdOk) && shown.isEnabled(platform::ui::kDialogIdOk))
                shown.click(platform::ui::kDialogIdOk);
            else if (confirming)
                shown.pressKey(platform::ui::DialogKey::Enter);
            if (!shown.ended())
                shown.end(platform::ui::kDialogIdCancel);
        });
        platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
            questions.push_back(request.text);
            return confirming ? platform::ui::MessageAnswer::Yes : platform::ui::MessageAnswer::No;
        });
        int written = 0;
        platform::ui::setFileHook([&](const platform::ui::FileRequest& request) {
            std::optional<platform::ui::FileChoice> choice;
            if (!request.save)
                return choice;
            // A name without an extension, as a person types it: the file
            // dialog adds the default one, else the chosen filter's is added.
            choice.emplace();
            choice->file = dir.path() / ("Written" + std::to_string(++written));
            if (!request.defaultExtension.empty())
                choice->file += "." + request.defaultExtension;
            if (request.onNameConfirmed && !request.onNameConfirmed(*choice))
                choice.reset();
            return choice;
        });

        // The sample as opened, with a recording to play, export and clear.
        const auto openTheSample = [&] {
            ASSERT_TRUE(document().onOpenDocument(sample));
            document().setPathName(sample, false);
            engine.getCurrentMode()->simulateTicks(kRecordedTicks);
            FileProject::getInstance().markProjectFilesClean();
            document().setModifiedFlag(false);
        };
        // What Save writes, as the engine writes it for the document (which
        // leaves the scene unmarked). The look-ahead run after an edit
        // rewinds the World and plays it forward on its own thread: the exact
        // bits it leaves in a pose at rest (-0 against -1e-17) are not a
        // change a person made.
        const fs::path saved = dir.path() / "Saved.kps";
        const auto savedText = [&] {
            engine.saveFile(saved.string());
            return withoutExactBits(TempDir::readFile(saved.string()));
        };
        ASSERT_NO_FATAL_FAILURE(openTheSample());
        QXData::CharacterData* figure = scene.findCharacter(ShippedSample::kFigure);
        ASSERT_NE(nullptr, figure);
        const std::vector<std::pair<const char*, std::string>> selections{{"a body part", kWalkSampleBody},
                                                                          {"the figure", ShippedSample::kFigure}};
        int changing = 0;
        for (const bool confirm : {true, false})
            for (const auto& [selected, name] : selections) {
                confirming = confirm;
                SCOPED_TRACE(std::string(confirm ? "dialogs confirmed, " : "dialogs cancelled, ") + selected +
                             " selected");
                std::set<int> seen;
                std::optional<std::string> before;
                for (const std::vector<MainCommandRow>* list : {&MainCommandMap::rows(), &MainCommandMap::otherRows()})
                    for (const MainCommandRow& row : *list)
                        for (int id = row.first; id <= std::max(row.first, row.last); ++id) {
                            // The scene and character files, the recent files,
                            // About and Exit: their work is to keep the scene or
                            // to leave it.
                            if (!seen.insert(id).second || MainCommandMap::isApplicationCommand(id))
                                continue;
                            const char* label = row.label ? row.label : row.popupLabel;
                            SCOPED_TRACE("command " + std::to_string(id) + " " + (label ? label : ""));
                            figure = scene.findCharacter(ShippedSample::kFigure);
                            ASSERT_NE(nullptr, figure);
                            PropertySource* object = figure;
                            if (name != ShippedSample::kFigure)
                                object = figure->findMetaBody(name);
                            ASSERT_NE(nullptr, object);
                            engine.selectObjects({object}, EditingSelection::Change::Replace);
                            // A command that changed nothing leaves the text the
                            // next one starts from.
                            if (!before)
                                before = savedText();
                            questions.clear();
                            // A command disabled now runs nothing.
                            if (!frame().getCommandRouter().execute(id))
                                continue;
                            if (OrvSMode* mode = engine.getCurrentMode(); mode && mode->isRunning())
                                mode->stop();
                            // Batch Mode runs its jobs' scenes and leaves a new
                            // scene, as New does, once it has asked.
                            if (document().getPathName() != sample) {
                                ASSERT_NO_FATAL_FAILURE(openTheSample());
                                before.reset();
                                continue;
                            }
                            const bool marked = document().isModified() || document().isProjectModified();
                            // What a person then sees: New asks before a change
                            // is lost.
                            const bool wasConfirming = confirming;
                            confirming = false;
                            const std::size_t asked = questions.size();
                            EXPECT_TRUE(app->confirmSaveChanges());
                            EXPECT_EQ(asked + (marked ? 1 : 0), questions.size());
                            confirming = wasConfirming;
                            const std::string after = savedText();
                            if (after == *before)
                                continue;
                            ++changing;
                            EXPECT_TRUE(marked) << "the command changed what Save writes without marking the scene changed";
                            // The next command starts on the sample as it was.
                            ASSERT_NO_FATAL_FAILURE(openTheSample());
                            before.reset();
                        }
            }
        EXPECT_GT(changing, 0) << "no command changed the scene";
        platform::ui::setDialogHook({});
    }
};

TEST_F(CommandTableChangeTest, EveryCommandThatChangesWhatSaveWritesMarksTheSceneChanged)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { checkEveryCommandThatChangesTheSceneMarksIt(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

} // namespace
