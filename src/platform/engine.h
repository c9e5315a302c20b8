// The game engine: scenes, nodes, components, the frame loop, FrameTasks, host messages, time,
// screen, device facts, storage folders and the engine logger. Everything above platform/ reaches the
// engine through this header.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_object.h"
#include "platform/engine/frame_task.h"
#include "platform/engine/scene_node.h"
