#pragma once

#include "base/core/containers/PointainerSet.h"
#include "base/core/containers/PointainerWithUndo.h"
#include "base/expr/values/PropertySource.h"
#include "base/math/Range.h"
#include "base/math/Vector3.h"
#include "scene/model/document/MaterialInteraction.h"
#include "scene/model/document/MaterialPair.h"

#include <cstdint>
#include <string>
#include <vector>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// The settings of a scene that a simulation run takes: gravity, rates,
// frame ranges, the number of ticks, the physics units, the inertia option
// and the contact materials with their interactions and pairs. The scene
// document owns one and stores it as its "Engine" element; the runtime
// keeps its run settings here, and the physics adapter builds the physics
// world and its contact materials from it.
class EngineData : public PropertySource {
public:
    using InteractionSet = PointainerWithUndo<PointainerSet<MaterialInteraction>>;
    using PairSet = PointainerWithUndo<PointainerSet<MaterialPair>>;

    static constexpr float kDefaultPosBufferFrameRate = 60.0f;
    static constexpr float kDefaultSimulationFrameRate = 120.0f;
    static constexpr std::int32_t kDefaultNumTicksToRun = 10000;
    // Rates below this are unusable and read as the defaults.
    static constexpr float kMinimumFrameRate = 1e-6f;
    // The highest simulation or recording rate, in frames per second: a
    // physics step under 10 microseconds shows nothing a frame can, costs a
    // hundred thousand steps per second of motion, and a rate far above it
    // (1e30) gives a period that no tick can take whole.
    static constexpr float kMaximumFrameRate = 100000.0f;

    EngineData() = default;
    EngineData(const EngineData&) = delete;
    EngineData& operator=(const EngineData&) = delete;

    float getPosBufferFrameRate() const { return m_posBufferFrameRate; }
    // A rate outside kMinimumFrameRate..kMaximumFrameRate, or no number,
    // throws QXException naming the bound and changes nothing.
    void setPosBufferFrameRate(float rate);
    float getTimeZoomFactor() const { return m_timeZoomFactor; }
    void setTimeZoomFactor(float factor) { m_timeZoomFactor = factor; }
    bool enableNonSphericalInertialBodies() const { return m_enableNonSphericalInertialBodies; }
    void setEnableNonSphericalInertialBodies(bool enable) { m_enableNonSphericalInertialBodies = enable; }
    float getUnitLength() const { return m_unitLength; }
    // Also marks the units as given, so the physics world takes them. A
    // unit that is not a finite number above 0, which the reader refuses,
    // throws QXException ("The unit length cannot be nan, not a finite
    // number") and changes nothing.
    void setUnitLength(float length);
    float getUnitMass() const { return m_unitMass; }
    void setUnitMass(float mass);

    // The interaction of that name; NotFoundException ("MaterialInteraction")
    // when the set has none.
    MaterialInteraction& getInteraction(const std::string& name) const;

    // Reads an "Engine" element over the current settings: missing values
    // keep theirs or take the defaults as each one says; materials,
    // interactions and pairs are merged into the lists (outside the command
    // history), which then always hold "default", "Default" and
    // "default_default". Replaces the listed material and interaction
    // names. DuplicateNameException when a new interaction or pair of the
    // file takes a name already in its set.
    void loadFromXML(const AdvXMLParser::Element& element);
    // Back to the values of a new object: materials, interactions and pairs
    // are emptied (outside the command history). A scene file's "Engine"
    // element is read over reset settings, so nothing of the scene open
    // before is merged into the new one.
    void reset();
    // Writes the settings into the given "Engine" element. A value the
    // reader would refuse (gravity or a unit that is not a finite number, a
    // negative tick count) throws QXException, naming it, before anything
    // is written.
    void saveToXML(AdvXMLParser::Element& element) const;

    // Why the reader refuses a tick count ("below 0: a run cannot have
    // fewer than no ticks"), or empty when it takes it. Wide, so a count
    // beyond the 32-bit range is named rather than cut to it.
    static std::string tickCountProblem(double ticks);
    // Why a simulation or recording rate is refused (not a number, below
    // kMinimumFrameRate or above kMaximumFrameRate), or empty.
    static std::string rateProblem(double rate);
    // Why a physics unit is refused (not a finite number above 0), or empty.
    static std::string unitProblem(double unit);

    // Property-grid access by schema name: "Gravity" (a vector),
    // "MaterialInteractions" and "MaterialPairs" (the undoable sets).
    PropertyIterator getChildIteratorByName(const std::string& name) override;
    // The schema type "Engine".
    int getTypeToken(int token) override;

    // Publishes "frameRate", "timeZoomFactor", "nonSphericalInertialBodies",
    // "unitLength" and "unitMass" in the property registry; once per
    // process (a second call throws DuplicateNameException).
    static void registerProperties();

    QX::Vector3 m_gravity{0.0f, -9.8f, 0.0f};
    // Stored with the settings and read back; nothing else uses it.
    QX::Vector3 m_slip{0.1230123f, 0.2348012f, 0.1343947f};
    float m_posBufferFrameRate = kDefaultPosBufferFrameRate;
    float m_simulationFrameRate = kDefaultSimulationFrameRate;
    // Not stored.
    float m_timeZoomFactor = 1.0f;
    // Frame ranges: lo is the start, hi the end.
    QX::Range<int> m_viewableRange;
    QX::Range<int> m_saveRange;
    QX::Range<int> m_playbackRange;
    bool m_playbackRangeSet = false;
    bool m_saveRangeSet = false;
    float m_unitLength = 1.0f;
    float m_unitMass = 1.0f;
    std::int32_t m_numTicksToRun = kDefaultNumTicksToRun;
    // Sorted, each name once.
    std::vector<std::string> m_materialNames;
    InteractionSet m_interactions;
    PairSet m_pairs;
    bool m_gravityRead = false;
    bool m_posBufferFrameRateRead = false;
    bool m_simulationFrameRateRead = false;
    bool m_enableNonSphericalInertialBodies = false;
    bool m_unitsGiven = false;

private:
    void loadMaterialOptions(const AdvXMLParser::Element& options);
    void saveMaterialOptions(AdvXMLParser::Element& options) const;
};

} // namespace QXData
