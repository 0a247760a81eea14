// The blob edge mask: a camera on this rig draws only the blobs' meshes (the "Track" layer) into a
// small render texture, and the "ShadowBlur" command list blurs it horizontally and vertically and
// turns it into edge normals in m_resultTex, which the blob material samples as "_EdgeMask".
//
// Sizes follow the screen's aspect: the rig camera draws at FINAL_RES wide, the blur runs at
// BLUR_RES wide, each as tall as the screen's proportions ask (square when the screen size is not
// known yet), and the result has the blur's size.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
class CommandBuffer;
class Material;
class RenderTexture;
class SceneObject;
}  // namespace engine

class BlobEdgeRender : public engine::Behaviour {
 public:
  static constexpr int FINAL_RES = 512;  // pixels, width of the rig camera's target
  static constexpr int BLUR_RES = 256;   // pixels, width of the blur and of the result
  static constexpr const char* COMMAND_BUFFER_NAME = "ShadowBlur";
  static constexpr const char* TEMP0 = "_ShadowBlurTemp0";
  static constexpr const char* TEMP1 = "_ShadowBlurTemp1";
  static constexpr const char* CAMERA_OBJECT = "edgeCamera";

  struct Size {
    int width = 0;
    int height = 0;
  };

  // A rig under `parent` with its child camera and this component, ready to render.
  static BlobEdgeRender* CreateRig(engine::SceneObject* parent);
  // The size `width` wide in the screen's proportions (square when the screen is unknown).
  static Size SizeForScreen(int width, int screenWidth, int screenHeight);

  // The blur and normal materials (null: the stock Blur / GenerateNormals shaders); the list is
  // rebuilt when the rig is already awake.
  void SetMaterials(std::shared_ptr<engine::Material> blur1, std::shared_ptr<engine::Material> blur2,
                    std::shared_ptr<engine::Material> generateNormals);

  const std::shared_ptr<engine::RenderTexture>& FinalMask() const { return m_resultTex; }
  engine::Camera* GetCamera() const { return m_camera; }
  const std::shared_ptr<engine::CommandBuffer>& ShadowBlurCommandBuffer() const { return m_shadowBlurCommandBuffer; }
  Size FinalRes() const { return m_finalRes; }
  Size BlurRes() const { return m_blurRes; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void BuildCommandBuffer();

  std::shared_ptr<engine::CommandBuffer> m_shadowBlurCommandBuffer;
  std::shared_ptr<engine::RenderTexture> m_resultTex;
  std::shared_ptr<engine::RenderTexture> m_cameraTex;
  std::shared_ptr<engine::Material> m_blurMaterial1;
  std::shared_ptr<engine::Material> m_blurMaterial2;
  std::shared_ptr<engine::Material> m_generateNormalsMaterial;
  engine::Camera* m_camera = nullptr;
  Size m_finalRes;
  Size m_blurRes;
};
