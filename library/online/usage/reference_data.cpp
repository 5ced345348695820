/*
 * Fetches and keeps the installer's reference data. The request names the first listed installer
 * archive in the downloads folder that is newer than the program file, gives its age in seconds
 * and adds the installation id. From an answer with status 200, the "refdata=" value is decoded
 * and stored, together with a non-empty country. Lookups split the stored text into '&'-joined
 * key=value pairs and decode the value whose key matches exactly.
 */
#include "library/online/usage/reference_data.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/foundation/string_writers.h"
#include "library/foundation/text_encoders.h"
#include "library/online/http_client.h"
#include "library/online/http_text.h"
#include "library/online/maker_hosts.h"
#include "library/online/usage/installation_id.h"
#include "library/system/files/file.h"
#include "library/system/process/command_line_arguments.h"
#include "library/system/settings/user_settings.h"

namespace {

constexpr const char* kSection = "Software";
constexpr const char* kRefData = "RefData";
constexpr const char* kCountry = "InstCountry";
// Tried in order, and the first archive that is newer than the program is the one reported.
constexpr const char* kInstallerArchives[] = {"zephonmaci.zip", "zephonmaci.zip", "zephonmacu.zip", "zephonmacu.zip"};
constexpr size_t kResponseSize = 4096;
constexpr unsigned kTimeOutMs = 20000;

// Returns false for a null path or when stat fails; when is left unchanged in that case.
bool ModificationTime(const char* path, time_t& when) {
    struct stat status {};
    if (path == nullptr || stat(path, &status) != 0) return false;
    when = status.st_mtime;
    return true;
}

// The installer archive in the downloads folder that is newer than this
// program: its name and age.
bool FindDownload(std::string& name, int& age) {
    char folder[260];
    LFile::GetUserDownloadFolder(folder);
    if (folder[0] == 0) return false;
    time_t program = 0;
    // If the program's own time can't be read it stays 0, so any archive that exists counts as
    // newer.
    ModificationTime(LGetCommandLineRunExe(), program);
    for (const char* archive : kInstallerArchives) {
        const std::string path = std::string(folder) + "/" + archive;
        time_t modified = 0;
        if (!ModificationTime(path.c_str(), modified) || modified <= program) continue;
        name = archive;
        // Age in seconds from the archive's modification time to now, cut to an int.
        age = int(time(nullptr) - modified);
        return true;
    }
    return false;
}

// The text after key up to the next '&' or the end; false without key.
bool ValueAfter(const char* text, const char* key, std::string& value) {
    // The first place key occurs in text is used, wherever that is.
    const char* at = std::strstr(text, key);
    if (at == nullptr) return false;
    at += std::strlen(key);
    const char* end = std::strchr(at, '&');
    value.assign(at, end != nullptr ? size_t(end - at) : std::strlen(at));
    return true;
}

std::string Decoded(const std::string& text) {
    // Room for the encoded length plus a terminator, since percent-decoding never lengthens text.
    std::vector<char> out(text.size() + 1);
    LURIDecode(out.data(), text.c_str());
    return out.data();
}

}  // namespace

// The download name and the iid are URI-encoded. The age is added only when it is 0 or more, so
// the -1 left by a failed FindDownload omits it.
void LTRELMRefDataBuildRequestPath(char* out, size_t size, const char* download, int age, const char* iid) {
    LFixedLengthStringWriterTemplate<char> writer(out, size);
    writer.AddString("/cgi-bin/getrefdata.exe?software=Zephon&lang=EN&platform=Mac&download=");
    LURIEncodeToWriter(writer, download);
    writer.AddString("&iid=");
    LURIEncodeToWriter(writer, iid);
    if (age >= 0) {
        char text[32];
        snprintf(text, sizeof text, "&age=%d", age);
        writer.AddString(text);
    }
}

bool LTRELMRefDataStoreResponse(const char* response) {
    std::string value;
    if (!ValueAfter(response, "refdata=", value)) return false;
    LUserSettingSetString(kSection, kRefData, Decoded(value).c_str());
    // The country is stored only when present and non-empty; otherwise the previously stored
    // country stays.
    if (ValueAfter(response, "country=", value) && !value.empty()) {
        LUserSettingSetString(kSection, kCountry, value.c_str());
    }
    return true;
}

LProcessResult LTRELMRefDataGetFromServer(LProcessInterface& process) {
    std::string download;
    int age = -1;
    // On failure download stays empty and age stays -1, and the request is still sent.
    FindDownload(download, age);
    char iid[260];
    LInstallIIDGet(iid);
    char path[1024];
    LTRELMRefDataBuildRequestPath(path, sizeof path, download.c_str(), age, iid);
    char url[1300];
    if (!LMakerHosts::MakeURL(url, sizeof url, LMakerHostRole::ReferenceDataServer, path)) return 2;
    std::vector<char> response(kResponseSize, 0);
    const LProcessResult result = ProcessHTTPSGet(process, url, response.data(), response.size(), kTimeOutMs);
    // Any nonzero result from the request (stop or failure) is handed back unchanged.
    if (result != 0) return result;
    if (LHTTPGetReturnCode(response.data()) != 200) return 2;
    // Only a 200 answer is stored. A missing "refdata=" makes storing return false, which is
    // ignored here, and the call still returns 0.
    LTRELMRefDataStoreResponse(response.data());
    return result;
}

void LTRELMRefDataFieldGet(const char* field, char* out) {
    out[0] = 0;
    std::string data;
    {
        LStringLongTemplate<char> stored;
        LUserSettingGetString(kSection, kRefData, "", stored);
        data = stored.c_str();
    }
    size_t start = 0;
    // Using <= lets an empty store run once on an empty pair, which has no '=' and matches
    // nothing. After the last pair, start becomes size + 1 and the loop ends. Example: with
    // "a=1&theme=x" and field "theme", the pair "a=1" is skipped, start becomes 4, and "theme=x"
    // gives "x".
    while (start <= data.size()) {
        size_t end = data.find('&', start);
        if (end == std::string::npos) end = data.size();
        const std::string pair = data.substr(start, end - start);
        const size_t equals = pair.find('=');
        // The key must equal field exactly, so "theme" does not match a key "themes".
        if (equals != std::string::npos && pair.compare(0, equals, field) == 0 && std::strlen(field) == equals) {
            // The decoded value is truncated to fit out's 260 bytes, terminator included.
            tstrlcpy(out, Decoded(pair.substr(equals + 1)).c_str(), 260);
            return;
        }
        start = end + 1;
    }
}

bool LTRELMRefDataFieldContain(const char* field, const char* text) {
    char value[260];
    LTRELMRefDataFieldGet(field, value);
    // An empty or missing field gives false unless text is empty too.
    return std::strstr(value, text) != nullptr;
}

// Only the "theme" field is searched.
bool LTRELMRefDataThemeOrPathContains(const char* text) { return LTRELMRefDataFieldContain("theme", text); }

bool LTRELMRefDataGetURIEncoded(LStringLongTemplate<char>& out) {
    LStringLongTemplate<char> stored;
    LUserSettingGetString(kSection, kRefData, "", stored);
    // The text is encoded even when empty. The return value tells callers whether to add the text
    // at all.
    LURIEncode(out, stored.c_str());
    return !stored.IsEmpty();
}
