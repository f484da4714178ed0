#pragma once

#include "platform/gl/Pixels.h"
#include "platform/ui/Image.h"

// A drawn frame as the frame view shows it: the colour buffer's rows, which
// run from the bottom up, turned top row first, alpha dropped.
platform::ui::Image frameImage(const platform::gl::Pixels& pixels);
