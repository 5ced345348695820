#pragma once
// The message ids of the tabbed container, its header row, header items and
// body, and the fixed ids of their children.

inline constexpr int kViewMsgTabSelect = 0x0E000468;
inline constexpr int kViewMsgTabGetPages = 0x10000465;
inline constexpr int kViewMsgTabGetCurrentPage = 0x10000466;
inline constexpr int kViewMsgTabGetBodyRect = 0x10000467;
inline constexpr int kViewMsgTabIsSelected = 0x18000469;
inline constexpr int kViewMsgTabSetSelected = 0x1A000404;

inline constexpr int kViewTabHeaderId = 100;
inline constexpr int kViewTabBodyId = 101;
inline constexpr int kViewTabTitleId = 102;
