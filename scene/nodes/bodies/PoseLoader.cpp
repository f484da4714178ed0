/*
 * Copies, stores and registers an object whose persistent state is a single path. The XML
 * attribute and the script binding are both called "path" and reach the same m_path.
 */
#include "scene/nodes/bodies/PoseLoader.h"

#include "base/core/xml/Attribute.h"
#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Element.h"
#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"

namespace {

using PathBinding = ExprParser::ReadWriteMethodType<PoseLoader, const std::string&, &PoseLoader::getPath,
                                                    const std::string&, &PoseLoader::setPath>;

// The token of objects that have none of their own.
constexpr int kNoToken = 899;

} // namespace

void PoseLoader::copyFrom(SymbolSource* other)
{
    // The cast gives null for a null pointer as well as for another class, and then nothing is
    // copied.
    if (auto* source = dynamic_cast<PoseLoader*>(other)) {
        m_path = source->m_path;
        m_pose = source->m_pose;
    }
}

int PoseLoader::getTypeToken(int)
{
    return kNoToken;
}

// Reads the path alone; m_pose is neither loaded nor saved, so it does not survive a round trip
// through XML.
void PoseLoader::loadFromElement(AdvXMLParser::Element& element)
{
    m_path = element.getAttribute("path").getValue();
}

AdvXMLParser::Element& PoseLoader::saveToElement(AdvXMLParser::Element& element)
{
    element.addAttribute("path").setValue(m_path);
    return element;
}

void PoseLoader::registerClass()
{
    ClassFactory<SymbolSource>::getInstance().registerClass<PoseLoader>();
    // The symbol table is looked up by the class's static type name, and the binding goes through
    // getPath and setPath.
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<PoseLoader>());
    addBinding(table, "path", PathBinding::instance());
}
