#include "render/tests/RendererFixture.h"

#include "base/core/xml/Document.h"
#include "render/materials/Material.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SceneMaterialsWithoutUserFileTest = rendertest::RendererTest;

// A scene read while the user materials file the project names is missing
// keeps the materials in place and still takes its own: the missing file is
// logged, and the scene's load goes on.
TEST_F(SceneMaterialsWithoutUserFileTest, AMissingUserFileIsLoggedAndTheScenesMaterialsStillLoad)
{
    useImports({{"Material", "userMaterial", (dir / "absent" / "userMaterial.xml").string()}});
    ASSERT_NE(nullptr, renderer->startRenderer());
    const RendererLock held(*renderer);
    const std::size_t before = renderer->getMaterials().getMaterials().size();
    AdvXMLParser::Document scene("Materials");
    AdvXMLParser::Element& own = scene.getRootElement().addElement("Material");
    Material(0.2f, 0.7f, 0.3f, 1.0f, true, "").saveToXML(own);
    own.addAttribute("name").setValue("meadow");

    EXPECT_NO_THROW(renderer->loadUserMaterials(scene.getRootElement()));

    EXPECT_EQ(QX::Color(0.2f, 0.7f, 0.3f, 1.0f), renderer->getMaterials().getColour("meadow"));
    EXPECT_EQ(before + 1, renderer->getMaterials().getMaterials().size());
    // Once when the renderer started, once for the scene.
    const std::string log = TempDir::readFile(dir / "run.log");
    const std::string line = "Could not load RendererMaterials: ";
    int lines = 0;
    for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++lines;
    EXPECT_EQ(2, lines);
}

} // namespace
