/*
 * Arms a one-shot GLib descriptor source that writes into the watch's State when it fires; Start
 * and the destructor first cancel whatever source is still armed.
 */
#include "platform/runloop/descriptor_watch.h"

#include <glib-unix.h>

namespace zephon::runloop {

namespace {

gboolean OnDescriptorReady(gint, GIOCondition, gpointer data) {
    auto* state = static_cast<DescriptorWatch::State*>(data);
    state->fired = true;
    // Zeroed because returning G_SOURCE_REMOVE destroys the source itself, so a later Cancel must
    // not remove this id again.
    state->source = 0;
    return G_SOURCE_REMOVE;
}

}  // namespace

DescriptorWatch::~DescriptorWatch() { Cancel(); }

void DescriptorWatch::Start(int fd) {
    Cancel();
    state_.fired = false;
    if (fd < 0) return;
    state_.source = g_unix_fd_add(fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), &OnDescriptorReady, &state_);
}

void DescriptorWatch::Cancel() {
    if (state_.source == 0) return;
    g_source_remove(state_.source);
    state_.source = 0;
}

}  // namespace zephon::runloop
