#pragma once

#include "app/dialogs/display/DisplayGraphicsRefresh.h"
#include "base/core/persist/Color.h"
#include "render/materials/MaterialList.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace displayoptionstest {

// The user settings the display options edit, at the renderer's defaults
// until a test changes them.
struct DisplaySettingsDouble {
    // Several tests expect these exact values as box texts or logged calls, such as "20.0" or
    // "setSphereSlices 16 locked", so a changed default has to be changed there as well.
    float gridWidth = 20.0f;
    float gridLength = 20.0f;
    int gridMajor = 20;
    int gridMinor = 5;
    bool singleThreaded = true;
    int sphereSlices = 16;
    int sphereStacks = 10;
    int cylinderSlices = 16;
    int cylinderStacks = 1;
    bool cylinderCaps = true;
    float hingeSize = 0.1f;
    float forceArrowSize = 1.0f;
    int swingLimitSlices = 32;
    int forceArrowSlices = 16;
    float toolLineWidth = 1.5f;
    float toolScale = 0.15f;
    float toolInactiveDim = 0.3f;
    bool showAxes = true;
    float yawPitch = 0.00592f;
    float panCrane = 1.0f;
    float mouseDolly = 0.02f;
    // Negative by default, a value the tools page shows but does not accept when typed.
    float wheelDolly = -0.001f;
    int picking = 10;

    // Compares member by member, with floats compared exactly, so a test can check the whole set
    // at once.
    bool operator==(const DisplaySettingsDouble&) const = default;
};

// A renderer that holds the settings and material colours the sheet edits
// and notes every call that changes them, one line each ("setGridWidth
// 2.5"), ending in " locked" when the renderer lock was held at that
// moment; each entry of the lock notes "lock".
class DisplayRecordingRenderer : public nodetest::RecordingRenderer {
public:
    // The suffix goes onto the last entry of the list, so it has to follow straight after the
    // note. Only a lock held by the calling thread counts; one held by another thread adds
    // nothing.
    template <typename... Args>
    void noteHeld(const char* name, const Args&... args)
    {
        note(name, args...);
        if (lock.isHeldByCurrentThread())
            calls.back() += " locked";
    }
    // Field and value share one type parameter, so a setter whose argument type differs from its
    // field does not compile instead of converting silently. The value is stored even when it
    // equals the old one, and the call is logged either way.
    template <typename T>
    void change(const char* name, T& field, T value)
    {
        field = value;
        noteHeld(name, value);
    }

    // Notes the request for the lock, before the caller can enter it. Code that fetches it twice
    // leaves two entries, which lets a test check that a group of writes shares one.
    CriticalSection& getCriticalSection() override
    {
        note("lock");
        return lock;
    }

    void setGridWidth(float v) override { change("setGridWidth", settings.gridWidth, v); }
    void setGridLength(float v) override { change("setGridLength", settings.gridLength, v); }
    void setGridNumMajor(int v) override { change("setGridNumMajor", settings.gridMajor, v); }
    void setGridNumMinor(int v) override { change("setGridNumMinor", settings.gridMinor, v); }
    void setSingleThreaded(bool v) override { change("setSingleThreaded", settings.singleThreaded, v); }
    void setSphereSlices(int v) override { change("setSphereSlices", settings.sphereSlices, v); }
    void setSphereStacks(int v) override { change("setSphereStacks", settings.sphereStacks, v); }
    void setCylinderSlices(int v) override { change("setCylinderSlices", settings.cylinderSlices, v); }
    void setCylinderStacks(int v) override { change("setCylinderStacks", settings.cylinderStacks, v); }
    void setCylinderCaps(bool v) override { change("setCylinderCaps", settings.cylinderCaps, v); }
    void setHingeSize(float v) override { change("setHingeSize", settings.hingeSize, v); }
    void setForceArrowSize(float v) override { change("setForceArrowSize", settings.forceArrowSize, v); }
    void setSwingLimitSlices(int v) override { change("setSwingLimitSlices", settings.swingLimitSlices, v); }
    void setForceArrowSlices(int v) override { change("setForceArrowSlices", settings.forceArrowSlices, v); }
    void setToolLineWidth(float v) override { change("setToolLineWidth", settings.toolLineWidth, v); }
    void setToolScale(float v) override { change("setToolScale", settings.toolScale, v); }
    void setToolInactiveDim(float v) override { change("setToolInactiveDim", settings.toolInactiveDim, v); }
    void setCameraShowAxes(bool v) override { change("setCameraShowAxes", settings.showAxes, v); }
    void setCameraYawPitch(float v) override { change("setCameraYawPitch", settings.yawPitch, v); }
    void setCameraPanCrane(float v) override { change("setCameraPanCrane", settings.panCrane, v); }
    void setCameraMouseDolly(float v) override { change("setCameraMouseDolly", settings.mouseDolly, v); }
    void setCameraWheelDolly(float v) override { change("setCameraWheelDolly", settings.wheelDolly, v); }
    void setPickingSensitivity(int v) override { change("setPickingSensitivity", settings.picking, v); }
    // A name not seen before is added, and from then on it is also among the listed material
    // names.
    void setMaterialColour(const std::string& name, const QX::Color& colour) override
    {
        colours[name] = colour;
        noteHeld("setMaterialColour", name, colour);
    }

    float getGridWidth() override { return settings.gridWidth; }
    float getGridLength() override { return settings.gridLength; }
    int getGridNumMajor() override { return settings.gridMajor; }
    int getGridNumMinor() override { return settings.gridMinor; }
    bool isSingleThreaded() override { return settings.singleThreaded; }
    int getSphereSlices() override { return settings.sphereSlices; }
    int getSphereStacks() override { return settings.sphereStacks; }
    int getCylinderSlices() override { return settings.cylinderSlices; }
    int getCylinderStacks() override { return settings.cylinderStacks; }
    bool getCylinderCaps() override { return settings.cylinderCaps; }
    float getHingeSize() override { return settings.hingeSize; }
    float getForceArrowSize() override { return settings.forceArrowSize; }
    int getSwingLimitSlices() override { return settings.swingLimitSlices; }
    int getForceArrowSlices() override { return settings.forceArrowSlices; }
    float getToolLineWidth() override { return settings.toolLineWidth; }
    float getToolScale() override { return settings.toolScale; }
    float getToolInactiveDim() override { return settings.toolInactiveDim; }
    bool getCameraShowAxes() override { return settings.showAxes; }
    float getCameraYawPitch() override { return settings.yawPitch; }
    float getCameraPanCrane() override { return settings.panCrane; }
    float getCameraMouseDolly() override { return settings.mouseDolly; }
    float getCameraWheelDolly() override { return settings.wheelDolly; }
    int getPickingSensitivity() override { return settings.picking; }

    // Appends in the map's sorted order and does not clear what the caller's list already holds.
    void getListedMaterialNames(std::vector<std::string>& names) override
    {
        for (const auto& entry : colours)
            names.push_back(entry.first);
    }
    // An unknown name leaves the caller's colour untouched.
    void getMaterialColour(const std::string& name, QX::Color& out) override
    {
        const auto found = colours.find(name);
        if (found != colours.end())
            out = found->second;
    }

    // Assigns the error even when saveError is empty, so a text left in the caller's string is
    // wiped on success. A test sets saveError to play a failing save.
    void saveUserSettings(std::string& error) override
    {
        noteHeld("saveUserSettings");
        error = saveError;
    }
    // Replaces the settings in one assignment, so no setter is logged, only this call. The colours
    // stay as they are until applyMaterials, and the error text is not touched.
    void restoreDefaultSettings(std::string&) override
    {
        noteHeld("restoreDefaultSettings");
        settings = DisplaySettingsDouble();
    }
    // The materials back to their defaults; the list given is rebuilt, as
    // the renderer's own is, so colours held from it before are gone.
    void applyMaterials() override
    {
        noteHeld("applyMaterials");
        // A full replacement: a colour added since is dropped, and if the test gave no default
        // colours the map ends up empty.
        colours = defaultColours;
        if (materials)
            materials->setDefaults();
    }

    // The calls but the lock entries and those whose name starts with the
    // prefix (none when it is empty).
    std::vector<std::string> callsWithout(const std::string& prefix) const
    {
        std::vector<std::string> kept;
        // The lock entry is matched as a whole word, so lines that merely end in " locked" are
        // kept. Searching backwards from position 0 finds the prefix only at the very start:
        // "setGrid" drops "setGridWidth 2.5 locked" and keeps "setToolScale 0.25 locked".
        for (const std::string& call : calls)
            if (call != "lock" && (prefix.empty() || call.rfind(prefix, 0) != 0))
                kept.push_back(call);
        return kept;
    }

    DisplaySettingsDouble settings;
    // What saveUserSettings reports.
    std::string saveError;
    std::map<std::string, QX::Color> colours;
    // What applyMaterials puts back; a test fills it when it needs colours to survive that call.
    std::map<std::string, QX::Color> defaultColours;
    // Not owned. Left null, applyMaterials resets only the colour map; when set, the list must
    // live as long as the renderer may be asked to apply.
    MaterialList* materials = nullptr;
};

// Notes the rebuild among the renderer's calls, so their order shows.
class RecordingGraphicsRefresh : public DisplayGraphicsRefresh {
public:
    explicit RecordingGraphicsRefresh(DisplayRecordingRenderer& renderer) : m_renderer(renderer) {}
    // Goes through noteHeld, so the log also tells whether the rebuild ran while the renderer lock
    // was held.
    void refreshGraphics() override { m_renderer.noteHeld("refreshGraphics"); }

private:
    DisplayRecordingRenderer& m_renderer;
};

} // namespace displayoptionstest
