#pragma once
// DlgGendlgWIZARDPROCESS: the layout of the system's wizard process page,
// three status lines (7602, 7603, 7604) above a progress bar (7605). It adds
// no standard buttons.

class LDialog;

void DlgGendlgWIZARDPROCESS(LDialog& dialog, int x, int y, bool asDialog);
