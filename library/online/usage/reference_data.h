#pragma once
// The installer's reference data: a text of key=value pairs joined by '&'
// that the maker's reference-data server gives for this download, kept in
// "Software"/"RefData" (and its country in "Software"/"InstCountry").

#include "library/foundation/string_long.h"
#include "library/system/threads/process_interface.h"

// Asks the server (HTTPS) once and stores what it answers; 2 for a status
// other than 200, which stores nothing.
LProcessResult LTRELMRefDataGetFromServer(LProcessInterface& process);
// The request's path and query for the download's file name (empty when
// none was found), its age in seconds (-1: none) and the installation id.
void LTRELMRefDataBuildRequestPath(char* out, size_t size, const char* download, int age, const char* iid);
// Stores the fields of a 200 answer's text; false when it holds no
// "refdata=".
bool LTRELMRefDataStoreResponse(const char* response);

// The field's decoded value into out (260 bytes), or empty text.
void LTRELMRefDataFieldGet(const char* field, char* out);
bool LTRELMRefDataFieldContain(const char* field, const char* text);
bool LTRELMRefDataThemeOrPathContains(const char* text);
// The stored reference data URI-encoded; true when there is any.
bool LTRELMRefDataGetURIEncoded(LStringLongTemplate<char>& out);
