/*
 * Runs TLS on a caller-owned socket by giving each SSL object a custom BIO. The BIO's callbacks
 * call send and recv on the session's descriptor and turn EAGAIN-style errors into retry flags,
 * which SSL_get_error reports as want-read or want-write. All sessions share one SSL_CTX that is
 * built lazily under a mutex; changing the extra authority drops it so the next Create builds a
 * new one. Handshake is repeated until kStatusOK before Read and Write are used, and Failure maps
 * each OpenSSL error to a status and a state.
 */
#include "platform/net/tls_session.h"

#include <arpa/inet.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>

#include <cerrno>
#include <mutex>

namespace platform::net {

namespace {

// Guards gContext and gExtraAuthority for TakeContext and SetExtraTrustedAuthorityFile.
std::mutex gContextLock;
SSL_CTX* gContext = nullptr;
std::string gExtraAuthority;

// The BIO's data pointer is the session; Create sets it and SocketDestroy clears it.
TlsClientSession* SessionOf(BIO* bio) { return static_cast<TlsClientSession*>(BIO_get_data(bio)); }

int SocketOf(BIO* bio) { return SessionOf(bio)->GetDescriptor(); }

bool IsRetryError(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

int SocketWrite(BIO* bio, const char* data, int size) {
    BIO_clear_retry_flags(bio);
    // MSG_NOSIGNAL: a reset peer gives EPIPE instead of killing the process.
    const ssize_t sent = send(SocketOf(bio), data, size_t(size), MSG_NOSIGNAL);
    if (sent >= 0) return int(sent);
    // A retry error sets the retry flag, so SSL_get_error yields want-write. Any other errno is
    // stored for Failure to classify after SSL_ERROR_SYSCALL.
    if (IsRetryError(errno)) {
        BIO_set_retry_write(bio);
    } else {
        SessionOf(bio)->SetLastSocketError(errno);
    }
    return -1;
}

int SocketRead(BIO* bio, char* buffer, int size) {
    BIO_clear_retry_flags(bio);
    const ssize_t got = recv(SocketOf(bio), buffer, size_t(size), 0);
    if (got >= 0) return int(got);
    if (IsRetryError(errno)) {
        BIO_set_retry_read(bio);
    } else {
        SessionOf(bio)->SetLastSocketError(errno);
    }
    return -1;
}

long SocketControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

int SocketCreate(BIO* bio) {
    BIO_set_init(bio, 1);
    return 1;
}

int SocketDestroy(BIO* bio) {
    BIO_set_data(bio, nullptr);
    return 1;
}

BIO_METHOD* SocketMethod() {
    // The method table is built once, on first use, and kept for the process; static
    // initialisation runs once even with several threads.
    static BIO_METHOD* method = [] {
        BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "zephon socket");
        BIO_meth_set_write(made, SocketWrite);
        BIO_meth_set_read(made, SocketRead);
        BIO_meth_set_ctrl(made, SocketControl);
        BIO_meth_set_create(made, SocketCreate);
        BIO_meth_set_destroy(made, SocketDestroy);
        return made;
    }();
    return method;
}

SSL_CTX* MakeContext(const std::string& extraAuthority) {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (context == nullptr) return nullptr;
    // Nothing older than TLS 1.2 is spoken, and there is no way to turn the
    // checks of the server off.
    if (SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_default_verify_paths(context) != 1) {
        SSL_CTX_free(context);
        return nullptr;
    }
    // When the file cannot be loaded, the context is still made and trusts the system store alone.
    if (!extraAuthority.empty()) SSL_CTX_load_verify_locations(context, extraAuthority.c_str(), nullptr);
    // With no callback, a bad chain or name fails the handshake, which Failure maps to
    // kStatusCertificateInvalid.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    // A write may end after any whole record, and is repeated with the data
    // from where it stopped.
    SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    return context;
}

// The shared context, with a reference for the caller.
SSL_CTX* TakeContext() {
    std::lock_guard<std::mutex> scope(gContextLock);
    // If building fails, gContext stays null and each later call tries again with the current
    // authority path.
    if (gContext == nullptr) gContext = MakeContext(gExtraAuthority);
    if (gContext != nullptr) SSL_CTX_up_ref(gContext);
    return gContext;
}

bool IsAddressLiteral(const std::string& host) {
    in_addr address;
    return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

bool IsEndOfDataWithoutNotice(unsigned long error) {
    return ERR_GET_LIB(error) == ERR_LIB_SSL && ERR_GET_REASON(error) == SSL_R_UNEXPECTED_EOF_WHILE_READING;
}

bool IsCertificateFailure(unsigned long error) {
    return ERR_GET_LIB(error) == ERR_LIB_SSL && ERR_GET_REASON(error) == SSL_R_CERTIFICATE_VERIFY_FAILED;
}

}  // namespace

std::unique_ptr<TlsClientSession> TlsClientSession::Create(int descriptor, const std::string& host) {
    if (descriptor < 0 || host.empty()) return nullptr;
    SSL_CTX* context = TakeContext();
    if (context == nullptr) return nullptr;
    std::unique_ptr<TlsClientSession> session(new TlsClientSession());
    session->m_ssl = SSL_new(context);
    // SSL_new keeps its own reference to the context, so the reference taken by TakeContext is
    // dropped here.
    SSL_CTX_free(context);
    if (session->m_ssl == nullptr) return nullptr;
    BIO* bio = BIO_new(SocketMethod());
    if (bio == nullptr) return nullptr;
    session->m_descriptor = descriptor;
    BIO_set_data(bio, session.get());
    // One BIO serves both directions and the SSL now owns it. SSL_free in the destructor releases
    // it, including on the early returns below.
    SSL_set_bio(session->m_ssl, bio, bio);
    SSL* ssl = session->m_ssl;
    if (IsAddressLiteral(host)) {
        // No name indication for an address; the certificate must list it.
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) != 1) return nullptr;
    } else {
        // A wildcard must cover a whole label, so *.example.com can match but w*.example.com
        // cannot.
        SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        if (SSL_set_tlsext_host_name(ssl, host.c_str()) != 1 || SSL_set1_host(ssl, host.c_str()) != 1) {
            return nullptr;
        }
    }
    SSL_set_connect_state(ssl);
    return session;
}

TlsClientSession::~TlsClientSession() {
    if (m_ssl != nullptr) SSL_free(m_ssl);
}

long TlsClientSession::Failure(int result) {
    // SSL_get_error looks at the thread's error queue and the BIO retry flags, so each caller
    // clears the queue and m_socketError before its SSL call.
    const int kind = SSL_get_error(m_ssl, result);
    // Set on every failure, so WantsWrite tells the caller which readiness to wait for.
    m_wantsWrite = kind == SSL_ERROR_WANT_WRITE;
    if (kind == SSL_ERROR_WANT_READ || kind == SSL_ERROR_WANT_WRITE) return kStatusWouldBlock;
    // Only the earliest queued error is classified. The queue is then emptied so it cannot leak
    // into a later call on this thread.
    const unsigned long error = ERR_peek_error();
    ERR_clear_error();
    if (kind == SSL_ERROR_ZERO_RETURN) {
        m_state = State::Closed;
        return kStatusClosedGraceful;
    }
    m_state = State::Aborted;
    // A syscall failure with m_socketError still 0 means recv returned 0, so the peer left without
    // a close notification. A reset or a broken pipe is reported the same way.
    if (kind == SSL_ERROR_SYSCALL) {
        if (m_socketError == ECONNRESET || m_socketError == EPIPE || m_socketError == 0) return kStatusClosedAbort;
        return kStatusIOError;
    }
    if (IsEndOfDataWithoutNotice(error)) return kStatusClosedAbort;
    if (IsCertificateFailure(error)) return kStatusCertificateInvalid;
    return kStatusProtocol;
}

// May be called again after would-block. Once connected it keeps returning kStatusOK, and after
// Closed or Aborted it returns kStatusProtocol.
long TlsClientSession::Handshake() {
    if (m_state == State::Connected) return kStatusOK;
    if (m_state != State::Handshake) return kStatusProtocol;
    ERR_clear_error();
    m_socketError = 0;
    const int result = SSL_do_handshake(m_ssl);
    if (result == 1) {
        m_state = State::Connected;
        m_wantsWrite = false;
        return kStatusOK;
    }
    return Failure(result);
}

long TlsClientSession::Read(void* buffer, size_t size) {
    if (m_state == State::Closed) return kStatusClosedGraceful;
    if (m_state != State::Connected) return kStatusIOError;
    if (size == 0) return 0;
    ERR_clear_error();
    m_socketError = 0;
    size_t got = 0;
    if (SSL_read_ex(m_ssl, buffer, size, &got) == 1) return long(got);
    return Failure(0);
}

long TlsClientSession::Write(const void* data, size_t size) {
    if (m_state == State::Closed) return kStatusClosedGraceful;
    if (m_state != State::Connected) return kStatusIOError;
    if (size == 0) return 0;
    ERR_clear_error();
    m_socketError = 0;
    size_t sent = 0;
    // sent can be below size, and the caller passes the remainder next. After would-block the same
    // bytes must be offered again.
    if (SSL_write_ex(m_ssl, data, size, &sent) == 1) return long(sent);
    return Failure(0);
}

size_t TlsClientSession::BufferedReadSize() const {
    if (m_state != State::Connected) return 0;
    const int pending = SSL_pending(m_ssl);
    return pending > 0 ? size_t(pending) : 0;
}

void TlsClientSession::Close() {
    if (m_state == State::Connected) {
        ERR_clear_error();
        // A single non-blocking attempt whose result is ignored, so Close never waits for the
        // server's reply.
        SSL_shutdown(m_ssl);
        ERR_clear_error();
    }
    m_state = State::Closed;
}

void SetExtraTrustedAuthorityFile(const std::string& path) {
    std::lock_guard<std::mutex> scope(gContextLock);
    gExtraAuthority = path;
    if (gContext != nullptr) SSL_CTX_free(gContext);
    gContext = nullptr;
}

}  // namespace platform::net
