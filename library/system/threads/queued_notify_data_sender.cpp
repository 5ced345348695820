#include "library/system/threads/queued_notify_data_sender.h"

#include <cstring>
#include <vector>

#include "platform/runloop/main_queue.h"

struct LQueuedNotifyDataHandler::Companion {
    explicit Companion(LQueuedNotifyDataHandler* owner) : handler(owner) {}

    // Cleared when the handler stops delivery; queued posts then do nothing.
    std::atomic<LQueuedNotifyDataHandler*> handler;
};

LQueuedNotifyDataHandler::LQueuedNotifyDataHandler() : m_companion(std::make_shared<Companion>(this)) {}

LQueuedNotifyDataHandler::~LQueuedNotifyDataHandler() {
    QueuedNotifyDataHandlerDestroy();
}

void LQueuedNotifyDataHandler::QueuedNotifyDataHandlerDestroy() {
    m_companion->handler.store(nullptr);
}

void LQueuedNotifyDataSender::SetNotifyHandler(LQueuedNotifyDataHandler& handler) {
    m_companion.store(handler.m_companion);
}

void LQueuedNotifyDataSender::InvalidateNotifyHandler() { m_companion.store(nullptr); }

void LQueuedNotifyDataSender::PostNotify(unsigned int id, const void* data, unsigned long length) {
    std::shared_ptr<LQueuedNotifyDataHandler::Companion> companion = m_companion.load();
    if (!companion || companion->handler.load() == nullptr) return;
    const bool hasData = data != nullptr;
    std::vector<unsigned char> copy;
    if (hasData) {
        copy.resize(length);
        if (length != 0) std::memcpy(copy.data(), data, length);
    }
    zephon::runloop::PostToMainThread([companion = std::move(companion), id, hasData, length, copy = std::move(copy)] {
        LQueuedNotifyDataHandler* receiver = companion->handler.load();
        if (receiver == nullptr) return;
        if (hasData) {
            // A copy of no bytes still has an address: data was posted.
            static const unsigned char kNoBytes = 0;
            receiver->EvNotify(id, copy.empty() ? &kNoBytes : copy.data(), copy.size());
        } else {
            receiver->EvNotify(id, nullptr, length);
        }
    });
}
