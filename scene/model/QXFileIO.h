#pragma once

#include "base/core/ClassFactory.h"

// The import and export settings of one file format: what the user last
// chose for it. The file import and export library implements the formats
// and registers them in ClassFactory<QXFileIO> by format name.
class QXFileIO {
public:
    virtual ~QXFileIO() = default;
    // Copies the source's import (or export) options into this object's.
    virtual void setImportOptions(const QXFileIO& source) = 0;
    virtual void setExportOptions(const QXFileIO& source) = 0;
};
