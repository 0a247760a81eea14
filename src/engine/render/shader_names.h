// The shaders every device provides, by name, and the material properties they read. A material
// names its shader; properties it does not set take the defaults written here.
//
// Every shader multiplies in the vertex colour and the material's "_Color" (default white) unless
// noted. Colours may exceed 1: the world is drawn into a half-float target and glows through bloom.
#pragma once

#include <string_view>

namespace engine::shaders {

// Flat colour: "_Color" x vertex colour.
inline constexpr std::string_view UNLIT_COLOR = "Unlit/Color";
// Textured: "_MainTex" (default white) x "_Color" x vertex colour.
inline constexpr std::string_view SPRITE = "Sprite";
// Lines drawn as triangle strips: vertex colour x "_Color"; uv.y runs across the line (0..1) and
// fades the edges softly.
inline constexpr std::string_view LINE = "Line";
// Particles, blended additively: a soft round dot from uv (or "_MainTex" when set) x vertex colour.
inline constexpr std::string_view PARTICLE_ADDITIVE = "Particles/Additive";
// Text: coverage from the red channel of "_MainTex" (the glyph atlas) x vertex colour x "_Color".
inline constexpr std::string_view TEXT = "Text";
// Full-screen fade: "_Color" blended over the target by its alpha (a blit; the source is ignored).
inline constexpr std::string_view FADE = "Fade";
// Copy: "_MainTex" x "_Color" (a blit).
inline constexpr std::string_view BLIT = "Blit";
// Gaussian blur along the global vector "offsets" (xy: one texel step) over "_MainTex" (a blit).
inline constexpr std::string_view BLUR = "Blur";
// Edge normals from a blurred mask: "_MainTex" sampled at the global float "_Offset" (a blit).
inline constexpr std::string_view GENERATE_NORMALS = "GenerateNormals";
// Blobs: "_MainTex" tile texture (world-space tiling), "_Color", "_LitAmount" (0 dark .. 1 lit edge),
// "_EdgeMask" (screen-space edge glow), "_BgTex" (background seen through), "_NormalTex",
// "_NormalScale", "_NormalStrength".
inline constexpr std::string_view BLOB = "Blob";
// The dream catcher's thread, blended additively: a line whose colour is "_gradient" read along it
// (uv.x, repeated "_tiling" times and shifted by "_scroll" + "_offset" gradient lengths), with a
// hot core across it (uv.y) whose brightness grows with "_power" (300 at rest: about 1.6 at the
// core, so it blooms; 50 dim; thousands flash), dimmed towards the line's end (uv.x = 1) by
// "_centerFade" (0 none, 5 at rest: the last fifth nearly dark). "_scroll" is advanced by the
// line's owner from its "_scrollSpeed" every frame (integrated, so a change of speed never jumps);
// the shader does not read "_scrollSpeed" itself. x vertex colour x "_Color".
inline constexpr std::string_view THREAD = "Thread";
// Bloom and tone mapping, all blits of "_MainTex" (b = max(r, g, b) of the sample):
//  - Prefilter: rgb = c.rgb * max(b - "_Threshold", 0) / max(b, 1e-4), alpha 1 ("_Threshold"
//    default 1), sampled bilinearly into a smaller target.
//  - Downsample: the 13-tap box-weighted downsample (centre 0.5 of four inner taps, 0.125 of each
//    of the four corner groups) using "_MainTex_TexelSize".
//  - Upsample: a 9-tap tent (1 2 1 / 2 4 2 / 1 2 1, / 16) times "_Scatter" (default 1); the pass's
//    material blends additively onto the larger mip.
//  - Tonemap: x = ("_MainTex" + "_BloomTex" * "_BloomIntensity") * "_Exposure" (defaults 1, 0, 1),
//    per channel: x below 0.8 unchanged, above it 0.8 + 0.2 * (1 - exp(-(x - 0.8) / 0.2)) — the
//    picture up to 0.8 is exact and everything brighter rolls off towards 1. Alpha 1. No gamma step:
//    colours are authored as they are shown.
inline constexpr std::string_view BLOOM_PREFILTER = "Bloom/Prefilter";
inline constexpr std::string_view BLOOM_DOWNSAMPLE = "Bloom/Downsample";
inline constexpr std::string_view BLOOM_UPSAMPLE = "Bloom/Upsample";
inline constexpr std::string_view TONEMAP = "Tonemap";

// Every texture property "<name>" also gives its shader "<name>_TexelSize" = (1 / width,
// 1 / height, width, height), set by the device.

// Property names the shaders above read.
inline constexpr std::string_view COLOR = "_Color";
inline constexpr std::string_view MAIN_TEX = "_MainTex";
inline constexpr std::string_view LIT_AMOUNT = "_LitAmount";
inline constexpr std::string_view EDGE_MASK = "_EdgeMask";
inline constexpr std::string_view BG_TEX = "_BgTex";
inline constexpr std::string_view NORMAL_TEX = "_NormalTex";
inline constexpr std::string_view NORMAL_SCALE = "_NormalScale";
inline constexpr std::string_view NORMAL_STRENGTH = "_NormalStrength";
inline constexpr std::string_view OFFSETS = "offsets";  // global vector
inline constexpr std::string_view OFFSET = "_Offset";   // global float
inline constexpr std::string_view THRESHOLD = "_Threshold";
inline constexpr std::string_view SCATTER = "_Scatter";
inline constexpr std::string_view BLOOM_TEX = "_BloomTex";
inline constexpr std::string_view BLOOM_INTENSITY = "_BloomIntensity";
inline constexpr std::string_view EXPOSURE = "_Exposure";
inline constexpr std::string_view GRADIENT = "_gradient";
inline constexpr std::string_view TILING = "_tiling";
inline constexpr std::string_view SCROLL = "_scroll";
inline constexpr std::string_view SCROLL_SPEED = "_scrollSpeed";
inline constexpr std::string_view THREAD_OFFSET = "_offset";
inline constexpr std::string_view POWER = "_power";
inline constexpr std::string_view CENTER_FADE = "_centerFade";

}  // namespace engine::shaders
