#include "korvel/gui3d/Paint.h"

#include "korvel/gui3d/Context.h"

#include <GL/gl.h>

namespace korvel::gui3d {

void useColor(Context& context, const Color& color) {
    context.setColor(color);
    glColor3f(color.red, color.green, color.blue);
}

} // namespace korvel::gui3d
