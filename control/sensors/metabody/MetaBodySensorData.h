#pragma once

#include "scene/model/characters/SensorData.h"

#include <string>

namespace QXData {

// A stored sensor that measures body parts: the kind in m_type is one of
// MetaBodySensorFactory's. Element "Sensor".
class MetaBodySensorData : public SensorData {
public:
    static constexpr const char* kElementName = "Sensor";

    MetaBodySensorData() = default;
    MetaBodySensorData(const MetaBodySensorData& other) = default;

    // The body part comes from the character; the second one from the
    // character or else from the environment, and is the first one when
    // unnamed; the character named in m_characterName from the World, else
    // the owning character. Unknown body parts throw NotFoundException, an
    // unknown kind UnregisteredTypeException.
    Sensor* incarnate(CharacterData& character, int sensorIndex) override;
    // Also clears both body-part names and the index; the character name
    // stays.
    void reset() override;

    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    // Appends a "Sensor" element to the parent and returns it.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override;
    // The class that MetaBodySensorFactory records for m_type; empty when
    // the kind is not registered.
    std::string getClassName() override;
    // Called for a renamed body part of the sensor's own character: both
    // body-part names follow it.
    void followRename(const NodeRename& rename) override;
    // The schema describes a record under its element's tag: the class name
    // is the run-time kind's, empty before a kind is chosen.
    int getTypeToken(int token) override;
    // A stored sensor keeps no transform: the frame buffer sees the
    // identity.
    QX::Matrix4& getTMToBuffer() override { return HasBufferedTM::getTMToBuffer(); }
    const QX::Matrix4& getTMToBufferConst() override { return HasBufferedTM::getTMToBufferConst(); }
    const QX::Matrix4& getWorldTMToBuffer() override { return HasBufferedTM::getWorldTMToBuffer(); }

    std::string m_metaBodyName;
    std::string m_metaBody1Name;
    // Handed to the run-time sensor as the user set it (for the
    // collision-surface kinds, the surface number). Incarnation leaves it
    // alone: the sensor index goes to m_sensorIndex, so a file saved after a
    // run still names the same surface.
    int m_index = 0;
    std::string m_characterName;

protected:
    // Loads the fields this kind reads from its element.
    void loadMetaBodyFields(AdvXMLParser::Element& element);
};

} // namespace QXData
