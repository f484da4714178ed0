#pragma once

#include "render/gl/AttachableToTM.h"

// Bound to a fixed matrix that someone else owns.
class HasConstantTMPtr : public AttachableToTM {
public:
    void clear() override { m_tm = nullptr; }
    void setTMPtr(const QX::Matrix4* matrix) override { m_tm = matrix; }

protected:
    BoundMatrices getBoundMatrices() const override { return {&orIdentity(m_tm), nullptr}; }

private:
    const QX::Matrix4* m_tm = nullptr;
};
