/*
 * Reduces a run-time type to its bare class name. getTypeName demangles the compiler's name for
 * the type, and stripTypeName then cuts off the pointer mark and the qualifiers.
 */
#include "base/core/containers/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

std::string stripTypeName(std::string_view name)
{
    // The pointer mark goes first: in "QX::Vector3 *" the last blank stands before the star, so
    // the cut below would leave just "*".
    if (name.ends_with(" *"))
        name.remove_suffix(2);
    else if (name.ends_with('*'))
        name.remove_suffix(1);
    size_t cut = name.find_last_of(": ");
    if (cut != std::string_view::npos)
        name.remove_prefix(cut + 1);
    return std::string(name);
}

std::string getTypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    // When demangling fails, the raw name is used instead. The view borrows demangled's buffer, so
    // the string must be made before this function returns.
    std::string_view name = status == 0 && demangled ? std::string_view(demangled.get()) : type.name();
    return stripTypeName(name);
}
