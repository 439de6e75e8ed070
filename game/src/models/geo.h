// The geo-layout interpreter: a script of 32-bit words (opcode in the top byte of the first word)
// that builds a scene graph in an arena. A layout in a blob slot or in raw lifted data is read
// big-endian, any other layout in native words; every jump, call and return picks the reading of
// the place it lands on, so a big-endian layout and a native one with the same words build the
// same graph. Each opcode has one handler (Geo_CmdBranchAndLink to Geo_CmdBranchAndLinkIndirect),
// called from a table.
//
// A layout that the builder cannot follow (an unknown opcode, opcode 0x12, which never advances,
// more than 31 open levels, a close below level 0, more return entries than the stack holds)
// stops the build with "[geo] bad command 0x%02x at %p"; the root built so far is returned.
// One build at a time (module state), on the calling game thread.
#pragma once

#include <cstdint>

#include "models/scene_graph.h"

struct HeapArena;

// layout: a console address or a host pointer. Without an arena nothing is built.
GraphNode* Geo_BuildGraph(HeapArena* arena, uint64_t layout);
// The registration step of the node-building commands on its own.
void Geo_RegisterNode(GraphNode* node);
// The model library's captured-node pointer, cleared at the start of every build.
extern GraphNode* gGeoCapturedNode;
