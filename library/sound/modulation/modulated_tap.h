#pragma once
// A voice's read position in an interleaved delay line: the sample a whole
// number of frames behind the write position (a) and the one a frame older
// (b), read between the two by the fraction of a frame. Both move on with
// the write position, one sample at a time.

struct LModulatedTap {
    // `frames` behind `write` in a line of `size` samples; frames + 1 frames
    // of channels must fit into the line.
    LModulatedTap(unsigned long long write, unsigned long long size, long long frames, unsigned channels)
        : a(Wrap(write + size - static_cast<unsigned long long>(frames) * channels, size)),
          b(Wrap(write + size - static_cast<unsigned long long>(frames + 1) * channels, size)) {}

    double Read(const float* line, double fraction) const { return line[a] * (1.0 - fraction) + line[b] * fraction; }
    void Advance(unsigned long long size) {
        if (++a == size) a = 0;
        if (++b == size) b = 0;
    }

    unsigned long long a;
    unsigned long long b;

private:
    // The position modulo size, for a value below 2 size (cheaper than a division).
    static unsigned long long Wrap(unsigned long long value, unsigned long long size) {
        return value >= size ? value - size : value;
    }
};
