/*
 * Feeds a single contour to a shared GLU tessellator whose callbacks are the plain GL entry
 * points, so the result comes out as immediate-mode calls in the current context. The first
 * construction sets the tessellator up; Tessellate then copies the points to doubles in the shared
 * buffer and passes them on.
 */
#include "NBFramework/Renderer/OpenGL/GLPolygon.h"

#include "NBFramework/Renderer/OpenGL/GLHeaders.h"

#include <vector>

namespace NB
{

namespace
{

using TessCallback = void(CALLBACK*)();

GLUtesselator* gTessellator = nullptr;
// GLU keeps pointers into it until the polygon ends, so it only ever grows.
std::vector<double> gVertices;

} // namespace

CGLPolygon::CGLPolygon()
{
    if (gTessellator != nullptr)
        return;
    gTessellator = gluNewTess();
    gluTessNormal(gTessellator, 0, 0, 1);
    gluTessProperty(gTessellator, GLU_TESS_TOLERANCE, 1.0);
    gluTessCallback(gTessellator, GLU_TESS_VERTEX, reinterpret_cast<TessCallback>(&glVertex3dv));
    gluTessCallback(gTessellator, GLU_TESS_BEGIN, reinterpret_cast<TessCallback>(&glBegin));
    gluTessCallback(gTessellator, GLU_TESS_END, reinterpret_cast<TessCallback>(&glEnd));
}

void CGLPolygon::Tessellate(const PointT<float>* points, int32_t count)
{
    if (gTessellator == nullptr || count <= 0)
        return;
    // Growing comes before the first vertex is handed over, since a reallocation inside the loop
    // would leave GLU with dangling pointers. Five points need 15 doubles.
    if (gVertices.size() < static_cast<size_t>(count) * 3)
        gVertices.resize(static_cast<size_t>(count) * 3, 0.0);
    gluTessProperty(gTessellator, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
    gluTessBeginPolygon(gTessellator, gVertices.data());
    gluTessBeginContour(gTessellator);
    for (int32_t j = 0; j < count; ++j)
    {
        double* vertex = &gVertices[static_cast<size_t>(j) * 3];
        vertex[0] = points[j].x;
        vertex[1] = points[j].y;
        vertex[2] = 0;
        gluTessVertex(gTessellator, vertex, vertex);
    }
    gluTessEndContour(gTessellator);
    gluTessEndPolygon(gTessellator);
}

} // namespace NB
