#pragma once
// Scopes that change one item of paint state for the lifetime of a block
// and put it back at its end. None owns the context it refers to, which
// must outlive it.

#include "mac/paint/cg_types.h"

class LPaintContext;

// Saves the graphics state and restores it. It shares the state stack with
// the clip stack: a clip pushed inside and not popped is undone here while
// the context's clip depth still counts it.
class LPaintSurfaceGStateScope {
public:
    explicit LPaintSurfaceGStateScope(CGContext* context);
    ~LPaintSurfaceGStateScope();
    LPaintSurfaceGStateScope(const LPaintSurfaceGStateScope&) = delete;
    LPaintSurfaceGStateScope& operator=(const LPaintSurfaceGStateScope&) = delete;

private:
    CGContext* context;
};

// Puts the transform back as it was; clip, colours and other state are not touched.
class LPaintSurfaceCTMRestoreScope {
public:
    explicit LPaintSurfaceCTMRestoreScope(LPaintContext& context);
    ~LPaintSurfaceCTMRestoreScope();
    LPaintSurfaceCTMRestoreScope(const LPaintSurfaceCTMRestoreScope&) = delete;
    LPaintSurfaceCTMRestoreScope& operator=(const LPaintSurfaceCTMRestoreScope&) = delete;

private:
    LPaintContext& context;
    CGAffineTransform saved;
};

class LPaintSurfaceAlphaScope {
public:
    LPaintSurfaceAlphaScope(LPaintContext& context, float alpha);
    ~LPaintSurfaceAlphaScope();
    LPaintSurfaceAlphaScope(const LPaintSurfaceAlphaScope&) = delete;
    LPaintSurfaceAlphaScope& operator=(const LPaintSurfaceAlphaScope&) = delete;

private:
    LPaintContext& context;
    float saved;
};

class LPaintSurfaceAntialiasingScope {
public:
    LPaintSurfaceAntialiasingScope(LPaintContext& context, bool on);
    ~LPaintSurfaceAntialiasingScope();
    LPaintSurfaceAntialiasingScope(const LPaintSurfaceAntialiasingScope&) = delete;
    LPaintSurfaceAntialiasingScope& operator=(const LPaintSurfaceAntialiasingScope&) = delete;

private:
    LPaintContext& context;
    bool saved;
};

// Antialiasing off, and on at the end whatever it was before.
class LPaintAAOffScope {
public:
    explicit LPaintAAOffScope(LPaintContext& context);
    ~LPaintAAOffScope();
    LPaintAAOffScope(const LPaintAAOffScope&) = delete;
    LPaintAAOffScope& operator=(const LPaintAAOffScope&) = delete;

private:
    LPaintContext& context;
};
