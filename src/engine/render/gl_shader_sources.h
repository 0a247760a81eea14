// The GLSL of every shader the GL device provides, by the names in shader_names.h. Bodies carry no
// #version line: the library puts "#version 330 core" (desktop) or "#version 300 es" plus the
// precision lines in front, so the same text runs on both.
//
// What the device feeds every shader:
//   attributes  a_Position (location 0), a_Uv (1), a_Color (2)
//   u_Model, u_ViewProjection (a blit: both identity, the triangle already in clip space)
//   u_Viewport  (x, y, width, height) of the current viewport in pixels, for screen-space lookups
//   material properties and globals under their own names; "<tex>_TexelSize" = (1/w, 1/h, w, h)
//   of the texture bound there, or all zero when the material left that texture unset.
//
// The blob edge mask ("_EdgeMask", written by GenerateNormals) packs: rg = outward edge normal
// * 0.5 + 0.5, b = the blurred coverage, a = edge strength (0 inside and outside, up to 1 on the rim).
#pragma once

#include <string>
#include <vector>

namespace engine {

struct GlShaderSource {
  std::string name;      // e.g. "Sprite"
  std::string vertex;    // GLSL body without the #version line
  std::string fragment;
};

// Every shader of shader_names.h.
const std::vector<GlShaderSource>& BuiltinShaderSources();

}  // namespace engine
