/*
 * Translates between an application's keys through a fixed table and finds where an application is
 * installed. Lookups scan the table in order and stop at the first match; keys the table does not
 * know pass through, either unchanged or in lower case. The install check tries the user's
 * applications folder, where a bundle with an identifier is needed, before the shared one, where
 * any folder of that name counts.
 */
#include "library/online/related/application_properties.h"

#include <cctype>
#include <cstring>
#include <string>

#include "library/foundation/string_helpers.h"
#include "library/online/install/applications_folder.h"
#include "library/system/files/file.h"
#include "platform/cf/bundle.h"

const LApplicationProperties applicationProperties[kLApplicationPropertiesCount] = {
    {"TrelmProgram01", "TrelmProgram01", "program01", "program01"},
    {"TrelmProgram02", "TrelmProgram02", "program02", "program02"},
    {"TrelmProgram03", "TrelmProgram03", "program03", "program03"},
    {"TrelmProgram04", "TrelmProgram04", "program04", "program04"},
    {"TrelmProgram05", "TrelmProgram05", "program05", "program05"},
    {"TrelmProgram06", "TrelmProgram06", "program06", "program06"},
    {"TrelmProgram07", "TrelmProgram07", "program07", "program07"},
    {"TrelmProgram08", "TrelmProgram08", "program08", "program08"},
    {"TrelmProgram09", "TrelmProgram09", "program09", "program09"},
    {"TrelmProgram10", "TrelmProgram10", "program10", "program10"},
    {"TrelmProgram11", "TrelmProgram11", "program11", "program11"},
    {"TrelmProgram12", "TrelmProgram12", "program12", "program12"},
    {"TrelmProgram13", "TrelmProgram13", "program13", "program13"},
    {"TrelmProgram14", "TrelmProgram14", "program14", "program14"},
    {"TrelmProgram15", "TrelmProgram15", "program15", "program15"},
    {"TrelmProgram16", "TrelmProgram16", "program16", "program16"},
    {"TrelmProgram17", "TrelmProgram17", "program17", "program17"},
    {"TrelmProgram18", "TrelmProgram18", "program18", "program18"},
    {"TrelmProgram19", "TrelmProgram19", "program19", "program19"},
    {"TrelmProgram20", "TrelmProgram20", "program20", "program20"},
    {"TrelmProgram21", "TrelmProgram21", "program21", "program21"},
    {"TrelmProgram22", "TrelmProgram22", "program22", "program22"},
    {"TrelmProgram23", "TrelmProgram23", "program23", "program23"},
    {"TrelmProgram24", "TrelmProgram24", "program24", "program24"},
    {"TrelmProgram25", "TrelmProgram25", "program25", "program25"},
    {"TrelmProgram26", "TrelmProgram26", "program26", "program26"},
    {"TrelmProgram27", "TrelmProgram27", "program27", "program27"},
    {"TrelmProgram28", "TrelmProgram28", "program28", "program28"},
    {"TrelmProgram29", "TrelmProgram29", "program29", "program29"},
};

namespace {

const LApplicationProperties* FindByApplicationKey(const char* key) {
    for (const LApplicationProperties& row : applicationProperties) {
        if (std::strcmp(row.applicationKey, key) == 0) return &row;
    }
    return nullptr;
}

void LowerCase(char* out, const char* text) {
    // At most 259 characters are copied before they are lowered, so the result always fits the
    // 260-byte output.
    tstrlcpy(out, text, 260);
    for (char* c = out; *c != 0; ++c) *c = char(std::tolower(static_cast<unsigned char>(*c)));
}

bool IsBundleWithIdentifier(const std::string& path) {
    platform::cf::OwnedRef<const platform::cf::Bundle> bundle(platform::cf::Bundle::CreateWithPath(path));
    // A folder named like a bundle that does not open as one, or has no identifier, does not
    // count.
    return bundle && bundle->Identifier() != nullptr;
}

}  // namespace

const char* LLaunchGetApplicationKeyFromBuildKey(const char* buildKey) {
    for (const LApplicationProperties& row : applicationProperties) {
        if (std::strcmp(row.buildKey, buildKey) == 0) return row.applicationKey;
    }
    // An unknown key is answered unchanged and used as the application key.
    return buildKey;
}

void LLaunchGetRemoteFolderFromApplicationKey(char* out, const char* applicationKey) {
    const LApplicationProperties* row = FindByApplicationKey(applicationKey);
    // A known key answers its row's folder; any other key answers itself in lower case, so "Foo"
    // gives "foo".
    row != nullptr ? (void)tstrlcpy(out, row->remoteFolder, 260) : LowerCase(out, applicationKey);
}

void LLaunchGetZipKeyFromApplicationKey(char* out, const char* applicationKey) {
    const LApplicationProperties* row = FindByApplicationKey(applicationKey);
    row != nullptr ? (void)tstrlcpy(out, row->zipKey, 260) : LowerCase(out, applicationKey);
}

bool LLaunchGetInstalledApplicationExePath(char* path, const char* key) {
    // key is first mapped from a build key, then given the ".app" suffix to name the bundle.
    const std::string bundleName = std::string(LLaunchGetApplicationKeyFromBuildKey(key)) + ".app";
    char folder[260];
    LFile::GetUserApplicationsFolder(folder);
    std::string candidate = std::string(folder) + "/" + bundleName;
    if (folder[0] != 0 && IsBundleWithIdentifier(candidate)) {
        tstrlcpy(path, candidate.c_str(), 260);
        return true;
    }
    // This second candidate is written to path even when no folder is there, so callers get it
    // along with the false result.
    LInstallGetApplicationsFolder(folder);
    candidate = std::string(folder) + "/" + bundleName;
    tstrlcpy(path, candidate.c_str(), 260);
    return LFile::IsFolder(path);
}

// The bool is unused; the answer is the same for both values.
bool LLaunchProcessGetDefaultExe(bool, const char* applicationKey, char* out) {
    return LLaunchGetInstalledApplicationExePath(out, applicationKey);
}

bool LLaunchProcessIsApplicationInstalled(bool alternateSite, const char* applicationKey) {
    char scratch[260];
    // Only the answer is wanted; the found path goes to a scratch buffer and is dropped.
    return LLaunchProcessGetDefaultExe(alternateSite, applicationKey, scratch);
}

bool LIsProgramInstalled(const char* applicationKey, bool alternateSite) {
    // The arguments come in the opposite order from the function it calls.
    return LLaunchProcessIsApplicationInstalled(alternateSite, applicationKey);
}
