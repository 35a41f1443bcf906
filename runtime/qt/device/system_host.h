// The system layer's host in the Qt runtime: the app thread, the device clock and the
// renderer's text metrics.
#pragma once

#include "app_thread.h"
#include "device_clock.h"
#include "renderer.h"
#include "system_layer.h"

namespace runtime {

// The three stay alive as long as the layer.
SystemLayer::Host qtSystemHost(AppThread& thread, Renderer& metrics, const DeviceClock& clock);

}  // namespace runtime
