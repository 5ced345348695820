#pragma once
// Debug and trace hooks the library calls to check pointers, strings and
// objects, or to report failed system calls. They do nothing in this system;
// they exist so that library code keeps its checkpoints in one form.

class LDebugObject {
public:
    void DebugTestObjectExists() const {}
};

inline void LDEBUGMUSTBEHEAPPTR(const void*) {}
inline void LDEBUGVALIDPTRREAD(const void*) {}
inline void LDEBUGVALIDPTRWRITE(const void*) {}
inline void LDEBUGMUSTBESHORTSTR(const void*) {}
inline void LDebugLongStringAdd(const void*) {}
inline void LDebugLongStringRemove(const void*) {}
inline void LDebugHeapIgnoreLeak(void*, unsigned long) {}
inline void LDebugObjectTestObjectExists(const LDebugObject*) {}

inline void LTRACEUNIXERRORMSG(const char*) {}
inline void LTRACEUNIXERRORMSG() {}
inline void LTRACEWINDOWSERRORMSG() {}
