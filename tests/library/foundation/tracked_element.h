#pragma once
// An element type that counts its constructions, destructions and
// assignments, so that tests can see what a container does to its elements.

struct Tracked {
    static inline int constructed = 0;
    static inline int destroyed = 0;
    static inline int assigned = 0;

    static void ResetCounts() {
        constructed = 0;
        destroyed = 0;
        assigned = 0;
    }
    static int Alive() { return constructed - destroyed; }

    Tracked() { ++constructed; }
    explicit Tracked(int v) : value(v) { ++constructed; }
    Tracked(const Tracked& other) : value(other.value) { ++constructed; }
    Tracked& operator=(const Tracked& other) {
        value = other.value;
        ++assigned;
        return *this;
    }
    ~Tracked() { ++destroyed; }

    bool operator==(const Tracked& other) const { return value == other.value; }
    bool operator<(const Tracked& other) const { return value < other.value; }

    int value = -1;  // -1 marks a default-constructed element
};
