#pragma once

#include "fileio/formats/ASFSkeleton.h"

// The writer of Acclaim skeleton files, bound to the record it writes.
class ASFSaver {
public:
    // Not owned; the record must outlive the writing.
    void setData(const ASFData::Skeleton* skeleton) { m_skeleton = skeleton; }
    const ASFData::Skeleton* getData() const { return m_skeleton; }

private:
    const ASFData::Skeleton* m_skeleton = nullptr;
};
