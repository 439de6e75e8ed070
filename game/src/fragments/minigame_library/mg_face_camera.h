// Turning a model object toward the scene's current camera, as the camera-facing node callbacks of
// the mini-games' layouts do on their step event. Game main thread only.
#pragma once

struct GraphNode;

// The object's two rotation angles from the camera's pitch and yaw (target to eye): pitch + 0x2000
// and yaw - 0x2000, or mirrored -pitch - 0x2000 and yaw + 0x6000. Nothing without a current camera.
void MgNode_FaceCamera(GraphNode* node, bool mirrored);
