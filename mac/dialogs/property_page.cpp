#include "mac/dialogs/property_page.h"

#include "mac/dialogs/property_sheet.h"

LPropertyPage::LPropertyPage() : LEmbeddedWindow(false, false, false) {}

LPropertyPage::~LPropertyPage() = default;

void LPropertyPage::Close(int code) {
    if (pSheet != nullptr) pSheet->Close(code);
}
