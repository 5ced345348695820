#pragma once
// The file and folder panels: GTK's own file chooser dialog (never the
// desktop portal, so that a test can drive it), run modally over a parent
// toplevel. An optional extra widget holds a label and a pop-up of groups of
// file types. Main thread only.

#include <functional>
#include <string>
#include <vector>

namespace zephon::ui {

enum class FileChooserMode { kOpen, kSave, kFolder };

class FileChooser {
public:
    FileChooser(FileChooserMode mode, const std::string& title, void* parentGtkWindow);
    ~FileChooser();
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;

    void SetAcceptLabel(const std::string& text);
    void SetCreateFolders(bool on);
    // False when the folder does not exist.
    bool SetCurrentFolder(const std::string& path);
    void SetCurrentName(const std::string& name);
    // Only files with one of the extensions (compared without regard to
    // case) are shown; an empty list shows every file.
    void SetAllowedExtensions(const std::vector<std::string>& extensions);
    // The label and a pop-up of the names; changed is told the new index.
    void SetGroupPopUp(const std::string& label, const std::vector<std::string>& names, int selected,
                       std::function<void(int)> changed);
    int SelectedGroup() const;
    const std::vector<std::string>& AllowedExtensions() const { return allowed_; }

    // True when the user confirmed. The chooser runs as a child of its
    // parent (transient for it, above it) and is brought to the front with
    // the keyboard focus; activateParent first asks the window manager to
    // activate the parent, which it may refuse.
    bool Run(bool activateParent = false);
    // The chosen path (the first one).
    std::string Path() const;

    // The dialog being run (a GtkFileChooserDialog), null when none.
    static void* Running();
    // The chooser object being run, for tests: its extensions and group.
    static FileChooser* RunningChooser();

private:
    void* dialog_ = nullptr;  // GtkWidget*, one reference held
    void* parent_ = nullptr;  // GtkWindow*, not held
    void* combo_ = nullptr;   // GtkComboBoxText* of the group pop-up
    void* filter_ = nullptr;  // GtkFileFilter*, one reference held
    std::vector<std::string> allowed_;
    std::function<void(int)> changed_;
    std::string path_;
};

// The colour chooser, run modally; the colour as red, green, blue, alpha in
// 0..1. The closing callback runs when the user closes the dialog (its
// close box or Escape) and decides whether it closes.
class ColorChooser {
public:
    ColorChooser(const std::string& title, void* parentGtkWindow);
    ~ColorChooser();
    ColorChooser(const ColorChooser&) = delete;
    ColorChooser& operator=(const ColorChooser&) = delete;

    void SetColor(const double rgba[4]);
    void GetColor(double rgba[4]) const;
    void SetShouldClose(std::function<bool()> shouldClose) { shouldClose_ = std::move(shouldClose); }
    // Runs until the dialog ends; the GTK response (negative for GTK's own).
    int Run();
    // Ends the run of the dialog.
    void Stop();

    static void* Running();

private:
    void* dialog_ = nullptr;
    std::function<bool()> shouldClose_;
};

}  // namespace zephon::ui
