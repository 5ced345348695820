#pragma once
// The seam between the view framework and the platform that hosts it. Every
// view class is a template over P, the paint-control class of its host (the
// program uses LPaintControlPrePaint only). What else the views need of the
// window layer and the painting layer comes from one specialisation of
// LViewPlatform<P>, which the host provides:
//
//   using PaintContext = ...;   // one paint pass (LPaintContext)
//   using Color = ...;          // an RGB colour built from (r, g, b) (LGuiColor)
//   using Window = ...;         // the hosting window (LWindow)
//   using WindowHandle = ...;   // what names a window to the platform (NSView*)
//   using TimerHandler = ...;   // a base class with TimerSet(int id, unsigned ms),
//                               // TimerReset(int id) and a pure virtual
//                               // EvTimer(int id) (LTimerHandlerNonWindow)
//   static WindowHandle GetWindowHandle(Window* window);  // the -1 handle for null
//   static void SetTextRenderingHint(PaintContext&, bool antialias);
//   static void GetPaintRegion(PaintContext&, LRectangle& region);
//   static void SetBounds(PaintContext&, const LRectangle& bounds);
//   static void TransformTranslate(PaintContext&, float dx, float dy);
//   static void ClipStackPush(PaintContext&);
//   static void ClipStackPop(PaintContext&);
//   static void ClipIntersect(PaintContext&, const LBoundingBox2T<float>& box);
//
// The floating surfaces ask for the native dialogs their windows are made of
// and three operations on windows:
//
//   using FloatingDialog = ...;   // fixed-size modal or popup (LMacKeyDialog<LDialog>)
//   using ResizableDialog = ...;  // resizable, modal or modeless (LResizableDialog)
//   using ModelessDialog = ...;   // borderless floating panel (LModelessDialog)
//   static void AddViewSurface(Window&, int id);             // a custom-drawn control
//   static void AttachChildWindow(Window& child, WindowHandle parent);
//   static void ShowWithoutFocus(Window&);                   // in front, not key
//   template <class T> static void DeleteWindowLater(Window& owner, T* child);
//
// P itself is the paint adapter's base and offers the cursor operations
// SetCursorTypeArrow, SetCursorTypeHandOpen, SetCursorTypeHandClosed and
// SetCursorTypeIBeam. README.md in this folder says what each one must do.

template <class P>
struct LViewPlatform;
