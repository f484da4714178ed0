/*
 * Carries the user's changes to frames, ranges, look-ahead settings and timeline events either to
 * the command history as commands or straight to the runtime engine. The range and strobe methods
 * test the initialised flag before they touch the runtime engine, while the event methods depend
 * on getScene() giving a scene. Range bounds and event values are compared with the current ones
 * first, so setting the same value again submits no command. Creating events, changing their frame
 * range and deleting all of them also hold back the look-ahead while the scene changes.
 */
#include "runtime/OrvSEngine.h"

#include "base/core/commands/CommandHistory.h"
#include "events/TriggeredEventData.h"
#include "events/commands/CreateTriggeredEventCommand.h"
#include "events/commands/DestroyTriggeredEventCommand.h"
#include "events/commands/GoToFrameCommand.h"
#include "events/commands/SetPlaybackEndFrameCommand.h"
#include "events/commands/SetPlaybackStartFrameCommand.h"
#include "events/commands/SetSaveEndFrameCommand.h"
#include "events/commands/SetSaveStartFrameCommand.h"
#include "events/commands/SetTriggeredEventEnabledCommand.h"
#include "events/commands/SetTriggeredEventFrameRangeCommand.h"
#include "events/commands/SetTriggeredEventStartFrameCommand.h"
#include "runtime/RuntimeEngine.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"

#include <algorithm>
#include <cstdint>

// The frame, the playback and save ranges, the strobe settings and the
// timeline's events as the user changes them: each change that can be undone
// goes through the command history.

// --- Frames and ranges -------------------------------------------------------

void OrvSEngine::goToFrame(int frame)
{
    // Only the lower end is clamped here: -5 is submitted as 0, while a large frame reaches the
    // command as given.
    m_commandHistory->submit(std::make_unique<Commands::GoToFrameCommand>(std::max(frame, 0)));
}

bool OrvSEngine::usesPlaybackRange() const
{
    // The flag is tested first, so the runtime engine is not dereferenced before initialisation.
    return m_initialised && m_runtimeEngine->usesPlaybackRange();
}

bool OrvSEngine::usesSaveRange() const
{
    return m_initialised && m_runtimeEngine->usesSaveRange();
}

void OrvSEngine::setUsePlaybackRange(bool use)
{
    // The switch goes directly to the runtime engine with no command submitted here, unlike the
    // range bounds below.
    if (m_initialised)
        m_runtimeEngine->setUsePlaybackRange(use);
}

void OrvSEngine::setUseSaveRange(bool use)
{
    if (m_initialised)
        m_runtimeEngine->setUseSaveRange(use);
}

std::pair<int, int> OrvSEngine::getPlaybackRangeIndices() const
{
    if (!m_initialised)
        return {0, 0};
    // Both ends come from one call, so they belong to the same state of the engine.
    const RuntimeEngine::FrameIndices indices = m_runtimeEngine->getFrameIndices();
    return {indices.playbackStartIndex, indices.playbackEndIndex};
}

std::pair<int, int> OrvSEngine::getSaveRange() const
{
    if (!m_initialised)
        return {0, 0};
    return m_runtimeEngine->getSaveRange();
}

void OrvSEngine::setPlaybackStartFrame(int frameIndex)
{
    // With the start at 10, a call with 10 submits nothing and a call with 12 submits one command.
    if (m_initialised && frameIndex != m_runtimeEngine->getFrameIndices().playbackStartIndex)
        m_commandHistory->submit(std::make_unique<Commands::SetPlaybackStartFrameCommand>(*m_runtimeEngine, frameIndex));
}

void OrvSEngine::setPlaybackEndFrame(int frameIndex)
{
    if (m_initialised && frameIndex != m_runtimeEngine->getFrameIndices().playbackEndIndex)
        m_commandHistory->submit(std::make_unique<Commands::SetPlaybackEndFrameCommand>(*m_runtimeEngine, frameIndex));
}

void OrvSEngine::setSaveStartFrame(int frame)
{
    // The save range is a pair of start and end, so the start is compared with first and the end,
    // in setSaveEndFrame, with second.
    if (m_initialised && frame != m_runtimeEngine->getSaveRange().first)
        m_commandHistory->submit(std::make_unique<Commands::SetSaveStartFrameCommand>(*m_runtimeEngine, frame));
}

void OrvSEngine::setSaveEndFrame(int frame)
{
    if (m_initialised && frame != m_runtimeEngine->getSaveRange().second)
        m_commandHistory->submit(std::make_unique<Commands::SetSaveEndFrameCommand>(*m_runtimeEngine, frame));
}

// --- Strobe ------------------------------------------------------------------

int OrvSEngine::getStrobeRange() const
{
    return m_initialised ? static_cast<int>(m_runtimeEngine->getStrobeSettings().range) : 0;
}

void OrvSEngine::setStrobeRange(int range)
{
    if (!m_initialised)
        return;
    // The settings are read whole, one field is replaced and the whole is handed back, so the
    // interval and the enabled flag keep their values.
    StrobeSettings settings = m_runtimeEngine->getStrobeSettings();
    settings.range = static_cast<std::uint32_t>(range);
    m_runtimeEngine->setStrobeSettings(settings);
}

int OrvSEngine::getStrobeInterval() const
{
    return m_initialised ? static_cast<int>(m_runtimeEngine->getStrobeSettings().interval) : 0;
}

void OrvSEngine::setStrobeInterval(int interval)
{
    if (!m_initialised)
        return;
    StrobeSettings settings = m_runtimeEngine->getStrobeSettings();
    // Only 0 is replaced: 0 goes in as 1, while 1 and 5 go in unchanged.
    settings.interval = static_cast<std::uint32_t>(interval == 0 ? 1 : interval);
    m_runtimeEngine->setStrobeSettings(settings);
}

bool OrvSEngine::isStrobeEnabled() const
{
    return m_initialised && m_runtimeEngine->getStrobeSettings().enabled;
}

void OrvSEngine::setStrobeEnabled(bool enabled)
{
    if (!m_initialised)
        return;
    StrobeSettings settings = m_runtimeEngine->getStrobeSettings();
    settings.enabled = enabled;
    m_runtimeEngine->setStrobeSettings(settings);
}

// --- Timeline events ---------------------------------------------------------

QXData::TriggeredEventData* OrvSEngine::createEvent(int kind, int startFrame, int endFrame, int priority,
                                                    QXData::CharacterData* character)
{
    // The scene changes under a look-ahead pass that reads it.
    const RuntimeEngine::StrobeExclusion noPass(m_runtimeEngine.get());
    // The exclusion above is a local of the whole method, so it still holds while the creation
    // command is submitted.
    QXData::SceneData* scene = getScene();
    if (!scene)
        return nullptr;
    std::unique_ptr<QXData::TriggeredEventInterface> made =
        scene->createEvent(kind, startFrame, endFrame, priority, character);
    // The cast takes no ownership. When it gives null, made still owns whatever was created and
    // destroys it on return; a null made ends the same way.
    auto* event = dynamic_cast<QXData::TriggeredEventData*>(made.get());
    if (!event)
        return nullptr;
    // Ownership must leave made before the event is wrapped again, or two unique pointers would
    // delete the same object. The command receives the event, and the caller gets a pointer it
    // must not delete.
    made.release();
    m_commandHistory->submit(std::make_unique<Commands::CreateTriggeredEventCommand>(
        std::unique_ptr<QXData::TriggeredEventData>(event), scene));
    return event;
}

void OrvSEngine::setEventStartFrame(QXData::TriggeredEventData* event, int frame)
{
    QXData::SceneData* scene = getScene();
    // The null tests come before the comparison, which reads the event.
    if (scene && event && event->getStartFrameNumber() != frame)
        m_commandHistory->submit(std::make_unique<Commands::SetTriggeredEventStartFrameCommand>(event, frame, scene));
}

void OrvSEngine::setEventEnabled(QXData::TriggeredEventData* event, bool enabled)
{
    QXData::SceneData* scene = getScene();
    if (scene && event && event->isEnabled() != enabled)
        m_commandHistory->submit(std::make_unique<Commands::SetTriggeredEventEnabledCommand>(event, enabled, scene));
}

void OrvSEngine::setEventFrameRange(QXData::TriggeredEventData* event, int startFrame, int endFrame, int priority)
{
    QXData::SceneData* scene = getScene();
    if (!scene || !event)
        return;
    // All three values must match for the call to be dropped. For an event at 10 to 20 with
    // priority 1, asking for 10, 25 and 1 goes on, and one command carries all three values, so
    // they are undone together.
    if (event->getStartFrameNumber() == startFrame && event->getEndFrameNumber() == endFrame &&
        event->getPriority() == priority)
        return;
    // Taken only once a change is certain, so a call that changes nothing does not hold back the
    // look-ahead.
    const RuntimeEngine::StrobeExclusion noPass(m_runtimeEngine.get());
    m_commandHistory->submit(
        std::make_unique<Commands::SetTriggeredEventFrameRangeCommand>(event, startFrame, endFrame, priority, scene));
}

void OrvSEngine::deleteAllEvents()
{
    // Declared before the macro, so it is destroyed after it: the macro closes while the
    // simulation is still suspended.
    RuntimeEngine::SimulationSuspender suspension(m_runtimeEngine.get(), true);
    QXData::SceneData* scene = getScene();
    if (!scene || scene->getEvents().empty())
        return;
    // Opened after the check for an empty list, so a scene without events gets no macro.
    CommandHistory::MacroScope macro(*m_commandHistory, kDeleteAllEventsMacro);
    // The whole selection is cleared before the destroy commands are submitted, so it does not
    // keep pointing at events about to go.
    deselectAll();
    // The macro only collects the commands, so the list stays as it is
    // while it is walked.
    for (const auto& event : scene->getEvents())
        if (auto* data = dynamic_cast<QXData::TriggeredEventData*>(event.get()))
            m_commandHistory->submit(std::make_unique<Commands::DestroyTriggeredEventCommand>(scene, data));
}

void OrvSEngine::deleteCharacterTrackEvents(QXData::CharacterData* character, int priority)
{
    QXData::SceneData* scene = getScene();
    if (!scene || scene->getEvents().empty())
        return;
    CommandHistory::MacroScope macro(*m_commandHistory, kDeleteTrackEventsMacro);
    deselectAll();
    // Both tests must hold: for priority 2, the same character's events of priority 1 stay, as do
    // other characters' events of priority 2. A null character matches the events that have none.
    // The list can be walked directly for the same reason as in deleteAllEvents.
    for (const auto& event : scene->getEvents())
        if (event->getCharacter() == character && event->getPriority() == priority)
            if (auto* data = dynamic_cast<QXData::TriggeredEventData*>(event.get()))
                m_commandHistory->submit(std::make_unique<Commands::DestroyTriggeredEventCommand>(scene, data));
}
