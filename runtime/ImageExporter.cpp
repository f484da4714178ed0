#include "runtime/ImageExporter.h"

#include "base/core/persist/FileProject.h"
#include "base/core/util/PathUtils.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "runtime/WindowImageExportClient.h"
#include "scene/nodes/renderer/Renderer.h"

void ImageExporter::loadFromXML(const AdvXMLParser::Element& element)
{
    m_enabled = element.getAttribute("enabled").getBoolValue();
    m_destination =
        FileProject::getInstance().getExportPath(kExportType, element.getAttribute("path").getStringValue());
    m_frameRate = element.getAttribute("frameRate").getFloatValue();
    m_startFrame = element.getElement("StartFrame").getIntValue();
    m_endFrame = m_startFrame + element.getElement("NumFrames").getIntValue();
    m_imageWidth = element.getElement("HRes").getIntValue();
    m_imageHeight = element.getElement("VRes").getIntValue();
}

bool ImageExporter::tick()
{
    if (!m_enabled || m_renderer == nullptr)
        return false;
    if (m_startFrame <= m_frameCounter && m_frameCounter <= m_endFrame) {
        const std::string fileName = makeNumberedFileName(m_destination, kFileSuffix, m_frameCounter, kFileNameDigits);
        if (m_useRenderer)
            m_renderer->writeFrame(m_imageWidth, m_imageHeight, fileName);
        else if (m_exportClient)
            m_exportClient->exportWindowImage(fileName);
    }
    ++m_frameCounter;
    return true;
}
