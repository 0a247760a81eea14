// The scene component that holds a node tree's authored settings and grows the tree when asked.
// Nothing grows on its own: whoever lays out or draws the web calls Generate, then reads the nodes
// (each knows its parent) or the branches as segments.
#pragma once

#include <vector>

#include "collection/node_tree.h"
#include "engine/core/component.h"

class NodePlacer : public engine::Behaviour {
 public:
  const NodeTree::Settings& GetSettings() const { return m_settings; }
  void SetSettings(const NodeTree::Settings& settings) { m_settings = settings; }

  // Grows a new tree from the current settings, replacing the last one.
  void Generate();

  // Nodes of the last generation; 0 before the first.
  int TotalNodes() const { return m_placement.NodeCount(); }
  const NodeTree& Placement() const { return m_placement; }
  // The last generation's branches, parent end first.
  std::vector<NodeTree::Edge> Edges() const { return m_placement.Edges(); }

 private:
  NodeTree::Settings m_settings;
  NodeTree m_placement;
};
