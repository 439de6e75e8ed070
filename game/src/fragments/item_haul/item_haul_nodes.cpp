// The scene objects and the group nodes the stage layout links to, at their console places (a file
// of their own: the map's rows for them pull only this file into a program holding the link
// tables).
#include "fragments/item_haul/item_haul.h"

ModelObject gItemHaulObjects[16];
GraphNode gItemHaulPropGroupA;
GraphNode gItemHaulPropGroupB;
GraphNode gItemHaulShadowGroup;
GraphNode gItemHaulFullMarkGroup;
