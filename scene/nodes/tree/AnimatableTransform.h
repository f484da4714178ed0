#pragma once

#include "base/expr/values/ValuePtr.h"
#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"
#include "scene/nodes/tree/Transform.h"

#include <array>
#include <cstdint>
#include <string>

// A transform whose seven degrees of freedom (rx, ry, rz, tx, ty, tz, quat)
// are each read and written through a channel source: a value handle that
// by default reaches the node's own transform and that can instead hold an
// animation channel's handle. Scripts address the degrees by name; the
// node creates, keys and removes its channels in the scene's animation data.
class AnimatableTransform : public Transform {
public:
    enum Degree { RX = 0, RY, RZ, TX, TY, TZ, QUAT, DegreeCount, NoDegree = 8 };

    AnimatableTransform();
    // Copies the transform and addToFrameBuffer; the sources start as the
    // defaults, so a copy never shares the original's channels.
    AnimatableTransform(const AnimatableTransform& other);
    AnimatableTransform& operator=(const AnimatableTransform&) = delete;
    ~AnimatableTransform() override;

    // SymbolSource: a degree name gives a writable reference to its source.
    ExprParser::ValuePtr getSymbol(const std::string& name) override;

    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    void reset() override;
    bool keepsBufferedTM() override { return m_addToFrameBuffer; }

    // Throws CppUnit::CompareException at the first difference: the
    // transform, then the seven sources in degree order, a source's failure
    // located under "ValuePtr[i]".
    void compare(AnimatableTransform& other, double tolerance);

    virtual bool canRecordChannel(int degree);
    virtual float getChannelWeight() { return 0.0f; }
    // The source of the named degree; null for a name that is none of them.
    virtual ExprParser::ValuePtr* getChannelValuePtr(const std::string& name);

    // AnimationInterface
    void createChannelFor(QXData::AnimationData* data, int degree, bool force) override;
    void createChannelsFor(QXData::AnimationData* data, bool force) override;
    void deleteChannelFor(QXData::AnimationData* data, int degree) override;
    void removeChannelKeys(QXData::AnimationData* data, double from, double to) override;
    void deleteChannelsFor(QXData::AnimationData* data) override;
    void keyChannel(QXData::AnimationData* data, int degree, FrameBufferIterator* position) override;
    void keyAllChannels(FrameBufferIterator* position) override;
    void keyAllChannelsCreating(QXData::AnimationData* data, FrameBufferIterator* position) override;
    // Binds translation and quaternion slots to the set's channels of
    // their names; a slot on a channel that the set lacks is reset.
    void handOverChannels(QXData::AnimationData* data) override;
    void setChannelSource(int degree, const ExprParser::ValuePtr& source) override;
    void resetChannelSource(int degree) override;
    void resetAllChannelSources() override;

    // The node's full name, ".", the degree's name ("Hips.tx").
    std::string getChannelName(int degree);
    // The index of the lower-cased name, 8 when it is none of the seven.
    static int channelIndexFromName(const std::string& name);
    static const char* degreeName(int degree);

    float getTX() { return workingTMToRead()(3, 0); }
    float getTY() { return workingTMToRead()(3, 1); }
    float getTZ() { return workingTMToRead()(3, 2); }
    void setTX(float v) { setTranslation(0, v); }
    void setTY(float v) { setTranslation(1, v); }
    void setTZ(float v) { setTranslation(2, v); }
    const QX::Vector3& getEulers();
    float getEulerX() { return getEulers()[0]; }
    float getEulerY() { return getEulers()[1]; }
    float getEulerZ() { return getEulers()[2]; }
    void setEulerX(float v) { setEuler(0, v); }
    void setEulerY(float v) { setEuler(1, v); }
    void setEulerZ(float v) { setEuler(2, v); }
    const QX::Vector4& getQuat();
    void setQuat(const QX::Vector4& q);
    void applyEulers(const QX::Vector3& angles);

    // Rotation from source 6, translation from sources 3 to 5; the rest of
    // the matrix is kept. True when every source is the node's own reader
    // (none handed out): the matrix then depends on the working transform
    // alone.
    bool composeChannelTransform(QX::Matrix4& matrix);

    const ExprParser::ValuePtr& getChannelSource(int degree) const { return m_channelSources[degree]; }
    bool getAddToFrameBuffer() const { return m_addToFrameBuffer; }
    void setAddToFrameBuffer(bool add) { m_addToFrameBuffer = add; }

    // While on, the accessors work on the node's own matrix instead of the
    // buffered one (set around pose restoring and timeline edits).
    static void setUseOwnTransform(bool on);
    static bool getUseOwnTransform();
    // The frame buffer's repeat gate: a frame recorded after
    // `from` is filled from what nodes read there when `from` is the
    // current position and nodes read buffered transforms.
    static bool readsBufferedFrom(const FrameBufferIterator& from);
    // Keeps the switch on for its lifetime.
    class OwnTransformScope {
    public:
        OwnTransformScope() { setUseOwnTransform(true); }
        ~OwnTransformScope() { setUseOwnTransform(false); }
        OwnTransformScope(const OwnTransformScope&) = delete;
        OwnTransformScope& operator=(const OwnTransformScope&) = delete;
    };

protected:
    int m_userRefFrame = ParentFrame;
    QX::Vector3 m_eulerCache{0.0f, 0.0f, 0.0f};

private:
    QX::Matrix4& workingTM();
    // The working transform to read: the frame's entry stays shared with
    // its neighbours where it is.
    const QX::Matrix4& workingTMToRead();
    QX::Matrix4& frameTM();
    void setTranslation(int axis, float v);
    void setEuler(int axis, float v);
    ExprParser::ValuePtr defaultSource(int degree);
    // The payload of the default sources: this transform.
    std::uintptr_t defaultSourcePayload() const;
    // The three angle sources are still this transform's own readers.
    bool anglesReadOwnTransform() const;
    // Every source is still this transform's own reader: a composition then
    // depends on the working transform alone.
    bool channelsReadOwnTransform() const;
    // The same answer, kept from the last look while the sources can only
    // have changed through this transform's own methods.
    bool sourcesReadOwnTransform();
    // A source changed: the next composition looks at the sources again.
    void sourcesChanged();
    // A source was handed out for writing (a proxy, a slot's address): every
    // composition from now on looks at the sources.
    void sourcesHandedOut();
    // Tells the frame buffer that a repeated entry no longer holds.
    void askFillAgain();

    // The rotation composed last from the working transform alone, with the
    // angles and quaternion read on the way, kept for as long as that
    // transform holds the same bytes: a node at rest is recorded frame after
    // frame without converting its rotation to angles and back each time.
    // What the seven sources were found to be when last looked at; kept
    // beside the composition, so that recording a node at rest reads no
    // more than these few cache lines of it.
    enum class Sources : std::uint8_t { Unchecked, Own, NotOwn, HandedOut };
    struct ComposedRotation {
        QX::Matrix4 from;
        QX::Vector3 eulers;
        QX::Vector4 quat;
        QX::Matrix3 rotation;
        bool valid = false;
        Sources sources = Sources::Unchecked;
    };

    std::array<ExprParser::ValuePtr, DegreeCount> m_channelSources;
    QX::Vector4 m_quatCache{0.0f, 0.0f, 0.0f, 0.0f};
    ComposedRotation m_composed;
    bool m_addToFrameBuffer = false;
};
