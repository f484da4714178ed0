#pragma once

#include "base/expr/values/PropertySource.h"

#include <string>

namespace QXData {

// Two collision models of a character, by name, that are not to collide
// with each other. Pairs order by the first name, then the second, byte by
// byte; two pairs with the same two names are equal.
class DisabledCollisionPair : public PropertySource {
public:
    DisabledCollisionPair() = default;
    DisabledCollisionPair(std::string firstName, std::string secondName);

    const std::string& getFirstName() const { return m_firstName; }
    const std::string& getSecondName() const { return m_secondName; }

    bool operator<(const DisabledCollisionPair& other) const;
    bool operator==(const DisabledCollisionPair& other) const;

private:
    std::string m_firstName;
    std::string m_secondName;
};

} // namespace QXData
