#pragma once
// A tab control over a GtkNotebook. Every tab has a page box; a page's
// content (a widget of the window layer) may be put into it, otherwise the
// window places the page's controls itself.

#include <functional>
#include <memory>
#include <string>

namespace zephon::ui {

class Widget;

class Notebook {
public:
    Notebook();
    ~Notebook();
    Notebook(const Notebook&) = delete;
    Notebook& operator=(const Notebook&) = delete;

    std::unique_ptr<Widget> MakeWidget();
    void* native() const { return notebook_; }

    // Inserts at the index (past the end or negative: appends).
    void Insert(const std::string& label, int index);
    void Remove(int index);
    int Count() const;
    // The selected tab, -1 without tabs.
    int Current() const;
    void Select(int index);
    std::string Label(int index) const;
    void SetLabel(int index, const std::string& label);

    // The content shown in the tab's page (filling it); null takes it out.
    void SetPageContent(int index, Widget* content);
    // The height of the page area, in points; -1 while not laid out.
    int PageHeight() const;

    // Tabs and the border around the pages; both shown at creation.
    void SetShowTabs(bool show);
    void SetShowBorder(bool show);

    // Asked first at every change of the selected tab: false refuses the
    // change, the selection stays and neither of the two below is told.
    std::function<bool(int index)> shouldSelect;
    // Around every change of the selected tab, by the user or by a call:
    // before it with the tab about to be selected, after it with the new one.
    std::function<void(int index)> onSelecting;
    std::function<void(int index)> onSelected;

private:
    static void SwitchPage(void* notebook, void* page, unsigned index, void* self);
    static void SwitchPageAfter(void* notebook, void* page, unsigned index, void* self);

    void* notebook_ = nullptr;  // GtkNotebook*, one reference held
};

}  // namespace zephon::ui
