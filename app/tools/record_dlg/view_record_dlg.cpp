/*
 * Asks the file layer for the shared data folder's Recordings subfolder.
 */
#include "app/tools/record_dlg/view_record_dlg.h"

#include "library/system/files/file.h"

void ZPNViewRecordDlg::GetDefaultRecordingsLocation(char* out) {
    LFile::GetSharedDataFolderAppSubFolder("Recordings", out);
}
