#include "render/renderer/OglRenderer.h"

#include "base/core/errors/NotFoundException.h"
#include "base/core/persist/FileProject.h"
#include "base/core/persist/StoredNumbers.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/util/FileUtils.h"
#include "base/core/util/Log.h"
#include "base/core/xml/Element.h"
#include "render/renderer/OglRendererDetail.h"
#include "render/renderer/RenderGlobals.h"
#include "runtime/PreferencesLocation.h"
#include "tools/Input.h"

#include "platform/os/MessageHook.h"

#include <GL/gl.h>

#include <exception>
#include <string>

namespace {

constexpr const char* kMaterialsFailedText = "Could not load RendererMaterials: ";
constexpr const char* kMaterialsFailedCaption = "ERROR";
constexpr const char* kMaterialsNotRewrittenText = "The default materials were not saved: ";
constexpr const char* kMaterialFileType = "Material";
constexpr const char* kMaterialFileName = "userMaterial";
constexpr const char* kNoUserMaterialFileText = "The path table names no file to save them in: ";
constexpr const char* kSceneMaterialRefusedText = "A material of the scene keeps the user's colour: ";

std::string userMaterialFile()
{
    return FileProject::getInstance().getImportPath(kMaterialFileType, kMaterialFileName);
}

} // namespace

// Materials

void OglRenderer::loadMaterials()
{
    RenderGlobals::clearRenderMaterials();
    m_materials.setDefaults();
    // The path table may name no user material file at all: that is looked
    // up inside the guard too, logged, and the defaults taken.
    std::string read;
    try {
        read = PreferencesLocation::forReading(userMaterialFile());
        m_materials.load(read);
    } catch (const std::exception& e) {
        Log::getInstance().write(std::string(kMaterialsFailedText) + e.what());
        m_materials.setDefaults();
        // No file yet is no fault: the defaults, as every first start. One
        // that is there and fails is told once, and the defaults take its
        // place, so the next start is quiet.
        if (!read.empty() && fileExists(read)) {
            std::string fault = e.what();
            if (fault.find(read) == std::string::npos)
                fault = read + ": " + fault;
            platform::os::showMessage(kMaterialsFailedCaption,
                                      OglRenderer::kMaterialsFailedMessage + fault + "\r\n" +
                                          OglRenderer::kMaterialsRevertText,
                                      platform::os::MessageIcon::Warning);
            try {
                writeUserMaterials();
            } catch (const std::exception& written) {
                Log::getInstance().write(std::string(kMaterialsNotRewrittenText) + written.what());
            }
        }
    }
    if (!m_materials.refused.empty())
        reportRefusedMaterialValues(read);
    takeMaterialColours();
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    m_input->setSelectRectColor(contrastingColour(*m_backgroundColour));
}

void OglRenderer::reportRefusedMaterialValues(const std::string& path)
{
    // Each refused value is named with its place in the file and took the
    // default; the file is written again so the next start is quiet.
    std::string text;
    try {
        readTextFile(path, text);
    } catch (const std::exception&) {
        // Gone since it was read: the refusals still name the file.
    }
    std::string refusals;
    for (InvalidXMLException& value : m_materials.refused) {
        value.addFileInfo(path, text);
        refusals += value.what() + std::string("\r\n");
    }
    m_materials.refused.clear();
    platform::os::showMessage(kMaterialsFailedCaption,
                              std::string(kMaterialValuesRefusedText) + refusals + kMaterialValuesRefusedEnd,
                              platform::os::MessageIcon::Warning);
    try {
        writeUserMaterials();
    } catch (const std::exception& written) {
        Log::getInstance().write(std::string(kMaterialsNotRewrittenText) + written.what());
    }
}

void OglRenderer::takeMaterialColours()
{
    RenderGlobals::loadRenderMaterials(m_materials);
    m_labelColour = &m_materials.getColour(OglRendererDetail::kLabelsMaterial);
    m_backgroundColour = &m_materials.getColour(OglRendererDetail::kBackgroundMaterial);
}

QX::Color OglRenderer::contrastingColour(const QX::Color& background)
{
    auto contrast = [](float component) { return component < kContrastThreshold ? 1.0f : 0.0f; };
    return QX::Color(contrast(background.red), contrast(background.green), contrast(background.blue), 1.0f);
}

void OglRenderer::setMaterialColour(const std::string& name, const QX::Color& colour)
{
    requireLock(kMaterialsState);
    Material& material = m_materials.getMaterial(name);
    material.colour = colour;
    material.setDirty(true);
    if (name == OglRendererDetail::kBackgroundMaterial) {
        withContext([&] {
            m_input->setSelectRectColor(contrastingColour(colour));
            glClearColor(colour.red, colour.green, colour.blue, colour.alpha);
        });
    } else if (name == OglRendererDetail::kGridMajorMaterial || name == OglRendererDetail::kGridMinorMaterial) {
        m_grid.markForRecompilation();
    }
    requestRedraw();
}

void OglRenderer::setBackgroundColour(const QX::Color& colour)
{
    requireLock(kMaterialsState);
    withContext([&] {
        m_input->setSelectRectColor(contrastingColour(colour));
        glClearColor(colour.red, colour.green, colour.blue, colour.alpha);
    });
    requestRedraw();
}

void OglRenderer::getListedMaterialNames(std::vector<std::string>& names)
{
    m_materials.getEditableMaterialNames(names);
}

void OglRenderer::getMaterialColour(const std::string& name, QX::Color& colour)
{
    colour = m_materials.getColour(name);
}

void OglRenderer::applyMaterials()
{
    requireLock(kMaterialsState);
    m_materials.setDefaults();
    RenderGlobals::loadRenderMaterials(m_materials);
    withContext([this] {
        const QX::Color& background = m_materials.getColour(OglRendererDetail::kBackgroundMaterial);
        glClearColor(background.red, background.green, background.blue, background.alpha);
        m_backgroundColour = &background;
    });
    m_labelColour = &m_materials.getColour(OglRendererDetail::kLabelsMaterial);
    m_viewports.setFrameColours(&m_materials.getColour(OglRendererDetail::kActiveViewMaterial),
                                &m_materials.getColour(OglRendererDetail::kEditActiveViewMaterial));
    m_grid.setColours(&m_materials.getColour(OglRendererDetail::kGridMajorMaterial),
                      &m_materials.getColour(OglRendererDetail::kGridMinorMaterial));
    m_grid.markForRecompilation();
    requestRedraw();
}

void OglRenderer::saveUserMaterials()
{
    // Save Colours reports nothing itself: a path table that names no user
    // material file, or a file that cannot be written, is told here, and the
    // colours in use stay.
    try {
        writeUserMaterials();
    } catch (const NotFoundException& missing) {
        platform::os::showMessage(kMaterialsFailedCaption,
                                  std::string(kColoursNotSavedText) + kNoUserMaterialFileText + missing.what(),
                                  platform::os::MessageIcon::Warning);
    } catch (const std::exception& failed) {
        platform::os::showMessage(kMaterialsFailedCaption, std::string(kColoursNotSavedText) + failed.what(),
                                  platform::os::MessageIcon::Warning);
    }
}

void OglRenderer::writeUserMaterials()
{
    m_materials.save(PreferencesLocation::forWriting(userMaterialFile()));
}

AdvXMLParser::Element& OglRenderer::saveSceneMaterials(AdvXMLParser::Element& element)
{
    m_materials.saveModifiedMaterials(element);
    return element;
}

void OglRenderer::loadUserMaterials(const AdvXMLParser::Element& sceneMaterials)
{
    requireLock(kMaterialsState);
    // Without a readable user file the materials in place stay, as when the
    // renderer starts; the scene still loads.
    try {
        m_materials.load(PreferencesLocation::forReading(userMaterialFile()));
    } catch (const std::exception& e) {
        Log::getInstance().write(std::string(kMaterialsFailedText) + e.what());
    }
    // The user file's refusals were told at start.
    m_materials.refused.clear();
    if (AdvXMLParser::XMLNode::isNull(sceneMaterials))
        return;
    // A scene's colour that no edit makes keeps the user's and is named in
    // the Output pane; the scene still opens.
    StoredNumbers numbers;
    m_materials.loadMaterials(sceneMaterials, true, numbers);
    for (const InvalidXMLException& value : numbers.refused())
        printConsoleLine(std::string(kSceneMaterialRefusedText) + value.what());
}
