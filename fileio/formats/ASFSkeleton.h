#pragma once

#include <string>

namespace ASFData {

// The content of one Acclaim skeleton (.asf) file. So far it holds what the
// header sections give: the file version, the skeleton's name and the
// documentation text.
class Skeleton {
public:
    // The version a record holds before a file is read.
    static constexpr float kDefaultVersion = 1.1f;

    float getVersion() const { return m_version; }
    void setVersion(float version) { m_version = version; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getDocumentation() const { return m_documentation; }
    void setDocumentation(const std::string& text) { m_documentation = text; }
    void appendDocumentation(const std::string& text) { m_documentation += text; }

private:
    float m_version = kDefaultVersion;
    std::string m_documentation;
    std::string m_name;
};

} // namespace ASFData
