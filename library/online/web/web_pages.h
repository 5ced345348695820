#pragma once
// The maker's pages and the program's help, as addresses opened in the
// user's browser: a help page from the help folder inside the bundle when it
// is there, else from the online-help host; pages of the two web sites by
// name; knowledge-base articles; the FAQ, the forum and the newsletter
// sign-up. Everything online goes over HTTPS to the maker's configured
// hosts; values taken from settings are URI-encoded.

class LWindow;

// "+name" gives the software site's "/name.html", any other name the main
// site's; into out (260 bytes), cut at its end.
void LGetTRELMWebPageURL(char* out, const char* page);
void LOpenTRELMWebPage(const char* page);

// The main site's "/kb/<article>.html" (260 bytes).
void LGetKBWebPageURL(char* out, int article);
void LOpenKBWebPage(int article);
void OpenKBWebPage(int article);

// The local help file of the page: the help folder, the page name, ".html".
void LHelpGetLocalHelpPageFilePath(char* out, const char* page);
// "/help/en/zephon/mac[/beta]/<page>.html" on the help host (8194 bytes);
// without beta the tracking parameters follow.
void LHelpGetOnlineHelpPageURL(char* out, const char* page, bool beta);
void LHelpGetOnlineHelpPageURL(char* out, const char* page);
// "file://" and the local file when it exists, else the online address.
void LHelpGetHelpPageFilePath(char* out, const char* page);
// Counts the opening in "Software"/"HelpOpens", then opens the page.
void LOpenHelpPage(LWindow* parent, const char* page);

// Opens url in the browser; the window is not used. Local files open only
// from the program's own addresses (help pages).
void LOpenWebPage(LWindow* parent, const char* url);

// The newsletter sign-up page of the software site (8194 bytes), with the
// default e-mail address when one is known, and its opening.
void LTRELMGetNewsletterPageURL(char* out);
void LTRELMOpenNewsletterPage();

// The user's default mail server and e-mail address (260 bytes each,
// emptied first); true when both are known.
bool LEmailGetDefaultSettings(char* smtpServer, char* emailAddress);

// The FAQ page and the product's forum.
void LGetHelpFaqURL(char* out);
void LGetHelpForumURL(char* out);

// Where pages are opened; tests put their own. Null restores the desktop's.
using LWebPageOpener = void (*)(const char* url);
void LWebPageSetOpener(LWebPageOpener opener);
