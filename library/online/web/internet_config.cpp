/*
 * Stands in for Internet preferences the system does not keep: the instance never opens, and every
 * preference reads as an empty value with false, so the mail defaults come back unknown.
 */
#include "library/online/web/internet_config.h"

void LInternetConfig::Open() {
    Close();
    // No preference service to start: the instance stays closed.
}

void LInternetConfig::Close() { open = false; }

bool LInternetConfig::GetPreference(const unsigned char*, char* value) const {
    // Emptied so that callers can test the first byte.
    value[0] = 0;
    return false;
}

bool LInternetConfig::GetSMTPServer(char* value) const { return GetPreference(kLICSMTPHostKey, value); }

bool LInternetConfig::GetEmailAddress(char* value) const { return GetPreference(kLICMailAccountKey, value); }

bool LEmailGetDefaultSettingsAppleMail(char* smtpServer, char* emailAddress) {
    smtpServer[0] = 0;
    emailAddress[0] = 0;
    LInternetConfig config;
    config.GetSMTPServer(smtpServer);
    config.GetEmailAddress(emailAddress);
    const bool both = smtpServer[0] != 0 && emailAddress[0] != 0;
    config.Close();
    return both;
}
