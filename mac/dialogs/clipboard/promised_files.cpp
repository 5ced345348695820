#include "mac/dialogs/clipboard/promised_files.h"

LProcessResult LMacPasteBoardGetPromisedFilePaths(const LDraggingInfo*, LNativeView*, bool, LStringListTemplate<char>&) {
    return 2;
}
