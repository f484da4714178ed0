#pragma once

#include "render/gl/AttachableToTM.h"

// Bound to a base matrix and a matrix relative to it, both owned elsewhere.
class HasRelativeTMPtr : public AttachableToTM {
public:
    void clear() override
    {
        m_base = nullptr;
        m_relative = nullptr;
    }
    void setRelativeTMs(const QX::Matrix4* base, const QX::Matrix4* relative) override
    {
        m_base = base;
        m_relative = relative;
    }

protected:
    BoundMatrices getBoundMatrices() const override { return {&orIdentity(m_base), &orIdentity(m_relative)}; }

private:
    const QX::Matrix4* m_base = nullptr;
    const QX::Matrix4* m_relative = nullptr;
};
