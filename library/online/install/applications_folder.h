#pragma once
// The system's applications folder that installations copy bundles into:
// the one of the standard folders, unless a test named its own.

// Into out (260 bytes).
void LInstallGetApplicationsFolder(char* out);
// Empty puts the standard folder back.
void LInstallSetApplicationsFolderForTests(const char* folder);
