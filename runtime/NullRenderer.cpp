#include "runtime/NullRenderer.h"

NullRenderer& NullRenderer::getInstance()
{
    static NullRenderer instance;
    return instance;
}

const std::string& NullRenderer::getFontName()
{
    static const std::string kNone;
    return kNone;
}

CriticalSection& NullRenderer::getCriticalSection()
{
    static CriticalSection lock(LockRank::kRenderer, "renderer lock (null renderer)");
    return lock;
}
