// A material: a shader by name (see shader_names.h), a blend mode, and named properties — floats,
// vectors, colours and textures. Property names map to run-stable ids (PropertyToID) so hot paths
// can set them without hashing text. Copying a material copies its properties (textures stay shared).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

enum class BlendMode { Opaque, Alpha, Premultiplied, Additive };

class Material {
 public:
  using TexturePtr = std::shared_ptr<Texture>;
  using Value = std::variant<float, Vec4, Rgba, TexturePtr>;

  explicit Material(std::string shader, BlendMode blend = BlendMode::Alpha);

  // The same name gives the same id for the whole run.
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);

  const std::string& Shader() const { return m_shader; }
  void SetShader(std::string shader) { m_shader = std::move(shader); }
  BlendMode Blend() const { return m_blend; }
  void SetBlend(BlendMode blend) { m_blend = blend; }

  void SetFloat(int id, float value) { m_properties[id] = value; }
  void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }
  void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
  void SetVector(int id, Vec4 value) { m_properties[id] = value; }
  void SetVector(std::string_view name, Vec4 value) { SetVector(PropertyToID(name), value); }
  void SetColor(int id, Rgba value) { m_properties[id] = value; }
  void SetColor(std::string_view name, Rgba value) { SetColor(PropertyToID(name), value); }
  void SetTexture(int id, TexturePtr texture) { m_properties[id] = std::move(texture); }
  void SetTexture(std::string_view name, TexturePtr texture) { SetTexture(PropertyToID(name), std::move(texture)); }

  bool HasFloat(int id) const { return Holds<float>(id); }
  bool HasFloat(std::string_view name) const { return HasFloat(PropertyToID(name)); }
  bool HasVector(std::string_view name) const { return Holds<Vec4>(PropertyToID(name)); }
  bool HasColor(std::string_view name) const { return Holds<Rgba>(PropertyToID(name)); }
  bool HasTexture(std::string_view name) const { return Holds<TexturePtr>(PropertyToID(name)); }

  // The value, or `fallback` when the property is not set (or holds another kind).
  float GetFloat(int id, float fallback = 0.0f) const { return Get<float>(id, fallback); }
  float GetFloat(std::string_view name, float fallback = 0.0f) const { return GetFloat(PropertyToID(name), fallback); }
  Vec4 GetVector(std::string_view name, Vec4 fallback = {}) const { return Get<Vec4>(PropertyToID(name), fallback); }
  Rgba GetColor(int id, Rgba fallback = Rgba::White()) const { return Get<Rgba>(id, fallback); }
  Rgba GetColor(std::string_view name, Rgba fallback = Rgba::White()) const {
    return GetColor(PropertyToID(name), fallback);
  }
  TexturePtr GetTexture(int id) const { return Get<TexturePtr>(id, nullptr); }
  TexturePtr GetTexture(std::string_view name) const { return GetTexture(PropertyToID(name)); }

  // "_Color" and "_MainTex", the properties most renderers use.
  Rgba Color() const;
  void SetColor(Rgba value);
  TexturePtr MainTexture() const;
  void SetMainTexture(TexturePtr texture);

  const std::map<int, Value>& Properties() const { return m_properties; }

 private:
  template <typename T>
  bool Holds(int id) const {
    auto it = m_properties.find(id);
    return it != m_properties.end() && std::holds_alternative<T>(it->second);
  }
  template <typename T>
  T Get(int id, T fallback) const {
    auto it = m_properties.find(id);
    if (it == m_properties.end()) return fallback;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
  }

  std::string m_shader;
  BlendMode m_blend;
  std::map<int, Value> m_properties;
};

}  // namespace engine
