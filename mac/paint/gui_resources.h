#pragma once
// Where the application's image and cursor resources lie: the "resources"
// folder of the installed application, one sub-folder per file type named
// like the extension. Tools and tests may point it at another folder.

// The folder, in 260 characters; empty when the application has none.
void LGuiGetResourcesFolder(char* out);
// Another folder from now on; null or empty goes back to the installed one.
void LGuiSetResourcesFolder(const char* folder);
// "<resources>/<type>/<name>.<type>" in 260 characters (cut at 259).
void LGuiMakeResourcePath(char* out, const char* type, const char* name);
