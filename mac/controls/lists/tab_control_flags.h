#pragma once
// LTabControlFlags: the options of tab controls; it has none.

class LTabControlFlags {
public:
    LTabControlFlags() {}
};
