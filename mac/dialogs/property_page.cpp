#include "mac/dialogs/property_page.h"

#include "mac/dialogs/property_sheet.h"

// A page shows the sheet's background through it.
LPropertyPage::LPropertyPage() : LEmbeddedWindow(false, false, false) { SetOpaque(false); }

LPropertyPage::~LPropertyPage() = default;

void LPropertyPage::Close(int code) {
    if (pSheet != nullptr) pSheet->Close(code);
}
