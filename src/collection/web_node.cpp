/*
 * Init sets the resting place and the transform together, while OnDespawn resets the level flag
 * and resting place but leaves the transform alone.
 */
#include "collection/web_node.h"

#include "engine/core/scene_object.h"

void WebNode::Init(engine::Vec2 pos) {
  m_targetPos = {pos.x, pos.y, 0.0f};
  GetTransform().SetPosition(m_targetPos);
}

void WebNode::OnDespawn() {
  m_isLevel = false;
  m_targetPos = {};
}
