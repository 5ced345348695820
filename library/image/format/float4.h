#pragma once
// Four floats (a colour or a vector) handed to GPU pixel functions as uniform
// values.

class LFloat4 {
public:
    LFloat4() = default;
    LFloat4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    LFloat4(const LFloat4&) = default;
    LFloat4& operator=(const LFloat4&) = default;

    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
};
