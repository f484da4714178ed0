#pragma once

#include "base/expr/bindings/DoubleWithProperties.h"
#include "base/expr/values/PropertyIterator.h"

#include <cstddef>
#include <string>
#include <vector>

namespace AdvXMLParser {
class Element;
}

// A sequence of doubles, each shown as a read-write real and written to XML
// as one child element per number.
class DoubleArray {
public:
    std::size_t size() const { return m_values.size(); }
    bool empty() const { return m_values.empty(); }
    double operator[](std::size_t index) const { return m_values[index].value; }
    DoubleWithProperties& at(std::size_t index) { return m_values.at(index); }
    void push_back(double value) { m_values.push_back(DoubleWithProperties{value}); }
    void clear() { m_values.clear(); }
    std::vector<DoubleWithProperties>& elements() { return m_values; }
    // A sequence whose elements each answer as their read-write real.
    PropertyIterator getPropertyIterator();

    // Appends one child of that name per number, in order, each holding the
    // number exactly.
    void save(AdvXMLParser::Element& element, const std::string& childName) const;
    // Replaces the numbers by those of every child element in document
    // order, whatever the children are called.
    void load(const AdvXMLParser::Element& element);

private:
    std::vector<DoubleWithProperties> m_values;
};
