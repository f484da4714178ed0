/*
 * Value type for a pair of names, compared in the order given: ("a", "b") and ("b", "a") are
 * different pairs.
 */
#include "scene/nodes/bodies/DisabledCollisionPair.h"

#include <tuple>
#include <utility>

namespace QXData {

DisabledCollisionPair::DisabledCollisionPair(std::string firstName, std::string secondName)
    : m_firstName(std::move(firstName)), m_secondName(std::move(secondName))
{
}

// std::string compares its characters as unsigned bytes.
bool DisabledCollisionPair::operator<(const DisabledCollisionPair& other) const
{
    // The second names count only when the first are equal: ("a", "z") sorts before ("b", "a").
    return std::tie(m_firstName, m_secondName) < std::tie(other.m_firstName, other.m_secondName);
}

bool DisabledCollisionPair::operator==(const DisabledCollisionPair& other) const
{
    return m_firstName == other.m_firstName && m_secondName == other.m_secondName;
}

} // namespace QXData
