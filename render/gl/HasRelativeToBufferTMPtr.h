#pragma once

#include "render/gl/AttachableToTM.h"

// Bound to a recorded transform, read at the frame the user views, and a
// fixed matrix relative to it.
class HasRelativeToBufferTMPtr : public AttachableToTM {
public:
    void clear() override
    {
        m_index = -1;
        m_relative = nullptr;
    }
    void setRelativeTM(int index, const QX::Matrix4* relative) override
    {
        m_index = index;
        m_relative = relative;
    }

protected:
    BoundMatrices getBoundMatrices() const override;

private:
    int m_index = -1;
    const QX::Matrix4* m_relative = nullptr;
};
