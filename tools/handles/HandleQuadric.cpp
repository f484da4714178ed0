/*
 * Owns a GLU quadric; construction throws if GLU returns null, so get() on a built object is
 * non-null.
 */
#include "tools/handles/HandleQuadric.h"

#include <new>

HandleQuadric::HandleQuadric(GLenum drawStyle)
    : m_quadric(gluNewQuadric())
{
    if (!m_quadric)
        throw std::bad_alloc();
    gluQuadricDrawStyle(m_quadric, drawStyle);
    gluQuadricNormals(m_quadric, GLU_SMOOTH);
}

HandleQuadric::~HandleQuadric()
{
    gluDeleteQuadric(m_quadric);
}
