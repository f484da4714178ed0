#pragma once

#include <string>
#include <vector>

namespace QXData {
class Characterization;
class RigCharacter;
class RigNode;
} // namespace QXData

// The rows of the rig editor's connection list: bold header rows, then one
// row per rig node of the default group with the body part it drives, and in
// pair mode the body part the other character's same-named node drives.
class RigConnectionRows {
public:
    // Stands in an empty column so the row keeps its tab layout.
    static constexpr const char* kEmptyColumn = " ";

    struct Row {
        std::string text;
        QXData::RigNode* node = nullptr;
    };

    struct Other {
        QXData::Characterization* group = nullptr;
        QXData::RigCharacter* character = nullptr;
        // The reference character is the active pair member.
        bool referenceActive = false;
    };

    static std::vector<std::string> headerRows(bool pairMode, bool referenceActive);
    // The rig node rows (rig nodes with a display name, in child order);
    // with an other group a third column is added.
    static std::vector<Row> nodeRows(QXData::Characterization& defaultGroup, const Other* other);
};
