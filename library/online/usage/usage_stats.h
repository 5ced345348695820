#pragma once
// The small usage records of the user settings: how often each feature
// succeeded, the last failure, the choices counted, the days since the first
// install and the first runs that stayed active; and their query parameters
// for the maker's pages.

// Adds 1 to "UsageStats"/feature.
void LAppUsageStatsSuccess(const char* feature);
// Keeps the last failed feature and its reason.
void LAppUsageStatsFailed(const char* feature, const char* reason);
// One entry of the section chosen at random among those not excluded (a
// null-ended list, or null): its name into entry (260 bytes) and its value
// into count; false when there is none.
bool LAppUsageStatsGetRandomEntry(char* entry, int& count, const char* section, const char** exclusions);
// "&usagestats=<entry>%28<count>%29" and "&usechoice=..." into out (260
// bytes), or empty text.
void LAppUsageStatsGetTrackingParamsSuccess(char* out);
void LAppUsageStatsGetTrackingParamsChoice(char* out);
// Whole days since "Settings"/"InstallDateFirst", rounded; false and 0 when
// it is unset.
bool LAppGetDaysSinceFirstInstalled(int& days);
// "Settings"/"FirstRunActive10sec".
int LTRELMAppActive10sCount();
