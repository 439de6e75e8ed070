// What the model library's files share: the drawn object's fields, lists from the frame's tail
// that become a node's list, list calls through the resolver, and the texture-block loads.
#pragma once

#include <cstdint>

#include "fast/Gfx.h"
#include "models/list_writer.h"
#include "models/scene_graph.h"

namespace ModelLibrary {

constexpr uint32_t kEndList = 0xDF000000u;

// The drawn object (none outside a model object's subtree).
ModelObject* Object();
int32_t ModelNumber();
// The object's current animation frame (the integer part of its position) and animation id.
int32_t AnimFrame(const ModelObject* object);
// The model's descriptor flag byte (bit 7: loaded with a colour kind); 0 without a descriptor.
int32_t DescriptorFlags(const ModelObject* object);
// The scene clock that drives the effects.
uint32_t Clock();

// A list of bytes from the frame's tail, made the node's list; an empty writer when the tail has
// no room (the node keeps no list then).
ListWriter NodeList(GraphNode* node, uint32_t bytes);
// G_DL to a list given by console address (or host pointer), resolved.
void CallList(ListWriter& w, uint64_t list);

// The texture-block load into tile 0 of an 8, 16 or 32-bit texture (size code 1-3).
void LoadBlock(ListWriter& w, uint64_t image, int32_t format, int32_t size, int32_t width, int32_t height, int32_t cms,
               int32_t cmt, int32_t masks, int32_t maskt, int32_t shifts, int32_t shiftt);
// The same for a 4-bit texture (loaded as 16-bit).
void LoadBlock4(ListWriter& w, uint64_t image, int32_t format, int32_t width, int32_t height, int32_t cms,
                int32_t cmt, int32_t masks, int32_t maskt, int32_t shifts, int32_t shiftt);

}  // namespace ModelLibrary
