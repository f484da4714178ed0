#pragma once

#include <GL/gl.h>

// Saves a client attribute group of OpenGL for a scope.
class ClientAttribScope {
public:
    explicit ClientAttribScope(GLbitfield mask) { glPushClientAttrib(mask); }
    ~ClientAttribScope() { glPopClientAttrib(); }
    ClientAttribScope(const ClientAttribScope&) = delete;
    ClientAttribScope& operator=(const ClientAttribScope&) = delete;
};
