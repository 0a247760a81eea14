// The GLU tessellator behind Triangulator: callbacks collect plain triangles; crossing points come
// back through the combine callback as new vertices.
#include "engine/geom/triangulator.h"

#include <GL/glu.h>

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {

// One vertex handed to GLU: its coordinates (GLU keeps the pointer) and its index in the result.
struct TessVertex {
  GLdouble coords[3];
  uint32_t index;
};

// What the callbacks fill while one polygon is tessellated.
struct TessContext {
  Triangles* out = nullptr;
  std::deque<TessVertex> vertices;  // deque: pointers stay valid as it grows
  std::string error;

  TessVertex* Add(double x, double y) {
    uint32_t index = static_cast<uint32_t>(out->vertices.size());
    vertices.push_back(TessVertex{{x, y, 0.0}, index});
    out->vertices.push_back(Vec2{static_cast<float>(x), static_cast<float>(y)});
    return &vertices.back();
  }
};

void GLAPIENTRY OnBegin(GLenum type, void* data) {
  // With an edge-flag callback registered GLU only ever sends GL_TRIANGLES.
  auto* context = static_cast<TessContext*>(data);
  if (type != GL_TRIANGLES && context->error.empty()) context->error = "tessellator sent a primitive other than triangles";
}

void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}

void GLAPIENTRY OnVertex(void* vertex, void* data) {
  auto* context = static_cast<TessContext*>(data);
  context->out->indices.push_back(static_cast<TessVertex*>(vertex)->index);
}

void GLAPIENTRY OnEnd(void*) {}

void GLAPIENTRY OnCombine(GLdouble coords[3], void* /*neighbours*/[4], GLfloat /*weights*/[4], void** out,
                          void* data) {
  auto* context = static_cast<TessContext*>(data);
  *out = context->Add(coords[0], coords[1]);
}

void GLAPIENTRY OnError(GLenum code, void* data) {
  auto* context = static_cast<TessContext*>(data);
  if (!context->error.empty()) return;
  const GLubyte* text = gluErrorString(code);
  context->error = std::string("tessellator error ") + std::to_string(code) + ": " +
                   (text ? reinterpret_cast<const char*>(text) : "unknown");
}

struct TessDeleter {
  void operator()(GLUtesselator* tess) const { gluDeleteTess(tess); }
};

template <typename F>
void SetCallback(GLUtesselator* tess, GLenum which, F* fn) {
  gluTessCallback(tess, which, reinterpret_cast<_GLUfuncptr>(fn));
}

std::unique_ptr<GLUtesselator, TessDeleter> MakeTessellator() {
  std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
  if (!tess) return tess;
  GLUtesselator* t = tess.get();
  SetCallback(t, GLU_TESS_BEGIN_DATA, &OnBegin);
  SetCallback(t, GLU_TESS_EDGE_FLAG_DATA, &OnEdgeFlag);
  SetCallback(t, GLU_TESS_VERTEX_DATA, &OnVertex);
  SetCallback(t, GLU_TESS_END_DATA, &OnEnd);
  SetCallback(t, GLU_TESS_COMBINE_DATA, &OnCombine);
  SetCallback(t, GLU_TESS_ERROR_DATA, &OnError);
  gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
  // A fixed normal keeps the sense of "counter-clockwise" that of the xy plane seen from +z;
  // without it GLU would pick whichever normal makes the outline positive.
  gluTessNormal(t, 0.0, 0.0, 1.0);
  return tess;
}

}  // namespace

double Triangulator::SignedArea(std::span<const Vec2> outline) {
  double twice = 0.0;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vec2& a = outline[i];
    const Vec2& b = outline[(i + 1) % outline.size()];
    twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return 0.5 * twice;
}

bool Triangulator::Fail(std::string text, Triangles& out) {
  m_error = "Triangulator: " + std::move(text);
  out.Clear();
  return false;
}

bool Triangulator::Triangulate(std::span<const Vec2> outline, Triangles& out) {
  m_error.clear();
  out.Clear();
  if (outline.size() < 3)
    return Fail("outline has " + std::to_string(outline.size()) + " points; at least 3 are needed", out);
  for (size_t i = 0; i < outline.size(); ++i)
    if (!std::isfinite(outline[i].x) || !std::isfinite(outline[i].y))
      return Fail("outline point " + std::to_string(i) + " is not a finite number", out);

  auto tess = MakeTessellator();
  if (!tess) return Fail("could not create the GLU tessellator", out);
  TessContext context;
  context.out = &out;
  gluTessBeginPolygon(tess.get(), &context);
  gluTessBeginContour(tess.get());
  for (const Vec2& p : outline) {
    TessVertex* v = context.Add(p.x, p.y);
    gluTessVertex(tess.get(), v->coords, v);
  }
  gluTessEndContour(tess.get());
  gluTessEndPolygon(tess.get());

  if (!context.error.empty()) return Fail(context.error, out);
  if (out.indices.empty()) {
    if (SignedArea(outline) < 0.0)
      return Fail("outline is clockwise; the positive winding rule fills counter-clockwise outlines only", out);
    return Fail("outline encloses no area", out);
  }
  return true;
}

bool Triangulator::TriangulateClosed(std::span<const Vec2> outline, Triangles& out) {
  // a NaN area goes straight on, so the error names the point as the caller gave it
  if (!(SignedArea(outline) < 0.0)) return Triangulate(outline, out);
  std::vector<Vec2> reversed(outline.rbegin(), outline.rend());
  return Triangulate(reversed, out);
}

}  // namespace engine
