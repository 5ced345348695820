/*
 * Gives the window an empty menu table with no entries.
 */
#include "app/maindialog_standin/main_dialog.h"

void MainDialog::InitDialog() { SetMenu(nullptr, 0, nullptr, 0); }
