/*
 * Gives each hook an empty body, so that a node without channels can receive any animation call
 * with no effect and callers need not ask first.
 */
#include "scene/nodes/tree/AnimationInterface.h"

AnimationInterface::~AnimationInterface() = default;

// None of these bodies reads its arguments, so null is fine here. A class that overrides only some
// hooks silently ignores the rest.
void AnimationInterface::createChannelFor(QXData::AnimationData*, int, bool) {}
void AnimationInterface::createChannelsFor(QXData::AnimationData*, bool) {}
void AnimationInterface::deleteChannelFor(QXData::AnimationData*, int) {}
void AnimationInterface::removeChannelKeys(QXData::AnimationData*, double, double) {}
void AnimationInterface::deleteChannelsFor(QXData::AnimationData*) {}
void AnimationInterface::keyChannel(QXData::AnimationData*, int, FrameBufferIterator*) {}
void AnimationInterface::keyAllChannels(FrameBufferIterator*) {}
void AnimationInterface::keyAllChannelsCreating(QXData::AnimationData*, FrameBufferIterator*) {}
// Neither bake hook calls the other, so a class that bakes has to override both.
void AnimationInterface::bake(QXData::AnimationData*, bool, FrameBufferIterator*, ProgressClient*) {}
void AnimationInterface::bakeFrom(QXData::AnimationData*, int, bool, FrameBufferIterator*, ProgressClient*) {}
void AnimationInterface::handOverChannels(QXData::AnimationData*) {}
void AnimationInterface::setChannelSource(int, const ExprParser::ValuePtr&) {}
void AnimationInterface::resetChannelSource(int) {}
void AnimationInterface::resetAllChannelSources() {}
