#pragma once

// The result of every operation of the camera link, and of the camera devices above it.
constexpr int kViscaOk = 0;
constexpr int kViscaFailed = 255;
