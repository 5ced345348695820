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

void LQueuedNotifyDataSender::PostNotify(unsigned int id, const void* data, unsigned long length) {
    LQueuedNotifyDataHandler* handler = m_handler.load();
    if (handler == nullptr) return;
    std::shared_ptr<LQueuedNotifyDataHandler::Companion> companion = handler->m_companion;
    if (companion->handler.load() == nullptr) return;
    const bool hasData = data != nullptr;
    std::vector<unsigned char> copy;
    if (hasData) {
        copy.resize(length);
        if (length != 0) std::memcpy(copy.data(), data, length);
    }
    zephon::runloop::PostToMainThread([companion, id, hasData, length, copy = std::move(copy)] {
        LQueuedNotifyDataHandler* receiver = companion->handler.load();
        if (receiver == nullptr) return;
        if (hasData) {
            receiver->EvNotify(id, copy.data(), copy.size());
        } else {
            receiver->EvNotify(id, nullptr, length);
        }
    });
}
