/*
 * Keeps the confidence the base class reports but leaves `match` null, even when the base finds
 * the path already open.
 */
#include "app/shell/document/OrvActionDocTemplate.h"

platform::ui::SingleDocTemplate::Confidence OrvActionDocTemplate::matchDocType(const std::filesystem::path& path,
                                                                                platform::ui::Document*& match)
{
    platform::ui::Document* open = nullptr;
    const Confidence confidence = SingleDocTemplate::matchDocType(path, open);
    match = nullptr;
    return confidence;
}
