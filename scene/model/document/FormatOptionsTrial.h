#pragma once

#include "scene/model/services/IOOptions.h"

#include <map>
#include <string>
#include <utility>

namespace QXData {

class SceneData;

// The format objects a scene gains while a person is asked for a format's
// options (Import, Export, Batch Mode). The scene keeps a format's options
// with itself once they are confirmed, so keep() marks it changed and New,
// Open and Exit ask before they are lost; a file refused or a dialog
// cancelled drops every object made meanwhile (with "AMC" its "ASF" too)
// and gives those held before the options they had (the commands set the
// range, the rate and the like before they ask), so Save writes what it
// wrote before.
class FormatOptionsTrial {
public:
    explicit FormatOptionsTrial(SceneData& scene);
    ~FormatOptionsTrial();
    FormatOptionsTrial(const FormatOptionsTrial&) = delete;
    FormatOptionsTrial& operator=(const FormatOptionsTrial&) = delete;

    void keep();

private:
    SceneData& m_scene;
    // Each object held before, with its import and export options then.
    std::map<std::string, std::pair<IOOptions, IOOptions>> m_heldBefore;
    bool m_kept = false;
};

} // namespace QXData
