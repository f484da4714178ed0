#pragma once

namespace ExprParser {

// Publishes the script members of 3-vector values (components, length,
// normalising and the orientation methods) under "Vector3Type", the class
// name of the vector value type. Runs once; a second run throws
// DuplicateNameException.
void registerVector3Bindings();

} // namespace ExprParser
