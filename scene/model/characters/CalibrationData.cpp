/*
 * Maintains a map from effector name to calibration variables, stores it as XML and turns it into
 * a form keyed by effector index. The child's tag selects the kind of variables when loading,
 * while its "name" attribute gives the effector. Entries are never null, since both ways of adding
 * one ignore null, and saving and cloning therefore dereference them unchecked.
 */
#include "scene/model/characters/CalibrationData.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "scene/model/characters/HingeCalibrationVariables.h"
#include "scene/model/characters/SkeletalCalibrationVariables.h"

using AdvXMLParser::Element;

namespace QXData {

namespace {

constexpr const char* kCalibrationNameAttribute = "name";

// The variables a child element stands for, or null for any other tag.
std::unique_ptr<CalibrationVariables> createVariables(const std::string& tag)
{
    if (tag == HingeCalibrationVariables::kElementName)
        return std::make_unique<HingeCalibrationVariables>();
    if (tag == SkeletalCalibrationVariables::kElementName)
        return std::make_unique<SkeletalCalibrationVariables>();
    return nullptr;
}

// Shared by addVariables and load. The rvalue reference is moved from only at the emplace, so when
// the name is taken the caller still owns the variables after the throw.
void addTo(CalibrationData::Entries& entries, const std::string& effectorName,
           std::unique_ptr<CalibrationVariables>&& variables)
{
    if (!variables)
        return;
    if (entries.contains(effectorName))
        throw DuplicateNameException(CalibrationData::kEntryKind, effectorName);
    entries.emplace(effectorName, std::move(variables));
}

} // namespace

CalibrationData::~CalibrationData() = default;

ExprParser::ValuePtr CalibrationData::getSymbol(const std::string&)
{
    return ExprParser::ValuePtr(m_name.c_str());
}

CalibrationVariables* CalibrationData::findVariables(const std::string& effectorName) const
{
    auto it = m_entries.find(effectorName);
    return it == m_entries.end() ? nullptr : it->second.get();
}

void CalibrationData::addVariables(const std::string& effectorName, std::unique_ptr<CalibrationVariables>&& variables)
{
    addTo(m_entries, effectorName, std::move(variables));
}

void CalibrationData::setEntry(const std::string& effectorName, std::unique_ptr<CalibrationVariables>&& variables)
{
    // Without this test, operator[] would create or overwrite an entry with null, which save would
    // then dereference.
    if (variables)
        m_entries[effectorName] = std::move(variables);
}

void CalibrationData::removeVariables(const std::string& effectorName)
{
    if (m_entries.erase(effectorName) == 0)
        throw NotFoundException(kEntryKind, effectorName);
}

Element& CalibrationData::save(Element& parent) const
{
    Element& element = parent.addElement(kElementName);
    element.addAttribute(kCalibrationNameAttribute).setValue(m_name);
    // The variables write their own element and return it; the effector name is added here because
    // it is known only as the map key.
    for (const auto& [effectorName, variables] : m_entries)
        variables->save(element).addAttribute(kCalibrationNameAttribute).setValue(effectorName);
    return element;
}

void CalibrationData::load(const Element& element)
{
    // Everything is collected in a local map first, so a bad child or a repeated effector name
    // throws before any member changes.
    Entries entries;
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it) {
        std::unique_ptr<CalibrationVariables> variables = createVariables(it->getName());
        if (!variables)
            continue; // no kind of variables is stored under another tag
        variables->load(*it);
        addTo(entries, it->getAttribute(kCalibrationNameAttribute).getValue(), std::move(variables));
    }
    // The name is assigned before the entries because this step can still fail, while the move
    // after it does not.
    m_name = element.getAttribute(kCalibrationNameAttribute).getValue();
    m_entries = std::move(entries);
}

std::unique_ptr<RuntimeCalibration> CalibrationData::createRuntimeCalibration(const EffectorIndexSource& effectors) const
{
    auto calibration = std::make_unique<RuntimeCalibration>();
    // Clones keep the run-time form independent of later edits here. If a lookup or add throws,
    // the partly filled result is freed with its unique_ptr.
    for (const auto& [effectorName, variables] : m_entries)
        calibration->add(effectors.getEffectorIndex(effectorName), variables->clone());
    return calibration;
}

} // namespace QXData
