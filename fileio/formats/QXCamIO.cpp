#include "fileio/formats/QXCamIO.h"

#include "base/core/errors/IOException.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/GenericLoader.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/expr/values/NameTables.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/tree/AnimatableTransform.h"
#include "scene/nodes/tree/AnimationData.h"
#include "scene/nodes/tree/TransformNode.h"
#include "tools/Input.h"
#include "tools/cameras/CameraData.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using CameraElementLoader = GenericLoader<QXData::CameraData, &QXData::CameraData::loadFromXMLElement>;

// A word of the camera's closed lists that is none of them: the camera
// would take the list's default (a perspective camera for a damaged
// "orthogonal") without a word.
template <std::size_t N>
void refuseUnknownCameraWord(const AdvXMLParser::Element& element, const char* attribute,
                             const std::array<std::string_view, N>& words, std::string_view alsoTaken = {})
{
    const AdvXMLParser::Attribute& given = element.getAttribute(attribute);
    if (AdvXMLParser::XMLNode::isNull(given))
        return;
    const std::string value = given.getValue();
    if (std::find(words.begin(), words.end(), value) != words.end() || (!alsoTaken.empty() && value == alsoTaken))
        return;
    throw QXException("line " + std::to_string(element.getSourcePosition().startLine) + ": the " + attribute +
                      " \"" + value + "\" of <" + element.getName() + "> is none a camera has (" +
                      alternativesText(words) + ")");
}

// The camera's element is the document's root. Any other document (a scene
// or a character picked by mistake) is refused before the camera reads it,
// instead of becoming a default camera named after whatever its root holds.
class CameraFileLoader : public CameraElementLoader {
public:
    static constexpr const char* kNotACameraDetail = "; a camera file holds one <Camera>";
    static constexpr const char* kTypeAttribute = "type";
    static constexpr const char* kModeAttribute = "mode";
    static constexpr const char* kFilmGateAttribute = "filmGate";
    static constexpr const char* kAnimationElement = "Animation";
    static constexpr const char* kChannelNameAttribute = "name";

    explicit CameraFileLoader(QXData::CameraData& camera) : CameraElementLoader(camera) {}

private:
    // A channel of the camera's animation that no value of the camera
    // takes (a degree name damaged) would read keys that move nothing.
    static void refuseUnknownCameraChannels(const AdvXMLParser::Element& camera)
    {
        const AdvXMLParser::Element& animation = camera.getElement(kAnimationElement);
        if (AdvXMLParser::XMLNode::isNull(animation))
            return;
        const auto& values = QXData::CameraData::kAnimatableValueNames;
        for (AdvXMLParser::ElementIterator channel(animation); !channel.atEnd(); ++channel) {
            const std::string name = channel->getAttribute(kChannelNameAttribute).getValue();
            if (AnimatableTransform::channelIndexFromName(name) != AnimatableTransform::NoDegree ||
                std::find(values.begin(), values.end(), name) != values.end())
                continue;
            throw QXException("line " + std::to_string(channel->getSourcePosition().startLine) + ": the channel \"" +
                              name + "\" of <" + camera.getName() + "> is none the camera moves; its keys would move "
                              "nothing");
        }
    }

public:

    void loadFromElement(AdvXMLParser::Element& element) override
    {
        if (element.getName() != QXData::CameraData::kElementName)
            throw InvalidXMLException(element, InvalidXMLException::UNEXPECTED_ELEMENT, kNotACameraDetail);
        refuseUnknownCameraWord(element, kTypeAttribute, kProjectionNames);
        refuseUnknownCameraWord(element, kModeAttribute, QXData::CameraData::kCameraModeNames);
        refuseUnknownCameraWord(element, kFilmGateAttribute, QXData::CameraData::kFilmGateNames,
                                QXData::CameraData::kFilmGateLegacyOn);
        refuseUnknownCameraChannels(element);
        CameraElementLoader::loadFromElement(element);
    }
};

// Channels the scene gains while a camera reads its animation; a read that
// fails part way takes them out again, so the scene keeps none of a file
// that was not imported.
class CameraChannelsGuard {
public:
    explicit CameraChannelsGuard(QXData::AnimationData* channels) : m_channels(channels)
    {
        if (m_channels)
            for (const auto& entry : m_channels->getChannels())
                m_before.push_back(entry.first);
    }
    ~CameraChannelsGuard()
    {
        if (!m_channels || m_kept)
            return;
        std::vector<std::string> added;
        for (const auto& entry : m_channels->getChannels())
            if (!std::binary_search(m_before.begin(), m_before.end(), entry.first))
                added.push_back(entry.first);
        for (const std::string& name : added)
            m_channels->removeChannelIfPresent(name);
    }
    CameraChannelsGuard(const CameraChannelsGuard&) = delete;
    CameraChannelsGuard& operator=(const CameraChannelsGuard&) = delete;

    void keep() { m_kept = true; }

private:
    QXData::AnimationData* m_channels;
    // In the table's own order, which is sorted.
    std::vector<std::string> m_before;
    bool m_kept = false;
};

constexpr int kCameraTranslationDegrees[] = {AnimatableTransform::TX, AnimatableTransform::TY,
                                            AnimatableTransform::TZ};

} // namespace

QXCamIO::QXCamIO() = default;

QXCamIO::QXCamIO(const QXCamIO& other) : QXFileIO(other) {}

QXCamIO::~QXCamIO() = default;

void QXCamIO::saveToXML(AdvXMLParser::Element& parent) const
{
    saveOptions(parent.getOrAddElement(kKey));
}

void QXCamIO::loadFromXML(AdvXMLParser::Element& element)
{
    loadFromElement(element);
}

void QXCamIO::importOther(const std::string& path)
{
    World* world = World::getInstance();
    if (!world)
        throw QXException("There is no scene to import the camera file " + path + " into.");

    m_camera.reset();
    m_camera = std::make_unique<QXData::CameraData>();
    QXData::CameraData& camera = *m_camera;
    std::unique_ptr<TransformNode> zUpDummy;
    if (!getImportOptions().isYUp) {
        zUpDummy = std::make_unique<TransformNode>();
        zUpDummy->setName(kZUpDummyName);
        zUpDummy->getTMForBufferRef(&world->getSimulationCursor()).setRotationAboutX(kUpAxisTurn);
        zUpDummy->addChild(std::move(m_camera));
    }
    RendererHandle& renderer = world->getRenderer();
    if (renderer.renderer)
        camera.setViewportInput(dynamic_cast<Input*>(renderer.getInput()));

    QXData::AnimationData* channels = world->getAnimationData();
    CameraChannelsGuard readChannels(channels);
    CameraFileLoader loader(camera);
    try {
        loader.load(path);
    } catch (const InvalidXMLException&) {
        throw; // names the file and the place already
    } catch (const IOException&) {
        throw;
    } catch (const QXException& e) {
        // What the camera's nodes refuse does not know the file.
        throw QXException(std::string(kReadError) + path + ": " + e.what());
    }

    const float scale = getImportOptions().scale;
    if (scale != 0.0f && channels) {
        for (const int degree : kCameraTranslationDegrees)
            if (QXData::Channel* channel = channels->findChannel(camera.getChannelName(degree)))
                channel->scaleValues(1.0f / scale);
    }
    if (zUpDummy)
        world->addChild(std::move(zUpDummy));
    else
        world->addChild(std::move(m_camera));
    readChannels.keep();
}
