#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

// Bare class names of run-time types. They serve as factory and registry
// keys, file-format keys and error texts, so they must not depend on the
// compiler: the demangled name loses its namespaces and any pointer mark.

// The bare class name: "QX::Vector3" gives "Vector3", a pointer to
// ObjectNode gives "ObjectNode".
std::string getTypeName(const std::type_info& type);

// The bare name of a given type name: without a trailing " *" (or "*"), then
// only the part after the last ':' or blank.
std::string stripTypeName(std::string_view name);

template <typename T>
std::string getTypeName()
{
    return getTypeName(typeid(T));
}

// The bare name of a class, computed once and kept for the rest of the run;
// for classes that name themselves often (message kinds, registry keys).
template <typename T>
const std::string& getStaticTypeName()
{
    static const std::string kName = getTypeName<T>();
    return kName;
}
