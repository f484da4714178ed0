#pragma once

#include <GL/gl.h>

// Records the OpenGL calls made during the guard's lifetime into the named
// display list, executing them as well.
class DisplayListRecording {
public:
    explicit DisplayListRecording(GLuint list) { glNewList(list, GL_COMPILE_AND_EXECUTE); }
    ~DisplayListRecording() { glEndList(); }
    DisplayListRecording(const DisplayListRecording&) = delete;
    DisplayListRecording& operator=(const DisplayListRecording&) = delete;
};
