#pragma once

// What tests share about the program's registered formats: their
// registration, new objects of them, and what their dialogs offer.

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "fileio/AVIIO.h"
#include "fileio/FileIORegistration.h"
#include "fileio/QXFileIO.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fileiotest {

// Registers the program's formats in this process, the interchange formats
// and the video plane's movies, unless a test did so first: a format's
// dialog offers are the ones given at its registration.
inline void registerProgramFormats()
{
    try {
        registerFileIOClasses();
    } catch (const QXException&) {
        // Registered already in this process.
    }
    if (ClassFactory<FileIOInterface>::getInstance().findCreator(AVIIO::kFormatKey) == nullptr)
        AVIIO::registerInFactory();
}

// A new object of the format registered under the key; null for a key of
// another kind.
inline std::unique_ptr<QXFileIO> makeRegisteredFormat(const std::string& key)
{
    std::unique_ptr<FileIOInterface> made = ClassFactory<FileIOInterface>::getInstance().create(key, nullptr, true);
    auto* format = dynamic_cast<QXFileIO*>(made.get());
    if (format)
        made.release();
    return std::unique_ptr<QXFileIO>(format);
}

// Every question the import and export dialogs ask a format, by name, as the
// dialogs read the answer: from the offers, or from the format where the
// answer follows the files chosen.
inline std::vector<std::pair<std::string, bool>> dialogAnswers(const QXFileIO& io)
{
    const FileDialogOffers offers = io.getDialogOffers();
    return {
        {"exportUpAxis", offers.exportUpAxis},
        {"exportUnits", offers.exportUnits},
        {"exportScale", offers.exportScale},
        {"editExportFrameRate", offers.editExportFrameRate},
        {"exportFrameRateList", offers.exportFrameRateList},
        {"exportPassword", offers.exportPassword},
        {"exportEnvironment", offers.exportEnvironment},
        {"exportAscii", offers.exportAscii},
        {"exportSpare", offers.exportSpare},
        {"exportSpace", offers.exportSpace},
        {"exportCharacterOffset", io.canExportCharacterOffset()},
        {"exportToTemplate", offers.exportToTemplate},
        {"exportMotionTransfer", io.canExportMotionTransfer()},
        {"cleanupCurves", offers.cleanupCurves},
        {"importUpAxis", offers.importUpAxis},
        {"importLengthUnits", offers.importLengthUnits},
        {"importAngleUnits", offers.importAngleUnits},
        {"importScale", offers.importScale},
        {"editImportFrameRate", io.canEditImportFrameRate()},
        {"importPassword", offers.importPassword},
        {"importMotionTransfer", offers.importMotionTransfer},
        {"selectTake", offers.selectTake},
        {"selectRootNode", io.canSelectRootNode()},
        {"importSpare", io.canImportSpare()},
        {"importSpace", offers.importSpace},
        {"importCharacterOffset", io.canImportCharacterOffset()},
        {"importFrameOffset", offers.importFrameOffset},
        {"animationEvent", offers.animationEvent},
        {"simulationEvents", offers.simulationEvents},
        {"hingeLimits", io.canCreateHingeLimits()},
        {"twistSwingLimits", io.canCreateTwistSwingLimits()},
        {"autoStretchLimits", offers.autoStretchLimits},
    };
}

// The questions a format answers yes, in the order above.
inline std::string offeredBy(const QXFileIO& io)
{
    std::string offered;
    for (const auto& [question, answer] : dialogAnswers(io))
        if (answer)
            offered += (offered.empty() ? "" : " ") + question;
    return offered;
}

// What describe says of a fresh object of the registered format, followed,
// where it says otherwise, by what it says of one told the file holds a
// skeleton (1), motion (2) or both (3), as Import tells the Acclaim pair.
inline std::string describeByContentKind(const std::string& key, const std::function<std::string(QXFileIO&)>& describe)
{
    const std::unique_ptr<QXFileIO> fresh = makeRegisteredFormat(key);
    if (!fresh)
        return "not a file format";
    const std::string freshly = describe(*fresh);
    std::string row = freshly;
    for (const int kind : {FileIOInterface::kCharacterContent, FileIOInterface::kMotionContent,
                           FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent}) {
        const std::unique_ptr<QXFileIO> told = makeRegisteredFormat(key);
        told->setContentKind(kind);
        const std::string said = describe(*told);
        if (said != freshly)
            row += " | " + std::to_string(kind) + ": " + said;
    }
    return row;
}

} // namespace fileiotest
