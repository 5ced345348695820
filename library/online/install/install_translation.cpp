/*
 * Picks a translated edition from the user's locale and installs it. The locale's language code is
 * looked up in the edition table, with "ja" and "zh" mapped to the table's codes. An edition is
 * offered only when wizard texts exist for it, and English and the free languages are never
 * offered. Installing downloads the archive into a temporary folder, trying the web site first and
 * the component server second. It then unpacks the archive, mounts the image inside it, copies the
 * bundle into a fresh folder under the temporary folder and starts it. Results are LProcessResult
 * values: 0 started, 1 stopped, 2 failed.
 */
#include "library/online/install/install_translation.h"

#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "library/foundation/string_helpers.h"
#include "library/online/install/bundle_copy.h"
#include "library/online/install/install_process.h"
#include "library/online/maker_hosts.h"
#include "library/online/related/dmg_mounter.h"
#include "library/online/related/file_temp_folder.h"
#include "library/online/related/verified_download.h"
#include "library/online/zip_file.h"
#include "library/system/files/file.h"
#include "library/system/process/process.h"

// Each row holds the language code, the edition's version, and the archive's path on the web site
// and on the component server.
const LInstallTranslationInfo c_arLInstallTranslationInfo[kLInstallTranslationCount] = {
    {"PT", "6.39", "/zephon/pt/zephonmaci.zip", "/components/pt/zephonmaci.zip"},
    {"NL", "6.35", "/zephon/nl/zephonmaci.zip", "/components/nl/zephonmaci.zip"},
    {"SV", "6.40", "/zephon/sv/zephonmaci.zip", "/components/sv/zephonmaci.zip"},
    {"EN", "6.38", "/zephon/zephonmaci.zip", "/components/zephonmaci.zip"},
    {"DE", "6.39", "/zephon/de/zephonmaci.zip", "/components/de/zephonpaidmaci.zip"},
    {"FR", "6.39", "/zephon/fr/zephonmaci.zip", "/components/fr/zephonpaidmaci.zip"},
    {"ES", "6.43", "/zephon/es/zephonmaci.zip", "/components/es/zephonpaidmaci.zip"},
    {"IT", "6.39", "/zephon/it/zephonmaci.zip", "/components/it/zephonpaidmaci.zip"},
    {"KO", "6.40", "/zephon/ko/zephonmaci.zip", "/components/ko/zephonpaidmaci.zip"},
    {"JP", "6.39", "/zephon/jp/zephonmaci.zip", "/components/jp/zephonpaidmaci.zip"},
};

namespace {

// Holds the wizard texts per code; linkFormat takes the edition's version through %s. An edition
// whose code has no row here is never offered.
const LInstallWizardLanguageStrings arStrings[] = {
    {"cn", "您希望下载并安装中文版本Zephon?", "下载并使用中文安装(v %s)", "正在下载安装文件", "正在下载中文安装文件"},
    {"de", "Möchten Sie die deutsche Version von Zephon herunterladen und installieren?",
     "Auf Deutsch (V %s) herunterladen und installieren", "Installer wird heruntergeladen",
     "Deutscher Installer wird heruntergeladen"},
    {"en", "Would you like to download and install the English version of Zephon?",
     "Download and install in English (v %s)", "Downloading Installer", "Downloading English installer"},
    {"es", "¿Desea descargar e instalar la versión de Zephon en Español?", "Descargar e instalar en Español (v %s)",
     "Descargando instalador", "Descargando instalador en Español"},
    {"fr", "Souhaitez-vous télécharger et installer la version française de Zephon?",
     "Télécharger et installer en français (v %s)", "Téléchargement du fichier d'installation",
     "Téléchargement du fichier d'installation version française"},
    {"it", "Si desidera scaricare e installare la versione Italiana di Zephon?", "Scarica e installa in Italiano (v %s)",
     "Scaricamento file di installazione in corso", "Scaricamento file di installazione in Italiano in corso"},
    {"jp", "日本語版のZephonをダウンロードしてインストールしますか？", "日本語版をダウンロードしてインストールする (v %s)",
     "インストーラをダウンロード中", "日本語版インストーラをダウンロード中"},
    {"ko", "Zephon 다운로드 및 설치를 한글 버전으로 하시겠습니까?", "다운로드 및 설치를 한글 (v %s)", "설치자 다운로딩",
     "한글 설치자 다운로딩"},
    {"nl", "Wilt u de Nederlandse versie van Zephon downloaden en installeren?",
     "Downloaden en installeren in het Nederlands (v %s)", "Installatieprogramma downloaden",
     "Nederlands installatieprogramma downloaden"},
    {"ru", "Хотите скачать и установить русскую версию Zephon?", "Скачать и установить на русском (v %s)",
     "Загрузка установщика", "Загрузка русскоязычного установщика"},
};

constexpr const char* kKey = "Zephon";

// A locale name's language: up to '_', '.' or '@', lower-cased.
std::string Language(const char* locale) {
    std::string language;
    // For example, "pt_BR.UTF-8" gives "pt" and "sr@latin" gives "sr".
    for (const char* c = locale; *c != 0 && *c != '_' && *c != '.' && *c != '@'; ++c) {
        language += char(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
    }
    return language;
}

bool IsRealFolder(const std::string& path) {
    struct stat status {};
    // lstat does not follow links, so a symbolic link standing in for a folder fails the test.
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

LProcessResult Download(LProcessInterface& progress, LMakerHostRole role, const char* path, const char* file) {
    char url[1024];
    // A URL that cannot be built fails like a download (2), so the caller still tries the
    // fallback.
    if (!LMakerHosts::MakeURL(url, sizeof url, role, path)) return 2;
    return LDownloadVerifiedFile(progress, url, file);
}

}  // namespace

const LInstallWizardLanguageStrings* LInstallWizardLanguageStringsGet(const char* code) {
    for (const LInstallWizardLanguageStrings& record : arStrings) {
        // A null code matches no record.
        if (code != nullptr && strcasecmp(record.code, code) == 0) return &record;
    }
    return nullptr;
}

const LInstallTranslationInfo* LInstallTranslationInfoGet(const char* code) {
    if (code == nullptr) return nullptr;
    // Locales use "ja" and "zh", while the tables use "jp" and "cn".
    if (strcasecmp(code, "ja") == 0) code = "jp";
    if (strcasecmp(code, "zh") == 0) code = "cn";
    for (const LInstallTranslationInfo& info : c_arLInstallTranslationInfo) {
        // A code in the edition table without wizard texts gives null; "PT" and "SV" are such
        // codes.
        if (strcasecmp(info.code, code) == 0) return LInstallWizardLanguageStringsGet(info.code) != nullptr ? &info : nullptr;
    }
    return nullptr;
}

bool LInstallIsFreeLanguage(const char* code) {
    // The match is case-sensitive, fitting the lower-case codes that LGetLocaleLanguageISO639
    // produces.
    return std::strcmp(code, "ru") == 0 || std::strcmp(code, "pt") == 0 || std::strcmp(code, "zh") == 0;
}

void LGetLocaleLanguageISO639(char* out) {
    const char* locale = "";
    // The first variable that is set and not empty wins, in this order of precedence.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(variable);
        if (value != nullptr && value[0] != 0) {
            locale = value;
            break;
        }
    }
    std::string language = Language(locale);
    // The C and POSIX locales, and no locale at all, count as English.
    if (language.empty() || language == "c" || language == "posix") language = "en";
    tstrlcpy(out, language.c_str(), 260);
}

const LInstallTranslationInfo* LInstallTranslationOffered() {
    char code[260];
    LGetLocaleLanguageISO639(code);
    // English and the free languages are never offered an edition.
    if (std::strcmp(code, "en") == 0 || LInstallIsFreeLanguage(code)) return nullptr;
    return LInstallTranslationInfoGet(code);
}

LProcessResult LInstallTranslationProcessInstall(LProcessInterface& progress, const LInstallTranslationInfo& info) {
    const LFileTempFolder temporary;
    // An empty folder path means no temporary folder could be made.
    if (temporary.GetFolder()[0] == 0) return 2;
    const std::string zip = std::string(temporary.GetFolder()) + "/Installer.zip";
    LProcessResult result = Download(progress, LMakerHostRole::WebSite, info.primaryPath, zip.c_str());
    // A result of 1 is a stop and is passed on at once, without trying the fallback.
    if (result == 1) return 1;
    // Only a failure (2) at the web site leads to the component server. Any other nonzero result
    // is reported as a download error below.
    if (result == 2) result = Download(progress, LMakerHostRole::ComponentServer, info.fallbackPath, zip.c_str());
    if (result == 1) return 1;
    if (result != 0) {
        progress.SetError("The installer could not be downloaded.");
        return 2;
    }
    const std::string unpacked = std::string(temporary.GetFolder()) + "/unpacked";
    if (!LZipFileExtractAllFiles(zip.c_str(), unpacked.c_str())) return 2;
    const std::string image = unpacked + "/" + kKey + "_i.dmg";
    if (!IsRealFolder(image)) return 2;
    const LDMGMounter mounter(image.c_str());
    if (!mounter.IsMounted()) return 2;
    const std::string source = std::string(mounter.GetMappedFolderPath()) + "/" + kKey + ".app";
    // The edition outlives this run, in a private folder of its own.
    char caches[260];
    LFile::GetTempFolder(caches);
    // mkdtemp replaces the six X characters with a unique name and creates the folder with mode
    // 0700; the leading "0" stays part of the name.
    std::string target = std::string(caches) + "/0XXXXXX";
    if (caches[0] == 0 || mkdtemp(target.data()) == nullptr) return 2;
    target += std::string("/") + kKey + ".app";
    // The source must be a real folder in the mounted image, not a link, before it is copied.
    if (!IsRealFolder(source) || !LBundleCopyReplacing(source.c_str(), target.c_str())) return 2;
    // Gives 0 when the copied edition started and 2 when it did not.
    return LInstallProcessRunMacApplication(target.c_str());
}
