#pragma once

namespace QXData {
class CharacterData;
class MetaBodyData;
} // namespace QXData

// What a metabody sensor is made from: the body part it measures and the
// values some kinds need besides (a second body part, the character, a
// collision-surface index).
struct MetaBodySensorArgs {
    QXData::MetaBodyData* metaBody = nullptr;
    QXData::MetaBodyData* metaBody1 = nullptr;
    QXData::CharacterData* character = nullptr;
    int index = 0;
};
