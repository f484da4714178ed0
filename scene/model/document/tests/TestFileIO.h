/*
 * Supplies a FileIOInterface whose options are plain strings and registers it with the class
 * factory under three format names. The creator chosen by name sets the format, which becomes the
 * tag of the element the object saves. Saving is given the parent and adds that element, while
 * loading is given the element itself.
 */
#pragma once

#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Element.h"
#include "scene/model/services/FileIOInterface.h"

#include <array>
#include <memory>
#include <string>

namespace scenetest {

// Import/export settings of a test format: the options are one text each,
// stored as attributes of the format's element.
class TestFileIO : public FileIOInterface {
public:
    void setImportOptions(const FileIOInterface& source) override
    {
        // The cast is unchecked, so the source has to be a TestFileIO. The format and the export
        // options stay as they are.
        importOptions = static_cast<const TestFileIO&>(source).importOptions;
    }
    void setExportOptions(const FileIOInterface& source) override
    {
        exportOptions = static_cast<const TestFileIO&>(source).exportOptions;
    }
    void saveToXML(AdvXMLParser::Element& parent) const override
    {
        AdvXMLParser::Element& own = parent.addElement(format);
        own.addAttribute("import").setValue(importOptions);
        own.addAttribute("export").setValue(exportOptions);
    }
    void loadFromXML(AdvXMLParser::Element& element) override
    {
        importOptions = element.getAttribute("import").getValue();
        exportOptions = element.getAttribute("export").getValue();
    }
    std::string format;
    std::string importOptions;
    std::string exportOptions;
};

inline constexpr std::array<const char*, 3> kTestFormats = {"ASF", "AMC", "BVH"};

// The factory is handed the bare address of a creator, which cannot carry a format, so the index
// is a template argument: createTestFileIO<1> makes an "AMC" object.
template <std::size_t Index>
std::unique_ptr<FileIOInterface> createTestFileIO(const FileIOInterface*)
{
    auto io = std::make_unique<TestFileIO>();
    io->format = kTestFormats[Index];
    return io;
}

// Registers the test formats once per process.
inline void registerFormatsOnce()
{
    static const bool kDone = [] {
        auto& factory = ClassFactory<FileIOInterface>::getInstance();
        factory.registerCreator(kTestFormats[0], &createTestFileIO<0>, true);
        factory.registerCreator(kTestFormats[1], &createTestFileIO<1>, true);
        factory.registerCreator(kTestFormats[2], &createTestFileIO<2>, true);
        return true;
    }();
    (void)kDone;
}

} // namespace scenetest
