#pragma once
// A list node holding the name of one OpenGL pixel-buffer object, for the
// GPU layer's lists of buffers to reuse.

#include <cstdint>

#include "library/foundation/list.h"

class LPBOListable : public LListable {
public:
    explicit LPBOListable(uint32_t name) : m_name(name) {}
    uint32_t GetPbo() const { return m_name; }

private:
    uint32_t m_name;
};
