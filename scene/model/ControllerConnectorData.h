#pragma once

namespace QXData {

// What a character needs of a stored controller connector: an object it
// owns under a name. The connector kinds live in the control library.
class ControllerConnectorData {
public:
    virtual ~ControllerConnectorData() = default;

protected:
    ControllerConnectorData() = default;
};

} // namespace QXData
