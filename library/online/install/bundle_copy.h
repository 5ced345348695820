#pragma once
// Copying an application bundle into an applications folder with library
// calls (no shell, no copy tool): the copy is made under a temporary name
// beside the target and then exchanged with the old copy in one rename, so
// no old file stays inside the new bundle and a failed copy leaves the old
// one whole. Nothing gets group or world write.

// Copies the folder source to target; true when target is the new copy.
bool LBundleCopyReplacing(const char* source, const char* target);

// The privileged step of moving the running bundle into the system's
// applications folder: this program, run with administrator rights and
// the argument below, copies only its own bundle there under its own name.
inline constexpr const char* kLInstallCopyToApplicationsArgument = "-installtoapplications";
// What that run does; 0 when the copy is in place, else 1.
int LInstallCopyOwnBundleToApplications();
