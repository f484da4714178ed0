#pragma once

#include "scene/nodes/TransformNode.h"

#include <string>

namespace QXData {

// A named point of the scene that moves like any transform node. Its text
// and number are given their meaning by the marker's data.
class Marker : public TransformNode {
public:
    Marker() = default;
    Marker(const Marker& other) = default;

    void reset() override;
    std::unique_ptr<ObjectNode> clone() override;

    const std::string& getText() const { return m_text; }
    void setText(const std::string& text) { m_text = text; }
    int getNumber() const { return m_number; }
    void setNumber(int number) { m_number = number; }

private:
    std::string m_text;
    int m_number = 0;
};

} // namespace QXData
