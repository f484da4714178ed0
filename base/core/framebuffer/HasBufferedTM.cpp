#include "base/core/framebuffer/HasBufferedTM.h"

namespace {

// The defaults hand out identities that a careless writer could change;
// restoring them on every call keeps them the identity for everyone else.
QX::Matrix4& freshIdentity(QX::Matrix4& shared)
{
    shared = QX::Matrix4();
    return shared;
}

} // namespace

HasBufferedTM::~HasBufferedTM() = default;

void HasBufferedTM::fillTM(QX::Matrix4&) {}

QX::Matrix4& HasBufferedTM::getTMToBuffer()
{
    static thread_local QX::Matrix4 shared;
    return freshIdentity(shared);
}

const QX::Matrix4& HasBufferedTM::getTMToBufferConst()
{
    static thread_local QX::Matrix4 shared;
    return freshIdentity(shared);
}

const QX::Matrix4& HasBufferedTM::getWorldTMToBuffer()
{
    return getTMToBufferConst();
}

void HasBufferedTM::forgetFrameBuffer(FrameBuffer*) {}
