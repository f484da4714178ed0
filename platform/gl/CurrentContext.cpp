/*
 * Binds a context on construction and unbinds on destruction, without restoring an earlier one.
 */
#include "platform/gl/CurrentContext.h"

#include "platform/gl/Context.h"

namespace platform::gl {

CurrentContext::CurrentContext(Context& context)
{
    context.makeCurrent();
}

CurrentContext::~CurrentContext()
{
    Context::releaseCurrent();
}

} // namespace platform::gl
