/*
 * Opens the dialog directly when constructed, and closes it on Close or destruction, against the
 * parent given at construction.
 */
#include "mac/dialogs/process_dialog_run_interface.h"

LProcessDialogRunInterface::LProcessDialogRunInterface(const char* caption, LNativeView* parent)
    : LProgressDialog(caption), pRunParentView(parent) {
    DirectOpen(parent);
}

LProcessDialogRunInterface::~LProcessDialogRunInterface() { DirectClose(pRunParentView); }

void LProcessDialogRunInterface::Close() { DirectClose(pRunParentView); }
