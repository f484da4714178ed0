/*
 * Forwards the notes calls to whichever engine the stored function returns at that moment, so no
 * engine pointer is kept between calls.
 */
#include "app/views/panels/notes/OrvSSceneNotesEngine.h"

#include "runtime/OrvSEngine.h"

OrvSSceneNotesEngine::OrvSSceneNotesEngine(std::function<OrvSEngine*()> engine) : m_engine(std::move(engine)) {}

void OrvSSceneNotesEngine::getSceneNotes(bool& showOnOpen, std::string& text) const
{
    // An empty function counts as no engine.
    if (OrvSEngine* engine = m_engine ? m_engine() : nullptr)
        engine->getSceneNotes(showOnOpen, text);
}

void OrvSSceneNotesEngine::setSceneNotes(bool showOnOpen, const std::string& text)
{
    if (OrvSEngine* engine = m_engine ? m_engine() : nullptr)
        engine->setSceneNotes(showOnOpen, text);
}
