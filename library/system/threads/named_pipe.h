#pragma once
// The client end of a named pipe: a Unix-domain stream socket whose file
// ".spipe.<name>" lies in the user's runtime folder (for the one name
// "zephond", in the application's shared data folder). A second instance of
// the application hands its command line to the first through one.

class LNamedPipeRef {
public:
    LNamedPipeRef() = default;
    // Connects to the pipe of that name; the second text names the
    // application and does not change the path.
    explicit LNamedPipeRef(const char* name, const char* application = nullptr);

    // Copies share the descriptor without owning it.
    LNamedPipeRef(const LNamedPipeRef&) = default;
    LNamedPipeRef& operator=(const LNamedPipeRef&) = default;

    // The socket file's path for that name (260 bytes); empty when no folder
    // fit for sockets can be had.
    static void MakeFilePath(char* out, const char* name, const char* application);

    bool IsOpen() const { return m_socket != -1; }
    int GetHandle() const { return m_socket; }

    void SetNonBlocking();
    void SetNonInheritable();

protected:
    // Connects when a file exists at the pipe's path; the descriptor stays -1
    // when there is none or the connection fails.
    void _Open(const char* name, const char* application);

    int m_socket = -1;
};

// A named pipe that owns its descriptor and closes it when destroyed.
class LNamedPipe : public LNamedPipeRef {
public:
    LNamedPipe() = default;
    explicit LNamedPipe(const char* name, const char* application = nullptr) : LNamedPipeRef(name, application) {}
    ~LNamedPipe();
    LNamedPipe(const LNamedPipe&) = delete;
    LNamedPipe& operator=(const LNamedPipe&) = delete;

    // Closes its own descriptor, takes the other's and leaves the other closed.
    void Assign(LNamedPipe& other);
    void Close();
};
