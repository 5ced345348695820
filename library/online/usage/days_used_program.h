#pragma once
// The count of the distinct days on which the program was closed
// ("Settings"/"DaysUsedProgram"; the last day counted in
// "Settings"/"DayFirstRunDate"), which the main window keeps at each close.

int LDaysUsedProgramGet();
// At each close: a new local calendar day adds one.
void LDaysUsedProgramTrack();
