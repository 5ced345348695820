/*
 * Holds the single services table; a reset assigns a freshly built default table.
 */
#include "mac/mainwindow/main_window_services.h"

namespace {
LMainWindowServices gServices;
}  // namespace

LMainWindowServices& LGetMainWindowServices() { return gServices; }

void LResetMainWindowServices() { gServices = LMainWindowServices(); }
