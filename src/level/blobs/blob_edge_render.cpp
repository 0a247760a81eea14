/*
 * Awake ties the child camera to its own target texture and records the blur once as a command
 * list; the camera replays that list after its own drawing for as long as it is attached. OnEnable
 * attaches the list and OnDisable takes it off, and both do nothing until Awake has found a
 * camera. The list holds the materials and textures it was recorded with, so new materials need a
 * new list.
 */
#include "level/blobs/blob_edge_render.h"

#include <string>

#include "engine/core/display.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/material.h"
#include "engine/render/shader_names.h"
#include "engine/render/texture.h"
#include "util/layers.h"

BlobEdgeRender* BlobEdgeRender::CreateRig(engine::SceneObject* parent) {
  engine::SceneObject* rig = engine::SceneObject::Create("blobEdgeRender", parent);
  // The camera child has to exist before the component is added, because Awake searches the
  // children for it.
  engine::SceneObject* cameraObject = engine::SceneObject::Create(CAMERA_OBJECT, rig);
  cameraObject->AddComponent<engine::Camera>();
  return rig->AddComponent<BlobEdgeRender>();
}

// Whole pixels, rounded down: width 512 on a 1080 x 1920 screen gives 512 * 1920 / 1080 = 910. The
// product is taken in 64 bits so it can't overflow, and the height is at least 1 for very wide
// screens.
BlobEdgeRender::Size BlobEdgeRender::SizeForScreen(int width, int screenWidth, int screenHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return {width, width};
  const int height = static_cast<int>(static_cast<long long>(width) * screenHeight / screenWidth);
  return {width, height < 1 ? 1 : height};
}

void BlobEdgeRender::SetMaterials(std::shared_ptr<engine::Material> blur1, std::shared_ptr<engine::Material> blur2,
                                  std::shared_ptr<engine::Material> generateNormals) {
  m_blurMaterial1 = std::move(blur1);
  m_blurMaterial2 = std::move(blur2);
  m_generateNormalsMaterial = std::move(generateNormals);
  if (!m_camera) return;  // not awake yet: Awake builds the list with these
  // The old list must come off the camera while the member still points to it; after
  // BuildCommandBuffer the pointer is replaced and the old list would keep running.
  OnDisable();
  if (!m_blurMaterial1) m_blurMaterial1 = std::make_shared<engine::Material>(std::string(engine::shaders::BLUR));
  if (!m_blurMaterial2) m_blurMaterial2 = std::make_shared<engine::Material>(std::string(engine::shaders::BLUR));
  if (!m_generateNormalsMaterial)
    m_generateNormalsMaterial = std::make_shared<engine::Material>(std::string(engine::shaders::GENERATE_NORMALS));
  BuildCommandBuffer();
  if (IsActiveAndEnabled()) OnEnable();
}

void BlobEdgeRender::Awake() {
  m_camera = GetSceneObject()->GetComponentInChildren<engine::Camera>(true);
  // Without a camera no textures or list are made, so FinalMask stays null.
  if (!m_camera) {
    engine::Log::Error("BlobEdgeRender on " + GetSceneObject()->Name() + ": no camera among its children");
    return;
  }
  const int sw = engine::Display::ScreenWidth();
  const int sh = engine::Display::ScreenHeight();
  m_finalRes = SizeForScreen(FINAL_RES, sw, sh);
  m_blurRes = SizeForScreen(BLUR_RES, sw, sh);

  m_cameraTex = std::make_shared<engine::RenderTexture>("BlobEdgeCamera", m_finalRes.width, m_finalRes.height,
                                                        engine::TextureFormat::Rgba8);
  m_resultTex = std::make_shared<engine::RenderTexture>("BlobEdgeMask", m_blurRes.width, m_blurRes.height,
                                                        engine::TextureFormat::Rgba8);
  m_camera->SetTargetTexture(m_cameraTex);
  m_camera->SetCullingMask(Qel::Layers::GetMask({Qel::Layers::Track}));
  m_camera->SetClearFlags(engine::CameraClearFlags::Color);
  m_camera->SetBackgroundColor(engine::Rgba::Clear());
  m_camera->SetHdr(false);

  // Fills only the empty slots, so materials given before Awake are kept.
  if (!m_blurMaterial1) m_blurMaterial1 = std::make_shared<engine::Material>(std::string(engine::shaders::BLUR));
  if (!m_blurMaterial2) m_blurMaterial2 = std::make_shared<engine::Material>(std::string(engine::shaders::BLUR));
  if (!m_generateNormalsMaterial)
    m_generateNormalsMaterial = std::make_shared<engine::Material>(std::string(engine::shaders::GENERATE_NORMALS));
  BuildCommandBuffer();
}

// Commands run in recorded order, so each blit reads the offset set just before it. The passes
// alternate between two temporaries because a pass can't read the texture it writes.
void BlobEdgeRender::BuildCommandBuffer() {
  m_shadowBlurCommandBuffer = std::make_shared<engine::CommandBuffer>(COMMAND_BUFFER_NAME);
  engine::CommandBuffer& cb = *m_shadowBlurCommandBuffer;
  const int temp0 = engine::Material::PropertyToID(TEMP0);
  const int temp1 = engine::Material::PropertyToID(TEMP1);
  const float w = static_cast<float>(m_blurRes.width);
  const float h = static_cast<float>(m_blurRes.height);
  cb.GetTemporaryRT(temp0, m_blurRes.width, m_blurRes.height, engine::FilterMode::Bilinear);
  cb.GetTemporaryRT(temp1, m_blurRes.width, m_blurRes.height, engine::FilterMode::Bilinear);
  // One texel sideways, 1/256 at the blur width; the first blit also shrinks the camera picture to
  // blur size.
  cb.SetGlobalVector(engine::shaders::OFFSETS, {1.0f / w, 0.0f, 0.0f, 0.0f});
  cb.Blit(engine::RenderTargetId::CameraTarget(), temp0, m_blurMaterial1);
  cb.SetGlobalVector(engine::shaders::OFFSETS, {0.0f, 1.0f / h, 0.0f, 0.0f});
  cb.Blit(temp0, temp1, m_blurMaterial2);
  // Half a texel of the blur height.
  cb.SetGlobalFloat(engine::shaders::OFFSET, 0.5f / h);
  cb.Blit(temp1, m_resultTex, m_generateNormalsMaterial);
  cb.ReleaseTemporaryRT(temp0);
  cb.ReleaseTemporaryRT(temp1);
}

void BlobEdgeRender::OnEnable() {
  if (m_camera && m_shadowBlurCommandBuffer)
    m_camera->AddCommandBuffer(engine::CameraEvent::AfterEverything, m_shadowBlurCommandBuffer);
}

void BlobEdgeRender::OnDisable() {
  if (m_camera && m_shadowBlurCommandBuffer)
    m_camera->RemoveCommandBuffer(engine::CameraEvent::AfterEverything, m_shadowBlurCommandBuffer.get());
}
