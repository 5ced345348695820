#pragma once
// Makes every image load and save of the image library go through the codecs
// of this library, and installs the GPU layer as the image buffers' GPU
// bridge. Called once at start; further calls change nothing.

void LImageCodecsInstall();
