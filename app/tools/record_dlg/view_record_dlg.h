#pragma once
// The list of recordings. So far it supplies the folder recordings go to
// when the user chose none, which the recorder of the engine also uses.

class ZPNViewRecordDlg {
public:
    // The "Recordings" folder of the application's shared data folder,
    // created when missing, into a buffer of 260 characters.
    static void GetDefaultRecordingsLocation(char* out);
};
