#pragma once
// The process's numeric locale for the life of the scope, so a test can type
// and read numbers as a ',' locale does. `ok` is false when the system lacks
// the locale (the locale stays as it was).

#include <clocale>
#include <string>

class NumericLocale {
public:
    explicit NumericLocale(const char* name) : saved(std::setlocale(LC_NUMERIC, nullptr)) {
        ok = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
    NumericLocale(const NumericLocale&) = delete;
    NumericLocale& operator=(const NumericLocale&) = delete;

    bool ok = false;

private:
    std::string saved;
};
