#pragma once

#include "base/core/errors/QXException.h"

#include <string>
#include <string_view>

// A lookup by name that had to succeed found nothing. Catchers may read the
// name that was asked for.
class NotFoundException : public QXException {
public:
    NotFoundException(std::string_view kind, std::string_view name);

    const std::string& getName() const { return m_name; }

private:
    std::string m_name;
};
