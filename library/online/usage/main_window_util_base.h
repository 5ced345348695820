#pragma once
// The main window's count of the distinct days on which the program was
// closed ("Settings"/"DaysUsedProgram"; the last day counted in
// "Settings"/"DayFirstRunDate").

class LMainWindowUtilBase {
public:
    static int GetDaysUsedProgram();
    // At each close: a new local calendar day adds one.
    static void TrackDaysUsedProgram();
};
