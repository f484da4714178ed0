#pragma once

#include "render/gl/AttachableToTM.h"

// Bound to a recorded transform, read at the frame the user views (the
// World's visible frame-buffer iterator).
class HasBufferedTMPtr : public AttachableToTM {
public:
    void clear() override { m_index = -1; }
    void setBufferIndex(int index) override { m_index = index; }

protected:
    BoundMatrices getBoundMatrices() const override;

private:
    int m_index = -1;
};
