/*
 * Creates and deletes one GLU quadric; a failed creation throws, so a constructed object never
 * holds null.
 */
#include "render/gl/Quadric.h"

#include <new>

Quadric::Quadric() : m_quadric(gluNewQuadric())
{
    if (!m_quadric)
        throw std::bad_alloc();
    gluQuadricDrawStyle(m_quadric, GLU_FILL);
    gluQuadricNormals(m_quadric, GLU_SMOOTH);
}

Quadric::~Quadric()
{
    gluDeleteQuadric(m_quadric);
}
