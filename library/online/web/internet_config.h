#pragma once
// The user's Internet preferences: the default mail server and e-mail
// address. This system keeps no such preferences for programs to read, so
// nothing is opened and every preference reads as missing.

// Preference keys as length-prefixed texts.
inline constexpr unsigned char kLICSMTPHostKey[] = "\x08SMTPHost";
inline constexpr unsigned char kLICMailAccountKey[] = "\x0bMailAccount";

class LInternetConfig {
public:
    LInternetConfig() { Open(); }
    ~LInternetConfig() { Close(); }
    LInternetConfig(const LInternetConfig&) = delete;
    LInternetConfig& operator=(const LInternetConfig&) = delete;

    void Open();
    void Close();
    bool IsOpen() const { return open; }

    // Empties value (260 bytes); true with the value when the preference is
    // set and not empty.
    bool GetPreference(const unsigned char* key, char* value) const;
    bool GetSMTPServer(char* value) const;
    bool GetEmailAddress(char* value) const;

private:
    bool open = false;
};

// The default mail server and e-mail address (260 bytes each, emptied
// first); true only when both are known.
bool LEmailGetDefaultSettingsAppleMail(char* smtpServer, char* emailAddress);
