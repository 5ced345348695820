#pragma once
// The container from which the root surface derives. It adds no fields; its
// dialog-building operations come with the surface.

#include "library/view/view_container.h"

template <class P>
class LViewWindowTemplate : public LViewContainerTemplate<P> {
public:
    using Base = LViewContainerTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;

    LViewWindowTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}
    LViewWindowTemplate(Container& parent, int id) : Base(parent, id) {}

    void Command(int commandId, long data) override { Base::Command(commandId, data); }

    // Building a dialog by child id, with the operation names of a native
    // dialog: texts, buttons, up/down controls and sliders, their values,
    // the window's size. They create the controls of library/viewcontrols,
    // which defines them (view_window_helpers.h): a window that uses them
    // includes that header.
    void AddStatic(int id, int alignmentX, int alignmentY);
    void AddStatic(int id, const char* text, int alignmentX, int alignmentY);
    void AddButton(int id, const char* text);
    void AddOkButton();
    void AddOkButton(const char* text);
    void AddOkCancel();
    void AddOkCancel(const char* okText);
    void AddOkCancelHelp();
    void AddOkCancelHelp(const char* okText);
    void AddInputUpDown(int id);
    void AddInputUpDownDouble(int id);
    void AddPositionSlider(int id);
    void AddPositionSliderDouble(int id);
    void UDInit(int id, int minimum, int maximum, int step);
    void UDInit(int id, double minimum, double maximum);
    void PSInit(int id, int minimum, int maximum);
    void PSInit(int id, double minimum, double maximum);
    void UDSetInt(int id, int value);
    int UDGetInt(int id);
    void UDSetDouble(int id, double value);
    double UDGetDouble(int id);
    void PSSetPosition(int id, int value);
    int PSGetPosition(int id);
    void PSSetPositionDouble(int id, double value);
    double PSGetPositionDouble(int id);
    void TextGet(int id, char* buffer);
    void TextGet(int id, LStringLongTemplate<char>& text);
    void TextGetAndTrim(int id, char* buffer);
    int GetSpacerWidthPixels();
    int GetSpacerHeightPixels();
    void SizeWindowPixels(float width, float height);
    void MoveWindowPixelsDontRestrictToMainMonitor(float x, float y, float width, float height);

protected:
    explicit LViewWindowTemplate(int id) : Base(id) {}
};
