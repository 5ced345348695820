#include "library/system/threads/queued_notify_data_sender.h"

#include <memory>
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
    std::lock_guard<std::mutex> lock(m_companionLock);
    m_companion = handler.m_companion;
}

void LQueuedNotifyDataSender::InvalidateNotifyHandler() {
    std::lock_guard<std::mutex> lock(m_companionLock);
    m_companion.reset();
}

namespace {

// The posted copy. Unless it was handed to the handler, its release gets it
// when the last reference goes: after a dropped delivery, or with work the
// queue destroyed unrun.
struct PostedData {
    PostedData(const void* data, unsigned long length, LQueuedNotifyDataSender::Release release)
        : bytes(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + length),
          release(release) {}
    ~PostedData() {
        if (!delivered && release != nullptr) release(bytes.data(), bytes.size());
    }
    PostedData(const PostedData&) = delete;
    PostedData& operator=(const PostedData&) = delete;

    std::vector<unsigned char> bytes;
    LQueuedNotifyDataSender::Release release;
    bool delivered = false;
};

}  // namespace

void LQueuedNotifyDataSender::PostNotify(unsigned int id, const void* data, unsigned long length, Release release) {
    std::shared_ptr<LQueuedNotifyDataHandler::Companion> companion;
    {
        std::lock_guard<std::mutex> lock(m_companionLock);
        companion = m_companion;
    }
    if (!companion || companion->handler.load() == nullptr) {
        if (release != nullptr && data != nullptr) release(data, length);
        return;
    }
    const bool hasData = data != nullptr;
    std::shared_ptr<PostedData> copy;
    if (hasData) copy = std::make_shared<PostedData>(data, length, release);
    zephon::runloop::PostToMainThread([companion = std::move(companion), id, length, copy = std::move(copy)] {
        LQueuedNotifyDataHandler* receiver = companion->handler.load();
        if (receiver == nullptr) return;
        if (copy) {
            copy->delivered = true;
            // A copy of no bytes still has an address: data was posted.
            static const unsigned char kNoBytes = 0;
            receiver->EvNotify(id, copy->bytes.empty() ? &kNoBytes : copy->bytes.data(), copy->bytes.size());
        } else {
            receiver->EvNotify(id, nullptr, length);
        }
    });
}
