#pragma once
// LDialogMenu: a small modal dialog offering a list of choices as command
// links (a title and a note); Run returns the chosen id, or -1
// when the dialog was closed. Lives on its caller's stack.

#include <vector>

#include "mac/dialogs/dialog.h"
#include "mac/paint/gui_font.h"

struct LDialogMenuItem {
    int id;            // the list ends at the first id of 0 or less
    const char* title;
    const char* note;  // may be null
};

class LDialogMenu : public LDialog {
public:
    // The texts and the list are not copied: they must outlive the dialog.
    LDialogMenu(LNativeView* parent, const char* caption, const char* message, const char* secondText,
                const LDialogMenuItem* choices, int defaultId, bool closeStyle);

    // No Close or Cancel button; Escape and the title-bar button do nothing.
    void NoCancel();
    int Run();

    void InitDialog() override;
    bool CmOk() override { return true; }
    bool CmCancel() override { return bCanCancel; }
    void Command(int id, int notify) override;
    void LayoutControls(int x, int y, int width, int height) override;

    static constexpr int kMessageId = 101;
    static constexpr int kSecondTextId = 102;
    static constexpr int kFirstChoiceId = 200;
    static constexpr int kSeparatorId = 9501;

private:
    using LayoutCell = LGUILayoutCellTemplate<LWindow>;

    // Places the controls for a content width; answers the height used.
    int Place(int width, std::vector<int>& linkHeights, int& messageHeight, int& secondHeight);
    // The table that lays the dialog out again at other sizes.
    void BuildLayoutTable(int messageHeight, int secondHeight, const std::vector<int>& linkHeights);

    LNativeView* pParentView;
    const char* szCaption;
    const char* szMessage;
    const char* szSecondText;
    int iCount = 0;
    const LDialogMenuItem* pChoices;
    int iResult = -1;
    int iDefaultId;
    LGuiFont messageFont;
    bool bCanCancel = true;
    bool bShowCloseButton = true;
    bool bCloseStyle;
    // The second text's row of the layout table; null without a second text.
    LayoutCell* pSecondTextRow = nullptr;
};
