// The graph view: the board's nodes placed by a force layout, with its
// connectors and each sticky's link to its project as the forces' links.
// Computed for showing only; never written to the board.
import { forceCenter, forceCollide, forceLink, forceManyBody, forceSimulation, forceX, forceY } from 'd3-force';

export const kGraphTicks = 300;

// The links of the graph: the connectors, and sticky → project node for each
// sticky whose note is in a folder that a project node on the board shows.
export function graphLinks(nodes, edges, folderOf) {
  const ids = new Set(nodes.map((node) => node.id));
  const links = edges.filter((edge) => ids.has(edge.from) && ids.has(edge.to)).map((edge) => ({ source: edge.from, target: edge.to }));
  const projectOf = new Map(nodes.filter((node) => node.kind === 'project' && node.folderId).map((node) => [node.folderId, node.id]));
  for (const node of nodes) {
    if (node.kind !== 'sticky') continue;
    const project = projectOf.get(folderOf(node.noteId));
    if (project) links.push({ source: node.id, target: project });
  }
  return links;
}

// Positions (id → {x, y}, the node's top-left corner) after kGraphTicks steps
// from the nodes' own places, so the same board gives the same graph.
export function graphLayout(nodes, links) {
  const points = nodes.map((node) => ({ id: node.id, x: node.x + node.w / 2, y: node.y + node.h / 2, r: Math.hypot(node.w, node.h) / 2 }));
  const simulation = forceSimulation(points)
    .force('link', forceLink(links.map((link) => ({ ...link }))).id((point) => point.id).distance(180))
    .force('charge', forceManyBody().strength(-300))
    // A light pull to the middle keeps loose nodes near the rest.
    .force('x', forceX(0).strength(0.06))
    .force('y', forceY(0).strength(0.06))
    .force('collide', forceCollide((point) => Math.min(point.r, 200) + 12))
    .force('center', forceCenter(0, 0))
    .stop();
  simulation.tick(kGraphTicks);
  const out = new Map();
  nodes.forEach((node, index) => out.set(node.id, { x: Math.round(points[index].x - node.w / 2), y: Math.round(points[index].y - node.h / 2) }));
  return out;
}
