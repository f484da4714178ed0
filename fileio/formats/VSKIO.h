#pragma once

#include "fileio/formats/VSTIO.h"

// The skeleton template under its other extension: the same file layout and
// reader, a class of its own so that its key makes its own objects. Its
// options are stored under the template's element name.
class VSKIO : public VSTIO {
public:
    static constexpr const char* kKey = "VSK";
};
