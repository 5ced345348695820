/*
 * Drives a GtkProgressBar in two modes: a fraction clamped to 0..1, or an indeterminate mode in
 * which a repeating timer pulses the bar every kPulseIntervalMs. The fraction is stored while
 * pulsing and shown again when pulsing ends.
 */
#include "platform/ui/controls/progress_bar.h"

#include <algorithm>

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

namespace zephon::ui {

ProgressBar::ProgressBar() {
    AssertMainThread();
    GtkWidget* bar = gtk_progress_bar_new();
    bar_ = g_object_ref_sink(bar);
    // Each pulse moves the block by 5% of the bar's length.
    gtk_progress_bar_set_pulse_step(GTK_PROGRESS_BAR(bar), 0.05);
    gtk_widget_show(bar);
}

ProgressBar::~ProgressBar() {
    AssertMainThread();
    // The timer is cancelled first, so its callback cannot reach the bar after the reference is
    // dropped.
    pulse_.Cancel();
    g_object_unref(bar_);
}

std::unique_ptr<Widget> ProgressBar::MakeWidget() { return std::make_unique<Widget>(bar_); }

void ProgressBar::SetFraction(double fraction) {
    AssertMainThread();
    // For example, 1.4 is stored as 1 and -0.2 as 0.
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    if (!indeterminate_) gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_), fraction_);
}

void ProgressBar::SetIndeterminate(bool on) {
    AssertMainThread();
    if (on == indeterminate_) return;
    indeterminate_ = on;
    if (on) {
        // The bar pulses once at once, so the block appears without waiting a full interval.
        gtk_progress_bar_pulse(GTK_PROGRESS_BAR(bar_));
        pulse_.StartRepeating(kPulseIntervalMs, [this] { gtk_progress_bar_pulse(GTK_PROGRESS_BAR(bar_)); });
    } else {
        pulse_.Cancel();
        // Pulsing replaced what the bar showed, so the stored fraction is put back.
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_), fraction_);
    }
}

}  // namespace zephon::ui
