// Drops on a window's drop target, dragged through the X server from a GTK
// source window of the test as a user would.
#include "mac/dialogs/clipboard/drop_target.h"

#include <gtk/gtk.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "library/system/files/file.h"
#include "platform/runloop/timer.h"
#include "platform/ui/dialogs/alert.h"
#include "mac/controls/statics/paint_control_flags.h"
#include "mac/dialogs/clipboard/drag_format.h"
#include "mac/dialogs/clipboard/drag_source_data_provider.h"
#include "mac/dialogs/clipboard/drop_data.h"
#include "mac/gui/paint_control.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "test_window.h"

namespace {

// Accepts only file paths, counts enters and drops, and keeps the paths in the order the drop data
// lists them.
struct FileTarget : LDropTarget {
    explicit FileTarget(LWindow* window) : LDropTarget(window) { SetDropFormat(kDragFormatFilePaths); }
    bool IsDropFormatAccepted(unsigned format) override { return format == kDragFormatFilePaths; }
    bool EvDragEnter(LPointTemplate<int>) override {
        ++enters;
        return true;
    }
    bool EvDragOver(LPointTemplate<int>) override { return true; }
    void EvDragLeave() override {}
    // Data of any other kind still records the format and the drop, but adds no paths.
    void EvDrop(unsigned format, LPtr<LDropData>& data, LPointTemplate<int>) override {
        droppedFormat = format;
        if (auto* files = dynamic_cast<LDropDataFilePathList*>(data.get())) {
            for (unsigned long i = 0; i < files->list.GetSize(); ++i) paths.push_back(files->list.GetItemAtIndex(i)->c_str());
        }
        ++drops;
    }
    int enters = 0, drops = 0;
    unsigned droppedFormat = 0;
    std::vector<std::string> paths;
};

// An undecorated window of the test whose one widget starts drags offering
// one target.
class SourceWindow {
public:
    // Undecorated, so the window's origin is the point given to ShowAt, which is what Placed
    // compares.
    explicit SourceWindow(const char* target) {
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
        box_ = gtk_event_box_new();
        gtk_container_add(GTK_CONTAINER(window_), box_);
        const GtkTargetEntry entry{const_cast<gchar*>(target), 0, 0};
        // A drag starts when button 1 is pressed and moved over the box; it offers copy only, with
        // one target whose info is 0.
        gtk_drag_source_set(box_, GDK_BUTTON1_MASK, &entry, 1, GDK_ACTION_COPY);
        gtk_window_set_default_size(GTK_WINDOW(window_), 120, 120);
    }
    // Destroying the toplevel destroys box_ along with it.
    ~SourceWindow() { gtk_widget_destroy(window_); }
    // Copies are deleted because each copy would destroy the same window again.
    SourceWindow(const SourceWindow&) = delete;
    SourceWindow& operator=(const SourceWindow&) = delete;
    void ShowAt(int x, int y) {
        gtk_window_move(GTK_WINDOW(window_), x, y);
        gtk_widget_show_all(window_);
    }
    // Stays false until the window is mapped and its origin is exactly (x, y); -1 stands for no
    // origin read yet.
    bool Placed(int x, int y) const {
        GdkWindow* w = gtk_widget_get_window(window_);
        int ox = -1, oy = -1;
        if (w != nullptr && gtk_widget_get_mapped(window_)) gdk_window_get_origin(w, &ox, &oy);
        return ox == x && oy == y;
    }

protected:
    // Protected so that subclasses can connect their own drag signals to the widget that starts
    // drags.
    GtkWidget* box_;

private:
    GtkWidget* window_;
};

// Offers a list of files.
class FileSource : public SourceWindow {
public:
    explicit FileSource(std::vector<std::string> uris) : SourceWindow("text/uri-list"), uris_(std::move(uris)) {
        g_signal_connect(box_, "drag-data-get", G_CALLBACK(&FileSource::Get), this);
    }

private:
    // Builds the null-terminated array that gtk_selection_data_set_uris takes, pointing into
    // uris_, which lives as long as the source.
    static void Get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer p) {
        auto* self = static_cast<FileSource*>(p);
        std::vector<gchar*> uris;
        for (auto& u : self->uris_) uris.push_back(u.data());
        uris.push_back(nullptr);
        gtk_selection_data_set_uris(data, uris.data());
    }
    std::vector<std::string> uris_;
};

// A window of the test that saves its file where the receiver says
// (XdndDirectSave0), as a file manager or an archive program does.
class DirectSaveSource : public SourceWindow {
public:
    // Follows the XdndDirectSave0 exchange: the name goes on the source window when the drag
    // begins, the receiver puts back a URI, and the answer says whether the file was written
    // there.
    DirectSaveSource(std::string name, std::string content)
        : SourceWindow("XdndDirectSave0"), name_(std::move(name)), content_(std::move(content)) {
        g_signal_connect(box_, "drag-begin", G_CALLBACK(&DirectSaveSource::Begin), this);
        g_signal_connect(box_, "drag-data-get", G_CALLBACK(&DirectSaveSource::Get), this);
    }
    std::string saved;  // where the receiver had it saved

private:
    static GdkAtom Property() { return gdk_atom_intern_static_string("XdndDirectSave0"); }
    static void Begin(GtkWidget*, GdkDragContext* context, gpointer p) {
        auto* self = static_cast<DirectSaveSource*>(p);
        // Written as 8-bit data in replace mode, without a terminator.
        gdk_property_change(gdk_drag_context_get_source_window(context), Property(),
                            gdk_atom_intern_static_string("text/plain"), 8, GDK_PROP_MODE_REPLACE,
                            reinterpret_cast<const guchar*>(self->name_.data()), gint(self->name_.size()));
    }
    static void Get(GtkWidget*, GdkDragContext* context, GtkSelectionData* data, guint, guint, gpointer p) {
        auto* self = static_cast<DirectSaveSource*>(p);
        GdkAtom type;
        gint format = 0, length = 0;
        guchar* uri = nullptr;
        // 'E' stays as the answer unless the property is readable, names a local file, and the
        // file was written; success answers 'S'.
        char answer = 'E';
        if (gdk_property_get(gdk_drag_context_get_source_window(context), Property(),
                             gdk_atom_intern_static_string("text/plain"), 0, 4096, FALSE, &type, &format, &length, &uri)) {
            // The property data is not NUL-terminated, so the string is built from its length.
            const std::string text(reinterpret_cast<char*>(uri), size_t(length));
            // Null for a URI that is not a local file, which leaves the answer at 'E'.
            gchar* path = g_filename_from_uri(text.c_str(), nullptr, nullptr);
            if (path != nullptr && g_file_set_contents(path, self->content_.data(), gssize(self->content_.size()), nullptr)) {
                self->saved = path;
                answer = 'S';
            }
            g_free(path);
            g_free(uri);
        }
        gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8, reinterpret_cast<const guchar*>(&answer), 1);
    }
    std::string name_, content_;
};

class DropTargetTest : public GuiTest {
protected:
    // The source 400 points right of the view's corner, where DragOnto starts.
    void PlaceBeside(LNativeView& view, SourceWindow& source) {
        zephon::ui::Point origin;
        ASSERT_TRUE(view.rootOrigin(origin));
        // 400 points right of the view's left edge and 20 below its top, in screen coordinates.
        const int x = int(origin.x) + 400, y = int(origin.y) + 20;
        source.ShowAt(x, y);
        // Drags start from points computed from this position, so the test waits until the window
        // sits exactly there.
        ASSERT_TRUE(WaitFor([&] { return source.Placed(x, y); }));
        Pump(100);
    }
    // The window shown with the target on its content view, the source
    // beside it.
    LCocoaWindowContentView& OpenBeside(RecordingWindow& w, FileTarget& target, SourceWindow& source) {
        ShowAt(w, 40, 40, 300, 200);
        auto& view = *dynamic_cast<LCocoaWindowContentView*>(w.GetWindowHandle());
        // The tests clear the target again before Close, so the view never keeps a pointer to a
        // destroyed target.
        view.setDropTarget(&target);
        PlaceBeside(view, source);
        return view;
    }
    // Drags from a point right of the view (in its points) onto the view.
    void DragOnto(LNativeView& view, FileTarget& target, double fromX) {
        // With fromX 460 and y 80, the press lands 60 points inside the 120-point-wide source,
        // which spans 400 to 520 across and 20 to 140 down.
        MovePointerTo(view, fromX, 80);
        Pump(50);
        Button(1, true);
        Pump(50);
        // Steps left by 25 points, from 450 down to 150, so the pointer clearly crosses the drag
        // threshold and enters the view.
        for (double x = fromX - 10; x >= 150; x -= 25) {
            MovePointerTo(view, x, 90);
            Pump(30);
        }
        // Waits for the enter before the release; a release sent earlier would end the drag
        // outside the target.
        ASSERT_TRUE(WaitFor([&] { return target.enters > 0; })) << "the drag entered the target";
        // The drop point (140, 100) lies inside the 300 by 200 view.
        MovePointerTo(view, 140, 100);
        Pump(100);
        Button(1, false);
    }
};

TEST_F(DropTargetTest, ThreeDraggedFilesArriveInTheDragsOrder) {
    // The spaces make the paths go through URI escaping, and the order is unsorted, so only a kept
    // order passes.
    const std::vector<std::string> paths = {"/tmp/zephon drop/b.wav", "/tmp/zephon drop/A.wav", "/tmp/c.wav"};
    std::vector<std::string> uris;
    for (const auto& p : paths) {
        // g_filename_to_uri escapes the path; the target must deliver the plain paths again.
        gchar* uri = g_filename_to_uri(p.c_str(), nullptr, nullptr);
        uris.push_back(uri);
        g_free(uri);
    }
    RecordingWindow w;
    FileTarget target(&w);
    FileSource source(uris);
    LCocoaWindowContentView& view = OpenBeside(w, target, source);

    DragOnto(view, target, 460);
    ASSERT_TRUE(WaitFor([&] { return target.drops > 0; }));
    EXPECT_EQ(target.droppedFormat, kDragFormatFilePaths);
    EXPECT_EQ(target.paths, paths);
    view.setDropTarget(nullptr);
    w.Close();
}

TEST_F(DropTargetTest, ADirectSaveSourceDeliversItsFileIntoTheReceivingFolder) {
    RecordingWindow w;
    FileTarget target(&w);
    DirectSaveSource source("notes.txt", "saved by the source");
    LCocoaWindowContentView& view = OpenBeside(w, target, source);

    // The questions of the reception: keep the files where the source
    // writes them, then do not open the file manager.
    std::vector<std::string> captions;
    zephon::runloop::Timer answer;
    // A std::function, so the lambda can start itself again through the reference; it polls every
    // 50 ms until two alerts have been answered.
    std::function<void()> poll = [&] {
        auto* alert = static_cast<GtkWidget*>(zephon::ui::RunningAlertWindow());
        if (alert != nullptr && gtk_widget_get_mapped(alert)) {
            gchar* text = nullptr;
            g_object_get(alert, "text", &text, nullptr);
            captions.push_back(text != nullptr ? text : "");
            g_free(text);
            // Response 1 answers the first question and response 2 the second.
            gtk_dialog_response(GTK_DIALOG(alert), captions.size() == 1 ? 1 : 2);
        }
        if (captions.size() < 2) answer.Start(50, poll);
    };
    answer.Start(50, poll);

    DragOnto(view, target, 460);
    // A longer wait, because the drop passes through two alerts and the source's file write.
    ASSERT_TRUE(WaitFor([&] { return target.drops > 0; }, 20000));
    EXPECT_EQ(captions, (std::vector<std::string>{"Source Application Destination Folder",
                                                  "Successful Copy From Source Application"}));
    ASSERT_EQ(target.paths.size(), 1u);
    // The path delivered must be exactly where the source wrote its file.
    EXPECT_EQ(target.paths[0], source.saved);
    gchar* content = nullptr;
    ASSERT_TRUE(g_file_get_contents(target.paths[0].c_str(), &content, nullptr, nullptr));
    EXPECT_STREQ(content, "saved by the source");
    g_free(content);
    char folder[kLPathSize];
    // Removes the folder made for the drop together with the saved file.
    LFile::GetFolderFromPath(folder, target.paths[0].c_str());
    LFile::DeleteFolderAndFiles(folder);
    view.setDropTarget(nullptr);
    w.Close();
}

// A target of one type of data of the application's own.
struct BytesTarget : LDropTarget {
    // Accepts one application format only, and records the format, the bytes, and the point of the
    // drop.
    BytesTarget(LWindow* window, unsigned format) : LDropTarget(window), format(format) { SetDropFormat(format); }
    bool IsDropFormatAccepted(unsigned offered) override { return offered == format; }
    bool EvDragEnter(LPointTemplate<int>) override { return true; }
    bool EvDragOver(LPointTemplate<int>) override { return true; }
    void EvDragLeave() override {}
    void EvDrop(unsigned dropped, LPtr<LDropData>& data, LPointTemplate<int> at) override {
        droppedFormat = dropped;
        where = at;
        // Other data leaves bytes empty, so the comparison with the payload fails.
        if (auto* array = dynamic_cast<LDropDataByteArray*>(data.get()))
            bytes.assign(reinterpret_cast<const char*>(array->array.get()), array->array.GetSize());
        ++drops;
    }
    unsigned format;
    int drops = 0;
    unsigned droppedFormat = 0;
    // (-1, -1) marks that no drop has arrived yet.
    LPointTemplate<int> where{-1, -1};
    std::string bytes;
};

// A custom-drawn control that starts a drag of its bytes when the mouse
// moves with the left button held.
struct DraggingControl : LPaintControl {
    void Paint(LPaintContext&) override {}
    void EvLButtonDown(int, int) override { down = true; }
    void EvLButtonUp(int, int) override { down = false; }
    // Starts at most one drag: started is never reset, so later moves do nothing, even after
    // another press.
    void EvMouseMove(int, int) override {
        if (!down || started) return;
        auto* view = dynamic_cast<LCocoaViewBase*>(GetControlHandle());
        // started becomes true only when the session actually begins.
        started = view != nullptr && LDragSourceDataProvider::BeginDraggingSession(*view, format, payload.data(),
                                                                                    payload.size());
    }
    unsigned format = 0;
    std::string payload;
    bool down = false, started = false;
};

TEST_F(DropTargetTest, ADragStartedInTheWindowDropsItsBytesOnTheWindowsTarget) {
    const unsigned format = GetDragFormatIdFromString("application/x-zephon-chain");
    RecordingWindow w;
    ShowAt(w, 40, 40, 300, 200);
    auto& content = *dynamic_cast<LCocoaWindowContentView*>(w.GetWindowHandle());
    BytesTarget target(&w, format);
    content.setDropTarget(&target);

    constexpr int kPainted = 77;
    const int s = Scale();
    // The control spans 10 to 110 across and 10 to 70 down, in points, passed in pixels by
    // multiplying by Scale.
    ASSERT_NE(w.AddPaintControl(kPainted, 10 * s, 10 * s, 100 * s, 60 * s, LPaintControlFlags()), nullptr);
    DraggingControl control;
    control.Init(w, kPainted);
    ASSERT_TRUE(control.IsValid());
    control.format = format;
    control.payload = "gain 3 dB; reverb hall";
    auto* sourceView = dynamic_cast<LCocoaViewBase*>(w.GetControlHandle(kPainted));
    ASSERT_NE(sourceView, nullptr);
    // The source attached to the control's view reports the session while the drag runs and null
    // once it has ended.
    LDragSource source;
    sourceView->setDragSource(&source);
    Pump(100);

    // The press at (50, 40) falls inside the control.
    MovePointerTo(content, 50, 40);
    Pump(50);
    Button(1, true);
    Pump(50);
    // Moves diagonally, with y = 40 + (x - 50) / 2; for example, x 220 gives y 125, taking the
    // drag past the control's bottom edge.
    for (double x = 60; x <= 220; x += 20) {
        MovePointerTo(content, x, 40 + (x - 50) / 2);
        Pump(30);
    }
    EXPECT_TRUE(WaitFor([&] { return control.started; })) << "the control started its drag";
    EXPECT_NE(source.GetDraggingSession(), nullptr);
    MovePointerTo(content, 230, 130);
    Pump(100);
    MovePointerTo(content, 240, 140);
    Pump(100);
    Button(1, false);
    ASSERT_TRUE(WaitFor([&] { return target.drops > 0; }));
    EXPECT_EQ(target.droppedFormat, format);
    EXPECT_EQ(target.bytes, control.payload);
    // The drop point arrives in pixels: with Scale 2, x must be 480 within 4.
    EXPECT_NEAR(target.where.x, 240 * s, 2 * s);
    EXPECT_NEAR(target.where.y, 140 * s, 2 * s);
    EXPECT_TRUE(WaitFor([&] { return source.GetDraggingSession() == nullptr; })) << "the source heard the end";

    sourceView->setDragSource(nullptr);
    content.setDropTarget(nullptr);
    w.Close();
}

// The receiving folder of promised files is made for a drop, not for a drag
// that only passes over the window.
TEST_F(DropTargetTest, ADirectSaveDragThatOnlyPassesOverMakesNoFolder) {
    // A cache folder of this test alone, where temporary folders are made.
    char cache[] = "/tmp/zephon-cache-XXXXXX";
    // A fresh folder per run, so entries left by other runs cannot be counted.
    ASSERT_NE(mkdtemp(cache), nullptr);
    // The earlier value is saved so it can be restored at the end.
    const char* before = getenv("XDG_CACHE_HOME");
    const std::string kept = before != nullptr ? before : "";
    setenv("XDG_CACHE_HOME", cache, 1);
    char temp[kLPathSize];
    LFile::GetTempFolder(temp);
    // rfind with position 0 is a prefix test, confirming that the temporary folder now lies under
    // the test's cache.
    ASSERT_EQ(std::string(temp).rfind(cache, 0), 0u) << temp;

    RecordingWindow w;
    FileTarget target(&w);
    DirectSaveSource source("notes.txt", "saved by the source");
    LCocoaWindowContentView& view = OpenBeside(w, target, source);

    // The same press and left moves as DragOnto, done by hand because DragOnto always releases
    // over the view.
    MovePointerTo(view, 460, 80);
    Pump(50);
    Button(1, true);
    Pump(50);
    for (double x = 450; x >= 150; x -= 25) {
        MovePointerTo(view, x, 90);
        Pump(30);
    }
    EXPECT_TRUE(WaitFor([&] { return target.enters > 0; })) << "the drag entered the target";
    // Back onto the source, where nothing takes it.
    for (double x = 175; x <= 460; x += 25) {
        MovePointerTo(view, x, 90);
        Pump(30);
    }
    Button(1, false);
    Pump(300);
    EXPECT_EQ(target.drops, 0);
    int folders = 0;
    LFile::FolderIterator it;
    // Any entry other than . and .. counts, so even an empty receiving folder fails the test.
    if (it.Open(temp, "*")) {
        do {
            if (strcmp(it.GetFile(), ".") != 0 && strcmp(it.GetFile(), "..") != 0) ++folders;
        } while (it.Next());
    }
    EXPECT_EQ(folders, 0) << "a folder was made in " << temp;

    view.setDropTarget(nullptr);
    w.Close();
    // An unset variable was saved as an empty string, so restoring it unsets it.
    if (kept.empty())
        unsetenv("XDG_CACHE_HOME");
    else
        setenv("XDG_CACHE_HOME", kept.c_str(), 1);
    // Removes the test's cache folder with anything left in it.
    LFile::DeleteFolderAndFiles(cache);
}

}  // namespace
