#pragma once

#include <string>
#include <string_view>

namespace platform::xsi {

class Template;

// The file information (SI_FileInfo); the originator names the program that
// wrote the file.
class FileInfo {
public:
    FileInfo() = default;
    explicit FileInfo(Template* node) : m_node(node) {}
    explicit operator bool() const { return m_node != nullptr; }

    std::string originator() const;
    void setOriginator(std::string_view text);

private:
    Template* m_node = nullptr;
};

} // namespace platform::xsi
