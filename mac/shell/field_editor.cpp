/*
 * Holds the one installed field editor maker, null until LSetFieldEditorMaker sets it, and defines
 * both keys.
 */
#include "mac/shell/field_editor.h"

const unsigned char kFieldEditorKey = 0;
const unsigned char keyCmdTextPaste = 0;

namespace {

LFieldEditorMaker gMaker = nullptr;

}  // namespace

void LSetFieldEditorMaker(LFieldEditorMaker maker) { gMaker = maker; }

LFieldEditorMaker LGetFieldEditorMaker() { return gMaker; }
