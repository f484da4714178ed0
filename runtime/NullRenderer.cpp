#include "runtime/NullRenderer.h"

NullRenderer& NullRenderer::getInstance()
{
    static NullRenderer instance;
    return instance;
}

const std::string& NullRenderer::getFontName()
{
    static const std::string none;
    return none;
}

CriticalSection& NullRenderer::getCriticalSection()
{
    static CriticalSection lock;
    return lock;
}
