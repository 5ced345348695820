#pragma once
// Installs the GPU layer as the image buffers' GPU bridge, so their GPU
// steps (stores, copies, clears, conversions, scaling, black and white) run
// on the OpenGL device. Called once at start by LImageCodecsInstall; later
// calls change nothing. Without a usable GPU every step still declines.

void LGPUInstallImageBridge();
