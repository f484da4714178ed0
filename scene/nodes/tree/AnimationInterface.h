#pragma once

#include "base/expr/values/ValuePtr.h"

class FrameBufferIterator;
class ProgressClient;

namespace QXData {
class AnimationData;
}

// The hooks by which a node's animation channels are created, keyed,
// deleted and baked. Nodes without channels answer with the defaults, which
// do nothing; animatable transforms implement them.
class AnimationInterface {
public:
    virtual ~AnimationInterface();

    virtual void createChannelFor(QXData::AnimationData* data, int degree, bool force);
    virtual void createChannelsFor(QXData::AnimationData* data, bool force);
    virtual void deleteChannelFor(QXData::AnimationData* data, int degree);
    virtual void removeChannelKeys(QXData::AnimationData* data, double from, double to);
    virtual void deleteChannelsFor(QXData::AnimationData* data);
    virtual void keyChannel(QXData::AnimationData* data, int degree, FrameBufferIterator* position);
    virtual void keyAllChannels(FrameBufferIterator* position);
    virtual void keyAllChannelsCreating(QXData::AnimationData* data, FrameBufferIterator* position);
    // Keys every frame of the buffer from the first recorded one.
    virtual void bake(QXData::AnimationData* data, bool force, FrameBufferIterator* frameBuffer,
                      ProgressClient* progress);
    // Keys every frame from the start frame on.
    virtual void bakeFrom(QXData::AnimationData* data, int startFrame, bool force, FrameBufferIterator* frameBuffer,
                          ProgressClient* progress);
    // The channel hand-over: the node's channel slots read the channels of
    // its names in the set from now on; a slot that read a channel the set
    // no longer has reads the node's own value again.
    virtual void handOverChannels(QXData::AnimationData* data);
    virtual void setChannelSource(int degree, const ExprParser::ValuePtr& source);
    virtual void resetChannelSource(int degree);
    virtual void resetAllChannelSources();
};
