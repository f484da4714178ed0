#include "physics/sim/Relationship.h"

#include "physics/joints/RelationshipData.h"

void Relationship::setTransform(const QX::Matrix4&) {}

void Relationship::computeWorldTransform(QX::Matrix4&) {}

void Relationship::applyLimits(QXData::RelationshipData*) {}

bool Relationship::checkLimits()
{
    return true;
}

void Relationship::fillTM(QX::Matrix4& matrix)
{
    computeWorldTransform(matrix);
    m_currentTransform = matrix;
    if (m_referenceFrame)
        matrix.multiplyInverse(m_referenceFrame->getWorldTMToBuffer());
}

SymbolSource* Relationship::getParent(bool)
{
    return m_storedJoint;
}
