#pragma once

// The functions the version-control connector libraries export, with C
// linkage. A path is the file's full path as zero-terminated UTF-8 text.
extern "C" {
using ConnectorPathFunction = bool(const char* path);
using ConnectorSettingsFunction = bool();
// Fills `buffer` (of `size` bytes) with the workspace root.
using ConnectorRootPathFunction = void(char* buffer, int size);
}

// The size of the buffer handed to "getRootPath".
inline constexpr int kConnectorRootPathSize = 260;
