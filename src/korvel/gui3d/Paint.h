#pragma once

#include "korvel/gui3d/Color.h"

namespace korvel::gui3d {

class Context;

/// Makes `color` the one the next fills, outlines and text take, whether the Root records
/// the view's drawing or the view draws at once.
void useColor(Context& context, const Color& color);

} // namespace korvel::gui3d
