#include "engine/render/gl_shader_sources.h"

#include "engine/render/shader_names.h"

namespace engine {

namespace {

// One vertex stage for everything: meshes through the camera, blits through identity matrices.
constexpr const char* VERTEX = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
out vec2 v_Uv;
out vec4 v_Color;
out vec3 v_World;
void main() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  v_World = world.xyz;
  v_Uv = a_Uv;
  v_Color = a_Color;
  gl_Position = u_ViewProjection * world;
}
)";

constexpr const char* FRAGMENT_HEAD = R"(
in vec2 v_Uv;
in vec4 v_Color;
in vec3 v_World;
out vec4 o_Color;
)";

constexpr const char* UNLIT_COLOR = R"(
uniform vec4 _Color;
void main() { o_Color = _Color * v_Color; }
)";

constexpr const char* SPRITE = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() { o_Color = texture(_MainTex, v_Uv) * _Color * v_Color; }
)";

// uv.y runs 0..1 across the strip; the outer fifth on each side fades out.
constexpr const char* LINE = R"(
uniform vec4 _Color;
void main() {
  float across = abs(v_Uv.y * 2.0 - 1.0);
  vec4 c = v_Color * _Color;
  c.a *= 1.0 - smoothstep(0.6, 1.0, across);
  o_Color = c;
}
)";

// Without a texture, a round dot that falls off smoothly from the centre to the quad's edge.
constexpr const char* PARTICLE_ADDITIVE = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Color;
void main() {
  float shape;
  if (_MainTex_TexelSize.z > 0.0) {
    shape = texture(_MainTex, v_Uv).a;
  } else {
    float r = clamp(length(v_Uv * 2.0 - 1.0), 0.0, 1.0);
    float fall = 1.0 - r * r;
    shape = fall * fall;
  }
  vec4 c = v_Color * _Color;
  if (_MainTex_TexelSize.z > 0.0) c.rgb *= texture(_MainTex, v_Uv).rgb;
  o_Color = vec4(c.rgb, c.a * shape);
}
)";

constexpr const char* TEXT = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() {
  vec4 c = v_Color * _Color;
  o_Color = vec4(c.rgb, c.a * texture(_MainTex, v_Uv).r);
}
)";

constexpr const char* FADE = R"(
uniform vec4 _Color;
void main() { o_Color = _Color; }
)";

constexpr const char* BLIT = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() { o_Color = texture(_MainTex, v_Uv) * _Color; }
)";

// Nine taps of a Gaussian (sigma about 2 texels) along "offsets".
constexpr const char* BLUR = R"(
uniform sampler2D _MainTex;
uniform vec4 offsets;
void main() {
  vec2 stepUv = offsets.xy;
  vec4 sum = texture(_MainTex, v_Uv) * 0.2270270270;
  sum += (texture(_MainTex, v_Uv + stepUv) + texture(_MainTex, v_Uv - stepUv)) * 0.1945945946;
  sum += (texture(_MainTex, v_Uv + 2.0 * stepUv) + texture(_MainTex, v_Uv - 2.0 * stepUv)) * 0.1216216216;
  sum += (texture(_MainTex, v_Uv + 3.0 * stepUv) + texture(_MainTex, v_Uv - 3.0 * stepUv)) * 0.0540540541;
  sum += (texture(_MainTex, v_Uv + 4.0 * stepUv) + texture(_MainTex, v_Uv - 4.0 * stepUv)) * 0.0162162162;
  o_Color = sum;
}
)";

// "_Offset" is a distance in uv along the height; across, the same distance in texels is used.
// The gradient of the blurred coverage points inwards; the edge normal is its opposite.
constexpr const char* GENERATE_NORMALS = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Offset;
float Coverage(vec2 uv) { return texture(_MainTex, uv).r; }
void main() {
  float dy = _Offset;
  float dx = _MainTex_TexelSize.z > 0.0 ? _Offset * _MainTex_TexelSize.w * _MainTex_TexelSize.x : _Offset;
  float m = Coverage(v_Uv);
  vec2 g = vec2(Coverage(v_Uv + vec2(dx, 0.0)) - Coverage(v_Uv - vec2(dx, 0.0)),
                Coverage(v_Uv + vec2(0.0, dy)) - Coverage(v_Uv - vec2(0.0, dy)));
  float len = length(g);
  vec2 n = len > 1e-5 ? -g / len : vec2(0.0);
  float edge = clamp(len * 12.0, 0.0, 1.0);
  o_Color = vec4(n * 0.5 + 0.5, m, edge);
}
)";

// A soft, glowing organic blob: the tile texture laid in world space (0.25 per world unit, times
// "_MainTex_ST"), shaded by the normal map and by the edge mask's rim normal so the edges bulge,
// dim until lit, glowing at the rim, with the background faintly showing through the middle.
constexpr const char* BLOB = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
uniform float _LitAmount;
uniform sampler2D _EdgeMask;
uniform sampler2D _BgTex;
uniform sampler2D _NormalTex;
uniform float _NormalScale;
uniform float _NormalStrength;
uniform vec4 u_Viewport;
void main() {
  vec2 tileUv = v_World.xy * 0.25 * _MainTex_ST.xy + _MainTex_ST.zw;
  vec2 screenUv = (gl_FragCoord.xy - u_Viewport.xy) / max(u_Viewport.zw, vec2(1.0));
  float lit = clamp(_LitAmount, 0.0, 1.0);

  vec4 edge = texture(_EdgeMask, screenUv);
  vec2 rimNormal = edge.rg * 2.0 - 1.0;
  float rim = edge.a;

  vec3 tangent = texture(_NormalTex, tileUv * _NormalScale).xyz * 2.0 - 1.0;
  vec3 n = normalize(vec3(tangent.xy * _NormalStrength + rimNormal * rim * 1.5, max(tangent.z, 0.05)));
  vec3 toLight = normalize(vec3(-0.35, 0.55, 0.75));
  float diffuse = 0.6 + 0.4 * dot(n, toLight);
  float shine = pow(max(dot(reflect(-toLight, n), vec3(0.0, 0.0, 1.0)), 0.0), 20.0);

  vec3 tint = _Color.rgb * v_Color.rgb;
  vec3 litColor = texture(_MainTex, tileUv).rgb * tint * diffuse;
  vec3 dimColor = (tint * 0.08 + vec3(0.03, 0.03, 0.05)) * diffuse;
  vec3 c = mix(dimColor, litColor, lit);
  c += tint * rim * (0.2 + 0.8 * lit);
  c += vec3(shine * (0.08 + 0.25 * lit));
  vec3 behind = texture(_BgTex, screenUv + rimNormal * rim * 0.01).rgb;
  c = mix(c, behind, 0.12 * (1.0 - rim));
  o_Color = vec4(c, _Color.a * v_Color.a);
}
)";

// The dream catcher's thread. Across the strip a narrow Gaussian core sits in a softer halo; the
// core gets a little sharper and a white-hot heart as "_power" rises, and the whole glow scales
// with sqrt(_power / 300), so 300 is the resting look, 50 a dim thread behind text and thousands a
// flash that floods the bloom. Along the strip the gradient scrolls (fract keeps the lookup exact
// however far "_scroll" has run) and the spiral's inner end fades as exp(-_centerFade * x^3).
constexpr const char* THREAD = R"(
uniform sampler2D _gradient;
uniform vec4 _gradient_TexelSize;
uniform vec4 _Color;
uniform float _tiling;
uniform float _scroll;
uniform float _offset;
uniform float _power;
uniform float _centerFade;
void main() {
  float along = clamp(v_Uv.x, 0.0, 1.0);
  float across = abs(v_Uv.y * 2.0 - 1.0);
  float u = fract(along * _tiling - _scroll - _offset);
  vec3 tint = _gradient_TexelSize.z > 0.0 ? texture(_gradient, vec2(u, 0.5)).rgb : vec3(1.0);
  float energy = sqrt(max(_power, 0.0) / 300.0);
  float sharpness = 22.0 + 6.0 * log2(1.0 + energy);
  float core = exp(-across * across * sharpness);
  float halo = exp(-across * across * 3.5);
  float heart = core * core * core;
  vec3 glow = tint * (core * 1.2 + halo * 0.4) + vec3(heart * 0.3);
  float edge = 1.0 - smoothstep(0.6, 1.0, across);
  float fade = exp(-max(_centerFade, 0.0) * along * along * along);
  vec4 tintIn = v_Color * _Color;
  o_Color = vec4(glow * energy * edge * fade * tintIn.rgb, tintIn.a);
}
)";

constexpr const char* BLOOM_PREFILTER = R"(
uniform sampler2D _MainTex;
uniform float _Threshold;
void main() {
  vec3 c = texture(_MainTex, v_Uv).rgb;
  float b = max(c.r, max(c.g, c.b));
  o_Color = vec4(c * max(b - _Threshold, 0.0) / max(b, 1e-4), 1.0);
}
)";

// The 13-tap downsample: the four inner taps weigh 0.5, each of the four overlapping 2x2 corner
// groups 0.125.
constexpr const char* BLOOM_DOWNSAMPLE = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
vec3 Tap(float x, float y) { return texture(_MainTex, v_Uv + vec2(x, y) * _MainTex_TexelSize.xy).rgb; }
void main() {
  vec3 a = Tap(-2.0, 2.0);
  vec3 b = Tap(0.0, 2.0);
  vec3 c = Tap(2.0, 2.0);
  vec3 d = Tap(-2.0, 0.0);
  vec3 e = Tap(0.0, 0.0);
  vec3 f = Tap(2.0, 0.0);
  vec3 g = Tap(-2.0, -2.0);
  vec3 h = Tap(0.0, -2.0);
  vec3 i = Tap(2.0, -2.0);
  vec3 j = Tap(-1.0, 1.0);
  vec3 k = Tap(1.0, 1.0);
  vec3 l = Tap(-1.0, -1.0);
  vec3 m = Tap(1.0, -1.0);
  vec3 sum = (j + k + l + m) * 0.125;
  sum += ((a + b + d + e) + (b + c + e + f) + (d + e + g + h) + (e + f + h + i)) * 0.03125;
  o_Color = vec4(sum, 1.0);
}
)";

constexpr const char* BLOOM_UPSAMPLE = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Scatter;
vec3 Tap(float x, float y) { return texture(_MainTex, v_Uv + vec2(x, y) * _MainTex_TexelSize.xy).rgb; }
void main() {
  vec3 sum = Tap(0.0, 0.0) * 4.0;
  sum += (Tap(-1.0, 0.0) + Tap(1.0, 0.0) + Tap(0.0, -1.0) + Tap(0.0, 1.0)) * 2.0;
  sum += Tap(-1.0, -1.0) + Tap(1.0, -1.0) + Tap(-1.0, 1.0) + Tap(1.0, 1.0);
  o_Color = vec4(sum * (_Scatter / 16.0), 1.0);
}
)";

// Exact up to 0.8, then an exponential shoulder towards 1: 0.5 stays 0.5, 1.0 becomes 0.926,
// 2.0 becomes 0.999. Colours are authored as shown, so no gamma step follows.
constexpr const char* TONEMAP = R"(
uniform sampler2D _MainTex;
uniform sampler2D _BloomTex;
uniform float _BloomIntensity;
uniform float _Exposure;
vec3 Shoulder(vec3 x) {
  vec3 rolled = 0.8 + 0.2 * (1.0 - exp(-(x - 0.8) / 0.2));
  return mix(x, rolled, step(vec3(0.8), x));
}
void main() {
  vec3 x = (texture(_MainTex, v_Uv).rgb + texture(_BloomTex, v_Uv).rgb * _BloomIntensity) * _Exposure;
  o_Color = vec4(Shoulder(max(x, vec3(0.0))), 1.0);
}
)";

GlShaderSource Make(std::string_view name, const char* fragment) {
  return GlShaderSource{std::string(name), VERTEX, std::string(FRAGMENT_HEAD) + fragment};
}

}  // namespace

const std::vector<GlShaderSource>& BuiltinShaderSources() {
  static const std::vector<GlShaderSource> sources = {
      Make(shaders::UNLIT_COLOR, UNLIT_COLOR),
      Make(shaders::SPRITE, SPRITE),
      Make(shaders::LINE, LINE),
      Make(shaders::PARTICLE_ADDITIVE, PARTICLE_ADDITIVE),
      Make(shaders::TEXT, TEXT),
      Make(shaders::FADE, FADE),
      Make(shaders::BLIT, BLIT),
      Make(shaders::BLUR, BLUR),
      Make(shaders::GENERATE_NORMALS, GENERATE_NORMALS),
      Make(shaders::BLOB, BLOB),
      Make(shaders::THREAD, THREAD),
      Make(shaders::BLOOM_PREFILTER, BLOOM_PREFILTER),
      Make(shaders::BLOOM_DOWNSAMPLE, BLOOM_DOWNSAMPLE),
      Make(shaders::BLOOM_UPSAMPLE, BLOOM_UPSAMPLE),
      Make(shaders::TONEMAP, TONEMAP),
  };
  return sources;
}

}  // namespace engine
