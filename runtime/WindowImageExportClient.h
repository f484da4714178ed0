#pragma once

#include <string>

// Writes an image of a window to a BMP file; the main frame implements it by
// capturing its whole window.
class WindowImageExportClient {
public:
    virtual ~WindowImageExportClient() = default;

    virtual void exportWindowImage(const std::string& fileName) = 0;
};
